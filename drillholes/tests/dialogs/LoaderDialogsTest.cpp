// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/LoaderDialogWindows.h"

#include "drillholes/LoaderDialogs.h"

#include "drillholes/FlatFileLoad.h"
#include "drillholes/HoleTableView.h"
#include "drillholes/LoadSession.h"
#include "MemoryDatabase.h"
#include "ScriptedDialogs.h"
#include "TableFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace bindora;
using bindora_test::ScriptedPrompts;

namespace {
// Checks the loader's windows by building each one, acting on its public widgets and reading back
// the fields that its accept() fills. The later tests go through the shared LoaderDialogs
// instance, whose message boxes and load dialogs block in a modal event loop, so each answer is
// set up before the call that opens the window. The last two tests install that instance as the
// loader's prompts for an entire load and put the previous prompts back before they assert. The
// instance outlives each test, so the tests that show its progress window themselves also close
// it.
std::vector<std::string> rows(const QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}
} // namespace

TEST(LoaderDialogs, BorevaultZonesAndOptions)
{
    // Stays in scope for the whole test: the refusal of a bad number further down is read from its
    // texts.
    ScriptedPrompts prompts;
    ImportOptions seeded;
    seeded.append = true;
    seeded.interval = 2;
    {
        // Without zones the list is disabled, yet OK still goes through and leaves zones empty.
        DialogImportBorevault dialog(seeded, {});
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Imports the data from Borevault");
        EXPECT_FALSE(dialog.zoneList->isEnabled());
        EXPECT_TRUE(dialog.append->isChecked());
        // The seed holds an interval but not fillGaps, and it is the check box that decides
        // whether the edit is enabled.
        EXPECT_FALSE(dialog.extents.interval->isEnabled());
        // The dialog is shown with show(), not exec(), so accept() returns at once and its result
        // can be read on the next line.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.zones.empty());
    }
    DialogImportBorevault dialog(seeded, {"Zeta", "Alpha", "Mid"});
    dialog.show();
    EXPECT_EQ(rows(dialog.zoneList), (std::vector<std::string>{"Zeta", "Alpha", "Mid"})); // unsorted
    EXPECT_TRUE(dialog.zoneList->isEnabled());
    // Each check box enables its edits.
    for (QLineEdit* edit : dialog.extents.edits)
        EXPECT_FALSE(edit->isEnabled());
    // click() also emits clicked(), which setChecked() does not, so this follows what a user's
    // click sets off.
    dialog.extents.useLimits->click();
    for (QLineEdit* edit : dialog.extents.edits)
        EXPECT_TRUE(edit->isEnabled());
    dialog.extents.fillGaps->click();
    EXPECT_TRUE(dialog.extents.interval->isEnabled());

    // A bad number is refused and the dialog stays.
    dialog.extents.interval->setText("2,5");
    dialog.accept();
    EXPECT_EQ(prompts.texts.back(), "Please enter a number.");
    EXPECT_TRUE(dialog.isVisible());
    // The refused OK leaves the seeded interval of 2 in place.
    EXPECT_EQ(dialog.options.interval, 2.0);

    dialog.extents.interval->setText("2.5");
    // The first edit is the lower X limit: its -100 is expected in box.xMin.
    dialog.extents.edits[0]->setText("-100");
    // Selected in reverse, row 2 before row 0, so the expected Zeta, Mid shows that zones follow
    // the rows of the list and not the order of the clicks.
    dialog.zoneList->item(2)->setSelected(true);
    dialog.zoneList->item(0)->setSelected(true);
    dialog.altCoordinates->setChecked(true);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.zones, (std::vector<std::string>{"Zeta", "Mid"}));
    EXPECT_EQ(dialog.options.interval, 2.5);
    EXPECT_EQ(dialog.options.box.xMin, -100);
    EXPECT_TRUE(dialog.options.useLimits && dialog.options.fillGaps && dialog.options.altCoordinates);

    // OK with none selected: every zone.
    DialogImportBorevault again(seeded, {"A", "B"});
    again.show();
    again.accept();
    // Empty means no restriction here, whereas an empty choice of holes in DialogSelectHoles means
    // that no hole is taken.
    EXPECT_TRUE(again.zones.empty());
}

