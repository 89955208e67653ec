// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterTestSupport.h"

#include "scripthost/ScriptRunState.h"
#include "scripthost/controls/CPropertyGrid.h"
#include "scripthost/parameters/CListCtrlExDialog.h"
#include "scripthost/parameters/CListCtrlExPage.h"
#include "scripthost/parameters/CListCtrlExSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace AngelScript;

namespace {

// A script around one or more edits of the global object o; f returns what
// the script appends to r.
std::string editScript(const std::string& build, const std::string& after)
{
    // Both parts are pasted into the body of f, build first, so they share one scope and after can
    // use whatever build set up. The call of o.edit() isn't added here and has to be part of
    // after.
    return "Object@ o;\nstring f() {\n  @o = Object();\n  string r;\n" + build + "\n" + after + "\n  return r;\n}\n";
}

// What the user does in a row: a new value and the grid's notice of it.
template <typename T>
void userSets(CPropertyGrid* grid, int item, T value)
{
    // The signal is emitted by hand because setting a value from code isn't a user's entry; the
    // page's own reaction to it then runs as it would after typing. As in any helper, a failed
    // assertion returns from here and not from the caller.
    ASSERT_TRUE(grid->SetItemValue(item, value));
    emit grid->itemChanged(item);
}

// The item of the row with that label.
int itemNamed(CPropertyGrid* grid, const std::string& label)
{
    // Tries the ids 0 to 99 and takes the first match, so a row with a higher id would not be
    // found. The label is the one shown, after translation.
    for (int id = 0; id < 100; ++id)
        if (grid->GetItemName(id) == label)
            return id;
    return -1;
}

struct NoticeCase {
    int locale;
    const char* notice;
};

class DialogNoticeTest : public ObjectFixture, public ::testing::WithParamInterface<NoticeCase> {};

// The depth of -1 fails "depth > 0" from the start. OK must leave the dialog open and put up the
// notice, and Cancel must close it in spite of the error. The object still holds -1 afterwards.
TEST_P(DialogNoticeTest, okWithAnErrorStaysOpenAndCancelCloses)
{
    const NoticeCase& c = GetParam();
    std::string title;
    bool openAfterOk = false;
    std::string notice;
    bool inputHeld = false;
    onNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CListCtrlExDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle().toStdString();
        inputHeld = scriptel::runState().inputActive;
        // The click returns with the dialog still open, so its visibility and the notice are read
        // now, before Cancel closes it.
        dialog->okButton()->click();
        openAfterOk = dialog->isVisible();
        notice = dialog->grid()->GetLastToolTip();
        dialog->cancelButton()->click();
    });
    const std::string script = editScript("o.setLocale(" + std::to_string(c.locale)
                                              + "); o.setTitle('Pit'); o.addProperty('depth', 'Depth', -1.0, 'm', true);"
                                                " o.addErrorConstraint('depth', 'depth > 0', 'Depth must be positive');",
                                          "o.edit(); double d; o.getProperty('depth', d); r += d;");
    EXPECT_EQ(runObjectScript(script), "-1");
    EXPECT_EQ(title, "Pit");
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(notice, c.notice);
    EXPECT_TRUE(inputHeld);
    EXPECT_FALSE(scriptel::runState().inputActive);
}

// The notice of a single dialog is the plural heading even for one failed constraint, and it names
// nothing. The sheet's notice in the tests below is different: it counts its pages and lists them.
INSTANTIATE_TEST_SUITE_P(Locales, DialogNoticeTest,
                         ::testing::Values(NoticeCase{0, "<b>There are errors</b><br>"},
                                           NoticeCase{1, "<b>Il y a des erreurs</b><br>"},
                                           NoticeCase{2, "<b>Hay errores</b><br>"},
                                           NoticeCase{3, "<b>There are errors</b><br>"}));

