// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CAsciiFormatPage.h"
#include "exchange/export/CExportBlocksOtherPage.h"
#include "exchange/export/CExportBlocksPage.h"
#include "exchange/export/CExportBlocksSlicePage.h"
#include "exchange/export/CExportConesPage.h"
#include "exchange/export/CExportEnvPage.h"
#include "exchange/export/CExportFigurePage.h"
#include "exchange/export/CExportPropertySheet.h"
#include "exchange/export/CExportSurfacePage.h"

#include "model/BlockModel.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"

#include "../ModalHelper.h"
#include "ExchangeCollections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Texts(const QListWidget* list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->item(i)->text().toStdString());
    return names;
}

std::vector<std::string> Texts(const QComboBox* list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->itemText(i).toStdString());
    return names;
}

void Select(QListWidget* list, const char* name)
{
    const auto found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    list->setCurrentItem(found[0]);
}

// The collections the pages list, restored afterwards.
class ExportPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_seams = theSeamSet().seams;
        m_cones = theConeSet().cones;
        m_groups = theFigureSet().groups;
        m_modelType = theProjectSettings().m_nModelType;
        m_grid = theBlockModel().gridDefined;
        m_max = {theBlockModel().maxIndexX, theBlockModel().maxIndexY, theBlockModel().maxIndexZ};
        theSeamSet().seams.resize(1);
        theSeamSet().seams[0].name = SeamSet::kOutsideAllSeams;
        theConeSet().cones.clear();
        for (const char* name : {"Pit A", "Pit B"}) {
            FigureCone cone;
            cone.name = name;
            theConeSet().cones.push_back(cone);
        }
        theFigureSet().groups = {"North", "South"};
        theProjectSettings().m_nModelType = 0;
        theBlockModel().gridDefined = 1;
    }
    void TearDown() override
    {
        theSeamSet().seams = m_seams;
        theConeSet().cones = m_cones;
        theFigureSet().groups = m_groups;
        theProjectSettings().m_nModelType = m_modelType;
        theBlockModel().gridDefined = m_grid;
        theBlockModel().maxIndexX = m_max[0];
        theBlockModel().maxIndexY = m_max[1];
        theBlockModel().maxIndexZ = m_max[2];
    }

private:
    NamedCollections m_named{{"Ore", "Waste", "Oxide"}, {"Topo", "Base"}};
    std::vector<Seam> m_seams;
    std::vector<FigureCone> m_cones;
    std::vector<std::string> m_groups;
    std::int32_t m_modelType = 0;
    std::int32_t m_grid = 0;
    std::array<std::int32_t, 3> m_max{};
};

} // namespace

TEST_F(ExportPages, BlocksPageKeepsEntireModelUntilAnEnvelopeIsChosen)
{
    CExportPropertySheet sheet(QStringLiteral("Export Blocks"));
    auto* page = new CExportBlocksPage;
    sheet.addPage(page);
    sheet.show();
    EXPECT_EQ(Texts(page->m_exportedList), (std::vector<std::string>{"Entire Model"}));
    EXPECT_EQ(Texts(page->m_notExportedList), (std::vector<std::string>{"Ore", "Waste", "Oxide"}));

    Select(page->m_notExportedList, "Waste");
    page->OnMoveToExported();
    EXPECT_EQ(Texts(page->m_exportedList), (std::vector<std::string>{"Waste"}));
    Select(page->m_exportedList, "Waste");
    page->OnMoveToNotExported();
    EXPECT_EQ(Texts(page->m_exportedList), (std::vector<std::string>{"Entire Model"}));
    EXPECT_EQ(Texts(page->m_notExportedList), (std::vector<std::string>{"Ore", "Oxide", "Waste"}));

    // "Entire Model" is only deleted by "Move >>", and comes back at once.
    Select(page->m_exportedList, "Entire Model");
    page->OnMoveToNotExported();
    EXPECT_EQ(Texts(page->m_exportedList), (std::vector<std::string>{"Entire Model"}));
    EXPECT_EQ(page->m_notExportedList->count(), 3);

    // "<< Move" with nothing selected still drops "Entire Model".
    page->m_notExportedList->clearSelection();
    page->OnMoveToExported();
    EXPECT_EQ(page->m_exportedList->count(), 0);
    ASSERT_TRUE(page->validatePage());
    EXPECT_TRUE(page->m_exported.empty());
}

