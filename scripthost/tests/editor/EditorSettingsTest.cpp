// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

using scriptel::CEditorDlg;
using scriptel::ScintillaWindow;

namespace {

// The words the script window colours, as written down for the editor.
const char* const kKeywords =
    "and bits bits8 bits16 bits32 bool break case class const continue default do double else false float for from "
    "if import in inout int int8 int16 int32 int64 not null or out return string struct switch this true uint uint8 "
    "uint16 uint32 void while xor OpenInputFile CloseInputFile OpenOutputFile CloseOutputFile Print Input Inkey "
    "Clear SetTextColor SetTextBold ResetText GoToXY SetMaxRunTime GetSystemTime Prompt Question Information "
    "Warning Error Progress StrSize StrFind StrRevFind StrInsert StrSubstring StrChr StrAsc StrTrim StrToUpper "
    "StrToLower acos asin atan atan2 ceil cos cosh exp fabs floor fmod log log10 pow sin sinh sqrt tan tanh hypot "
    "j0 j1 jn y0 y1 yn GetCookie SetCookie ClearCookies DeleteCookie Dialog ResetHole ResetSurvey ResetAssay "
    "ResetValue ResetLithology ResetRQD ResetGeochemistry ResetAlteration ResetMineralization ResetStructure "
    "GetNextHole GetNextSurvey GetNextAssay GetNextValue GetNextLithology GetNextRQD GetNextGeochemistry "
    "GetNextAlteration GetNextMineralization GetNextStructure SetLithologyColor SetGeochemistryColor "
    "SetAlterationColor SetMineralizationColor SetStructureColor DeleteAllComposites CreateComposite SetAssayValue "
    "ResetBlock ResetComposite GetBlocksMaxIndex GetBlockCenter GetBlockIndex GetBlock GetNextBlock GetValueIndex "
    "GetBlockValue SetBlockValue GetNextComposite GetCompositeValue";

// The colours expected in one scheme. Rows of kSchemes fill the fields by position, and nearly all
// of them are QColor, so a field added or moved here without the same change in both rows shifts
// the later colours with no compile error.
struct Scheme {
    // The expected check state of the black background menu item, also used to choose the scheme.
    bool black;
    QColor background;
    QColor defaultText;
    QColor comments;   // styles 0 to 3
    QColor keywords;   // 5 and 10
    QColor literals;   // 4, 6, 7, 8
    QColor names;      // 9, 11, 16
    QColor braceText;
    QColor caret;
    QColor selectionText;
    QColor selectionBack;
    // The output window has a single text colour, whatever the style.
    QColor outputText;
    QColor currentLine;
};

// The white scheme, then the black one. The test switches from one to the other in this order on
// the same dialog, so it also shows that a switch replaces the colours of the scheme before.
const Scheme kSchemes[] = {
    {false, QColor(255, 255, 255), QColor(0, 0, 0), QColor(0, 100, 0), QColor(0, 0, 255), QColor(255, 0, 0),
     QColor(0, 0, 0), QColor(200, 200, 255), QColor(0, 0, 0), QColor(255, 255, 255), QColor(0, 0, 255),
     QColor(0, 0, 0), QColor(232, 232, 255)},
    {true, QColor(0, 0, 0), QColor(150, 150, 150), QColor(0, 255, 0), QColor(200, 200, 255), QColor(255, 150, 150),
     QColor(255, 255, 255), QColor(255, 255, 255), QColor(255, 255, 255), QColor(0, 0, 0), QColor(200, 200, 255),
     QColor(255, 255, 255), QColor(80, 80, 80)},
};

} // namespace

TEST_F(EditorFixture, theScriptWindowColoursThePartsOfAScriptInBothSchemes)
{
    open("int main() { return 0; }\n");
    // The list is compared as one string, so the order of the words and the single spaces between
    // them count too.
    EXPECT_EQ(editor().keywords(0), kKeywords);
    EXPECT_EQ(editor().keywords(1), "");

    for (const Scheme& s : kSchemes) {
        SCOPED_TRACE(s.black ? "black" : "white");
        // The command is a toggle, so it is triggered only when the item's state differs from the
        // wanted one. That makes each pass independent of the scheme the dialog starts in.
        if (dialog->action(CEditorDlg::ID_BLACK_BACKGROUND)->isChecked() != s.black)
            command(CEditorDlg::ID_BLACK_BACKGROUND);
        EXPECT_EQ(dialog->action(CEditorDlg::ID_BLACK_BACKGROUND)->isChecked(), s.black);
        // Styles that share a text colour stand together, 13 in all: 0 to 11 and 16. The
        // background is the same for all of them.
        const std::pair<std::vector<int>, QColor> groups[] = {
            {{0, 1, 2, 3}, s.comments}, {{5, 10}, s.keywords}, {{4, 6, 7, 8}, s.literals}, {{9, 11, 16}, s.names}};
        for (const auto& [styles, colour] : groups) {
            for (int style : styles) {
                EXPECT_EQ(editor().styleForeground(style), colour) << style;
                EXPECT_EQ(editor().styleBackground(style), s.background) << style;
            }
        }
        EXPECT_EQ(editor().styleForeground(ScintillaWindow::kStyleDefault), s.defaultText);
        EXPECT_EQ(editor().styleBackground(ScintillaWindow::kStyleDefault), s.background);
        EXPECT_EQ(editor().styleForeground(ScintillaWindow::kStyleBraceLight), s.braceText);
        EXPECT_EQ(editor().styleBackground(ScintillaWindow::kStyleBraceLight), s.background);
        // A literal black and not a field of the scheme: the line numbers keep this colour in both
        // schemes.
        EXPECT_EQ(editor().styleForeground(ScintillaWindow::kStyleLineNumber), QColor(0, 0, 0));
        for (int style : {ScintillaWindow::kStyleDefault, ScintillaWindow::kStyleBraceLight}) {
            EXPECT_EQ(editor().styleFont(style), "Courier New");
            EXPECT_EQ(editor().styleSize(style), 10);
        }
        EXPECT_EQ(editor().caretForeground(), s.caret);
        EXPECT_EQ(editor().selectionForeground(), s.selectionText);
        EXPECT_EQ(editor().selectionBackground(), s.selectionBack);
        EXPECT_TRUE(editor().caretLineShown());
        EXPECT_EQ(editor().caretLineBackground(), s.currentLine);
        // 5 is a keyword style in the script window; here it must look like 0 and the default,
        // since output is not coloured as a script.
        for (int style : {0, 5, ScintillaWindow::kStyleDefault}) {
            EXPECT_EQ(dialog->outputWindow()->styleForeground(style), s.outputText) << style;
            EXPECT_EQ(dialog->outputWindow()->styleBackground(style), s.background) << style;
        }
    }

    // The lexer tells keywords, host functions, numbers and comments apart.
    dialog->editorWindow()->setText("int x = 12; // note\nPrint(\"a\");\n");
    struct Word {
        const char* text;
        int style;
    };
    // "int" and "Print" both expect style 5 because both stand in the keyword list; "x" is not
    // listed and gets 11, the style of a plain name.
    for (const Word w : {Word{"int", 5}, Word{"x", 11}, Word{"12", 4}, Word{"// note", 2}, Word{"Print", 5},
                         Word{"\"a\"", 6}, Word{"=", 10}}) {
        // find() gives the first occurrence and styleAt() looks at its first byte only. "int" is
        // thus checked at position 0, not inside Print, where it occurs again at 22.
        const size_t at = editor().text().find(w.text);
        EXPECT_EQ(editor().styleAt(static_cast<int>(at)), w.style) << w.text;
    }
}