// Goes the whole way of a user's entry: click the cell, type in the editor that opens, press
// Return, press OK. The script then finds the typed 25, the computed 50 in a property the user
// can't edit, and the name left as it was.
TEST_F(ObjectFixture, valuesTypedInTheGridComeBackOnOk)
{
    std::string label;
    std::string section;
    onNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CListCtrlExDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The editor takes keyboard input, so the dialog is made the active window first.
        QApplication::setActiveWindow(dialog);
        CPropertyGrid* grid = dialog->grid();
        const int depth = itemNamed(grid, "Profondeur");
        label = grid->GetItemName(depth);
        section = grid->GetItemSection(depth);
        // repaint draws at once, where update would wait for the event loop, so the cell is asked
        // for after the grid has been drawn.
        grid->repaint();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->GetValueCell(depth).center());
        auto* edit = qobject_cast<QLineEdit*>(grid->GetEditor());
        // Without an editor the assertion below would leave the handler with the dialog still open
        // and the script waiting in edit, so the dialog is cancelled first.
        if (!edit)
            dialog->cancelButton()->click();
        ASSERT_NE(edit, nullptr);
        // Selects the old value, so that the typed digits replace it rather than being added to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, "25");
        QTest::keyClick(edit, Qt::Key_Return);
        dialog->okButton()->click();
    });
    // The object has no category, so the row falls into the default section, whose name is French
    // under locale 1, like the label.
    const std::string script = editScript(
        "o.setLocale(1); o.addTranslation(1, 'Depth', 'Profondeur'); o.addProperty('depth', 'Depth', 2.0, 'm', true);"
        " o.addProperty('twice', 'Twice', 0.0, '', false); o.addComputation('twice', 'depth * 2');"
        " o.addProperty('name', 'Name', 'north', true);",
        "o.edit(); double d, t; o.getProperty('depth', d); o.getProperty('twice', t); string n;"
        " o.getProperty('name', n); r += d + ',' + t + ',' + n;");
    EXPECT_EQ(runObjectScript(script), "25,50,north");
    EXPECT_EQ(label, "Profondeur");
    EXPECT_EQ(section, "Général");
}

// An object with classes opens a sheet with a tab for each class, where one without classes opens
// a single dialog. OK judges all pages, and the notice on the active page lists those that failed.
TEST_F(ObjectFixture, aSheetNamesEveryPageWithAnError)
{
    struct Case {
        const char* build;
        const char* notice;
    };
    // The failing pages are never shown before OK.
    const Case cases[] = {
        {"o.addClass('Survey'); o.addProperty('s', 'S', 1, '', true);"
         " o.addClass('Pit'); o.addProperty('x', 'X', 1, '', true); o.addErrorConstraint('x', 'x > 5', 'small');"
         " o.addClass('Bench'); o.addProperty('y', 'Y', 1, '', true); o.addErrorConstraint('y', 'y > s', 'low');",
         "<b>There are errors : </b><br>1) Pit<br>2) Bench<br>"},
        {"o.addClass('Survey'); o.addProperty('s', 'S', 1, '', true);"
         " o.addClass('Pit'); o.addProperty('x', 'X', 1, '', true); o.addErrorConstraint('x', 'x > 5', 'small');"
         " o.addClass('Bench'); o.addProperty('y', 'Y', 1, '', true);",
         "<b>There is an error : </b><br>Pit"},
    };
    for (const Case& c : cases) {
        bool openAfterOk = false;
        std::string notice;
        std::string caption;
        std::vector<std::string> tabs;
        onNextModal([&](QWidget* modal) {
            auto* sheet = dynamic_cast<CListCtrlExSheet*>(modal);
            ASSERT_NE(sheet, nullptr);
            caption = sheet->windowTitle().toStdString();
            for (int i = 0; i < sheet->tabs()->count(); ++i)
                tabs.push_back(sheet->tabs()->tabText(i).toStdString());
            // Checked before and after OK: judging a page must not create it, so the check has to
            // work from the values and not from rows.
            EXPECT_FALSE(sheet->GetPage(1)->IsCreated());
            sheet->okButton()->click();
            openAfterOk = sheet->isVisible();
            // The notice appears in the grid of the page on display, even though the errors are on
            // others.
            notice = sheet->GetActivePage()->grid()->GetLastToolTip();
            EXPECT_FALSE(sheet->GetPage(1)->IsCreated());
            sheet->cancelButton()->click();
        });
        EXPECT_EQ(runObjectScript(editScript(std::string("o.setTitle('Design');") + c.build, "o.edit();")), "");
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(caption, "Design");
        EXPECT_EQ(tabs, (std::vector<std::string>{"Survey", "Pit", "Bench"}));
    }
}

