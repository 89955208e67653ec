// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager: selection, menu state, the list's columns and
// cells, and the folder tree.
#include "EnvelopeSetTestSupport.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoPolyFacesEnvelope.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each test fills a GeoEnvelopesSet, opens the manager dialog over it and compares what the dialog
// shows and what the set holds afterwards. Most go through withManager, which hands a callback the
// peer that answers for the cells and commands and the DialogList that shows them; the select test
// drives the modal form of the same dialog. TestPrompts stands between the peer and the user:
// answers and modal handlers are queued before the action that needs them, and the messages shown
// are read back later. The command texts below are in menu order, popup by popup, and the state
// strings rely on that order.
const std::vector<std::string> kCommands = {"Import",
                                            "Reimport",
                                            "Export",
                                            "Export+",
                                            "Copy",
                                            "Remove",
                                            "New Bool",
                                            "Edit Bool",
                                            "Generate Blocks Envelope",
                                            "Generate Polygons Envelope (Slicing)",
                                            "Generate Face Envelope",
                                            "Generate union",
                                            "Generate substraction",
                                            "Generate intersection"};

// "1" for each enabled command, "0" for each disabled, in menu order.
std::string menuState(DialogList& dialog)
{
    // Popups are walked from left to right and their entries from top to bottom, so character i of
    // the result belongs to kCommands[i]. With popups of 4, 2, 2 and 6 entries, character 4 is
    // Copy and character 7 is Edit Bool.
    std::string state;
    for (int popup = 0; popup < dialog.popupCount(); ++popup)
        for (int position = 0; position < static_cast<int>(dialog.popup(popup)->actions().size()); ++position)
            state += dialog.isCommandEnabled(popup, position) ? '1' : '0';
    return state;
}

// The name is taken by value because add() wants the address of a string, and callers pass
// literals. Only the name and the cube's x differ between the envelopes made here.
void addFaces(GeoEnvelopesSet& set, std::string name, double x = 0.0)
{
    set.add(cubeEnvelope(x, 0, 0), "", &name, "", "", "");
}

// The formula refers to other envelopes by name, so every caller adds the operands first. EXPECT
// is used since gtest's ASSERT macros need a function returning void; a refused formula prints its
// error text and the test goes on.
GeoBoolEnvelope* addBool(GeoEnvelopesSet& set, std::string name, const std::string& formula)
{
    GeoBoolEnvelope* boolean = set.newBool(&name);
    std::string error;
    EXPECT_TRUE(boolean->setFormula(formula, &error)) << error;
    return boolean;
}

} // namespace

TEST(GeoEnvelopesSetDialogPeerTest, theMenuFollowsTheSelectionAndFormulaMode)
{
    GeoEnvelopesSet set;
    addFaces(set, "A");
    addFaces(set, "B", 0.5);
    addFaces(set, "C", 5);
    addBool(set, "D", "A /\\ B");
    std::string multi = "M";
    // M is a different kind of envelope from the cubes. Paired with A it shows that the last three
    // operations depend on what is selected and not just on how many rows are.
    set.add(new GeoPolyFacesEnvelope, "", &multi, "", "", "");
    struct Case {
        std::vector<std::string> selection;
        const char* state; // File 4, Edit 2, Tools 2, Operation 6
    };
    // Adjacent literals join into one string of 14 characters, split here by popup. Copy needs a
    // single row, while Remove also accepts several. Two face envelopes turn on union,
    // substraction and intersection and turn off the three generators; a third row swaps them
    // back. Edit Bool is on for the boolean D alone.
    const std::vector<Case> cases = {
        {{}, "1000" "00" "10" "000000"},
        {{"A"}, "1111" "11" "10" "111000"},
        {{"D"}, "1111" "11" "11" "111000"},
        {{"A", "B"}, "1111" "01" "10" "000111"},
        {{"A", "M"}, "1111" "01" "10" "000000"},
        {{"A", "B", "C"}, "1111" "01" "10" "111000"},
    };
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        // Asserted first, because every state string below is read by position and would mean
        // nothing if the commands were in another order.
        ASSERT_EQ(dialog.commandTexts(), kCommands);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.selection));
            selectRows(dialog, c.selection);
            EXPECT_EQ(menuState(dialog), c.state);
        }
        // Formula mode offers only New Bool.
        selectRows(dialog, {"A"});
        // A is selected, which would normally enable eight more commands, so the zeros come from
        // the mode and not from an empty selection.
        peer.onReceiveMessage("New Bool");
        EXPECT_EQ(menuState(dialog), "0000" "00" "10" "000000");
        peer.onReceiveMessage("CancelBool");
    });
}

