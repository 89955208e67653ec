// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CFileExportDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dialtrix::CFileExportDialog;

namespace {

// Tests a file export dialog whose filter string supplies the type entries, their extensions and
// the proposed file name. The filter lists entry after entry, separated by "|", with the pattern
// in brackets, and types are numbered from 1. The tests check what the constructor derives from
// filter and initial name, then the static function that swaps a name's extension, and last the
// same swap set off by the type combo box.
const char* const kDigAndDxf = "Envelope Dataset Files (*.dig)|AutoCAD DXF file (*.dxf)|";

TEST(CFileExportDialogTest, theFilterGivesTheEntriesTheInitialNameAndType)
{
    struct Case {
        const char* filter;
        const char* initial;
        std::vector<std::string> extensions;
        const char* name;
        int type;
    };
    // An empty initial name becomes "*" with the first extension, and a name whose extension
    // matches no entry keeps its text and falls back to type 1. The filter with doubled bars shows
    // that empty fields give no entry and that a bar inside quotes does not end one; without a
    // filter only "*" is left.
    const std::vector<Case> cases = {
        {kDigAndDxf, "", {".dig", ".dxf"}, "*.dig", 1},
        {kDigAndDxf, "pit.dxf", {".dig", ".dxf"}, "pit.dxf", 2},
        {kDigAndDxf, "pit.DXF", {".dig", ".dxf"}, "pit.DXF", 1}, // compared case-sensitively
        {kDigAndDxf, "pit.v2.dxf", {".dig", ".dxf"}, "pit.v2.dxf", 1}, // from the first "."
        {kDigAndDxf, "pit", {".dig", ".dxf"}, "pit", 1},
        {"||A (*.tri)||\"B|C (*.trib)\"|", "x.trib", {".tri", ".trib"}, "x.trib", 2},
        {"", "", {}, "*", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.initial);
        CFileExportDialog dialog(c.filter, "Export Envelope", c.initial);
        EXPECT_EQ(dialog.extensions(), c.extensions);
        EXPECT_EQ(dialog.initialFileName(), c.name);
        EXPECT_EQ(dialog.chosenType(), c.type);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Export Envelope");
    }
    CFileExportDialog quoted("||A (*.tri)||\"B|C (*.trib)\"|", "t", "");
    EXPECT_EQ(quoted.entryTexts(), (std::vector<std::string>{"A (*.tri)", "B|C (*.trib)"}));
}

TEST(CFileExportDialogTest, aNewTypePutsItsExtensionOnTheName)
{
    struct Case {
        const char* type;
        const char* name;
        const char* expected;
    };
    // The new extension replaces everything from the first dot of the file name, so "model.v2.tri"
    // becomes "model.dxf", while the dot in the folder "pits.2009" is left alone. Of several
    // patterns the first counts, as with ".blk".
    const std::vector<Case> cases = {
        {"Simple binary triangle format (*.trib)", "model.tri", "model.trib"},
        {"Simple binary triangle format (*.trib)", "", "*.trib"},
        {"AutoCAD DXF file (*.dxf)", "model", "model.dxf"},
        {"AutoCAD DXF file (*.dxf)", "model.v2.tri", "model.dxf"},
        {"Envelope Dataset Files (*.dig)", "/data/pits.2009/model.tri", "/data/pits.2009/model.dig"},
        {"Blocks index file (*.blk;*.dat)", "b.csv", "b.blk"},
        {"Binary Stereolithography file (*.stlbx)", "s", "s.stlb"}, // five characters at most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.name);
        EXPECT_EQ(CFileExportDialog::changeType(c.type, c.name), c.expected);
    }
}

TEST(CFileExportDialogTest, choosingATypeInTheDialogChangesTheNameField)
{
    CFileExportDialog dialog("Simple text triangle format (*.tri)|Simple binary triangle format (*.trib)|",
                             "Export Envelope", "model.tri");
    QLineEdit* name = dialog.fileNameEdit();
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(name->text().toStdString(), "model.tri");
    types->setCurrentIndex(1);
    // setCurrentIndex does not emit these two signals, which Qt keeps for a choice by the user, so
    // the test emits them itself.
    emit types->activated(1);
    emit types->textActivated(types->itemText(1));
    EXPECT_EQ(name->text().toStdString(), "model.trib");
    EXPECT_EQ(dialog.chosenType(), 2);
    name->clear();
    types->setCurrentIndex(0);
    emit types->activated(0);
    emit types->textActivated(types->itemText(0));
    EXPECT_EQ(name->text().toStdString(), "*.tri");
    EXPECT_EQ(dialog.chosenType(), 1);
}

} // namespace