TEST(LoaderDialogs, HoleChoice)
{
    DialogSelectHoles dialog({"DH9", "DH1", "DH5"});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Holes to import");
    EXPECT_EQ(rows(dialog.list), (std::vector<std::string>{"DH9", "DH1", "DH5"}));
    // Nothing was touched, so getting all three names back shows that each row starts out
    // selected.
    dialog.accept();
    EXPECT_EQ(dialog.chosen, (std::vector<std::string>{"DH9", "DH1", "DH5"}));

    DialogSelectHoles some({"DH9", "DH1", "DH5"});
    some.show();
    // Needed because the rows start selected: without it DH1 would stay in the choice.
    some.list->clearSelection();
    some.list->item(2)->setSelected(true);
    some.list->item(0)->setSelected(true);
    some.accept();
    EXPECT_EQ(some.chosen, (std::vector<std::string>{"DH9", "DH5"}));

    DialogSelectHoles none({"DH9"});
    none.show();
    none.list->clearSelection();
    none.accept();
    EXPECT_TRUE(none.chosen.empty());
    DialogSelectHoles cancelled({"DH9"});
    cancelled.show();
    cancelled.reject();
    // A cancel and an OK with nothing selected leave the same empty list, so chosen alone cannot
    // tell them apart.
    EXPECT_TRUE(cancelled.chosen.empty());
}

TEST(LoaderDialogs, UnmatchedFieldsAndLog)
{
    // The constructor fills the lists, so no show() is needed. The three arguments go to lists 0,
    // 1 and 2 in that order, each sorted on its own.
    DialogNoMatch match({"Cu", "Au"}, {"AU", "AG"}, {"AG"});
    EXPECT_EQ(match.windowTitle(), "Error - No Matched Fields");
    EXPECT_EQ(rows(match.lists[0]), (std::vector<std::string>{"Au", "Cu"})); // sorted
    EXPECT_EQ(rows(match.lists[1]), (std::vector<std::string>{"AG", "AU"}));
    EXPECT_EQ(rows(match.lists[2]), (std::vector<std::string>{"AG"}));

    DialogFinalLog log("Warning, one.\nWarning, two.\n");
    EXPECT_EQ(log.windowTitle(), "Warning Log");
    EXPECT_TRUE(log.text->isReadOnly());
    // The text comes back character for character, its last line end included.
    EXPECT_EQ(log.text->toPlainText().toStdString(), "Warning, one.\nWarning, two.\n");
}

TEST(LoaderDialogs, HolesToViewInSortedOrder)
{
    ScriptedPrompts prompts;
    // Declared before the view and the dialog that are built on it, and so destroyed after them.
    LoaderGeoDatabase loader;
    HoleTableView view(loader, {"DH3", "DH10", "DH1"}, true);
    DialogViewHoles dialog(view);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Holes to export");
    // The sort compares text, not numbers: DH10 comes before DH3 because "1" sorts before "3" at
    // the third character.
    EXPECT_EQ(rows(dialog.list), (std::vector<std::string>{"DH1", "DH10", "DH3"}));
    EXPECT_EQ(dialog.selected(), (std::vector<std::string>{"DH1", "DH10", "DH3"}));
    EXPECT_EQ(dialog.tables[0]->text(), "Collars");
    // No line selected: the loader is asked with no hole.
    dialog.list->clearSelection();
    dialog.tables[2]->click();
    EXPECT_EQ(prompts.texts.back(), "No hole specified.");
    // The last argument chooses the title: true gives the export wording, false the display
    // wording.
    HoleTableView viewing(loader, {}, false);
    EXPECT_EQ(DialogViewHoles(viewing).windowTitle(), "Holes to display");
}

