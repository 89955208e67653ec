// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CGenSectionMaps.h"

#include "model/BlockModel.h"
#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"
#include "shell/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include "../ModalHelper.h"
#include "tests/TestFiles.h"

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

class CGenSectionMapsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_project = theProjectSettings();
        m_sections = theSectionSet();
        m_profiles = MapProfiles();
        m_current = CurrentMapProfile();
        m_folder = lastMapFolder();
        m_profile = lastMapProfile();
        m_model = theBlockModel().SetAside();
        CProjectSettings& p = theProjectSettings();
        p.m_ptMin = {0, 0, 900};
        p.m_ptMax = {400, 300, 1100};
        p.m_ptOrigin = {200, 150, 1000};
        p.m_nModelType = 0;
        BlockModel& m = theBlockModel();
        m.maxIndexX = 39;
        m.maxIndexY = 29;
        m.maxIndexZ = 9;
        MapProfiles().clear();
        MapProfileDef a, b;
        a.name = "First";
        b.name = "Second";
        MapProfiles().push_back(a);
        MapProfiles().push_back(b);
        lastMapProfile() = 1;
        lastMapFolder().clear();
        theSectionSet().Reset();
        for (auto [name, azimuth] : {std::pair{"EW.1", 0.0f}, std::pair{"Oblique", 45.0f}}) {
            CSection s;
            s.name = name;
            s.azimuth = azimuth;
            s.dip = 0;
            s.anchorX = 200;
            s.anchorY = 150;
            s.anchorZ = 1000;
            theSectionSet().AddSection(s);
        }
    }
    void TearDown() override
    {
        theProjectSettings() = m_project;
        theSectionSet() = m_sections;
        MapProfiles() = m_profiles;
        CurrentMapProfile() = m_current;
        lastMapFolder() = m_folder;
        lastMapProfile() = m_profile;
        theBlockModel().PutBack(std::move(m_model));
    }

private:
    CProjectSettings m_project;
    CSectionSet m_sections;
    std::list<MapProfileDef> m_profiles;
    MapProfileDef m_current;
    std::string m_folder;
    std::int32_t m_profile = 0;
    std::unique_ptr<BlockModel> m_model;
};

} // namespace

TEST_F(CGenSectionMapsTest, controlsFollowTheirSwitches)
{
    CGenSectionMaps dialog;
    dialog.m_settings.ranges[quarrix::SectionMapSettings::kPlan] = {1, 4, 2};
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.sectionList()->count(), 1);
    EXPECT_EQ(dialog.sectionList()->item(0)->text(), QStringLiteral("EW.1"));
    EXPECT_EQ(dialog.profileList()->currentIndex(), 1);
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
    EXPECT_FALSE(dialog.fromSpin(1)->isEnabled());
    dialog.rangeCheck(1)->setChecked(true);
    EXPECT_TRUE(dialog.toSpin(1)->isEnabled());

    EXPECT_FALSE(dialog.worldCheck()->isEnabled());
    dialog.dxfRadio()->setChecked(true);
    EXPECT_TRUE(dialog.worldCheck()->isEnabled());

    theProjectSettings().m_nModelType = 1;
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.rangeCheck(0)->isHidden() || !dialog.rangeCheck(0)->isVisibleTo(&dialog));
}

TEST_F(CGenSectionMapsTest, generateWritesTheChosenSectionsAndKeepsTheChoices)
{
    TempFolder folder;
    CQuarrixDoc doc;
    doc.m_nSectionMapChoices = {};
    doc.m_nSectionMapExtra = {};
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CGenSectionMaps*>(modal);
        if (!dialog)
            return;
        dialog->sectionList()->item(0)->setSelected(true);
        dialog->folderEdit()->setText(QString::fromStdString(folder.file("")));
        dialog->dxfRadio()->setChecked(true);
        dialog->rangeCheck(0)->setChecked(true);
        dialog->fromSpin(0)->setValue(1);
        dialog->toSpin(0)->setValue(1);
        dialog->generateButton()->click();
    });
    OnGenerateSectionMaps(doc, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder.file("EW_1.dxf")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Plan 0_00.dxf")));
    EXPECT_EQ(doc.m_nSectionMapExtra[0], 1);
    EXPECT_EQ(doc.m_nSectionMapChoices[0], 1);
    EXPECT_EQ(lastMapFolder(), folder.file(""));
    EXPECT_EQ(lastMapProfile(), 1);
    EXPECT_EQ(CurrentMapProfile().name, "Second");
    EXPECT_TRUE(answer.messages.isEmpty());
}
