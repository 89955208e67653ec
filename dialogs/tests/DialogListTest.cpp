// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include "dialogs/CComboItem.h"
#include "dialogs/CEditItem.h"
#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"
#include "dialogs/DialtrixResources.h"
#include "dialogs/GeoListDialogPeer.h"

#include "scripthost/CColourPopup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace {

// Hears everything and answers as the test says.
class RecordingListener : public GeoListDialogPeer {
public:
    // Takes its answers from the front of deleteAnswers and agrees once the queue is empty. With
    // {true, false} the first row is granted, the second refused, and a third would be granted
    // again.
    bool OnDeleteRow(int row) override
    {
        calls.push_back("OnDeleteRow " + std::to_string(row));
        if (deleteAnswers.empty())
            return true;
        const bool answer = deleteAnswers.front();
        deleteAnswers.pop_front();
        return answer;
    }
    // The new text is both input and output. It is logged before any rewrite, so the log holds
    // what was typed while the cell receives rewriteTo.
    bool OnChangeCell(int column, int row, std::string oldText, std::string* newText) override
    {
        calls.push_back("OnChangeCell " + std::to_string(column) + "," + std::to_string(row) + " " + oldText + "->"
                        + *newText);
        if (!rewriteTo.empty())
            *newText = rewriteTo;
        return acceptChange;
    }
    // Columns past the end of columnTypes count as text, so an empty vector makes a list of plain
    // text cells and {0, kChoice} turns column 1 alone into a drop-down.
    int GetColumnType(int column) override
    {
        return column < static_cast<int>(columnTypes.size()) ? columnTypes[static_cast<std::size_t>(column)]
                                                             : CEditListListener::kText;
    }
    void OnUpdateAll() override { calls.push_back("OnUpdateAll"); }
    // Colours carry red in the lowest byte: 0x0000FF on row 1 is painted as pure red, and the
    // other rows are white.
    std::uint32_t GetCellBGColor(int, int row) override { return row == 1 ? 0x0000FF : 0xFFFFFF; }
    std::uint32_t GetCellFGColor(int, int) override { return 0; }
    void SetCellColor(int column, int row, std::uint32_t colour) override
    {
        calls.push_back("SetCellColor " + std::to_string(column) + "," + std::to_string(row) + " "
                        + std::to_string(colour));
    }
    void GetCellList(int, int, std::vector<std::string>* list) override { *list = choices; }
    // Hands out this object's own array, so the listener must outlive whatever uses the pointer.
    void GetCustomColorsPtr(std::int32_t** colours) override { *colours = custom.data(); }
    std::vector<std::string> select(std::vector<std::string> names, bool) override { return names; }
    void onRemove() override {}
    void onRename() override {}
    void onCopy() override {}
    // Logs the text messages apart from the direct calls. "OnUpdateAll" can arrive by either way,
    // as a message here or as the method above, and each goes to its own log.
    void onReceiveMessage(std::string message) override
    {
        messages.push_back(message);
        // The rows come from the listener's refresh, as the manager fills them.
        if (message == "OnUpdateAll" && list) {
            for (const std::string& name : rowsToFill)
                list->InsertItem(name);
            // Emptied after the first refresh, so that a later "OnUpdateAll" does not insert the
            // same rows again.
            rowsToFill.clear();
        }
    }

    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::deque<bool> deleteAnswers;
    bool acceptChange = true;
    std::string rewriteTo;
    std::vector<int> columnTypes;
    std::vector<std::string> choices;
    std::array<std::int32_t, 16> custom{};
    // Not owned. While it is null a refresh is only recorded and no rows are filled.
    CEditList* list = nullptr;
    std::vector<std::string> rowsToFill;
};

// A dialog shown once with its listener, a few rows filled.
struct Shown {
    // The listener and the layout are set before show(), because the start-up messages are sent
    // and the columns chosen by the time the dialog is up. The menu text and the column flags go
    // in through the constructor.
    explicit Shown(const std::string& menu = "", int layout = 0, const bool* flags = nullptr)
        : dialog(menu, flags, false, "Envelopes")
    {
        dialog.m_listener = &listener;
        dialog.m_layout = layout;
        dialog.show();
    }
    // Rows are kept sorted as they are inserted, so a row index follows the sorted order and not
    // the order of names.
    void fill(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            dialog.list()->InsertItem(name);
    }
    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> texts;
        for (int r = 0; r < dialog.list()->GetItemCount(); ++r)
            texts.push_back(dialog.list()->GetItemText(r, c));
        return texts;
    }
    std::vector<std::string> headers() const
    {
        std::vector<std::string> titles;
        for (int c = 0; c < dialog.list()->columnCount(); ++c)
            titles.push_back(dialog.list()->columnTitle(c));
        return titles;
    }
    // Declared before the dialog and therefore destroyed after it, since the dialog keeps a
    // pointer to this listener.
    RecordingListener listener;
    DialogList dialog;
};