// Follows a value from one page to the next: a is set to 20 on the first, and the second must use
// it both for the constraint on b and for the computation of twice. OK is refused while b is 10
// and accepted once it is 30.
TEST_F(ObjectFixture, valuesOfOnePageSteerTheNext)
{
    bool errorOnPageB = false;
    std::string computed;
    std::string notice;
    onNextModal([&](QWidget* modal) {
        auto* sheet = dynamic_cast<CListCtrlExSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        CPropertyGrid* first = sheet->GetPage(0)->grid();
        userSets(first, itemNamed(first, "A"), int32_t{20});
        sheet->SetActivePage(1);
        // Asked for after the page has been activated, as a page that was not yet shown has no
        // grid to give.
        CPropertyGrid* second = sheet->GetPage(1)->grid();
        ASSERT_NE(second, nullptr);
        errorOnPageB = second->IsItemError(itemNamed(second, "B"));
        computed = second->GetItemText(itemNamed(second, "Twice"));
        // Refused, because 10 > 20 fails; the notice is now on the second page, which is the
        // active one. After the entry of 30 the same click closes the sheet.
        sheet->okButton()->click();
        notice = second->GetLastToolTip();
        userSets(second, itemNamed(second, "B"), int32_t{30});
        sheet->okButton()->click();
    });
    const std::string script =
        editScript("o.addClass('First'); o.addProperty('a', 'A', 1, '', true);"
                   " o.addClass('Second'); o.addProperty('b', 'B', 10, '', true);"
                   " o.addErrorConstraint('b', 'b > a', 'b too small');"
                   " o.addProperty('twice', 'Twice', 0, '', false); o.addComputation('twice', 'a * 2');",
                   "o.edit(); int a, b, t; o.getProperty('a', a); o.getProperty('b', b); o.getProperty('twice', t);"
                   " r += '' + a + ',' + b + ',' + t;");
    EXPECT_EQ(runObjectScript(script), "20,30,40");
    EXPECT_TRUE(errorOnPageB); // 10 > 20 fails; with page 1's old value it would hold
    EXPECT_EQ(computed, "40");
    EXPECT_EQ(notice, "<b>There is an error : </b><br>Second");
}

// Ctrl+Tab and Ctrl+PageDown step the sheet's pages as clicks on their
// tabs do, from a page's grid as from the buttons: the page left hands its
// values on, which the next page's computation reads. Ctrl+Shift+Tab and
// Ctrl+PageUp go back; both go round at the ends.
TEST_F(ObjectFixture, ctrlTabAndCtrlPageKeysStepThePagesAsTheirTabsDo)
{
    std::vector<int> shown;
    std::string computed;
    onNextModal([&](QWidget* modal) {
        auto* sheet = dynamic_cast<CListCtrlExSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        // Keyboard focus needs an active window, so the test waits for that before it sends keys.
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        // The page on display and the selected tab must agree. If a key moved one without the
        // other, the result is -1 and the comparison at the end fails.
        const auto shownPage = [sheet] {
            for (int i = 0; i < sheet->tabs()->count(); ++i)
                if (sheet->GetActivePage() == sheet->GetPage(i) && sheet->tabs()->currentIndex() == i)
                    return i;
            return -1;
        };
        CPropertyGrid* first = sheet->GetPage(0)->grid();
        userSets(first, itemNamed(first, "A"), int32_t{20});
        first->setFocus();
        // The first step starts in the grid, which must let the key through to the sheet instead
        // of using it to scroll. The later ones start on the OK button.
        QTest::keyClick(first, Qt::Key_PageDown, Qt::ControlModifier);
        shown.push_back(shownPage());
        // Read right after the first step, while the second page is on display: 20 * 2 gives 40 if
        // the page left behind has handed on its value.
        if (CPropertyGrid* second = sheet->GetPage(1)->grid())
            computed = second->GetItemText(itemNamed(second, "Twice"));
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_PageUp, Qt::ControlModifier},
        };
        for (const auto& k : keys) {
            // The focus is set again in each round, so that every key starts from the button
            // whatever the page change did to it.
            sheet->okButton()->setFocus();
            QTest::keyClick(sheet->okButton(), k.key, k.modifiers);
            shown.push_back(shownPage());
        }
        sheet->okButton()->click();
    });
    const std::string script =
        editScript("o.addClass('First'); o.addProperty('a', 'A', 1, '', true);"
                   " o.addClass('Second'); o.addProperty('b', 'B', 10, '', true);"
                   " o.addProperty('twice', 'Twice', 0, '', false); o.addComputation('twice', 'a * 2');",
                   "o.edit(); int a, t; o.getProperty('a', a); o.getProperty('twice', t); r += '' + a + ',' + t;");
    EXPECT_EQ(runObjectScript(script), "20,40");
    // Ctrl+PageDown goes from 0 to 1, Ctrl+Tab round the end to 0, Ctrl+Shift+Tab round the start
    // to 1, and Ctrl+PageUp back to 0. Qt reports Tab with Shift as Key_Backtab, hence that key in
    // the list.
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(computed, "40");
}