TEST_F(ExportPages, BlocksPageListsStoredChoicesSurfacesAndSeams)
{
    Seam second;
    second.name = "Coal";
    theSeamSet().seams.push_back(second);
    CExportPropertySheet sheet(QStringLiteral("Export Blocks"));
    auto* page = new CExportBlocksPage;
    page->m_exported = {"Oxide", "Ore"};
    page->m_nTopSurface = 1;
    page->m_nBottomSurface = 2;
    page->m_nSeam = 2;
    sheet.addPage(page);
    sheet.show();
    // Collection order, not the stored order.
    EXPECT_EQ(Texts(page->m_exportedList), (std::vector<std::string>{"Ore", "Oxide"}));
    EXPECT_EQ(Texts(page->m_top), (std::vector<std::string>{"<None>", "Topo", "Base"}));
    EXPECT_EQ(Texts(page->m_seam), (std::vector<std::string>{"Entire Model", "Outside All Seams", "Coal"}));
    EXPECT_EQ(page->m_seam->currentIndex(), 2);
    EXPECT_EQ(page->m_overburden->currentIndex(), -1);
    EXPECT_FALSE(page->m_surfacesBox->isHidden());

    page->m_top->setCurrentIndex(2);
    ASSERT_TRUE(page->validatePage());
    EXPECT_EQ(page->m_exported, (std::vector<std::string>{"Ore", "Oxide"}));
    EXPECT_EQ(page->m_nTopSurface, 2);
    EXPECT_EQ(page->m_nBottomSurface, 2);
}

TEST_F(ExportPages, BlocksPageSeamsAndTwoDimensionalModels)
{
    {
        CExportPropertySheet sheet(QStringLiteral("Export Blocks"));
        auto* page = new CExportBlocksPage;
        sheet.addPage(page);
        sheet.show();
        EXPECT_EQ(Texts(page->m_seam), (std::vector<std::string>{"Entire Model"}));
    }
    theProjectSettings().m_nModelType = 1;
    CExportPropertySheet sheet(QStringLiteral("Export Blocks"));
    auto* page = new CExportBlocksPage;
    sheet.addPage(page);
    sheet.show();
    EXPECT_TRUE(page->m_surfacesBox->isHidden());
    EXPECT_TRUE(page->m_seamBox->isHidden());
}

TEST_F(ExportPages, SlicePageEnablesOnlyTheChosenRowWhileLimited)
{
    theBlockModel().maxIndexX = 19;
    theBlockModel().maxIndexY = 29;
    theBlockModel().maxIndexZ = 9;
    CExportPropertySheet sheet(QStringLiteral("Export Blocks"));
    auto* first = new CExportBlocksPage;
    auto* slices = new CExportBlocksSlicePage;
    auto* other = new CExportBlocksOtherPage;
    slices->m_nOrientation = 1;
    slices->m_nEastWestFrom = 3;
    slices->m_nEastWestTo = 12;
    sheet.addPage(first);
    sheet.addPage(slices);
    sheet.addPage(other);
    sheet.show();
    sheet.next();
    ASSERT_EQ(sheet.currentPage(), slices);
    // Each row up to the last index of the axis the export filters: benches,
    // rows (Y) for East - West, columns (X) for North - South.
    for (int r = 0; r < 3; ++r) {
        const int last[3] = {10, 30, 20};
        EXPECT_EQ(slices->m_fromSpin[r]->maximum(), last[r]) << r;
        EXPECT_EQ(slices->m_toSpin[r]->maximum(), last[r]) << r;
    }
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(slices->m_radios[r]->isEnabled());
        EXPECT_FALSE(slices->m_from[r]->isEnabled());
    }
    slices->m_limit->setChecked(true);
    slices->ApplyEnabling();
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(slices->m_radios[r]->isEnabled());
        EXPECT_EQ(slices->m_to[r]->isEnabled(), r == 1) << r;
        EXPECT_EQ(slices->m_toLabel[r]->isEnabled(), r == 1) << r;
    }
    slices->m_to[1]->setText(QStringLiteral("14"));
    sheet.next();
    ASSERT_EQ(sheet.currentPage(), other);
    EXPECT_EQ(slices->m_bLimitBySlices, 1);
    EXPECT_EQ(slices->m_nEastWestFrom, 3);
    EXPECT_EQ(slices->m_nEastWestTo, 14);
}