TEST(LoaderDialogs, FlatFileButtonsAndOk)
{
    ScriptedPrompts prompts;
    tabulix_test::ScriptedDialogs files; // every file dialog cancelled
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"Au"}, {0}, {0});
    // Set before the load and the dialog are built, because the overwrite box is expected to open
    // with this value.
    loader.overwriteInFile(true);
    LoadSession session(loader);
    FlatFileLoad load(loader, session);
    DialogImportFlatFiles dialog(load);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Imports the data from Flatfiles");
    EXPECT_TRUE(dialog.overwrite->isChecked());
    // Indexed by the button's position, so the order must follow dialog.imports. A button added
    // there needs a word here, or the loop reads past the end of the array.
    const char* words[] = {"collars", "deviations", "assays", "lithologies", "rqds", "geochimies", "alterations",
                           "mineralizations", "structures"};
    for (std::size_t i = 0; i < dialog.imports.size(); ++i) {
        dialog.imports[i]->click();
        // A cancelled file choice still reports a count, of 0, so each click leaves a message of
        // its own to check.
        EXPECT_EQ(prompts.texts.back(), std::string("0 ") + words[i] + " loaded.");
    }
    dialog.accept();
    EXPECT_EQ(prompts.texts.back(), "You must load collars to import drill holle.");
    EXPECT_TRUE(dialog.isVisible());
    dialog.extents.useLimits->click();
    // The last edit is the upper Z limit, and the exponent form is accepted: "1e3" becomes 1000.
    dialog.extents.edits[5]->setText("1e3");
    dialog.overwrite->setChecked(false);
    dialog.accept();
    // No collar has been loaded since the refusal above, yet the settings are expected in
    // load.options: storing them does not wait for a load that can go on.
    EXPECT_EQ(load.options.box.zMax, 1000);
    EXPECT_TRUE(load.options.useLimits);
    EXPECT_FALSE(load.options.overwrite);
}

TEST(LoaderDialogs, HelpModeTogglesWithF1)
{
    ImportOptions options;
    DialogImportBorevault dialog(options, {});
    dialog.show();
    // ASSERT rather than EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(dialog.toolTip(), nullptr);
    EXPECT_EQ(dialog.toolTip()->tools().size(), 6u);
    EXPECT_EQ(dialog.toolTip()->tools()[2].window, dialog.zoneList);
    // A tool's position is also the index of its text, so the order of the tools and that of the
    // texts must change together.
    EXPECT_EQ(dialog.toolTip()->tools()[0].text.toStdString(), optionTipText(0, kTipLanguage));
    EXPECT_FALSE(dialog.helpMode());
    EXPECT_FALSE(dialog.toolTip()->isActive());
    // The key goes to a child here and to the dialog itself further down: F1 must switch the mode
    // wherever the focus is.
    QTest::keyClick(dialog.extents.useLimits, Qt::Key_F1);
    EXPECT_TRUE(dialog.helpMode());
    EXPECT_TRUE(dialog.toolTip()->isActive());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_FALSE(dialog.helpMode());
    // The override cursor belongs to the application, not to the dialog, so one left behind would
    // carry over into the tests that follow.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dialog.extents.useLimits->isChecked()); // F1 went nowhere else

    // Every language has six texts of a short and a long part; English is shown.
    for (int language : {0, 1, 2})
        for (int index = 0; index < 5; ++index)
            EXPECT_NE(optionTipText(index, language).find('\r'), std::string::npos) << language << index;
    // Language 7 is none of the three looped over above, so the English text is returned. This
    // text is a single sentence without a '\r', which is why the loop stops before index 5.
    EXPECT_EQ(optionTipText(5, 7), "Allows to import holes using alternate coordinates.");
    EXPECT_NE(optionTipText(5, 1), optionTipText(5, 0));
}

