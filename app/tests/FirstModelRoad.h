// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of the README's first model that more than one test takes on the
// real main window: the program started on its own project state, the
// commands reached through their menu actions, and the answers of the set-up,
// the composites, the search sphere and the colour table's bins. The walk
// checks every step with them; the picture test walks them to see the view.

#include "ModalHelper.h"
#include "loaders/ScriptedLoaderUi.h"

#include "model/BlockModel.h"
#include "model/CEllipsoidDlg.h"
#include "model/CFormulaDialog.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "model/ModelSources.h"
#include "propsheet/CPropertySheet.h"
#include "shell/CMainFrame.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixApp.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/EstimatorSheets.h"
#include "shell/ProjectSnapshot.h"
#include "shell/options/CGridSettingsDialog.h"
#include "shell/options/COptionsSearchTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

namespace first_model {

// The data set of the README's first model.
inline std::filesystem::path Examples()
{
    return std::filesystem::path(QUARRIX_EXAMPLES_DIR) / "first-model";
}

// The model's blocks: 10 m over 100..200 x 100..200 x 0..100.
constexpr double kBlock = 10.0;

// The program as a user starts it, on the process's project state, which it
// gives back when it goes; the loader's pages answered from a script.
class Program {
public:
    Program()
    {
        CQuarrixApp::closeAllWindows();
        started = app()->InitInstance(QStringList{"quarrix"}, CMainFrame::StartUpOptions{false, false, 0});
        InstallModelSources();
        // The frame installs its own pages; the user's answers stand in for them.
        loader = std::make_unique<ScriptedLoaderUi>();
    }
    ~Program()
    {
        theEstimatorSheets() = {};
        if (CMainFrame* f = frame())
            f->hide();
        loader.reset();
        ResetFrameworkObjects();
        saved->Restore();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    static CQuarrixApp* app() { return static_cast<CQuarrixApp*>(QCoreApplication::instance()); }
    static CMainFrame* frame() { return app()->mainFrame(); }
    static CQuarrixDoc* doc() { return app()->document(); }

    std::unique_ptr<ProjectSnapshot> saved = std::make_unique<ProjectSnapshot>();
    bool started = false;
    std::unique_ptr<ScriptedLoaderUi> loader;
};

// The command as the user reaches it: enabled, then chosen.
inline ::testing::AssertionResult Run(CMainFrame& frame, int id)
{
    frame.UpdateCommandUI();
    QAction* action = frame.action(id);
    if (!action)
        return ::testing::AssertionFailure() << "no command " << id;
    if (!action->isEnabled())
        return ::testing::AssertionFailure() << action->text().toStdString() << " is disabled";
    action->trigger();
    return ::testing::AssertionSuccess();
}

// "Project Setup": the grade field Au, the extents 100..200 x 100..200 x 0..100
// with the local origin fixed at their centre, so that the view tracks the
// pointer from the block grid on.
inline bool ProjectSetup(CProjectSetupWizard& wizard)
{
    auto* fields = qobject_cast<CFieldNameEntry*>(wizard.page(0));
    fields->m_runFieldDialog = [](CAddFieldEntry& dialog) {
        dialog.m_strName = "Au";
        dialog.m_dDefault = 0.0;
        return true;
    };
    fields->OnAdd();
    auto* extents = qobject_cast<CExtentsPage*>(wizard.page(2));
    wizard.page(2)->initializePage();
    for (int a = 0; a < 3; ++a) {
        extents->m_min[a]->setValue(a == 2 ? 0.0 : 100.0);
        extents->m_max[a]->setValue(a == 2 ? 100.0 : 200.0);
    }
    extents->m_fixOrigin->setChecked(true);
    return true;
}

// "Setup Block Model": 10 m blocks, ten on each axis, the first centred at
// (105, 105, 5).
inline bool BlockGrid(CGridSettingsDialog& d)
{
    d.m_grid.size = {kBlock, kBlock, kBlock};
    d.m_grid.origin = {105, 105, 5};
    d.m_grid.startIndex = {1, 1, 1};
    d.m_grid.endIndex = {10, 10, 10};
    d.m_grid.coordinatesFromIndices();
    return true;
}

// "Composite Data Set": the file, the page as it comes, no rotation.
inline void Composites(ScriptedLoaderUi& loader, const std::filesystem::path& file)
{
    loader.importPath = file.string();
    loader.composites = CompositeLoadChoice{};
    loader.answers = {false};
}

// "Define Search Ellipsoids": the first ellipsoid a sphere of the radius,
// stored with OK as the default.
inline ::testing::AssertionResult SearchSphere(CMainFrame& frame, double radius)
{
    if (auto run = Run(frame, CommandIds::ID_SEARCH_ELLIPSOIDS); !run)
        return run;
    CEllipsoidDlg* ellipsoids = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CEllipsoidDlg*>(w); d && d->isVisible())
            ellipsoids = d;
    if (!ellipsoids)
        return ::testing::AssertionFailure() << "no ellipsoid window";
    for (QLineEdit* edit : ellipsoids->m_radiusEdit)
        edit->setText(QString::number(radius));
    if (!ellipsoids->OnAddUpdate())
        return ::testing::AssertionFailure() << "the sphere was refused";
    BoxAnswer yes(QMessageBox::Yes);
    ellipsoids->OnOK();
    if (yes.text != QStringLiteral("Save changes to ellipsoid default"))
        return ::testing::AssertionFailure() << "asked: " << yes.text.toStdString();
    return ::testing::AssertionSuccess();
}

// A stored block as the tests read it.
struct Stored {
    double x, y, z;
    float au;
    std::int32_t status, classIndex;
};

inline std::map<std::int64_t, Stored> StoredBlocks()
{
    BlockModel& m = theBlockModel();
    const CompositeModel& c = theCompositeModel();
    std::map<std::int64_t, Stored> out;
    Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
    for (std::int64_t n = 0; n < m.BlockCount(); ++n) {
        if (!m.GetBlock(n, b, false, false, false, false, 0))
            continue;
        double x = 0, y = 0, z = 0;
        m.GetBlockCoordinates(b.ix, b.iy, b.iz, x, y, z);
        out[n] = {x, y, z, b.values.at(0).at(0), b.status, b.classIndex};
    }
    return out;
}

// The colour table's three bins of Au, low to high.
inline const std::array<QColor, 3> kBinColours{QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0)};

