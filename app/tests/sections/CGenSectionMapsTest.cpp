// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CGenSectionMaps.h"

#include "sections/MapProfileDef.h"
#include "shell/CQuarrixDoc.h"

#include "../ModalHelper.h"
#include "tests/TestFiles.h"

#include "SectionMapFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>

using tabulix_test::TempFolder;

namespace {

// Adds two sections to the base fixture's scene and sets the remembered choices: the profile at
// index 1 and no folder. The dialog reads both when it opens.
class CGenSectionMapsTest : public SectionMapFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the lines after it change the shared state.
        SectionMapFixture::SetUp();
        lastMapProfile() = 1;
        lastMapFolder().clear();
        theSectionSet().AddSection(userSection("EW.1", 0, 0));
        theSectionSet().AddSection(userSection("Oblique", 45, 0));
    }
};

} // namespace

TEST_F(CGenSectionMapsTest, controlsFollowTheirSwitches)
{
    CGenSectionMaps dialog;
    // The plan range is stored as switched on, so its boxes must open enabled, with the from box
    // showing 2.
    dialog.m_settings.ranges[quarrix::SectionMapSettings::kPlan] = {1, 4, 2};
    dialog.OnInitDialog();
    // Two sections were added but one is listed: Oblique, made with 45 where EW.1 has 0, is left
    // out.
    ASSERT_EQ(dialog.sectionList()->count(), 1);
    EXPECT_EQ(dialog.sectionList()->item(0)->text(), QStringLiteral("EW.1"));
    EXPECT_EQ(dialog.profileList()->currentIndex(), 1);
    // With no remembered folder there is nowhere to write, so the button stays off until a folder
    // is typed.
    EXPECT_FALSE(dialog.generateButton()->isEnabled());
    dialog.folderEdit()->setText(QStringLiteral("/tmp"));
    EXPECT_TRUE(dialog.generateButton()->isEnabled());

    // Plan runs over benches 1..10, rows 1..30, columns 1..40.
    EXPECT_EQ(dialog.fromSpin(0)->maximum(), 10);
    EXPECT_EQ(dialog.toSpin(2)->maximum(), 30);
    EXPECT_EQ(dialog.toSpin(4)->maximum(), 40);
    EXPECT_EQ(dialog.fromSpin(0)->minimum(), 1);
    EXPECT_EQ(dialog.fromSpin(0)->value(), 2);
    EXPECT_TRUE(dialog.fromSpin(0)->isEnabled());
    // Range 1 is switched off in the settings. Its boxes are disabled until its check box is set,
    // while those of range 0 were enabled from the start.
    EXPECT_FALSE(dialog.fromSpin(1)->isEnabled());
    dialog.rangeCheck(1)->setChecked(true);
    EXPECT_TRUE(dialog.toSpin(1)->isEnabled());

    // World coordinates can be chosen for DXF output but not for the plot format the dialog opens
    // with.
    EXPECT_FALSE(dialog.worldCheck()->isEnabled());
    dialog.dxfRadio()->setChecked(true);
    EXPECT_TRUE(dialog.worldCheck()->isEnabled());

    theProjectSettings().m_nModelType = 1;
    dialog.OnInitDialog();
    // The dialog is not on screen here, so plain visibility would prove nothing. isVisibleTo asks
    // whether the box would show if the dialog did, which also covers a hidden parent.
    EXPECT_TRUE(dialog.rangeCheck(0)->isHidden() || !dialog.rangeCheck(0)->isVisibleTo(&dialog));
}

TEST_F(CGenSectionMapsTest, generateWritesTheChosenSectionsAndKeepsTheChoices)
{
    TempFolder folder;
    CQuarrixDoc doc;
    // Both arrays are zeroed first, so the values of 1 found after the run must have been stored
    // by it.
    doc.m_nSectionMapChoices = {};
    doc.m_nSectionMapExtra = {};
    // The function is handed modal windows of other kinds as well, such as the closing message, so
    // it acts on the dialog alone.
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CGenSectionMaps*>(modal);
        if (!dialog)
            return;
        dialog->sectionList()->item(0)->setSelected(true);
        dialog->folderEdit()->setText(QString::fromStdString(folder.file("")));
        dialog->dxfRadio()->setChecked(true);
        dialog->rangeCheck(0)->setChecked(true);
        // From 1 to 1 gives a single plan, which together with the selected section makes two
        // files.
        dialog->fromSpin(0)->setValue(1);
        dialog->toSpin(0)->setValue(1);
        dialog->generateButton()->click();
    });
    OnGenerateSectionMaps(doc, nullptr);
    // The dot in the section name EW.1 becomes an underscore in the file name, so it can't be
    // taken for the start of an extension.
    EXPECT_TRUE(std::filesystem::exists(folder.file("EW_1.dxf")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Plan 1000_00.dxf")));
    EXPECT_EQ(doc.m_nSectionMapExtra[0], 1);
    EXPECT_EQ(doc.m_nSectionMapChoices[0], 1);
    EXPECT_EQ(lastMapFolder(), folder.file(""));
    EXPECT_EQ(lastMapProfile(), 1);
    // The remembered index 1 picks the second profile, and generating makes it the current one.
    EXPECT_EQ(CurrentMapProfile().name, "Second");
    // The run ends naming the files it wrote.
    ASSERT_EQ(answer.messages.size(), 1);
    EXPECT_EQ(answer.messages.front(), QString::fromStdString("2 section maps were written:\n" + folder.file("EW_1.dxf")
                                                              + "\n" + folder.file("Plan 1000_00.dxf")));
}

TEST_F(CGenSectionMapsTest, withoutAMapProfileTheUserIsToldAndNothingIsWritten)
{
    TempFolder folder;
    CQuarrixDoc doc;
    MapProfiles().clear();
    // The missing profile must be reported before the dialog opens. Should the dialog appear after
    // all, the function rejects it so that the test fails instead of waiting.
    bool dialogShown = false;
    ModalAnswerer answer([&](QWidget* modal) {
        if (auto* dialog = dynamic_cast<CGenSectionMaps*>(modal)) {
            dialogShown = true;
            dialog->reject();
        }
    });
    OnGenerateSectionMaps(doc, nullptr);
    ASSERT_EQ(answer.messages.size(), 1);
    EXPECT_EQ(answer.messages.front(), QString::fromLatin1(kNoMapProfileText));
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("")));
}