TEST(LoaderDialogs, MessagesHideTheProgressWindow)
{
    LoaderDialogs& dialogs = LoaderDialogs::instance();
    std::vector<bool> shownDuring;
    // Call this before message(), which does not return until its box is closed. The zero timer
    // fires inside the box's own event loop, when the box is the active modal widget.
    auto answer = [&] {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Data Importation");
            QWidget* progress = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowTitle() == "Loading")
                    progress = top;
            // Holds false both when the window is hidden and when there is none.
            shownDuring.push_back(progress && progress->isVisible());
            // Cancel is taken where the box offers it, so the OkCancel question returns Cancel and
            // the box with a single button returns Ok.
            box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel)->click()
                                             : box->button(QMessageBox::Ok)->click();
        });
    };
    dialogs.progress("Loading", "Loading collars from database.");
    dialogs.showProgress(true);
    answer();
    EXPECT_EQ(dialogs.message("Question", LoaderPrompts::Icon::Information, LoaderPrompts::Buttons::OkCancel),
              LoaderPrompts::Answer::Cancel);
    // Hidden by the caller this time, so the message must not bring the window back when it
    // closes.
    dialogs.showProgress(false);
    answer();
    EXPECT_EQ(dialogs.message("Told", LoaderPrompts::Icon::Error, LoaderPrompts::Buttons::Ok),
              LoaderPrompts::Answer::Ok);
    EXPECT_EQ(shownDuring, (std::vector<bool>{false, false}));
    // Shown again after the first, hidden still after the second.
    dialogs.showProgress(true);
    // Each call answers one box, so the third message needs its own.
    answer();
    dialogs.message("Again", LoaderPrompts::Icon::Warning, LoaderPrompts::Buttons::Ok);
    // Starts as false, so the check also fails if the window no longer exists.
    bool visible = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == "Loading")
            visible = top->isVisible();
    EXPECT_TRUE(visible);
    dialogs.closeProgress();
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_NE(top->windowTitle(), "Loading");
}

TEST(LoaderDialogs, TheProgressLineHoldsInputBackButEscape)
{
    LoaderDialogs& dialogs = LoaderDialogs::instance();
    dialogs.showProgress(true);
    // False means that no stop was asked for; true, further down, reports the Escape.
    EXPECT_FALSE(dialogs.progress("Loading", "Loading assays from flat file."));
    // Found by its title while visible. The pointer stays usable later because the same window is
    // retitled to "Sorting" and not replaced.
    QWidget* line = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == "Loading" && top->isVisible())
            line = top;
    ASSERT_NE(line, nullptr);
    QLineEdit other;
    other.show();
    // Posted, not sent: both keys wait in the queue until progress() handles events, which is the
    // moment under test. The queue takes ownership of the two events.
    QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(line, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // This one call drains both keys: the Escape for the progress window makes it return true, and
    // the "a" never reaches the edit.
    EXPECT_TRUE(dialogs.progress("Sorting", "Sorting Assays."));
    EXPECT_EQ(line->windowTitle(), "Sorting");
    EXPECT_TRUE(other.text().isEmpty());
    // An Escape is reported once; the next call starts afresh.
    EXPECT_FALSE(dialogs.progress("Sorting", "Sorting Lithologies."));
    dialogs.closeProgress();
}

namespace {
// Acts as the user on every modal window the load opens, in turn.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> act) : m_act(std::move(act))
    {
        // The timer also ticks inside the modal loops in which the load is blocked, and that is
        // how the windows get answered. As a member it stops with this object, so the captured
        // this cannot outlive it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last)
                return;
            // Noted before the act is queued, so the next tick does not queue it twice. A window
            // that comes back on top after another one counts as new: it is recorded and acted on
            // again.
            m_last = modal;
            seen.push_back(modal->windowTitle().toStdString());
            // Acted on outside this slot: the act may open windows of its own.
            QTimer::singleShot(0, modal, [this, modal] { m_act(modal); });
        });
        m_timer.start(5);
    }
    std::vector<std::string> seen;

private:
    QTimer m_timer;
    // A QPointer becomes null when its window is destroyed, so a new window at the same address is
    // not taken for the old one.
    QPointer<QWidget> m_last;
    std::function<void(QWidget*)> m_act;
};
} // namespace