TEST(GeoEnvelopesSetDialogPeerTest, selectReturnsTheNamesConfirmedWithOk)
{
    // Added out of order on purpose: the list must still come out as a, b, c.
    GeoEnvelopesSet set;
    for (const char* name : {"c", "a", "b"})
        addFaces(set, name);
    struct Case {
        std::vector<std::string> given;
        std::function<void(DialogList&)> act; // ends the dialog
        std::vector<std::string> shownSelected;
        std::vector<std::string> result;
    };
    // Button 1067 confirms. Button 1068 leaves the dialog with the same outcome as reject().
    const auto ok = [](DialogList& d) { d.button(1067)->click(); };
    // Leaving without OK returns the given names untouched, even "gone", which the set does not
    // hold and the list cannot show. OK returns the selected rows in list order, so {"c", "a"}
    // comes back as {"a", "c"}, and an empty selection gives an empty result instead of the given
    // names.
    const std::vector<Case> cases = {
        {{"b", "gone"}, [](DialogList& d) { d.button(1068)->click(); }, {"b"}, {"b", "gone"}},
        {{"b", "gone"}, [](DialogList& d) { d.reject(); }, {"b"}, {"b", "gone"}},
        {{"b"}, [&](DialogList& d) { d.list()->clearSelection(); ok(d); }, {"b"}, {}},
        {{"c", "a"}, ok, {"a", "c"}, {"a", "c"}},
        {{}, [&](DialogList& d) { selectRows(d, {"c", "b", "a"}); ok(d); }, {}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.given));
        TestPrompts prompts;
        GeoEnvelopesSetDialogPeer peer(&set);
        peer.setPrompts(&prompts);
        // The handler has to be queued before select() is called, since it plays the user while
        // the modal dialog is up.
        prompts.modals.push_back([&](QDialog& dialog) {
            auto& list = static_cast<DialogList&>(dialog);
            EXPECT_EQ(list.windowTitle().toStdString(), "Envelope list");
            // Choosing names offers a visible 1068 button, no menus and a name column that cannot
            // be edited, unlike the manager form in the other tests.
            EXPECT_FALSE(list.button(1068)->isHidden());
            EXPECT_EQ(list.popupCount(), 0);
            EXPECT_EQ(listNames(list), (std::vector<std::string>{"a", "b", "c"}));
            EXPECT_EQ(selectedListNames(list), c.shownSelected);
            EXPECT_EQ(peer.GetColumnType(0), CEditListListener::kNotEditable);
            c.act(list);
            // result() holds the code left by the click or by reject(), so act must have ended the
            // dialog by now.
            return list.result();
        });
        EXPECT_EQ(peer.select(c.given, false), c.result);
        // The peer must not keep a pointer to the dialog once select() has returned.
        EXPECT_EQ(peer.dialog(), nullptr);
    }
}

