// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CRetagCompositesDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

// The list is "<None>" followed by the names, so index 2 is "Waste". The target box also takes
// text that is not in the list, which is why "No User Tag" shows although no entry has it.
// accept() copies the box's text, chosen or typed, into m_strTarget.
TEST(CRetagCompositesDialogTest, offersNoneAndTheNamesAndReturnsTheTypedTarget)
{
    CRetagCompositesDialog dlg;
    dlg.m_strSource = "Ore";
    dlg.m_strTarget = "No User Tag";
    dlg.m_aNames = {"Ore", "Waste"};
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Retag Composites"));
    EXPECT_TRUE(dlg.sourceEdit()->isReadOnly());
    EXPECT_EQ(dlg.sourceEdit()->text(), QStringLiteral("Ore"));
    ASSERT_EQ(dlg.targetCombo()->count(), 3);
    EXPECT_EQ(dlg.targetCombo()->itemText(0), QStringLiteral("<None>"));
    EXPECT_EQ(dlg.targetCombo()->currentText(), QStringLiteral("No User Tag"));

    dlg.targetCombo()->setCurrentIndex(2);
    dlg.accept();
    EXPECT_EQ(dlg.m_strTarget, "Waste");

    CRetagCompositesDialog typed;
    typed.OnInitDialog();
    typed.targetCombo()->setCurrentText(QStringLiteral("New tag"));
    typed.accept();
    EXPECT_EQ(typed.m_strTarget, "New tag");
}