TEST(LoaderDialogs, ABorevaultLoadThroughTheProgramsDialogs)
{
    bindora_test::MemoryDatabase db;
    bindora_test::MemoryDatabase::borevault(db, {"AU"});
    db.tables["Zone"].rows = {{"North"}, {"South"}};
    // Zone, hole, Easting 100, Northing 200, Elevation 50, Azimuth 0, Dip -90, Length 20. The
    // assays from 5 to 10 lie within that length.
    db.tables["Collars"].rows = {{"North", "DH1", "100", "200", "50", "0", "-90", "20"},
                                 {"South", "DH2", "110", "200", "50", "0", "-90", "20"}};
    db.tables["Assays"].rows = {{"DH1", "5", "10", "1.5"}, {"DH2", "5", "10", "2.5"}};
    LoaderDialogs& dialogs = LoaderDialogs::instance();
    LoaderPrompts* previous = LoaderPrompts::installed();
    LoaderPrompts::install(&dialogs);
    std::string summary;
    // Must exist before the load starts, because the load does not return until its windows are
    // answered.
    ModalAnswerer user([&](QWidget* modal) {
        if (auto* options = dynamic_cast<DialogImportBorevault*>(modal)) {
            // Row 1 is South, which leaves DH2 as the one hole to offer.
            options->zoneList->item(1)->setSelected(true);
            options->accept();
        } else if (auto* holes = dynamic_cast<DialogSelectHoles*>(modal)) {
            holes->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            summary = box->text().toStdString();
            box->button(QMessageBox::Ok)->click();
        } else {
            // Accepts a window of another kind so that the load does not wait for ever; the check
            // of user.seen then fails and names it.
            static_cast<QDialog*>(modal)->accept();
        }
    });
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"AU"}, {0}, {0});
    const bool loaded = loader.loadFromBorevault("holes.mdb");
    LoaderPrompts::install(previous);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(user.seen, (std::vector<std::string>{"Imports the data from Borevault", "Holes to import",
                                                   "Data Importation"}));
    // rfind() with position 0 tests for a prefix, which leaves the rest of the summary free.
    EXPECT_EQ(summary.rfind("A total of 1 holes are loaded.", 0), 0u);
    EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"DH2"});
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->windowTitle() == "Loading");
}

TEST(LoaderDialogs, AFlatFileLoadThroughTheProgramsDialogs)
{
    bindora_test::ScratchFolder folder;
    // The file has no title line, and each row begins with an empty Zone field.
    std::ofstream(folder.path() / "collars.csv") << ",DH1,100,200,50,0,-90,20\n,DH2,110,200,50,0,-90,20\n";
    tabulix_test::ScriptedDialogs files;
    files.open = [&](FileOpenChoice& choice) {
        choice.chosenPath = (folder.path() / "collars.csv").string();
        choice.typeIndex = 2;
        return true;
    };
    files.csv = [](DialogImportCsv& d) {
        // The first line is already DH1; read as titles it would be lost, and one collar would be
        // counted instead of two.
        d.setHeader(false);
        d.setReadMethod(0);
        return true;
    };
    LoaderDialogs& dialogs = LoaderDialogs::instance();
    LoaderPrompts* previous = LoaderPrompts::installed();
    LoaderPrompts::install(&dialogs);
    std::vector<std::string> messages;
    int flatFileVisits = 0;
    ModalAnswerer user([&](QWidget* modal) {
        if (auto* flat = dynamic_cast<DialogImportFlatFiles*>(modal)) {
            // The dialog becomes the active window again after each message
            // its own OK shows, until it closes: it is accepted only once.
            if (++flatFileVisits == 1)
                flat->imports[0]->click();
            else if (flatFileVisits == 2)
                flat->accept();
        } else if (auto* holes = dynamic_cast<DialogSelectHoles*>(modal)) {
            // Both holes start selected, so taking row 0 out leaves DH2.
            holes->list->item(0)->setSelected(false);
            holes->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.push_back(box->text().toStdString());
            box->button(QMessageBox::Ok)->click();
        }
    });
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"AU"}, {0}, {0});
    const bool loaded = loader.loadFromFlatFiles();
    LoaderPrompts::install(previous);
    EXPECT_TRUE(loaded);
    // Stops here on a wrong count, because both messages are indexed below.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "2 collars loaded.");
    EXPECT_EQ(messages[1].rfind("A total of 1 holes are loaded.", 0), 0u);
    EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"DH2"});
}
