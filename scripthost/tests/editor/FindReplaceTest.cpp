// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestSupport.h"

#include "scripthost/editor/CFindDlg.h"
#include "scripthost/editor/CGotoLineDlg.h"
#include "scripthost/editor/CReplaceDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

using scriptel::CEditorDlg;
using scriptel::CFindDlg;
using scriptel::CReplaceDlg;

namespace {

QStringList items(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace

// Adds ways to open the search dialogs through their menu commands and to press Next until it
// finds nothing more. The dialogs act on the editor of the base fixture, so the tests read the
// results from its text and selection.
class FindReplaceTest : public EditorFixture {
protected:
    CFindDlg* find()
    {
        command(CEditorDlg::ID_FIND);
        // Each command opens a further find dialog; this hands back the newest.
        return dialog->findDialog();
    }
    CReplaceDlg* replace()
    {
        command(CEditorDlg::ID_REPLACE);
        return dialog->replaceDialog();
    }
    // The starts of the matches that Next finds in turn, until none.
    std::vector<int> nextMatches(CFindDlg* search, const QString& text)
    {
        search->searchCombo()->setEditText(text);
        std::vector<int> starts;
        int previous = -1;
        // The bound ends the loop even if Next should start again from the top and keep finding
        // matches.
        while (starts.size() < 20) {
            search->nextButton()->click();
            const int start = editor().selectionStart();
            // A Next without a match leaves the selection alone: the same start as before means
            // the matches are used up, and an empty selection means there was none. The -1 at the
            // beginning equals no position.
            if (start == previous || editor().selectionEnd() == start)
                break;
            starts.push_back(start);
            previous = start;
        }
        return starts;
    }
};

TEST_F(FindReplaceTest, nextStartsOnePositionAfterTheCaretAndPreviousGoesBack)
{
    // "ab" stands at 2, 4 and 7 and "Ab" at 10. From caret 0 the search begins at 1 and finds 2;
    // the caret is then at 4, so the next search begins at 5 and passes over the match at 4.
    open("x abab ab Ab");
    CFindDlg* search = find();
    ASSERT_NE(search, nullptr);
    // The second of two side by side is skipped: the search starts one
    // position after the caret, which stands at the end of the first.
    EXPECT_EQ(nextMatches(search, QStringLiteral("ab")), (std::vector<int>{2, 7, 10}));
    search->matchCaseBox()->setChecked(true);
    editor().goToPosition(0);
    EXPECT_EQ(nextMatches(search, QStringLiteral("ab")), (std::vector<int>{2, 7}));

    // Backwards the same: from one position before the selection.
    search->previousButton()->click();
    EXPECT_EQ(editor().selectionStart(), 4);
    search->previousButton()->click();
    // The search back from 4 begins at 3, but the match at 2 reaches up to 4, so it is not found
    // and the selection stays.
    EXPECT_EQ(editor().selectionStart(), 4) << "the first of the pair touches the second";

    search->wholeWordBox()->setChecked(true);
    editor().goToPosition(0);
    // Match case is still on, which rules out "Ab" at 10; the whole-word option rules out both
    // halves of "abab".
    EXPECT_EQ(nextMatches(search, QStringLiteral("ab")), (std::vector<int>{7}));
    search->wholeWordBox()->setChecked(false);
    search->regularExpressionBox()->setChecked(true);
    editor().goToPosition(0);
    EXPECT_EQ(nextMatches(search, QStringLiteral("a.a")), (std::vector<int>{2}));
    search->regularExpressionBox()->setChecked(false);
    editor().goToPosition(0);
    // Without the regular expression option the dot is an ordinary character, which the text does
    // not contain.
    EXPECT_TRUE(nextMatches(search, QStringLiteral("a.a")).empty());
}

TEST_F(FindReplaceTest, replaceAllFollowsTheOptions)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        bool matchCase;
        bool regularExpression;
        bool selectionOnly;
        const char* expected;
    };
    // "^" also matches the empty last line, hence the third "// ". In the "aaaa" rows the
    // replacement contains the search text, so the search has to go on after what was inserted. In
    // the last row the selection's end moves from 5 to 7 with the first replacement, which keeps
    // the second match at 5 inside, and then to 9, which leaves the third at 10 outside.
    const Case cases[] = {
        {"Foo foo FOO", "foo", "bar", true, false, false, "Foo bar FOO"},
        {"Foo foo FOO", "foo", "bar", false, false, false, "bar bar bar"},
        {"x1 x22 y3", "x[0-9]+", "n", false, true, false, "n n y3"},
        {"a=1;\nb=2;\n", "^", "// ", false, true, false, "// a=1;\n// b=2;\n// "},
        {"aa aa aa", "aa", "aaaa", false, false, false, "aaaa aaaa aaaa"},
        // Only inside the selection (its first 5 characters), which grows.
        {"aa aa aa", "aa", "aaaa", false, false, true, "aaaa aaaa aa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new dialog for each row, so the modified flag and both histories start empty and can
        // be compared exactly.
        open(c.text);
        if (c.selectionOnly)
            editor().setSelection(0, 5);
        CReplaceDlg* dialogBox = replace();
        dialogBox->searchCombo()->setEditText(QString::fromLatin1(c.search));
        dialogBox->replaceCombo()->setEditText(QString::fromLatin1(c.replacement));
        dialogBox->matchCaseBox()->setChecked(c.matchCase);
        dialogBox->regularExpressionBox()->setChecked(c.regularExpression);
        dialogBox->selectionOnlyBox()->setChecked(c.selectionOnly);
        // With the selection-only option just Replace All remains available.
        EXPECT_EQ(dialogBox->nextButton()->isEnabled(), !c.selectionOnly);
        EXPECT_EQ(dialogBox->replaceButton()->isEnabled(), !c.selectionOnly);
        EXPECT_FALSE(dialog->isModified());
        dialogBox->replaceAllButton()->click();
        EXPECT_EQ(editor().text(), c.expected);
        EXPECT_TRUE(dialog->isModified()) << "one change reported for them all";
        EXPECT_EQ(dialog->searchHistory(), std::vector<std::string>{c.search});
        EXPECT_EQ(dialog->replaceHistory(), std::vector<std::string>{c.replacement});
    }
}

TEST_F(FindReplaceTest, replaceReplacesTheSelectionAndMovesOn)
{
    open("one two one two one");
    CReplaceDlg* dialogBox = replace();
    dialogBox->searchCombo()->setEditText(QStringLiteral("one"));
    dialogBox->replaceCombo()->setEditText(QStringLiteral("1"));

    // Nothing selected: Replace does nothing.
    dialogBox->replaceButton()->click();
    EXPECT_EQ(editor().text(), "one two one two one");
    EXPECT_TRUE(dialog->replaceHistory().empty());

    // The caret is at 0 and the search begins at 1, so the "one" at the start is passed over and
    // the one at 8 is found.
    dialogBox->nextButton()->click();
    EXPECT_EQ(editor().selectedText(), "one");
    EXPECT_EQ(editor().selectionStart(), 8);
    dialogBox->replaceButton()->click();
    EXPECT_EQ(editor().text(), "one two 1 two one");
    // The replacement is two characters shorter, so the last "one" moves from 16 to 14.
    EXPECT_EQ(editor().selectionStart(), 14) << "the next match is selected";
    dialogBox->replaceButton()->click();
    EXPECT_EQ(editor().text(), "one two 1 two 1");

    // After Previous, Replace goes backwards.
    dialogBox->previousButton()->click();
    EXPECT_EQ(editor().selectionStart(), 0);
    dialogBox->replaceButton()->click();
    EXPECT_EQ(editor().text(), "1 two 1 two 1");
}

TEST_F(FindReplaceTest, dialogsTakeOneLineSelectionsAndListTheHistoryNewestFirst)
{
    open("first line\nsecond line\n");
    // Two lines selected: not copied.
    editor().setSelection(6, 17);
    CFindDlg* one = find();
    EXPECT_EQ(one->searchCombo()->currentText(), QString());
    // One line: copied into the search field (and both fields of Replace).
    editor().setSelection(6, 10);
    CFindDlg* two = find();
    EXPECT_NE(one, two);
    EXPECT_EQ(two->searchCombo()->currentText(), QStringLiteral("line"));
    CReplaceDlg* replacing = replace();
    EXPECT_EQ(replacing->searchCombo()->currentText(), QStringLiteral("line"));
    EXPECT_EQ(replacing->replaceCombo()->currentText(), QStringLiteral("line"));
    replacing->closeButton()->click();

    // "first" is searched twice but listed once and keeps its old place. The history runs from
    // oldest to newest; the drop-down list shows it reversed.
    for (const char* text : {"first", "second", "first", "line"}) {
        two->searchCombo()->setEditText(QString::fromLatin1(text));
        two->nextButton()->click();
    }
    EXPECT_EQ(dialog->searchHistory(), (std::vector<std::string>{"first", "second", "line"}));
    CFindDlg* three = find();
    EXPECT_EQ(items(three->searchCombo()), (QStringList{"line", "second", "first"}));

    // The replace dialog puts new texts atop its list as it goes.
    CReplaceDlg* again = replace();
    again->searchCombo()->setEditText(QStringLiteral("fresh"));
    // "fresh" does not occur in the text, so a search enters the list even when it finds nothing.
    again->nextButton()->click();
    EXPECT_EQ(items(again->searchCombo()).first(), QStringLiteral("fresh"));

    // Closing one find dialog leaves the others open.
    QPointer<CFindDlg> closed = one;
    one->closeButton()->click();
    // The dialog is deleted through the event loop some time after the click. The QPointer turns
    // null when that happens, so the test can wait for it without touching the deleted object.
    processEventsUntil([&] { return closed.isNull(); });
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(two->isVisible());
    EXPECT_TRUE(three->isVisible());
    EXPECT_EQ(dialog->findDialog(), three);
    QPointer<CFindDlg> last = three;
    three->closeButton()->click();
    processEventsUntil([&] { return last.isNull(); });
    // Closing the newest dialog does not make an older one current, although the second is still
    // open.
    EXPECT_EQ(dialog->findDialog(), nullptr);
    EXPECT_TRUE(two->isVisible());
}

TEST_F(FindReplaceTest, gotoLineTakesAnIntegerAndMovesTheCaret)
{
    open("1\n2\n3\n4\n5\n");
    caretTo(2);
    QString shown;
    std::vector<std::string> refused;
    // Set up before the command, which returns only once the dialog is closed. The locals captured
    // by reference therefore outlive the callback.
    onNextModal([&](QWidget* modal) {
        auto* gotoLine = dynamic_cast<scriptel::CGotoLineDlg*>(modal);
        ASSERT_NE(gotoLine, nullptr);
        EXPECT_EQ(gotoLine->windowTitle(), QStringLiteral("Goto line"));
        shown = gotoLine->lineEdit()->text();
        gotoLine->lineEdit()->setText(QStringLiteral("four"));
        gotoLine->accept();
        // A refused entry leaves the dialog open, so the same callback can correct it and accept
        // again.
        EXPECT_TRUE(gotoLine->isVisible());
        // Copied while the dialog is still open, so the list holds just what the entry "four"
        // brought up.
        for (const auto& message : messages)
            refused.push_back(message.first);
        gotoLine->lineEdit()->setText(QStringLiteral(" 4 "));
        // The blanks around the 4 are accepted. The field counts lines from 1 and caretLine() from
        // 0, hence the 3 expected below.
        gotoLine->accept();
    });
    command(CEditorDlg::ID_GOTO_LINE);
    EXPECT_EQ(shown, QStringLiteral("2"));
    EXPECT_EQ(refused, std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ(editor().caretLine(), 3);

    onNextModal([](QWidget* modal) {
        auto* gotoLine = dynamic_cast<scriptel::CGotoLineDlg*>(modal);
        ASSERT_NE(gotoLine, nullptr);
        gotoLine->lineEdit()->setText(QStringLiteral("1"));
        gotoLine->reject();
    });
    command(CEditorDlg::ID_GOTO_LINE);
    EXPECT_EQ(editor().caretLine(), 3) << "Cancel leaves the caret";
}
