// SPDX-License-Identifier: GPL-3.0-or-later
// Every window the main window's commands open, measured as the program
// shows it under the X display, with the fonts it draws with: centred on the
// main window, within the screen's available area, and on every page no
// larger than the smallest screen the program supports (1280 x 800).
#include "../FirstModelAnswers.h"
#include "../FirstModelRoad.h"

#include "DialogLayoutChecks.h"

#include "model/BlockModel.h"
#include "objects/SurfaceSet.h"
#include "shell/CommandIds.h"
#include "shell/loaders/QtLoaderUi.h"
#include "shell/loaders/SurfaceLoader.h"
#include "view/ViewInteraction.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>
#include <QWizard>

#include <cstdlib>
#include <set>
#include <vector>

using namespace CommandIds;

namespace {

// Measures each dialog as it comes up, then answers it as Cancel would.
class WindowMeter {
public:
    explicit WindowMeter(QWidget* main) : m_main(main)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }

    // The road's own steps answer their windows: the meter stands aside.
    void pause() { m_timer.stop(); }
    void resume() { m_timer.start(10); }

    QStringList faults;
    std::set<QString> seen;
    QString state;

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible() || dialog->property("measured").toBool())
                continue;
            dialog->setProperty("measured", true);
            measure(*dialog);
            dismiss(*dialog);
            return;
        }
    }

    void measure(QDialog& dialog)
    {
        const QString name = QStringLiteral("%1 (%2, %3)")
                                 .arg(dialog.windowTitle(), QString::fromLatin1(dialog.metaObject()->className()), state);
        seen.insert(dialog.windowTitle());
        const QRect frame = dialog.frameGeometry();
        if (qEnvironmentVariableIsSet("QUARRIX_LIST_WINDOWS"))
            qInfo("%s at %d,%d %d x %d, needs %d x %d", qPrintable(name), frame.x(), frame.y(), frame.width(),
                  frame.height(), dialog_checks::neededSize(dialog).width(), dialog_checks::neededSize(dialog).height());
        const QRect available = dialog.screen()->availableGeometry();
        if (!available.contains(frame))
            faults << QStringLiteral("%1: at %2,%3 %4 x %5, off the screen")
                          .arg(name)
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(frame.width())
                          .arg(frame.height());
        // Centred on the main window, unless that would put it off the
        // screen: then against the screen's edge.
        const QPoint offset = frame.center() - m_main->frameGeometry().center();
        const bool xOk = std::abs(offset.x()) <= 1 || frame.left() == available.left()
                         || frame.right() == available.right();
        const bool yOk = std::abs(offset.y()) <= 1 || frame.top() == available.top()
                         || frame.bottom() == available.bottom();
        if (!xOk || !yOk)
            faults << QStringLiteral("%1: %2,%3 off the main window's centre")
                          .arg(name)
                          .arg(offset.x())
                          .arg(offset.y());
        auto fits = [&](const QString& page) {
            const QSize need = dialog_checks::neededSize(dialog);
            const QSize screen = dialog_checks::usableScreen();
            if (qEnvironmentVariableIsSet("QUARRIX_LIST_WINDOWS") && !page.isEmpty())
                qInfo("  %s needs %d x %d, is %d x %d", qPrintable(page), need.width(), need.height(), dialog.width(),
                      dialog.height());
            if (need.width() > screen.width() || need.height() > screen.height()
                || dialog.width() > screen.width() || dialog.height() > screen.height())
                faults << QStringLiteral("%1%2: needs %3 x %4, is %5 x %6")
                              .arg(name, page)
                              .arg(need.width())
                              .arg(need.height())
                              .arg(dialog.width())
                              .arg(dialog.height());
        };
        fits(QString());
        // Every page of a sheet, made as its tab shows it, and of a wizard.
        for (QTabBar* tabs : dialog.findChildren<QTabBar*>())
            for (int p = 0; p < tabs->count(); ++p) {
                tabs->setCurrentIndex(p);
                fits(QStringLiteral(" page \"%1\"").arg(tabs->tabText(p)));
            }
        if (auto* wizard = qobject_cast<QWizard*>(&dialog))
            for (int id : wizard->pageIds())
                if (QWizardPage* page = wizard->page(id)) {
                    page->show();
                    fits(QStringLiteral(" page %1").arg(id));
                }
    }

    static void dismiss(QDialog& dialog)
    {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else
                box->accept();
            return;
        }
        dialog.close();
    }

    QWidget* m_main;
    QTimer m_timer;
};