// Checks the state of a fresh editor before anything is changed, then uses the same dialog for
// margins, folding and braces. The later parts replace the text, so the checks of the starting
// state have to stay ahead of them.
TEST_F(EditorFixture, theWindowsAreSetUpAsTheEditorNeedsThem)
{
    open("int main()\n{\n    return 0;\n}\n");
    EXPECT_EQ(dialog->windowTitle(), "Script Editor");
    EXPECT_EQ(dialog->outputWindow()->height(), CEditorDlg::kOutputHeight);
    EXPECT_EQ(editor().tabWidth(), 4);
    EXPECT_TRUE(editor().lineEndsAreLf());
    EXPECT_TRUE(editor().indentationGuidesShown());
    EXPECT_EQ(editor().markerSymbol(), 0) << "a circle";
    EXPECT_EQ(editor().markerForeground(), QColor(0, 80, 0));
    EXPECT_EQ(editor().caretPosition(), 0);
    // No script is being debugged yet, so the commands that step or stop must be greyed out.
    for (int command : {CEditorDlg::ID_STEP_OVER, CEditorDlg::ID_STEP_INTO, CEditorDlg::ID_STOP_DEBUGGING})
        EXPECT_FALSE(dialog->action(command)->isEnabled());

    QStringList menus;
    for (QAction* menu : dialog->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Debug", "&Program", "&Help"}));

    // The View switches start checked and turn their margins on and off.
    const int lineNumbers = editor().marginWidth(0);
    // This width is read from the running editor, not fixed like the 16 of the other two margins.
    // It serves below as the width to come back after switching and as the base for the growth
    // check.
    EXPECT_GT(lineNumbers, 0);
    struct Switch {
        int command;
        int margin;
        int width;
    };
    for (const Switch s : {Switch{CEditorDlg::ID_LINE_NUMBERS, 0, lineNumbers}, Switch{CEditorDlg::ID_BOOKMARK, 1, 16},
                           Switch{CEditorDlg::ID_FOLDING, 2, 16}}) {
        QAction* item = dialog->action(s.command);
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(editor().marginWidth(s.margin), s.width);
        command(s.command);
        EXPECT_FALSE(item->isChecked());
        EXPECT_EQ(editor().marginWidth(s.margin), 0);
        // The second click turns the margin on again. The growth check below needs the line-number
        // margin shown, as a hidden one has width 0.
        command(s.command);
        EXPECT_EQ(editor().marginWidth(s.margin), s.width);
    }

    // The line-number margin grows with the count of digits.
    std::string many;
    for (int i = 0; i < 12000; ++i)
        many += "x\n";
    // 12000 line ends make 12001 lines, so the numbers need five digits; the text at the start had
    // 5 lines and needed one.
    editor().setText(many);
    EXPECT_GT(editor().marginWidth(0), lineNumbers);

    // A block folds away below its opening line.
    editor().setText("int main()\n{\n    return 0;\n}\n");
    editor().toggleFold(1);
    EXPECT_FALSE(editor().isFoldExpanded(1));
    EXPECT_FALSE(editor().isLineVisible(2));
    editor().toggleFold(1);
    EXPECT_TRUE(editor().isLineVisible(2));

    // A brace before the caret lights up with its partner.
    editor().goToPosition(static_cast<int>(editor().text().find('}')) + 1);
    // The highlight follows the caret move through the event loop, so waiting events are handled
    // before it is read.
    QApplication::processEvents();
    // The start is the brace beside the caret and the end its partner, so here the start, 27, lies
    // after the end, 11.
    EXPECT_EQ(editor().braceHighlightStart(), static_cast<int>(editor().text().find('}')));
    EXPECT_EQ(editor().braceHighlightEnd(), static_cast<int>(editor().text().find('{')));
}