TEST_F(ExportPages, SlicePageExternalEnvelopeSelection)
{
    CExportPropertySheet sheet(QStringLiteral("Export Blocks"));
    auto* slices = new CExportBlocksSlicePage;
    slices->m_strEnvelope = "Shell";
    std::vector<std::string> asked;
    std::vector<std::string> answer{"Pit", "Other"};
    slices->m_select = [&](const std::vector<std::string>& names) {
        asked = names;
        return answer;
    };
    sheet.addPage(slices);
    sheet.show();
    slices->OnSelectEnvelope();
    EXPECT_EQ(asked, (std::vector<std::string>{"Shell"}));
    EXPECT_EQ(slices->m_envelope->text(), QStringLiteral("Pit"));
    EXPECT_TRUE(slices->m_limitEnvelope->isChecked());
    answer.clear();
    slices->OnSelectEnvelope();
    EXPECT_EQ(slices->m_envelope->text(), QString());
    EXPECT_FALSE(slices->m_limitEnvelope->isChecked());
}

TEST_F(ExportPages, SlicePageRefusesEntriesOutOfRange)
{
    CExportPropertySheet sheet(QStringLiteral("Export Blocks"));
    auto* slices = new CExportBlocksSlicePage;
    sheet.addPage(slices);
    sheet.show();
    slices->m_from[0]->setText(QStringLiteral("10001"));
    ModalAnswerer answers;
    EXPECT_FALSE(slices->UpdateData(true));
    EXPECT_EQ(slices->m_nPlanFrom, 1);
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages[0].contains(QStringLiteral("10000")));
}

TEST_F(ExportPages, EnvelopePageMovesNames)
{
    CExportPropertySheet sheet(QStringLiteral("Export Envelopes"));
    auto* page = new CExportEnvPage;
    auto* format = new CAsciiFormatPage;
    format->m_layout.names = {"X"};
    format->m_layout.Resize(1, 1, 10, 2);
    page->m_exported = {"Ore"};
    page->m_notExported = {"Waste", "Oxide"};
    sheet.addPage(page);
    sheet.addPage(format);
    sheet.show();
    page->OnExport(); // nothing selected
    EXPECT_EQ(Texts(page->m_exportedList), (std::vector<std::string>{"Ore"}));
    Select(page->m_notExportedList, "Oxide");
    page->OnExport();
    Select(page->m_exportedList, "Ore");
    page->OnRemove();
    sheet.next();
    EXPECT_EQ(page->m_exported, (std::vector<std::string>{"Oxide"}));
    EXPECT_EQ(Texts(page->m_notExportedList), (std::vector<std::string>{"Waste", "Ore"}));
}