// Three bins of equal width over the stored grades, the outer limits rounded
// outwards to what the page shows.
inline std::array<double, 4> BinLimits(const std::map<std::int64_t, Stored>& blocks)
{
    float low = blocks.empty() ? 0.0f : blocks.begin()->second.au, high = low;
    for (const auto& [n, b] : blocks) {
        low = std::min(low, b.au);
        high = std::max(high, b.au);
    }
    const double step = (high - low) / 3.0;
    return {std::floor(low * 1000) / 1000, low + step, low + 2 * step, std::ceil(high * 1000) / 1000 + 0.001};
}

// The "Search Table" page of "Display Settings", made the active page.
inline COptionsSearchTable* SearchTable(propsheet::CPropertySheet& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* page = dynamic_cast<COptionsSearchTable*>(sheet.GetPage(i))) {
            sheet.SetActivePage(i);
            return page;
        }
    return nullptr;
}

// Bin k of the page painted in a colour through the colour window.
inline void PaintBin(COptionsSearchTable& page, int k, QColor colour)
{
    page.m_bins->setCurrentRow(k);
    page.m_chooseColour = [colour](QColor& c) {
        c = colour;
        return true;
    };
    page.OnSelectColour();
}

// "Display Settings": "Clear All", then bin k of Au from limits[k] to
// limits[k + 1] in colours[k]; OK.
inline bool ThreeBinsOfAu(propsheet::CPropertySheet& sheet, const std::array<double, 4>& limits,
                          const std::array<QColor, 3>& colours)
{
    sheet.show();
    COptionsSearchTable* page = SearchTable(sheet);
    if (!page)
        return false;
    page->OnClearAll();
    for (int k = 0; k < 3; ++k) {
        page->m_bins->setCurrentRow(k);
        page->m_applyOn->setCurrentIndex(page->m_applyOn->findText(QStringLiteral("Au")));
        page->m_minimum->setText(QString::number(limits[k], 'f', 6));
        page->m_maximum->setText(QString::number(limits[k + 1], 'f', 6));
        page->StoreBin();
        PaintBin(*page, k, colours[k]);
    }
    return sheet.pressOk();
}

} // namespace first_model
