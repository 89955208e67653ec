// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of the README's first model that more than one test takes on the
// real main window: the program started on its own project state, the
// commands reached through their menu actions, and the answers of the set-up,
// the composites, the search sphere and the colour table's bins. The walk
// checks every step with them; the picture test walks them to see the view.

#include "ModalHelper.h"
#include "loaders/ScriptedLoaderUi.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"
#include "model/BlockModel.h"
#include "model/CEllipsoidDlg.h"
#include "model/CFormulaDialog.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "model/ModelSources.h"
#include "objects/ColumnLayout.h"
#include "project/CProjectSettings.h"
#include "propsheet/CPropertySheet.h"
#include "sections/CSectionDialog.h"
#include "shell/CMainFrame.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixApp.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/EstimatorSheets.h"
#include "WholeProjectSnapshot.h"
#include "shell/options/CGridSettingsDialog.h"
#include "shell/options/COptionsSearchTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidgetItem>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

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
        // The log of a project not yet saved goes with the test, not into
        // the test program's working folder (".\Quarrix.txt").
        theProjectSettings().m_strLogFile =
            (std::filesystem::path(logFolder.path().toStdString()) / "Quarrix.txt").string();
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

    std::unique_ptr<WholeProjectSnapshot> saved = std::make_unique<WholeProjectSnapshot>();
    QTemporaryDir logFolder;
    bool started = false;
    std::unique_ptr<ScriptedLoaderUi> loader;
};

// The program started and its main window on the screen at 1024 x 768, for
// the tests that draw it.
inline ::testing::AssertionResult Shown(const Program& program)
{
    if (!program.started)
        return ::testing::AssertionFailure() << "the program did not start";
    CMainFrame& frame = *Program::frame();
    frame.resize(1024, 768);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame))
        return ::testing::AssertionFailure() << "the main window is not on the screen";
    return ::testing::AssertionSuccess();
}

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

// The user's hand on a window: tabs clicked, entries typed, lists chosen
// from with the keys, buttons clicked.
namespace typing {

// The control of a number that shows on the page in front (pages not shown
// hold controls of the same numbers).
template <typename Control>
Control* Shown(QWidget* window, int id)
{
    for (Control* c : window->findChildren<Control*>(QString::number(id)))
        if (c->isVisible())
            return c;
    return nullptr;
}

// The edit of a control number (a line, a number box or the line of an
// editable list): its entry selected, the text typed over it, then Tab to
// the next field.
inline ::testing::AssertionResult Type(QWidget* window, int id, const QString& text)
{
    QWidget* field = nullptr;
    std::function<void()> selectAll;
    if (auto* edit = Shown<QLineEdit>(window, id)) {
        field = edit;
        selectAll = [edit] { edit->selectAll(); };
    } else if (auto* number = Shown<QAbstractSpinBox>(window, id)) {
        field = number;
        selectAll = [number] { number->selectAll(); };
    } else if (auto* list = Shown<QComboBox>(window, id); list && list->isEditable()) {
        field = list;
        selectAll = [list] { list->lineEdit()->selectAll(); };
    }
    if (!field || !field->isEnabled())
        return ::testing::AssertionFailure() << "no edit " << id << " to type into";
    // The hand works in the window in front: a field left with Tab tells
    // its window it was left.
    if (QApplication::activeWindow() != field->window()) {
        field->window()->activateWindow();
        QApplication::setActiveWindow(field->window());
    }
    field->setFocus();
    selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
    return ::testing::AssertionSuccess();
}

// What the field of a control number shows: a line, a number box or a list.
inline ::testing::AssertionResult Shows(QWidget* window, int id, const QString& text)
{
    QString shown;
    if (auto* edit = Shown<QLineEdit>(window, id))
        shown = edit->text();
    else if (auto* number = Shown<QAbstractSpinBox>(window, id))
        shown = number->text();
    else if (auto* list = Shown<QComboBox>(window, id))
        shown = list->currentText();
    else
        return ::testing::AssertionFailure() << "no field " << id;
    if (shown != text)
        return ::testing::AssertionFailure()
               << "field " << id << " shows \"" << shown.toStdString() << "\", not \"" << text.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

// The row of a list of a control number that shows the text, clicked.
inline ::testing::AssertionResult Pick(QWidget* window, int id, const QString& text)
{
    auto* list = Shown<QListWidget>(window, id);
    if (!list)
        return ::testing::AssertionFailure() << "no list " << id;
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return ::testing::AssertionFailure() << "no row " << text.toStdString() << " in list " << id;
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    if (!found.front()->isSelected())
        return ::testing::AssertionFailure() << "the row " << text.toStdString() << " stays unselected";
    return ::testing::AssertionSuccess();
}

// The tab of a sheet's page, clicked.
inline ::testing::AssertionResult Tab(QWidget* sheet, const QString& title)
{
    for (QTabBar* bar : sheet->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == title) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                if (bar->currentIndex() != i)
                    return ::testing::AssertionFailure() << "the page " << title.toStdString() << " stays hidden";
                return ::testing::AssertionSuccess();
            }
    return ::testing::AssertionFailure() << "no page " << title.toStdString();
}

// An entry of a drop-down list of a control number, reached with the keys.
inline ::testing::AssertionResult Choose(QWidget* window, int id, const QString& text)
{
    auto* box = Shown<QComboBox>(window, id);
    if (!box)
        return ::testing::AssertionFailure() << "no list " << id;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int k = 0; k < box->count() && box->currentText() != text; ++k)
        QTest::keyClick(box, Qt::Key_Down);
    if (box->currentText() != text)
        return ::testing::AssertionFailure() << "no entry " << text.toStdString() << " in list " << id;
    return ::testing::AssertionSuccess();
}

