// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CColorTable.h"
#include "shell/CFloatingLegend.h"
#include "shell/CMainFrame.h"
#include "shell/CProjectSettings.h"
#include "shell/CommandIds.h"
#include "view/CStaticColorControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

namespace {

class CFloatingLegendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = theProjectSettings();
        savedTables = theColorTable();
        theColorTable().Reset();
    }
    void TearDown() override
    {
        theProjectSettings() = saved;
        theColorTable() = savedTables;
    }
    CProjectSettings saved;
    CColorTable savedTables;
};

QColor stripColour(const CStaticColorControl* strip)
{
    return strip->color();
}

} // namespace

TEST_F(CFloatingLegendTest, showsTheCurrentTableAs25StripsWithTheirRanges)
{
    theColorTable().m_strTableNames[2] = "Copper";
    ColorBin& first = theColorTable().Bin(2, 0);
    first.SetVariableName("Cu");
    first.m_dLow = 0.25;
    first.m_dHigh = 1.0;
    first.m_red = 200;
    first.m_green = 30;
    first.m_blue = 40;
    ColorBin& last = theColorTable().Bin(2, 24);
    last.SetVariableName("Cu");
    last.m_dLow = -1.5;
    last.m_dHigh = 12345.6789;
    theProjectSettings().m_nColourTable = 2;

    QWidget owner;
    CFloatingLegend legend(&owner);
    EXPECT_EQ(legend.windowTitle(), QStringLiteral("Legend"));
    legend.UpdateLegend();
    EXPECT_TRUE(legend.isVisible());
    EXPECT_EQ(legend.windowTitle(), QStringLiteral("Copper"));
    EXPECT_EQ(legend.strip(0)->text(), QStringLiteral("0.250<=Cu<1.000"));
    EXPECT_EQ(stripColour(legend.strip(0)), QColor(200, 30, 40));
    EXPECT_EQ(legend.strip(24)->text(), QStringLiteral("-1.500<=Cu<12345.679"));
    // An empty bin: black, both limits 0, no name.
    EXPECT_EQ(legend.strip(7)->text(), QStringLiteral("0.000<=<0.000"));
    EXPECT_EQ(stripColour(legend.strip(7)), QColor(0, 0, 0));

    // The strips run top to bottom with 1611 above 1610.
    const QList<QLabel*> strips = legend.findChildren<QLabel*>();
    ASSERT_EQ(strips.size(), CFloatingLegend::kStrips);
    for (int k = 0; k < CFloatingLegend::kStrips; ++k)
        EXPECT_EQ(legend.strip(k)->objectName().toInt(), CFloatingLegend::kStripIds[static_cast<std::size_t>(k)]);
    EXPECT_EQ(legend.strip(18)->objectName(), QStringLiteral("1611"));
    EXPECT_EQ(legend.strip(19)->objectName(), QStringLiteral("1610"));
    EXPECT_LT(legend.strip(18)->geometry().top(), legend.strip(19)->geometry().top());
}

TEST_F(CFloatingLegendTest, toggleCloseBoxAndTableChangesFollowTheShownFlag)
{
    theProjectSettings() = CProjectSettings();
    theProjectSettings().m_bProjectInitialised = 1;
    theProjectSettings().m_bCompositesLoaded = 1; // the legend needs data
    CMainFrame frame;
    frame.UpdateCommandUI();
    QAction* toggle = frame.action(CommandIds::ID_FLOATING_LEGEND);
    ASSERT_TRUE(toggle->isEnabled());

    frame.UpdateCommandUI();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger(); // created and shown
    ASSERT_NE(frame.floatingLegend(), nullptr);
    EXPECT_TRUE(frame.floatingLegend()->isVisible());
    frame.UpdateCommandUI();
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger(); // hidden
    EXPECT_FALSE(frame.floatingLegend()->isVisible());
    frame.UpdateCommandUI();
    EXPECT_FALSE(toggle->isChecked());

    // A table change refills a hidden legend and shows it; the shown flag
    // stays clear, so the next toggle leaves it shown.
    theColorTable().m_strTableNames[4] = "Zinc";
    frame.OnColourTableChanged(4);
    EXPECT_TRUE(frame.floatingLegend()->isVisible());
    EXPECT_EQ(frame.floatingLegend()->windowTitle(), QStringLiteral("Zinc"));
    toggle->trigger();
    EXPECT_TRUE(frame.floatingLegend()->isVisible());

    // The close box hides it and clears the flag: the next toggle shows it.
    frame.floatingLegend()->close();
    EXPECT_FALSE(frame.floatingLegend()->isVisible());
    frame.UpdateCommandUI();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(frame.floatingLegend()->isVisible());
}