TEST_F(ObjectFixture, aNeverShownPageIsJudgedAgainstTheSharedValues)
{
    // Page 1's entry makes page 2's constraint fail although page 2 was
    // never shown; putting it back lets OK through.
    bool openAfterOk = false;
    std::string notice;
    onNextModal([&](QWidget* modal) {
        auto* sheet = dynamic_cast<CListCtrlExSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        CPropertyGrid* first = sheet->GetPage(0)->grid();
        // No page is changed in this test, so the 50 has to reach the shared values through the
        // notice of the entry itself. The constraint belongs to b but reads a alone: 50 < 10
        // fails, and 2 < 10 holds.
        userSets(first, itemNamed(first, "A"), int32_t{50});
        sheet->okButton()->click();
        openAfterOk = sheet->isVisible();
        notice = first->GetLastToolTip();
        userSets(first, itemNamed(first, "A"), int32_t{2});
        sheet->okButton()->click();
    });
    const std::string script = editScript("o.addClass('First'); o.addProperty('a', 'A', 1, '', true);"
                                          " o.addClass('Second'); o.addProperty('b', 'B', 1, '', true);"
                                          " o.addErrorConstraint('b', 'a < 10', 'a too large');",
                                          "o.edit(); int a; o.getProperty('a', a); r += a;");
    EXPECT_EQ(runObjectScript(script), "2");
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(notice, "<b>There is an error : </b><br>Second");
}

TEST_F(ObjectFixture, classesMakePagesOfTheirOwnProperties)
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    std::vector<std::vector<std::string>> rows;
    onNextModal([&](QWidget* modal) {
        auto* sheet = dynamic_cast<CListCtrlExSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        for (size_t i = 0; i < sheet->GetPageCount(); ++i) {
            // Activating the page first makes sure that it has a grid to read the rows from.
            sheet->SetActivePage(static_cast<int>(i));
            CListCtrlExPage* page = sheet->GetPage(i);
            ranges.emplace_back(page->m_first, page->m_last);
            std::vector<std::string> names;
            // An id without a row gives an empty name, which is how the rows are told apart from
            // unused ids.
            for (int id = 0; id < 10; ++id)
                if (!page->grid()->GetItemName(id).empty())
                    names.push_back(page->grid()->GetItemName(id));
            rows.push_back(names);
        }
        sheet->okButton()->click();
    });
    // An empty class first, then the one with the properties, then one
    // after the last property; "pre" comes before every class.
    const std::string script = editScript(
        "o.addProperty('pre', 'Pre', 1, '', true); o.addComputation('pre', 'x + 100');"
        " o.addClass('Empty'); o.addClass('Main'); o.addProperty('x', 'X', 5, '', true);"
        " o.addProperty('y', 'Y', 6, '', true); o.addClass('Late');",
        "o.edit(); int p; o.getProperty('pre', p); r += p;");
    // "pre" lies on no page, yet its computation runs: 5 + 100 gives 105. It also reads x, which
    // has a higher index, and this works because x already holds its own value.
    EXPECT_EQ(runObjectScript(script), "105");
    // The indices are pre 0, x 1 and y 2. An empty class has a last index one below its first:
    // "Empty" starts at 1, like "Main", and gets 1 to 0, while "Late" starts after the last
    // property and gets 3 to 2. Both still make a page, without rows.
    EXPECT_EQ(ranges, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 2}, {3, 2}}));
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{}, {"X", "Y"}, {}}));
}