TEST_F(ExportPages, FigureAndConePagesStartOnTheirFirstEntry)
{
    CExportPropertySheet sheet(QStringLiteral("Export Figures"));
    auto* figures = new CExportFigurePage;
    figures->m_bSingleFile = 1;
    figures->m_nGroup = 3;
    auto* cones = new CExportConesPage;
    cones->m_nCone = 1;
    cones->m_nFileType = 1;
    sheet.addPage(figures);
    sheet.addPage(cones);
    sheet.show();
    EXPECT_EQ(Texts(figures->m_groups),
              (std::vector<std::string>{"None (Ignore Groups)", "Figures with No Group", "North", "South"}));
    EXPECT_EQ(figures->m_groups->currentIndex(), 0);
    EXPECT_TRUE(figures->m_single->isChecked());
    figures->m_separate->click();
    EXPECT_EQ(figures->m_bSingleFile, 0);
    figures->m_groups->setCurrentIndex(3);
    sheet.next();
    EXPECT_EQ(figures->m_nGroup, 3);
    EXPECT_EQ(figures->m_nFileType, 0);

    EXPECT_EQ(Texts(cones->m_cones), (std::vector<std::string>{"Pit A", "Pit B"}));
    EXPECT_EQ(cones->m_cones->currentIndex(), 0);
    EXPECT_TRUE(cones->m_single->isChecked());
    cones->m_cones->setCurrentIndex(1);
    sheet.back();
    EXPECT_EQ(cones->m_nCone, 1);
    sheet.next();
    EXPECT_EQ(cones->m_cones->currentIndex(), 0);
}

TEST_F(ExportPages, SurfacePageHandsTheChosenLayoutToTheFormatPage)
{
    CExportPropertySheet sheet(QStringLiteral("Export Surfaces"));
    auto* page = new CExportSurfacePage;
    auto* format = new CAsciiFormatPage;
    page->m_points = ColumnLayout({"X Coordinate", "Y Coordinate", "Z Coordinate"}, 1, 12, 3);
    page->m_points.starts = {1, 13, 25};
    page->m_gridded = ColumnLayout({"IX (Column)", "IY (Row)", "Elevation"}, 1, 6, 0);
    page->m_gridded.starts = {1, 7, 13};
    sheet.addPage(page);
    sheet.addPage(format);
    sheet.show();
    EXPECT_TRUE(page->m_griddedRadio->isEnabled());
    EXPECT_EQ(format->m_strTitle, "XYZ Surface Export File Format");

    page->m_griddedRadio->setChecked(true);
    sheet.next();
    EXPECT_EQ(format->m_strTitle, "Gridded Surface Export File Format");
    EXPECT_EQ(format->m_layout.starts, (std::vector<std::int32_t>{1, 7, 13}));
    // A change on the format page, dropped by going back and forward.
    format->m_length->setText(QStringLiteral("9"));
    format->StoreCurrentField(1);
    EXPECT_EQ(format->m_layout.widths[0], 9);
    sheet.back();
    sheet.next();
    EXPECT_EQ(format->m_layout.widths, (std::vector<std::int32_t>{6, 6, 6}));
    EXPECT_EQ(page->m_nFormat, 1);

    // Without a block model the gridded form cannot be chosen.
    theBlockModel().gridDefined = 0;
    CExportPropertySheet second(QStringLiteral("Export Surfaces"));
    auto* other = new CExportSurfacePage;
    other->m_nFormat = 1;
    second.addPage(other);
    second.addPage(new CAsciiFormatPage);
    second.show();
    EXPECT_FALSE(other->m_griddedRadio->isEnabled());
    EXPECT_TRUE(other->m_pointsRadio->isChecked());
}

TEST_F(ExportPages, OtherPageTransfersOrderAndEmptyBlocks)
{
    CExportPropertySheet sheet(QStringLiteral("Export Blocks"));
    auto* page = new CExportBlocksOtherPage;
    page->m_nOrder = 2;
    sheet.addPage(page);
    sheet.show();
    EXPECT_TRUE(page->m_orders[2]->isChecked());
    page->m_orders[1]->setChecked(true);
    page->m_empty->setChecked(true);
    ASSERT_TRUE(page->validatePage());
    EXPECT_EQ(page->m_nOrder, 1);
    EXPECT_EQ(page->m_bEmptyBlocks, 1);
}