TEST(GeoEnvelopesSetDialogPeerTest, theListShowsTheRecordsInTheManagerColumns)
{
    struct SizeCase {
        std::int32_t bytes;
        const char* text;
    };
    // Units step by 1000, not 1024. Decimals are cut after two places, not rounded, so 999999
    // gives 999.99 KB and not 1000 KB, and trailing zeros are dropped, so 1500000 gives 1.5 MB.
    for (const SizeCase& c : std::vector<SizeCase>{{0, "0 B"},
                                                   {999, "999 B"},
                                                   {1000, "1 KB"},
                                                   {1234, "1.23 KB"},
                                                   {5000, "5 KB"},
                                                   {999999, "999.99 KB"},
                                                   {1000000, "1 MB"},
                                                   {1500000, "1.5 MB"}})
        EXPECT_EQ(GeoEnvelopesSetDialogPeer::sizeText(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(GeoEnvelopesSetDialogPeer::displayText(9), "None");
    EXPECT_EQ(GeoEnvelopesSetDialogPeer::displayText(-1), "None");
    EXPECT_EQ(GeoEnvelopesSetDialogPeer::typeText(105), "Multi 3DFaces");

    GeoEnvelopesSet set;
    addFaces(set, "pit");
    // The arguments are red, green, blue, display, rendering and transparency. Display 9 reads as
    // None in column 4, rendering 3 as Gouraud in column 6, and 40 as 40% in column 7.
    set.setDisplay("pit", 10, 20, 30, 9, 3, 40);
    set.setComment("pit", "open pit");
    addBool(set, "zone", "pit");
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        CEditList* list = dialog.list();
        ASSERT_EQ(listNames(dialog), (std::vector<std::string>{"pit", "zone"}));
        std::vector<std::string> row;
        // Columns 2 and 3 are masked with a dash, so the comparison covers the other seven only.
        for (int c = 0; c < list->columnCount(); ++c)
            row.push_back(c == 2 || c == 3 ? "-" : list->GetItemText(0, c));
        EXPECT_EQ(row, (std::vector<std::string>{"pit", "3DFaces", "-", "-", "None", "", "Gouraud", "40%", "open pit"}));
        EXPECT_EQ(list->GetItemText(1, 1), "Boolean");
        // Colours are packed with red in the lowest byte: 10, 20 and 30 become 0x1E140A. Column 5
        // shows the envelope's colour as its background and has no text; column 4 stays white.
        EXPECT_EQ(peer.GetCellBGColor(5, 0), 10u | 20u << 8 | 30u << 16);
        EXPECT_EQ(peer.GetCellBGColor(4, 0), 0xFFFFFFu);
        // Ten entries for nine columns: the last one asks for index 9, just past the end, and must
        // still get an answer.
        const std::vector<int> types = {0, 3, 3, 3, 1, 2, 1, 1, 0, 3};
        for (int c = 0; c < static_cast<int>(types.size()); ++c)
            EXPECT_EQ(peer.GetColumnType(c), types[static_cast<std::size_t>(c)]) << c;

        // The old entry must vanish, because GetCellList replaces the contents of the vector
        // instead of appending. Row 0 is a face envelope and may be displayed as 3DFaces; row 1 is
        // a boolean and is not offered that choice.
        std::vector<std::string> choices{"stale"};
        peer.GetCellList(4, 0, &choices);
        EXPECT_EQ(choices, (std::vector<std::string>{"None", "Blocks", "Raster", "3DFaces"}));
        peer.GetCellList(4, 1, &choices);
        EXPECT_EQ(choices, (std::vector<std::string>{"None", "Blocks", "Raster"}));

        // The edits store what their tables hold and keep the rest.
        std::string text = "Phong";
        // Phong is found in the rendering table and stored as 4. The unknown transparency text
        // below is also answered with true, but the stored 40 stays.
        EXPECT_TRUE(peer.OnChangeCell(6, 0, "Gouraud", &text));
        text = "nonsense";
        EXPECT_TRUE(peer.OnChangeCell(7, 0, "40%", &text));
        // With red in the low byte, 0x0000FF is pure red and is read back as 255, 0, 0.
        peer.SetCellColor(8, 0, 0x0000FF);
        int red = 0, green = 0, blue = 0, display = 0, rendering = 0, transparency = 0;
        set.getDisplay("pit", &red, &green, &blue, &display, &rendering, &transparency);
        EXPECT_EQ(std::vector<int>({red, green, blue, rendering, transparency}), std::vector<int>({255, 0, 0, 4, 40}));

        // One envelope selected shows its path, a boolean one its formula.
        set.setFileInfo("pit", "volume", "/data/pit.stl", "pit.stl");
        selectRows(dialog, {"pit"});
        EXPECT_EQ(dialog.formulaEdit()->text().toStdString(), "/data/pit.stl");
        selectRows(dialog, {"zone"});
        EXPECT_EQ(dialog.formulaEdit()->text().toStdString(), "pit");

        // A rename the set refuses is told and changes nothing.
        text = "ZONE";
        // The set already holds "zone", and names that differ only in case collide, so "ZONE" is
        // refused.
        EXPECT_FALSE(peer.OnChangeCell(0, 0, "pit", &text));
        // Exactly one message also proves that the earlier edits, the unknown text included, were
        // silent. The assert guards the index on the next line.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].title, "Error");
        EXPECT_GE(set.findName("pit"), 0);
    });
}