// Where the hand clicks a button: a check box or a radio button on its
// mark, as one stretched across its page takes a click only on its mark
// and its text; any other button in its middle.
inline QPoint ClickPoint(QAbstractButton* b)
{
    const bool check = qobject_cast<QCheckBox*>(b) != nullptr;
    if (!check && !qobject_cast<QRadioButton*>(b))
        return b->rect().center();
    QStyleOptionButton option;
    option.initFrom(b);
    return b->style()
        ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, b)
        .center();
}

// A button, a check box or a radio button of the window, found by its text.
inline ::testing::AssertionResult Click(QWidget* window, const QString& text)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->text().remove(QLatin1Char('&')) == text && b->isVisible()) {
            if (!b->isEnabled())
                return ::testing::AssertionFailure() << text.toStdString() << " is disabled";
            QTest::mouseClick(b, Qt::LeftButton, {}, ClickPoint(b));
            return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "no button " << text.toStdString();
}

// A button of a control number.
inline ::testing::AssertionResult Press(QWidget* window, int id)
{
    auto* button = Shown<QAbstractButton>(window, id);
    if (!button || !button->isEnabled())
        return ::testing::AssertionFailure() << "no button " << id << " to press";
    QTest::mouseClick(button, Qt::LeftButton);
    return ::testing::AssertionSuccess();
}

// A check box ticked, whatever it showed.
inline ::testing::AssertionResult Tick(QWidget* window, const QString& text)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisible()) {
            if (!b->isChecked())
                if (auto clicked = Click(window, text); !clicked)
                    return clicked;
            if (!b->isChecked())
                return ::testing::AssertionFailure() << "the box " << text.toStdString() << " stays unticked";
            return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "no box " << text.toStdString();
}

using Steps = std::vector<std::function<::testing::AssertionResult()>>;

// A modal window filled in step by step, the last step closing it. A step
// that fails, or a window still open after the last one, closes it: the
// test that waits for it goes on and fails, it does not wait for good.
inline ::testing::AssertionResult Fill(QWidget* window, const Steps& steps)
{
    const QPointer<QWidget> open(window);
    for (const auto& step : steps)
        if (auto done = step(); !done) {
            if (open)
                open->close();
            return done;
        }
    if (open && open->isVisible()) {
        open->close();
        return ::testing::AssertionFailure() << "\"" << window->windowTitle().toStdString() << "\" stayed open";
    }
    return ::testing::AssertionSuccess();
}

} // namespace typing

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