// Entries are split at semicolons and the path within each at slashes: the first part names the
// popup and the last the command, so "Set/Import/Dig" puts Dig straight under Set. Empty entries
// are skipped and the closing semicolon may be missing.
TEST(DialogListTest, theMenuSpecificationGivesPopupsCommandsAndMessages)
{
    struct Case {
        const char* specification;
        std::vector<std::string> popups;     // "Top: item item"
        std::vector<std::string> commands;   // by identifier from 48000
    };
    // Identifiers run popup by popup, not in the order written: in the third case Open is 48000,
    // Close 48001 and Cut 48002, although Cut comes second in the text. A separator uses up an
    // identifier too.
    const std::vector<Case> cases = {
        {"File/Open;File/SEPARATEUR;File/Close;", {"File: Open - Close"}, {"Open", "SEPARATEUR", "Close"}},
        {"", {}, {}},
        {"File/Open;Edit/Cut;File/Close;", {"File: Open Close", "Edit: Cut"}, {"Open", "Close", "Cut"}},
        {"Set/Import/Dig;;Set/Export", {"Set: Dig Export"}, {"Dig", "Export"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.specification);
        Shown shown(c.specification);
        // Only the first three messages are compared; the minimum keeps the range valid if fewer
        // arrived, so the test then fails on the comparison.
        const std::vector<std::string> first(shown.listener.messages.begin(),
                                             shown.listener.messages.begin() + std::min<std::size_t>(3, shown.listener.messages.size()));
        EXPECT_EQ(first, (std::vector<std::string>{"menu is initialize", "updateCtrlTree", "OnUpdateAll"}));
        std::vector<std::string> popups;
        for (int p = 0; p < shown.dialog.popupCount(); ++p) {
            QMenu* menu = shown.dialog.popup(p);
            std::string text = menu->title().toStdString() + ":";
            for (QAction* action : menu->actions())
                text += " " + (action->isSeparator() ? std::string("-") : action->text().toStdString());
            popups.push_back(text);
        }
        EXPECT_EQ(popups, c.popups);
        EXPECT_EQ(shown.dialog.menuBar()->actions().size(), static_cast<qsizetype>(c.popups.size()));
        EXPECT_EQ(shown.dialog.commandTexts(), c.commands);
        for (std::size_t i = 0; i < c.commands.size(); ++i)
            EXPECT_EQ(shown.dialog.command(48000 + static_cast<int>(i))->data().toInt(), 48000 + static_cast<int>(i));
    }

    Shown shown("File/Open;File/SEPARATEUR;File/Close;");
    // Drops the start-up messages, so that only what the command sends is left to compare.
    shown.listener.messages.clear();
    // Close is 48002 and not 48001 because the separator between the two commands has taken the
    // number in the middle.
    shown.dialog.command(48002)->trigger();
    EXPECT_EQ(shown.listener.messages, std::vector<std::string>{"Close"});

    // The listener's flags decide, whenever the popup opens.
    shown.dialog.setCommandEnabled(0, 2, false);
    // Emitting the signal stands in for opening the popup, which is when the flags reach the
    // actions. Popup 0, entry 2 is Close, the separator being counted as entry 1.
    emit shown.dialog.popup(0)->aboutToShow();
    EXPECT_TRUE(shown.dialog.command(48000)->isEnabled());
    EXPECT_FALSE(shown.dialog.command(48002)->isEnabled());
}

TEST(DialogListTest, theSelectionLayoutShowsCancelAndNoDisplayColumns)
{
    // Each flag belongs to one column after Name, and true shows it. Six of the eight are true
    // here, which with Name gives the seven headers expected; a null pointer shows all nine.
    bool flags[8] = {false, true, false, true, true, true, true, true};
    Shown manager("", 0, flags);
    EXPECT_EQ(manager.headers(),
              (std::vector<std::string>{"Name", "Size", "Display", "Color", "Shading", "Transparency", "Comments"}));
    EXPECT_FALSE(manager.dialog.button(1068)->isVisible());
    EXPECT_TRUE(manager.dialog.button(1067)->isVisible());

    // The same flags with layout 1: Display, Color, Shading and Transparency drop out although
    // their flags are true, and the menu text is ignored.
    Shown selection("File/Open;", 1, flags);
    EXPECT_EQ(selection.headers(), (std::vector<std::string>{"Name", "Size", "Comments"}));
    EXPECT_TRUE(selection.dialog.button(1068)->isVisible());
    EXPECT_EQ(selection.dialog.popupCount(), 0) << "no menu in the selection layout";

    Shown all("", 0, nullptr);
    EXPECT_EQ(all.headers().size(), 9u);
}

TEST(DialogListTest, rowsStaySortedAndTheNamesToSelectAreSelected)
{
    // Shown is not used here because the rows and the names to select must be in place before the
    // dialog is shown: the first refresh fills the list and the selection follows from it.
    RecordingListener listener;
    DialogList dialog("", nullptr, false, "Envelopes");
    dialog.m_listener = &listener;
    listener.list = dialog.list();
    listener.rowsToFill = {"pit", "Dump", "ore", "Zone"};
    dialog.m_namesToSelect = {"ore", "Zone", "missing"};
    dialog.show();
    std::vector<std::string> names;
    for (int r = 0; r < dialog.list()->GetItemCount(); ++r)
        names.push_back(dialog.list()->GetItemText(r, 0));
    // The order ignores case. A plain byte comparison would put "Zone" ahead of "ore" and "pit".
    EXPECT_EQ(names, (std::vector<std::string>{"Dump", "ore", "pit", "Zone"}));
    // Positions in the sorted list: "ore" is row 1 and "Zone" row 3, while "missing" matches no
    // row and is passed over.
    EXPECT_EQ(dialog.list()->selectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Envelopes");
}

TEST(DialogListTest, formulaTokensTakeOneBlankUnlessTheLineEndsInABlankTildeOrBang)
{
    struct Case {
        const char* start;
        int button; // 0: the name drop-down
        const char* expected;
    };
    // After "pit" the token gets a blank in front, but after "pit " or a closing tilde or bang it
    // does not. The tokens bring their own blank behind them, except the tilde, so that a name can
    // follow it directly.
    const std::vector<Case> cases = {
        {"pit", 1013, "pit /\\ "},
        {"", 1015, "\\/ "},
        {"pit ", 1017, "pit ~"},
        {"pit /\\ ~", 0, "pit /\\ ~ore "},
        {"!", 1025, "!- "},
        {"pit", 1025, "pit - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Shown shown;
        shown.dialog.addFormulaName("pit");
        shown.dialog.addFormulaName("ore");
        shown.dialog.formulaEdit()->setText(QString::fromLatin1(c.start));
        // The name is looked up by text because the drop-down sorts its entries; emitting
        // activated() then acts as the user's choice, which setting the index alone would not.
        if (c.button)
            shown.dialog.button(c.button)->click();
        else
            emit shown.dialog.nameCombo()->activated(shown.dialog.nameCombo()->findText(QStringLiteral("ore")));
        EXPECT_EQ(shown.dialog.formulaEdit()->text().toStdString(), c.expected);
    }
    Shown shown;
    shown.dialog.addFormulaName("pit");
    shown.dialog.addFormulaName("Ore");
    shown.dialog.addFormulaName("dump");
    // Sorting ignores case here as well: by bytes "Ore" would come before "dump".
    EXPECT_EQ(shown.dialog.nameCombo()->itemText(0).toStdString(), "dump") << "the drop-down is sorted";
    EXPECT_EQ(shown.dialog.nameCombo()->itemText(2).toStdString(), "pit");
    shown.listener.messages.clear();
    shown.dialog.button(1011)->click();
    shown.dialog.button(1012)->click();
    EXPECT_EQ(shown.listener.messages, (std::vector<std::string>{"validFormula", "CancelBool"}));
}

TEST(DialogListTest, aTextEditAsksTheListenerUnlessItIsCancelled)
{
    struct Case {
        const char* what;
        Qt::Key key;
        bool accept;
        const char* rewrite;
        std::vector<std::string> calls;
        const char* cell;
    };
    // A refusal still ends with OnUpdateAll, so the calls alone do not tell it from an acceptance;
    // the cell's text does. Escape reaches the listener with nothing at all.
    const std::vector<Case> cases = {
        {"escape", Qt::Key_Escape, true, "", {}, "note"},
        {"enter accepted", Qt::Key_Return, true, "", {"OnChangeCell 1,0 note->typed", "OnUpdateAll"}, "typed"},
        {"enter rewritten", Qt::Key_Return, true, "TYPED", {"OnChangeCell 1,0 note->typed", "OnUpdateAll"}, "TYPED"},
        {"enter refused", Qt::Key_Return, false, "", {"OnChangeCell 1,0 note->typed", "OnUpdateAll"}, "note"},
    };
    // Only the last flag is set, so the column it stands for moves up to index 1, next to Name.
    bool flags[8] = {false, false, false, false, false, false, false, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown shown("", 0, flags);
        shown.fill({"pit"});
        shown.dialog.list()->SetItemText(0, 1, "note");
        shown.listener.acceptChange = c.accept;
        shown.listener.rewriteTo = c.rewrite;
        // Cleared after the set-up, so that the comparison sees only the calls the edit causes.
        shown.listener.calls.clear();
        shown.dialog.list()->editCell(0, 1);
        auto* editor = shown.dialog.list()->findChild<CEditItem*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().toStdString(), "note");
        EXPECT_EQ(editor->cursorPosition(), 0);
        editor->setText(QStringLiteral("typed"));
        // Return and Escape could also close the dialog itself, so the check that it is still
        // visible proves the editor consumed the key.
        QTest::keyClick(editor, c.key);
        EXPECT_TRUE(shown.dialog.isVisible()) << "the key stays with the editor";
        EXPECT_EQ(shown.listener.calls, c.calls);
        EXPECT_EQ(shown.dialog.list()->GetItemText(0, 1), c.cell);
    }
}

TEST(DialogListTest, aDropDownReportsOnlyAChoice)
{
    bool flags[8] = {true, false, false, false, false, false, false, false};
    struct Case {
        const char* what;
        const char* cell;
        int choose; // -1: close without choosing; -2: Escape in the list
        std::vector<std::string> calls;
        const char* result;
    };
    // "other" is not among the three choices, yet closing the list without choosing must leave it
    // in the cell and not replace it with the first entry.
    const std::vector<Case> cases = {
        {"closed without a selection", "other", -1, {}, "other"},
        {"escape", "faces", -2, {}, "faces"},
        {"a choice", "faces", 1, {"OnChangeCell 1,0 faces->blocks", "OnUpdateAll"}, "blocks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown shown("", 0, flags);
        shown.fill({"pit"});
        shown.dialog.list()->SetItemText(0, 1, c.cell);
        // The column types are set after the rows are filled but before editCell(), which needs
        // them to pick a drop-down over a text editor.
        shown.listener.columnTypes = {0, CEditListListener::kChoice};
        shown.listener.choices = {"faces", "blocks", "surface"};
        shown.listener.calls.clear();
        shown.dialog.list()->editCell(0, 1);
        auto* combo = shown.dialog.list()->findChild<CComboItem*>();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 3);
        if (c.choose >= 0) {
            combo->view()->setCurrentIndex(combo->model()->index(c.choose, 0));
            QTest::keyClick(combo->view(), Qt::Key_Return);
        } else if (c.choose == -2) {
            QTest::keyClick(combo->view(), Qt::Key_Escape);
        } else {
            combo->hidePopup();
        }
        // Lets pending events run before the checks, since the drop-down may be gone only after
        // control has returned to the event loop.
        processEventsFor(30);
        EXPECT_EQ(shown.listener.calls, c.calls);
        EXPECT_EQ(shown.dialog.list()->GetItemText(0, 1), c.result);
        EXPECT_EQ(shown.dialog.list()->findChild<CComboItem*>(), nullptr) << "the drop-down closes itself";
    }
}

TEST(DialogListTest, deleteAsksForEachSelectedRowUntilTheFirstRefusal)
{
    Shown shown;
    shown.fill({"a", "b", "c", "d"});
    for (int row : {0, 1, 3})
        shown.dialog.list()->setRowSelected(row, true);
    // Row 0 is granted and "a" goes, which moves "b" from row 1 to row 0, so the second question
    // names row 0 again. Its refusal ends the round: "d" is never asked about, and one OnUpdateAll
    // closes it.
    shown.listener.deleteAnswers = {true, false};
    shown.listener.calls.clear();
    QTest::keyClick(shown.dialog.list(), Qt::Key_Delete);
    EXPECT_EQ(shown.listener.calls, (std::vector<std::string>{"OnDeleteRow 0", "OnDeleteRow 0", "OnUpdateAll"}));
    EXPECT_EQ(shown.column(0), (std::vector<std::string>{"b", "c", "d"}));

    shown.listener.calls.clear();
    shown.dialog.list()->clearSelection();
    QTest::keyClick(shown.dialog.list(), Qt::Key_Delete);
    EXPECT_TRUE(shown.listener.calls.empty()) << "nothing selected, nothing asked";
}

// A double click in the cell opens the colour popup, and the colour chosen there by keyboard comes
// back through SetCellColor, followed by OnUpdateAll.
TEST(DialogListTest, aColourCellTakesTheChosenColour)
{
    bool flags[8] = {true, false, false, false, false, false, false, false};
    Shown shown("", 0, flags);
    shown.fill({"pit"});
    shown.listener.columnTypes = {0, CEditListListener::kColour};
    shown.listener.custom.fill(0x00FF00);
    shown.listener.calls.clear();
    const QRect cell = shown.dialog.list()->editorRect(0, 1);
    QTest::mouseDClick(shown.dialog.list()->viewport(), Qt::LeftButton, {}, cell.center());
    auto* popup = shown.dialog.list()->findChild<CColourPopup*>();
    ASSERT_NE(popup, nullptr);
    // The popup starts from this grey and not from the cell's own colour, which the listener gives
    // as white for row 0.
    EXPECT_EQ(popup->initialColour(), 0x646464u);
    QTest::keyClick(popup, Qt::Key_Right); // row 0, column 0: "Light Maroon"
    QTest::keyClick(popup, Qt::Key_Return);
    // With red in the lowest byte, 0x400080 is red 0x80, green 0 and blue 0x40. The log holds it
    // in decimal, hence to_string here.
    EXPECT_EQ(shown.listener.calls,
              (std::vector<std::string>{"SetCellColor 1,0 " + std::to_string(0x400080), "OnUpdateAll"}));
}

TEST(DialogListTest, cellsArePaintedInTheListenersColours)
{
    Shown shown("", 0, nullptr);
    shown.fill({"a", "b"});
    shown.dialog.resize(700, 300);
    // Gives the resize time to take effect before the cells are located and the picture is taken.
    processEventsFor(20);
    const QImage image = shown.dialog.list()->viewport()->grab().toImage();
    // Row 1 is red in the listener; a point of an empty cell shows it.
    const QRect cell = shown.dialog.list()->editorRect(1, 3);
    EXPECT_EQ(QColor(image.pixel(cell.center())), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(shown.dialog.list()->editorRect(0, 3).center())), QColor(255, 255, 255));
}

TEST(DialogListTest, theResultTellsOkCancelAndCloseApart)
{
    struct Case {
        const char* what;
        std::function<void(DialogList*)> action;
        int result;
        const char* lastMessage;
    };
    // Neither value is enough alone: Cancel and Escape end on the same message and differ in the
    // result, while Escape and the close box share IDCANCEL and differ in the message.
    const std::vector<Case> cases = {
        {"ok", [](DialogList* d) { d->button(1067)->click(); }, DialogList::kOk, "onOk"},
        {"cancel", [](DialogList* d) { d->button(1068)->click(); }, DialogList::kCancel, "OnUpdateAll"},
        {"escape", [](DialogList* d) { QTest::keyClick(d, Qt::Key_Escape); }, dialtrix::IDCANCEL, "OnUpdateAll"},
        {"close box", [](DialogList* d) { d->close(); }, dialtrix::IDCANCEL, "onClose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingListener listener;
        DialogList dialog("", nullptr, false, "Select Envelopes");
        dialog.m_listener = &listener;
        // The Cancel button is shown only in the selection layout, so all four cases use it.
        dialog.m_layout = 1;
        // Registered ahead of DoModal(), which does not return until the action has closed the
        // dialog.
        onNextModal([&](QWidget* modal) { c.action(static_cast<DialogList*>(modal)); });
        EXPECT_EQ(dialog.DoModal(), c.result);
        // Stops the test before back() is called on an empty vector.
        ASSERT_FALSE(listener.messages.empty());
        EXPECT_EQ(listener.messages.back(), c.lastMessage);
    }
}

} // namespace