TEST_F(ObjectFixture, displayModeAndSchemeLastForTheProcess)
{
    // The defaults differ from what is expected below, so a handler that didn't run can't pass for
    // one that saw the right state.
    struct Seen {
        int mode = -1;
        bool expandEnabled = true;
        uint32_t back = 0;
    };
    Seen first;
    Seen second;
    Seen secondPage;
    const auto look = [](CPropertyGrid* grid, QPushButton* expand) {
        return Seen{grid->GetDisplayMode(), expand->isEnabled(), grid->GetBackColor()};
    };
    onNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CListCtrlExDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Changes both settings in the first dialog. The object p edited next is a different one,
        // so whatever its sheet shows can't come from the object.
        dialog->alphabeticalButton()->click();
        dialog->schemeButton()->click();
        first = look(dialog->grid(), dialog->expandButton());
        // The second handler is registered before OK, because the script goes straight on to
        // p.edit() once the dialog closes. It runs after this one has returned, so it may use the
        // test's locals but not dialog.
        onNextModal([&](QWidget* next) {
            auto* sheet = dynamic_cast<CListCtrlExSheet*>(next);
            ASSERT_NE(sheet, nullptr);
            second = look(sheet->GetPage(0)->grid(), sheet->GetPage(0)->expandButton());
            sheet->SetActivePage(1);
            secondPage = look(sheet->GetPage(1)->grid(), sheet->GetPage(1)->expandButton());
            // The button toggles: the mode was alphabetical when the sheet opened, so this click
            // switches it off, and that is the value left at the end. The colour scheme isn't
            // touched again and stays at 1.
            sheet->GetPage(1)->alphabeticalButton()->click();
            sheet->okButton()->click();
        });
        dialog->okButton()->click();
    });
    const std::string script = editScript("o.addProperty('b', 'B', 1, '', true); o.addProperty('a', 'A', 1, '', true);",
                                          "o.edit(); Object p; p.addClass('One'); p.addProperty('c', 'C', 1, '', true);"
                                          " p.addClass('Two'); p.addProperty('d', 'D', 1, '', true); p.edit();");
    runObjectScript(script);
    EXPECT_EQ(first.mode, CPropertyGrid::kAlphabetical);
    EXPECT_FALSE(first.expandEnabled);
    EXPECT_EQ(first.back, 0xE0FFFFu);
    for (const Seen& seen : {second, secondPage}) {
        EXPECT_EQ(seen.mode, CPropertyGrid::kAlphabetical);
        EXPECT_FALSE(seen.expandEnabled);
        EXPECT_EQ(seen.back, 0xE0FFFFu);
    }
    EXPECT_FALSE(CListCtrlEx::m_alphabetical);
    EXPECT_EQ(CListCtrlEx::m_colourScheme, 1);
}

TEST_F(ObjectFixture, aScriptWaitingInEditIsNotAborted)
{
    onNextModal([](QWidget* modal) {
        // Two seconds pass inside edit while events are still processed. The script must then
        // survive another 400 milliseconds of its own loop, which it would not if the wait counted
        // towards its run time; r holds "done" only if the loop came to its end.
        processEventsFor(2000);
        static_cast<CListCtrlExDialog*>(modal)->okButton()->click();
    });
    const std::string script = editScript("o.addProperty('a', 'A', 1, '', true);",
                                          "o.edit(); uint start = GetSystemTime();"
                                          " while (GetSystemTime() - start < 400) {} r += 'done';");
    EXPECT_EQ(runObjectScript(script), "done");
}

} // namespace