// Runs every enabled command of the menus and bars, the windows measured and
// cancelled. The commands that leave the program or reach outside it are not
// run.
void RunEveryCommand(CMainFrame& frame, WindowMeter& meter, const char* state)
{
    meter.state = QString::fromLatin1(state);
    static const std::set<int> outside{ID_APP_EXIT,     ID_CHECK_FOR_UPDATE, ID_OPEN_PROJECT_LOG, ID_OPEN_DEBUG_LOG,
                                       ID_FULL_SCREEN,  ID_FILE_PRINT,       ID_HELP_FINDER,      ID_CONTEXT_HELP,
                                       ID_HELP};
    for (const auto [id, action] : frame.actions().asKeyValueRange()) {
        frame.UpdateCommandUI();
        if (!action->isEnabled() || outside.count(id))
            continue;
        SCOPED_TRACE(std::string(state) + ": running " + std::to_string(id));
        action->trigger();
        QApplication::processEvents();
        // A mode the command entered ends, as Escape would.
        theViewInteraction().InteractionMode = InteractionModes::kIdle;
        QWhatsThis::leaveWhatsThisMode();
    }
    // Modeless windows left open are measured before the next state.
    QTest::qWait(50);
}

} // namespace

TEST(CommandWindowsFit, EveryWindowACommandOpensIsCentredOnTheMainWindowAndFitsTheSmallestScreen)
{
    first_model::Program program;
    ASSERT_TRUE(program.started);
    CMainFrame& frame = *first_model::Program::frame();
    CQuarrixDoc& doc = *first_model::Program::doc();
    frame.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    if (qEnvironmentVariableIsSet("QUARRIX_LIST_WINDOWS"))
        qInfo("font %s %g pt, %d px; logical dpi %g; main window %d x %d", qPrintable(QApplication::font().family()),
              QApplication::font().pointSizeF(), QFontMetrics(QApplication::font()).height(),
              frame.screen()->logicalDotsPerInch(), frame.width(), frame.height());

    // The windows as the program shows them: its own loader pages.
    QtLoaderUi pages(&frame);
    LoaderUi::Install(&pages);
    WindowMeter meter(&frame);
    RunEveryCommand(frame, meter, "no project");
    LoaderUi::Install(program.loader.get());
    meter.pause();

    // The first model's road to its estimated blocks and a surface below
    // them, answered in code.
    ASSERT_TRUE(first_model::NewModelWithComposites(program));
    ScriptedLoaderUi& ui = *program.loader;
    ui.surfacePath = (first_model::Examples() / "basement.xyz").string();
    SurfaceLoadChoice surface;
    surface.points = DefaultSurfaceLayout(false);
    surface.points.starts = {1, 11, 21};
    surface.points.widths = {10, 10, 10};
    ui.surface = surface;
    ui.answers = {true};
    ASSERT_TRUE(first_model::Run(frame, ID_LOAD_SURFACES));
    ASSERT_EQ(theSurfaceSet().count, 1);
    ASSERT_TRUE(first_model::SearchSphere(frame, 80.0));
    doc.m_runEstimationSettings = [](EstimationSettingsSheet& s) { return first_model::InverseDistance(s, 10); };
    {
        ModalAnswerer answers;
        ASSERT_TRUE(first_model::Run(frame, ID_ESTIMATION_SETTINGS));
        ASSERT_TRUE(first_model::Run(frame, ID_ESTIMATE_BLOCKS));
    }
    ASSERT_GT(theBlockModel().storedBlockCount, 0);

    // From here every window is the program's own.
    doc.m_runWizard = {};
    doc.m_runGridSettings = {};
    doc.m_runEstimationSettings = {};
    LoaderUi::Install(&pages);
    meter.resume();
    RunEveryCommand(frame, meter, "estimated model");
    LoaderUi::Install(program.loader.get());
    EXPECT_TRUE(meter.faults.isEmpty()) << meter.faults.join(QLatin1Char('\n')).toStdString();

    // The windows of the road were among them.
    for (const char* title : {"Project Setup", "Block Grid Settings", "Estimation Settings", "Kriging Parameters",
                              "Search Ellipsoid Parameters", "Display Settings", "Classification Settings",
                              "Resource Reporting"})
        EXPECT_TRUE(meter.seen.count(QString::fromLatin1(title))) << title;
}