TEST(GeoEnvelopesSetDialogPeerTest, theFolderTreeFiltersTheList)
{
    GeoEnvelopesSet set;
    // The part after the last slash is the envelope and the parts before it are folders. They are
    // added out of order to show that the tree sorts them, and pits2 is there because its name
    // begins with that of pits.
    for (const char* name : {"roads/2009/c", "pits/2010/b", "pits/2009/a", "pits2/x", "root/top"})
        addFaces(set, name);
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        // The root's own name is not kept in a stored name.
        EXPECT_GE(set.findName("top"), 0);
        EXPECT_LT(set.findName("root/top"), 0);
        QTreeWidget* tree = dialog.tree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        // Writes a node as its text, followed by its children in brackets, so one string
        // comparison covers the whole tree. It is a std::function captured by reference so that
        // the lambda can call itself.
        const std::function<std::string(QTreeWidgetItem*)> shape = [&](QTreeWidgetItem* node) {
            std::string text = node->text(0).toStdString();
            if (node->childCount()) {
                text += "(";
                for (int i = 0; i < node->childCount(); ++i)
                    text += (i ? " " : "") + shape(node->child(i));
                text += ")";
            }
            return text;
        };
        EXPECT_EQ(shape(tree->topLevelItem(0)), "root(pits(2009 2010) pits2 roads(2009))");
        EXPECT_EQ(peer.getTreePath(), "root");
        EXPECT_EQ(listNames(dialog).size(), 5u);

        QTreeWidgetItem* root = tree->topLevelItem(0);
        // By the sorted shape above, child 2 of the root is roads and its child 0 is 2009.
        root->child(2)->child(0)->setSelected(true);
        EXPECT_EQ(peer.getTreePath(), "root/roads/2009");
        EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"roads/2009/c"}));
        // Cleared first so that the next folder is the only one selected.
        tree->clearSelection();
        root->child(0)->setSelected(true);
        // A folder lists everything beneath it, here both years. The filter compares whole folder
        // names, so pits2/x stays out.
        EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"pits/2009/a", "pits/2010/b"}));
    });
}

TEST(GeoEnvelopesSetDialogPeerTest, deletingAnEnvelopeAsksOnceAndTakesItsDependants)
{
    GeoEnvelopesSet set;
    addFaces(set, "ore");
    addFaces(set, "waste");
    addBool(set, "high", "ore");
    addBool(set, "low", "ore - waste");
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer&, DialogList& dialog) {
        selectRows(dialog, {"ore"});
        QTest::keyClick(dialog.list(), Qt::Key_Delete);
        // One question covers the envelope and both booleans whose formulas use it. No answer was
        // queued, and the deletion goes ahead.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].title, "Confirm Delete Envelope");
        EXPECT_EQ(prompts.messages[0].text,
                  "Are you sure you want to delete this envelope (ore)\nand dependences: high, low");
        // waste survives although low also used it: removal spreads from an operand to the
        // formulas that name it, never the other way.
        EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"waste"}));
        EXPECT_EQ(set.size(), 1);

        // No keeps the envelope; a plain envelope asks the short question.
        prompts.messageAnswers.push_back(dialtrix::IDNO);
        selectRows(dialog, {"waste"});
        QTest::keyClick(dialog.list(), Qt::Key_Delete);
        // Messages pile up over the test, so the second question is the last element.
        EXPECT_EQ(prompts.messages.back().text, "Are you sure you want to delete this envelope (waste)?");
        EXPECT_EQ(set.size(), 1);
    });
}