// "Block Grid Settings" as the user fills it in the window "Setup Block
// Model" opens: the first block centred at (105, 105, 5), blocks of 10 m.
// The window takes the ending indices from the project's extents: 11 on
// each axis (the extents' far edge lies past the centre of block 10), which
// the user types over with 10; OK.
inline ::testing::AssertionResult TypeBlockGrid(QWidget* dialog)
{
    using namespace typing;
    return Fill(dialog, {
        [&] { return Type(dialog, 1061, "105"); },
        [&] { return Type(dialog, 1062, "105"); },
        [&] { return Type(dialog, 1063, "5"); },
        [&] { return Type(dialog, 1055, "10"); },
        [&] { return Type(dialog, 1056, "10"); },
        [&] { return Type(dialog, 1057, "10"); },
        [&] { return Shows(dialog, 1073, "11"); },
        [&] { return Shows(dialog, 1074, "11"); },
        [&] { return Shows(dialog, 1075, "11"); },
        [&] { return Type(dialog, 1073, "10"); },
        [&] { return Type(dialog, 1074, "10"); },
        [&] { return Type(dialog, 1075, "10"); },
        [&] { return Click(dialog, "OK"); },
    });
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

// The road's first steps on the program's window: New with its set-up, the
// block grid, then the example's composites.
inline ::testing::AssertionResult NewModelWithComposites(Program& program)
{
    CMainFrame& frame = *Program::frame();
    CQuarrixDoc& doc = *Program::doc();
    doc.m_runWizard = ProjectSetup;
    doc.m_runGridSettings = BlockGrid;
    {
        ModalAnswerer answers;
        for (int id : {CommandIds::ID_FILE_NEW, CommandIds::ID_SETUP_BLOCK_MODEL})
            if (auto run = Run(frame, id); !run)
                return run;
    }
    Composites(*program.loader, Examples() / "composites.csv");
    if (auto run = Run(frame, CommandIds::ID_LOAD_COMPOSITES); !run)
        return run;
    if (theCompositeModel().composites.size() != 288u)
        return ::testing::AssertionFailure() << theCompositeModel().composites.size() << " composites loaded";
    return ::testing::AssertionSuccess();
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

// The steps that fill "Estimation Settings" in the sheet the command opens:
// inverse distance; Au added with the power 2; blocks 1 to last on each
// axis; the composites without a manual tag. OK is the caller's.
inline typing::Steps InverseDistanceSteps(QWidget* sheet, int last)
{
    using namespace typing;
    const QString end = QString::number(last);
    return {
        [=] { return Tab(sheet, "Estimation"); },
        [=] { return Click(sheet, "Inverse Power Distance"); },
        [=] { return Tab(sheet, "Assays"); },
        [=] { return Choose(sheet, 1104, "Au"); },
        [=] { return Type(sheet, 1156, "2"); },
        [=] { return Click(sheet, "Add/Update"); },
        [=] { return Tab(sheet, "Extents"); },
        [=] { return Type(sheet, 1079, "1"); },
        [=] { return Type(sheet, 1085, end); },
        [=] { return Type(sheet, 1080, "1"); },
        [=] { return Type(sheet, 1086, end); },
        [=] { return Type(sheet, 1081, "1"); },
        [=] { return Type(sheet, 1087, end); },
        [=] { return Tab(sheet, "Composites"); },
        [=] { return Tick(sheet, "Use Composites that do not have an Assigned Manual Tag"); },
    };
}

// The steps, then OK.
inline ::testing::AssertionResult FillAndOk(QWidget* sheet, typing::Steps steps)
{
    steps.push_back([=] { return typing::Click(sheet, "OK"); });
    return typing::Fill(sheet, steps);
}

// "Estimation Settings" as the user fills it in the sheet the command
// opens: inverse distance; Au added with the power 2; blocks 1 to last on
// each axis; the composites without a manual tag; OK.
inline ::testing::AssertionResult TypeInverseDistance(QWidget* sheet, int last)
{
    return FillAndOk(sheet, InverseDistanceSteps(sheet, last));
}

// The steps that fill "Classification Settings" in the sheet "Classification
// Setup" opens: the rule "M" of the class "Measured" with measuredMin
// composites in the ellipsoid "default" (the list starts with none chosen,
// and keeps the one chosen for the next rule), then "I" of "Indicated"
// with one; both selected, M first; the whole model, blocks 1 to last on
// each axis, as the extents come; the composites without a manual tag. OK
// is the caller's.
inline typing::Steps TwoClassesSteps(QWidget* sheet, int last, const QString& measuredMin)
{
    using namespace typing;
    const QString end = QString::number(last);
    return {
        [=] { return Tab(sheet, "Define Classes"); },
        [=] { return Shows(sheet, 1235, ""); },
        [=] { return Type(sheet, 1005, "M"); },
        [=] { return Type(sheet, 1366, "Measured"); },
        [=] { return Choose(sheet, 1235, "default"); },
        [=] { return Type(sheet, 1155, measuredMin); },
        [=] { return Click(sheet, "Add/Update"); },
        [=] { return Type(sheet, 1005, "I"); },
        [=] { return Type(sheet, 1366, "Indicated"); },
        [=] { return Shows(sheet, 1235, "default"); },
        [=] { return Type(sheet, 1155, "1"); },
        [=] { return Click(sheet, "Add/Update"); },
        [=] { return Tab(sheet, "Select Classes"); },
        [=] { return Pick(sheet, 1369, "M"); },
        [=] { return Click(sheet, "<< Add"); },
        [=] { return Pick(sheet, 1369, "I"); },
        [=] { return Click(sheet, "<< Add"); },
        [=] { return Tab(sheet, "Extents"); },
        [=] { return Shows(sheet, 1079, "1"); },
        [=] { return Shows(sheet, 1085, end); },
        [=] { return Shows(sheet, 1080, "1"); },
        [=] { return Shows(sheet, 1086, end); },
        [=] { return Shows(sheet, 1081, "1"); },
        [=] { return Shows(sheet, 1087, end); },
        [=] { return Tab(sheet, "Composites"); },
        [=] { return Tick(sheet, "Use Composites that do not have an Assigned Manual Tag"); },
    };
}

// "Classification Settings" filled as TwoClassesSteps says; OK.
inline ::testing::AssertionResult TypeTwoClasses(QWidget* sheet, int last, const QString& measuredMin)
{
    return FillAndOk(sheet, TwoClassesSteps(sheet, last, measuredMin));
}

// The steps that fill "Resource Report Settings" in the sheet the command
// opens: the global totals (or bench by bench) by class; Au with the
// cutoffs 0 and 1000, added to the report's list with "Add / Update" when
// addUpdate. OK is the caller's.
inline typing::Steps ReportByClassSteps(QWidget* sheet, bool addUpdate, bool byBench = false)
{
    using namespace typing;
    return {
        [=] { return Tab(sheet, "Report Options"); },
        [=] {
            return Click(sheet, byBench ? "Report Resources on a Bench by Bench Basis"
                                        : "Report the Global Resource Totals Only");
        },
        [=] { return Tick(sheet, "Report By Classification Categories"); },
        [=] { return Tab(sheet, "Assays"); },
        [=] { return Choose(sheet, 1104, "Au"); },
        [=] { return Type(sheet, 1256, "0"); },
        [=] { return Type(sheet, 1247, "1000"); },
        [=] { return addUpdate ? Click(sheet, "Add / Update") : ::testing::AssertionSuccess(); },
    };
}

// "Resource Report Settings" filled as ReportByClassSteps says, the global
// totals; OK.
inline ::testing::AssertionResult TypeReportByClass(QWidget* sheet, bool addUpdate)
{
    return FillAndOk(sheet, ReportByClassSteps(sheet, addUpdate));
}

// The envelope list "Select..." opens: the envelope's row clicked, then Ok.
inline ::testing::AssertionResult ChooseEnvelope(DialogList& list, const std::string& name)
{
    CEditList* rows = list.list();
    for (int row = 0; row < rows->GetItemCount(); ++row)
        if (rows->GetItemText(row, 0) == name) {
            QTreeWidgetItem* item = rows->topLevelItem(row);
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(item).center());
            if (QPushButton* ok = list.button(1067))
                QTest::mouseClick(ok, Qt::LeftButton);
            return ::testing::AssertionSuccess();
        }
    list.close();
    return ::testing::AssertionFailure() << "no envelope " << name << " in the list";
}

// "Kriging Parameters" as the user fills it in the sheet the command opens:
// a search sphere of the radius with at most maxSamples samples; one
// spherical structure of the sill and range added; the estimation envelope
// chosen from the list "Select..." opens; the variable Au; OK.
inline ::testing::AssertionResult TypeKriging(QWidget* sheet, double radius, int maxSamples, double sill,
                                              double range, const std::string& envelope)
{
    using namespace typing;
    const QString r = QString::number(radius), g = QString::number(range);
    // The list opens in a window of its own, answered while "Select..." waits.
    const auto select = [&]() -> ::testing::AssertionResult {
        ::testing::AssertionResult chosen = ::testing::AssertionFailure() << "no envelope list";
        ModalAnswerer lists([&](QWidget* w) {
            if (auto* list = dynamic_cast<DialogList*>(w))
                chosen = ChooseEnvelope(*list, envelope);
            else
                w->close();
        });
        if (auto pressed = Press(sheet, 1038); !pressed)
            return pressed;
        return chosen;
    };
    return Fill(sheet, {
             [&] { return Tab(sheet, "Search"); },
             [&] { return Type(sheet, 1143, r); },
             [&] { return Type(sheet, 1144, r); },
             [&] { return Type(sheet, 1145, r); },
             [&] { return Type(sheet, 1002, QString::number(maxSamples)); },
             [&] { return Type(sheet, 1003, "1"); },
             [&] { return Click(sheet, "Regular Search"); },
             [&] { return Tab(sheet, "Variograms"); },
             [&] { return Choose(sheet, 1037, "Spherical"); },
             [&] { return Type(sheet, 1054, QString::number(sill)); },
             [&] { return Type(sheet, 1143, g); },
             [&] { return Type(sheet, 1144, g); },
             [&] { return Type(sheet, 1145, g); },
             [&] { return Click(sheet, "Add"); },
             [&] { return Tab(sheet, "Envelopes"); },
             [&] { return select(); },
             [&] { return Tab(sheet, "Variable"); },
             [&] { return Choose(sheet, 1046, "Au"); },
             [&] { return Click(sheet, "OK"); },
         });
}

// The figure file of the example on the loader's pages: one file, a header
// line ("1" and the name in columns 2 to 9) before each outline's point
// lines ("2", then X, Y and Z ten wide from columns 2, 12 and 22), no
// rotation. Two plan squares: "Base" on bench 4, "Upper" on bench 8.
inline void Figures(ScriptedLoaderUi& loader)
{
    ColumnLayout layout;
    for (const auto& [name, start, width] : {std::tuple{"Name", 2, 8}, {"X Coordinate", 2, 10},
                                             {"Y Coordinate", 12, 10}, {"Z Coordinate", 22, 10}}) {
        layout.names.push_back(name);
        layout.starts.push_back(start);
        layout.widths.push_back(width);
        layout.decimals.push_back(std::string(name) == "Name" ? 0 : 2);
    }
    loader.figureFileType = 0;
    loader.openPaths = {(Examples() / "figures.dig").string()};
    loader.datasetPages = {layout};
    loader.rotateBox = false;
}

// "View Sections Dialog": the plan through bench 4 (north 150, east 150,
// elevation 35, 5 m either side), typed and OK. The messages it met.
inline QStringList PlanThroughBench4(CMainFrame& frame)
{
    ModalAnswerer answers([](QWidget* modal) {
        auto* d = qobject_cast<CSectionDialog*>(modal);
        if (!d)
            return;
        const std::pair<int, const char*> typed[] = {
            {CSectionDialog::IDC_SECTION_NAME, "Bench 4"}, {CSectionDialog::IDC_NORTH, "150"},
            {CSectionDialog::IDC_EAST, "150"},             {CSectionDialog::IDC_ELEVATION, "35"},
            {CSectionDialog::IDC_AZIMUTH, "0"},            {CSectionDialog::IDC_DIP, "-90"},
            {CSectionDialog::IDC_CORRIDOR_PLUS, "5"},      {CSectionDialog::IDC_CORRIDOR_MINUS, "5"}};
        for (const auto& [id, text] : typed)
            d->edit(id)->setText(QString::fromLatin1(text));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    if (!Run(frame, CommandIds::ID_VIEW_SECTIONS))
        answers.messages << QStringLiteral("\"View Sections Dialog\" is disabled");
    return answers.messages;
}

} // namespace first_model