TEST(GeoEnvelopesSetDialogPeerTest, editRemoveAsksForEverySelectedEnvelopeUntilOneIsKept)
{
    // Edit/Remove in the menu, as the user chooses it.
    const auto remove = [](DialogList& dialog) {
        QMenu* edit = dialog.popup(1);
        ASSERT_EQ(edit->actions().at(1)->text(), QStringLiteral("Remove"));
        // An assert in this lambda leaves the lambda only, and the caller then goes on to compare
        // the prompts.
        ASSERT_TRUE(dialog.isCommandEnabled(1, 1));
        edit->actions().at(1)->trigger();
    };
    struct Case {
        const char* what;
        std::vector<std::string> selected;
        std::deque<int> answers;
        std::vector<std::string> asked, left;
    };
    const std::string ask = "Are you sure you want to delete this envelope (";
    // Each question is ask plus its ending. Envelopes are handled one after another, and a No ends
    // the run, so waste is not even asked about in the second case. In the third, pit has already
    // gone with ore and gets no question of its own.
    const Case cases[] = {
        {"two rows", {"ore", "waste"}, {}, {ask + "ore)\nand dependences: pit", ask + "waste)?"}, {"rock"}},
        {"No to the first keeps both", {"ore", "waste"}, {dialtrix::IDNO}, {ask + "ore)\nand dependences: pit"},
         {"ore", "pit", "rock", "waste"}},
        {"a dependant gone with the first is not asked for", {"ore", "pit"}, {},
         {ask + "ore)\nand dependences: pit"}, {"rock", "waste"}},
        {"one row", {"rock"}, {}, {ask + "rock)?"}, {"ore", "pit", "waste"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for every case, because each run may delete from it.
        GeoEnvelopesSet set;
        addFaces(set, "ore");
        addFaces(set, "waste", 5.0);
        addFaces(set, "rock", 10.0);
        addBool(set, "pit", "ore");
        TestPrompts prompts;
        prompts.messageAnswers = c.answers;
        withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer&, DialogList& dialog) {
            selectRows(dialog, c.selected);
            remove(dialog);
            std::vector<std::string> asked;
            for (const auto& m : prompts.messages)
                asked.push_back(m.text);
            EXPECT_EQ(asked, c.asked);
            std::vector<std::string> left = listNames(dialog);
            // Sorted so that the check is about which envelopes remain and not about their order;
            // the expected names are written in sorted order.
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, c.left);
            // The set must agree with the rows, so an envelope that is merely hidden from the list
            // would be caught.
            EXPECT_EQ(set.size(), static_cast<std::int32_t>(c.left.size()));
        });
    }
}

TEST(GeoEnvelopesSetDialogPeerTest, aCopyTakesTheSourceFileButNotItsDisplay)
{
    GeoEnvelopesSet set;
    addFaces(set, "pit");
    set.setFileInfo("pit", "volume", "/data/pit.stl", "pit.stl");
    set.setComment("pit", "mine");
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        selectRows(dialog, {"pit"});
        peer.onReceiveMessage("Copy");
        EXPECT_EQ(listNames(dialog), (std::vector<std::string>{"pit", "pit_1"}));
        // The copy replaces its source as the selection, so a following command would act on
        // pit_1.
        EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{"pit_1"});
        std::string extension, path, fileName, comment;
        set.getStringInfo("pit_1", &extension, &path, &fileName, &comment);
        // The three file fields are carried over, but the comment "mine" is not.
        EXPECT_EQ(std::vector<std::string>({extension, path, fileName, comment}),
                  std::vector<std::string>({"volume", "/data/pit.stl", "pit.stl", ""}));
        // The copy gets a key of its own, so the two can be told apart by more than their names.
        EXPECT_NE(set.getKeyByName("pit_1"), set.getKeyByName("pit"));
    });
    std::string missing = "none";
    // This peer has neither prompts nor an open dialog; createCopy must report a name the set does
    // not hold by returning false.
    GeoEnvelopesSetDialogPeer peer(&set);
    EXPECT_FALSE(peer.createCopy(&missing));
}
