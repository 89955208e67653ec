// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/ScintillaWindow.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace scriptel {

namespace {

using Base = QsciScintillaBase;

// Wraps a QScintilla control as a script editor or an output pane, as the role given to the
// constructor decides. The control holds the text, selection and markers, and the methods reach
// them mainly through Scintilla messages, with positions as byte offsets and lines counted from 0.
// The editor role alone has a lexer, fold marks and change signals. Its edits are announced by
// textModified, except between beginBulkEdit and endBulkEdit, which mute the notices and report
// once at the end.
static_assert(ScintillaWindow::kWholeWord == Base::SCFIND_WHOLEWORD);
// Flags and style numbers go to the control untranslated, for example from find to
// SCI_SETSEARCHFLAGS, so a value that differs from Scintilla's has to stop the build.
static_assert(ScintillaWindow::kMatchCase == Base::SCFIND_MATCHCASE);
static_assert(ScintillaWindow::kRegularExpression == Base::SCFIND_REGEXP);
static_assert(ScintillaWindow::kStyleDefault == Base::STYLE_DEFAULT);
static_assert(ScintillaWindow::kStyleLineNumber == Base::STYLE_LINENUMBER);
static_assert(ScintillaWindow::kStyleBraceLight == Base::STYLE_BRACELIGHT);

// The words the script window colours as keywords: the language's own, the
// host functions and names that other parts of the program may register.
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

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// The control keeps colours as Windows colour values: red in the lowest byte.
QColor fromColourValue(long value)
{
    // For example 25600 is 100 shifted up by 8 bits, which gives red 0, green 100, blue 0.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont courier()
{
    QFont font(QStringLiteral("Courier New"), 10);
    // Lets Qt pick another typewriter face where Courier New is not installed.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Lexer styles that share a colour, with one colour for the white scheme and one for the black.
struct StyleColours {
    std::vector<int> styles;
    QColor white;
    QColor black;
};

// No style number stands in two groups, so the order of the groups does not matter to applyScheme.
const StyleColours kStyleColours[] = {
    {{0, 1, 2, 3}, rgb(0, 100, 0), rgb(0, 255, 0)},
    {{5, 10}, rgb(0, 0, 255), rgb(200, 200, 255)},
    {{4, 6, 7, 8}, rgb(255, 0, 0), rgb(255, 150, 150)},
    {{9, 11, 16}, rgb(0, 0, 0), rgb(255, 255, 255)},
};

} // namespace

class ScintillaWindow::Control : public QsciScintilla {
public:
    using QsciScintilla::QsciScintilla;
};

// The C-family colouring with the script keywords as its only word list.
class ScintillaWindow::Lexer : public QsciLexerCPP {
public:
    using QsciLexerCPP::QsciLexerCPP;
    // QScintilla counts keyword sets from 1. The other sets return null instead of asking the base
    // class, which would bring back its own C++ words.
    const char* keywords(int set) const override { return set == 1 ? kKeywords : nullptr; }
};

ScintillaWindow::ScintillaWindow(Role role, QWidget* parent) : QWidget(parent), m_role(role)
{
    m_control = new Control(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
    // Giving focus to the wrapper passes it on to the control, where the typing happens.
    setFocusProxy(m_control);
    m_control->setUtf8(true);
    if (role == Role::Editor)
        setUpEditor();
    else
        setUpOutput();
    // Comes after the role's set-up because the editor branch of applyScheme uses m_lexer, which
    // setUpEditor creates.
    applyScheme(false);
}

ScintillaWindow::~ScintillaWindow() = default;

void ScintillaWindow::setUpEditor()
{
    // Owned by this window as its Qt parent; setLexer does not take ownership.
    m_lexer = new Lexer(this);
    m_lexer->setFoldComments(true);
    // Keeps blank lines after a block out of its fold, so they stay visible when it is closed.
    m_lexer->setFoldCompact(false);
    m_control->setLexer(m_lexer);
    m_control->setTabWidth(4);
    m_control->setIndentationGuides(true);

    // Puts the fold tree in margin 2 and defines fold markers of its own, so the marker
    // definitions below have to follow it.
    m_control->setFolding(QsciScintilla::PlainFoldStyle, 2);
    m_control->SendScintilla(Base::SCI_SETPROPERTY, "fold", "1");
    m_control->SendScintilla(Base::SCI_SETPROPERTY, "fold.comment", "1");
    m_control->SendScintilla(Base::SCI_SETFOLDFLAGS, static_cast<int>(Base::SC_FOLDFLAG_LINEAFTER_CONTRACTED));
    // Open blocks show a minus, folded ones a plus, the rest of the tree
    // nothing.
    m_control->SendScintilla(Base::SCI_MARKERDEFINE, static_cast<unsigned long>(Base::SC_MARKNUM_FOLDEROPEN),
                             static_cast<long>(Base::SC_MARK_MINUS));
    m_control->SendScintilla(Base::SCI_MARKERDEFINE, static_cast<unsigned long>(Base::SC_MARKNUM_FOLDER),
                             static_cast<long>(Base::SC_MARK_PLUS));
    for (int marker : {Base::SC_MARKNUM_FOLDERSUB, Base::SC_MARKNUM_FOLDERTAIL, Base::SC_MARKNUM_FOLDEREND,
                       Base::SC_MARKNUM_FOLDEROPENMID, Base::SC_MARKNUM_FOLDERMIDTAIL})
        m_control->SendScintilla(Base::SCI_MARKERDEFINE, static_cast<unsigned long>(marker),
                                 static_cast<long>(Base::SC_MARK_EMPTY));
    // Limits change notices to inserted and deleted text, which is what textChanged needs; styling
    // and marker changes then raise none.
    m_control->SendScintilla(Base::SCI_SETMODEVENTMASK,
                             static_cast<int>(Base::SC_MOD_INSERTTEXT | Base::SC_MOD_DELETETEXT));

    m_control->setEolMode(QsciScintilla::EolUnix);
    // The mode set above governs newly typed line ends; this converts those already in the text.
    m_control->convertEols(QsciScintilla::EolUnix);

    m_control->setMarginType(0, QsciScintilla::NumberMargin);
    m_control->setMarginType(1, QsciScintilla::SymbolMargin);
    // Shows every marker except the fold ones, which would otherwise be drawn here as well as in
    // margin 2.
    m_control->setMarginMarkerMask(1, ~Base::SC_MASK_FOLDERS);
    m_control->setMarginSensitivity(1, false);
    // QScintilla ignores markerAdd for a number it has not allocated, so marker 0 is registered
    // here although defineMarker sets its look right after.
    m_control->markerDefine(QsciScintilla::Circle, 0);
    defineMarker(MarkerUse::Breakpoint);
    setLineNumbersShown(true);
    setFoldMarginShown(true);
    setMarkerMarginShown(true);

    connect(m_control, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { highlightBraces(); });
    // Muted during a bulk edit, since textChanged depends on the modification notices; endBulkEdit
    // does the same two steps itself.
    connect(m_control, &QsciScintilla::textChanged, this, [this] {
        updateLineNumberWidth();
        emit textModified();
    });
    connect(m_control, &QsciScintillaBase::SCN_DOUBLECLICK, this, [this](int, int, int) { emit doubleClicked(); });
}

void ScintillaWindow::setUpOutput()
{
    m_control->setTabWidth(4);
    // Zero widths hide line numbers, markers and folding, none of which the output pane uses.
    m_control->setMarginWidth(0, 0);
    m_control->setMarginWidth(1, 0);
    m_control->setMarginWidth(2, 0);
    m_control->setEolMode(QsciScintilla::EolUnix);
}

QWidget* ScintillaWindow::view() const
{
    return m_control;
}

std::string ScintillaWindow::text() const
{
    const long size = m_control->SendScintilla(Base::SCI_GETLENGTH);
    if (size <= 0)
        return std::string();
    // The control hands out its buffer, gap closed, without a copy of its own.
    const auto* bytes = static_cast<const char*>(m_control->SendScintillaPtrResult(Base::SCI_GETCHARACTERPOINTER));
    // Copied at once, because the pointer holds only until the control's text changes again. The
    // explicit size keeps zero bytes inside the text.
    return std::string(bytes, static_cast<size_t>(size));
}

// Replaces the text in two edits, a clear and an append, so in the editor role one call can emit
// textModified twice.
void ScintillaWindow::setText(std::string_view bytes)
{
    m_control->SendScintilla(Base::SCI_CLEARALL);
    // Appended with its length, so that the bytes go in unchanged, a zero
    // byte included.
    if (!bytes.empty())
        m_control->SendScintilla(Base::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.data());
}

void ScintillaWindow::clearText()
{
    m_control->SendScintilla(Base::SCI_CLEARALL);
}

int ScintillaWindow::length() const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_GETLENGTH));
}

std::string ScintillaWindow::selectedText() const
{
    const int start = selectionStart();
    const int end = selectionEnd();
    if (end <= start)
        return std::string();
    // One byte more than the selection, because SCI_GETTEXTRANGE also writes a closing zero. A
    // selection from 5 to 8 takes a buffer of 4 bytes, and the resize then cuts it to 3.
    std::string bytes(static_cast<size_t>(end - start) + 1, '\0');
    m_control->SendScintilla(Base::SCI_GETTEXTRANGE, static_cast<long>(start), static_cast<long>(end), bytes.data());
    bytes.resize(static_cast<size_t>(end - start));
    return bytes;
}

int ScintillaWindow::selectionStart() const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_GETSELECTIONSTART));
}

int ScintillaWindow::selectionEnd() const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_GETSELECTIONEND));
}

// The anchor may lie behind the caret, which selects backwards; selectionStart still returns the
// smaller of the two.
void ScintillaWindow::setSelection(int anchor, int caret)
{
    m_control->SendScintilla(Base::SCI_SETSEL, static_cast<unsigned long>(anchor), static_cast<long>(caret));
}

int ScintillaWindow::caretPosition() const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_GETCURRENTPOS));
}

void ScintillaWindow::goToPosition(int position)
{
    // A negative position would turn into a huge unsigned number in the cast, so it is raised to 0
    // first.
    m_control->SendScintilla(Base::SCI_GOTOPOS, static_cast<unsigned long>(std::max(position, 0)));
}

void ScintillaWindow::goToLine(int line)
{
    m_control->SendScintilla(Base::SCI_GOTOLINE, static_cast<unsigned long>(std::max(line, 0)));
}

int ScintillaWindow::caretLine() const
{
    return lineFromPosition(caretPosition());
}

int ScintillaWindow::lineCount() const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_GETLINECOUNT));
}

int ScintillaWindow::lineFromPosition(int position) const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
}

int ScintillaWindow::positionFromLine(int line) const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
}

void ScintillaWindow::showLineFirst(int line)
{
    m_control->SendScintilla(Base::SCI_SETFIRSTVISIBLELINE, 0UL);
    m_control->SendScintilla(Base::SCI_LINESCROLL, 0UL, static_cast<long>(std::max(line, 0)));
}

int ScintillaWindow::firstVisibleLine() const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_GETFIRSTVISIBLELINE));
}

// Gives marker 0 its look. All uses share that one number, so a call also changes the markers
// already set on lines. A suspended line differs from a breakpoint in shape alone, while a
// compiler message differs in shape and colour.
void ScintillaWindow::defineMarker(MarkerUse use)
{
    int symbol = Base::SC_MARK_CIRCLE;
    QColor foreground = rgb(0, 80, 0);
    QColor background = rgb(0, 255, 0);
    if (use == MarkerUse::SuspendedLine) {
        symbol = Base::SC_MARK_ARROW;
    } else if (use == MarkerUse::CompilerMessage) {
        symbol = Base::SC_MARK_SHORTARROW;
        foreground = rgb(80, 0, 0);
        background = rgb(255, 0, 0);
    }
    m_control->SendScintilla(Base::SCI_MARKERDEFINE, 0UL, static_cast<long>(symbol));
    m_control->SendScintilla(Base::SCI_MARKERSETFORE, 0UL, foreground);
    m_control->SendScintilla(Base::SCI_MARKERSETBACK, 0UL, background);
    // Remembered because Scintilla has no message to read marker colours back.
    m_markerUse = use;
}

// Derived from m_markerUse, so the colours here and in markerBackground must be kept equal to
// those in defineMarker.
QColor ScintillaWindow::markerForeground() const
{
    return m_markerUse == MarkerUse::CompilerMessage ? rgb(80, 0, 0) : rgb(0, 80, 0);
}

QColor ScintillaWindow::markerBackground() const
{
    return m_markerUse == MarkerUse::CompilerMessage ? rgb(255, 0, 0) : rgb(0, 255, 0);
}

int ScintillaWindow::markerSymbol() const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_MARKERSYMBOLDEFINED, 0UL));
}

void ScintillaWindow::addMarker(int line)
{
    m_control->markerAdd(line, 0);
}

void ScintillaWindow::deleteMarker(int line)
{
    m_control->markerDelete(line, 0);
}

void ScintillaWindow::deleteAllMarkers()
{
    m_control->markerDeleteAll(0);
}

bool ScintillaWindow::hasMarker(int line) const
{
    // markersAtLine returns one bit for each marker number; bit 0 is the marker this class sets.
    // The same mask is used by the two searches below.
    return (m_control->markersAtLine(line) & 1u) != 0;
}

int ScintillaWindow::nextMarker(int line) const
{
    // The given line itself counts, so a marker on it is returned; -1 means there is none from
    // there on.
    return m_control->markerFindNext(std::max(line, 0), 1u);
}

int ScintillaWindow::previousMarker(int line) const
{
    return line < 0 ? -1 : m_control->markerFindPrevious(line, 1u);
}

std::vector<int> ScintillaWindow::markedLines() const
{
    std::vector<int> lines;
    for (int line = nextMarker(0); line >= 0; line = nextMarker(line + 1))
        lines.push_back(line);
    return lines;
}

// Searches between start and end through Scintilla's target range and leaves the selection alone.
// A start greater than end searches backwards. Returns the start of the match, or -1 for none or
// for an empty text, in which case matchEnd is left unwritten.
int ScintillaWindow::find(const std::string& text, int flags, int start, int end, int* matchEnd) const
{
    if (text.empty())
        return -1;
    m_control->SendScintilla(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(std::max(start, 0)));
    m_control->SendScintilla(Base::SCI_SETTARGETEND, static_cast<unsigned long>(std::max(end, 0)));
    m_control->SendScintilla(Base::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    const long found =
        m_control->SendScintilla(Base::SCI_SEARCHINTARGET, static_cast<uintptr_t>(text.size()), text.c_str());
    if (found < 0)
        return -1;
    // Asked of the control because a regular expression can match more or less than its own
    // length: "a+" has 2 bytes, but on "aaaa" at position 10 it ends at 14.
    if (matchEnd)
        *matchEnd = static_cast<int>(m_control->SendScintilla(Base::SCI_GETTARGETEND));
    return static_cast<int>(found);
}

// Returns the length of the text put in. With regExp set, \1 to \9 stand for groups of the latest
// regular expression search, so the matching find must come right before; the result can then
// differ from replacement.size().
int ScintillaWindow::replaceRange(int start, int end, const std::string& replacement, bool regExp)
{
    m_control->SendScintilla(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    m_control->SendScintilla(Base::SCI_SETTARGETEND, static_cast<unsigned long>(end));
    return static_cast<int>(m_control->SendScintilla(regExp ? Base::SCI_REPLACETARGETRE : Base::SCI_REPLACETARGET,
                                                     static_cast<uintptr_t>(replacement.size()),
                                                     replacement.c_str()));
}

// Groups the edits that follow into one undo step and mutes change notices. Each call needs its
// endBulkEdit before the next begin: a second begin would save the muted mask 0 and lose the real
// one.
void ScintillaWindow::beginBulkEdit()
{
    m_control->SendScintilla(Base::SCI_BEGINUNDOACTION);
    m_savedEventMask = m_control->SendScintilla(Base::SCI_GETMODEVENTMASK);
    m_control->SendScintilla(Base::SCI_SETMODEVENTMASK, 0);
}

// Needed even when nothing changed, since it restores the event mask and closes the undo group.
// The changed flag decides whether the line number width and textModified catch up on the muted
// edits.
void ScintillaWindow::endBulkEdit(bool changed)
{
    m_control->SendScintilla(Base::SCI_SETMODEVENTMASK, static_cast<unsigned long>(m_savedEventMask));
    m_control->SendScintilla(Base::SCI_ENDUNDOACTION);
    if (changed) {
        updateLineNumberWidth();
        emit textModified();
    }
}

void ScintillaWindow::setLineNumbersShown(bool shown)
{
    m_lineNumbersShown = shown;
    // A real digit count is at least 1, so 0 forces the width to be worked out anew.
    m_lineNumberDigits = 0;
    if (shown)
        updateLineNumberWidth();
    else
        m_control->setMarginWidth(0, 0);
}

void ScintillaWindow::updateLineNumberWidth()
{
    if (!m_lineNumbersShown)
        return;
    // Two digits more than the line count needs, plus a small gap; redone
    // only when the count gains or loses a digit.
    int digits = 1;
    // For 120 lines the count goes 120, 12, 1 and digits ends at 3. If a nine is 8 pixels wide,
    // the margin becomes (3 + 2) * 8 + 4 = 44.
    for (int count = lineCount(); count >= 10; count /= 10)
        ++digits;
    if (digits == m_lineNumberDigits)
        return;
    m_lineNumberDigits = digits;
    // Measured in the line number style, whose font sets the real width of the digits.
    const long nine = m_control->SendScintilla(Base::SCI_TEXTWIDTH, static_cast<uintptr_t>(Base::STYLE_LINENUMBER), "9");
    m_control->setMarginWidth(0, static_cast<int>((digits + 2) * nine + 4));
}

void ScintillaWindow::setMarkerMarginShown(bool shown)
{
    // Width 0 hides the margin while the markers remain set on their lines.
    m_control->setMarginWidth(1, shown ? 16 : 0);
}

void ScintillaWindow::setFoldMarginShown(bool shown)
{
    m_control->setMarginWidth(2, shown ? 16 : 0);
}

int ScintillaWindow::marginWidth(int margin) const
{
    return m_control->marginWidth(margin);
}

void ScintillaWindow::toggleFold(int line)
{
    // Fold levels come from the lexer, which Scintilla runs as text is needed for display. Styling
    // everything first makes sure that a line further down already knows whether it heads a block.
    colourAll();
    m_control->SendScintilla(Base::SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
}

bool ScintillaWindow::isFoldExpanded(int line) const
{
    return m_control->SendScintilla(Base::SCI_GETFOLDEXPANDED, static_cast<unsigned long>(line)) != 0;
}

bool ScintillaWindow::isLineVisible(int line) const
{
    return m_control->SendScintilla(Base::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)) != 0;
}

// Sets the colours for the white or the black scheme and can be called again to switch. The output
// role is finished early, as it has no lexer; the editor role colours the lexer's styles first,
// then the control's own styles, caret and selection.
void ScintillaWindow::applyScheme(bool black)
{
    const QColor background = black ? rgb(0, 0, 0) : rgb(255, 255, 255);
    const QColor text = black ? rgb(150, 150, 150) : rgb(0, 0, 0);
    const QColor contrast = black ? rgb(255, 255, 255) : rgb(0, 0, 0);
    m_selectionForeground = black ? rgb(0, 0, 0) : rgb(255, 255, 255);
    m_selectionBackground = black ? rgb(200, 200, 255) : rgb(0, 0, 255);

    if (m_role == Role::Output) {
        // The output window has one look: the scheme's text on its
        // background, for every style.
        const QColor outputText = black ? rgb(255, 255, 255) : rgb(0, 0, 0);
        m_control->SendScintilla(Base::SCI_STYLESETFONT, static_cast<uintptr_t>(Base::STYLE_DEFAULT), "Courier New");
        m_control->SendScintilla(Base::SCI_STYLESETFORE, static_cast<unsigned long>(Base::STYLE_DEFAULT), outputText);
        m_control->SendScintilla(Base::SCI_STYLESETBACK, static_cast<unsigned long>(Base::STYLE_DEFAULT), background);
        m_control->setSelectionForegroundColor(m_selectionForeground);
        m_control->setSelectionBackgroundColor(m_selectionBackground);
        // Copies the default style to all the others, so it has to come after the font and colours
        // are set above.
        m_control->SendScintilla(Base::SCI_STYLECLEARALL);
        m_control->setPaper(background);
        m_control->setColor(outputText);
        return;
    }

    const QFont font = courier();
    m_lexer->setDefaultFont(font);
    // The style number -1 means every style of the lexer, as it does for the paper below.
    m_lexer->setFont(font, -1);
    m_lexer->setDefaultColor(text);
    m_lexer->setDefaultPaper(background);
    m_lexer->setPaper(background, -1);
    for (const StyleColours& group : kStyleColours)
        for (int style : group.styles)
            m_lexer->setColor(black ? group.black : group.white, style);

    // Writes to the control directly, for styles that belong to Scintilla itself and not to the
    // lexer's language.
    auto setStyle = [this](int style, const QColor& fore, const QColor& back) {
        m_control->SendScintilla(Base::SCI_STYLESETFORE, static_cast<unsigned long>(style), fore);
        m_control->SendScintilla(Base::SCI_STYLESETBACK, static_cast<unsigned long>(style), back);
        m_control->SendScintilla(Base::SCI_STYLESETFONT, static_cast<uintptr_t>(style), "Courier New");
        m_control->SendScintilla(Base::SCI_STYLESETSIZE, static_cast<unsigned long>(style), 10L);
    };
    setStyle(Base::STYLE_DEFAULT, text, background);
    setStyle(Base::STYLE_BRACELIGHT, black ? rgb(255, 255, 255) : rgb(200, 200, 255), background);
    // The line numbers stay black in both schemes.
    m_control->SendScintilla(Base::SCI_STYLESETFORE, static_cast<unsigned long>(Base::STYLE_LINENUMBER), rgb(0, 0, 0));
    m_control->setMarginsForegroundColor(rgb(0, 0, 0));

    m_control->setCaretForegroundColor(contrast);
    m_control->setSelectionForegroundColor(m_selectionForeground);
    m_control->setSelectionBackgroundColor(m_selectionBackground);
    m_control->setCaretLineVisible(true);
    m_control->setCaretLineBackgroundColor(black ? rgb(80, 80, 80) : rgb(232, 232, 255));
    // The line numbers' font may have changed with the scheme.
    m_lineNumberDigits = 0;
    // Does nothing while line numbers are hidden, so a change of scheme does not bring the margin
    // back.
    updateLineNumberWidth();
}

QColor ScintillaWindow::styleForeground(int style) const
{
    return fromColourValue(m_control->SendScintilla(Base::SCI_STYLEGETFORE, static_cast<unsigned long>(style)));
}

QColor ScintillaWindow::styleBackground(int style) const
{
    return fromColourValue(m_control->SendScintilla(Base::SCI_STYLEGETBACK, static_cast<unsigned long>(style)));
}

int ScintillaWindow::styleSize(int style) const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_STYLEGETSIZE, static_cast<unsigned long>(style)));
}

std::string ScintillaWindow::styleFont(int style) const
{
    char name[256] = {};
    m_control->SendScintilla(Base::SCI_STYLEGETFONT, static_cast<unsigned long>(style), static_cast<void*>(name));
    return name;
}

QColor ScintillaWindow::caretForeground() const
{
    return fromColourValue(m_control->SendScintilla(Base::SCI_GETCARETFORE));
}

QColor ScintillaWindow::caretLineBackground() const
{
    return fromColourValue(m_control->SendScintilla(Base::SCI_GETCARETLINEBACK));
}

bool ScintillaWindow::caretLineShown() const
{
    return m_control->SendScintilla(Base::SCI_GETCARETLINEVISIBLE) != 0;
}

// Counts sets from 0 while the lexer counts from 1, so 0 returns the script words. Other sets, and
// the output role with no lexer, give an empty string.
std::string ScintillaWindow::keywords(int set) const
{
    const char* words = m_lexer ? m_lexer->keywords(set + 1) : nullptr;
    return words ? words : "";
}

int ScintillaWindow::styleAt(int position) const
{
    // Text that has not been shown may not be styled yet, so the style is brought up to date
    // before it is read.
    colourAll();
    return static_cast<int>(m_control->SendScintilla(Base::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

void ScintillaWindow::colourAll() const
{
    // The end position -1 means the end of the document. The text stays as it is, which lets const
    // methods call this.
    m_control->SendScintilla(Base::SCI_COLOURISE, 0UL, -1L);
}

int ScintillaWindow::tabWidth() const
{
    return static_cast<int>(m_control->SendScintilla(Base::SCI_GETTABWIDTH));
}

bool ScintillaWindow::lineEndsAreLf() const
{
    return m_control->SendScintilla(Base::SCI_GETEOLMODE) == Base::SC_EOL_LF;
}

bool ScintillaWindow::indentationGuidesShown() const
{
    return m_control->SendScintilla(Base::SCI_GETINDENTATIONGUIDES) != Base::SC_IV_NONE;
}

void ScintillaWindow::showCallTip(int position, const std::string& text)
{
    m_control->SendScintilla(Base::SCI_CALLTIPCANCEL);
    m_control->SendScintilla(Base::SCI_CALLTIPSHOW, static_cast<uintptr_t>(std::max(position, 0)), text.c_str());
    // Keeps the text last shown; whether the tip is still up is a question for callTipShown, which
    // asks the control.
    m_callTip = text;
}

bool ScintillaWindow::callTipShown() const
{
    return m_control->SendScintilla(Base::SCI_CALLTIPACTIVE) != 0;
}

// Runs on each SCN_UPDATEUI and looks at the character just before the caret. In "f(a)" with the
// caret at 4 it reads the ")" at 3, finds its partner at 1 and highlights both.
void ScintillaWindow::highlightBraces()
{
    const int caret = caretPosition();
    // At the start of the text there is no character before the caret.
    if (caret <= 0)
        return;
    const int before = caret - 1;
    const char c = static_cast<char>(m_control->SendScintilla(Base::SCI_GETCHARAT, static_cast<unsigned long>(before)));
    // strchr also finds the closing zero of its string, so a zero byte in the text needs a test of
    // its own.
    if (!std::strchr("()[]{}", c) || c == '\0')
        return;
    const long match = m_control->SendScintilla(Base::SCI_BRACEMATCH, static_cast<unsigned long>(before), 0L);
    // Without a match the last highlight stays.
    if (match < 0)
        return;
    m_control->SendScintilla(Base::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(before), match);
    // Set after a match was found, so the pair stays in step with the highlight on screen.
    m_braceStart = before;
    m_braceEnd = static_cast<int>(match);
}

} // namespace scriptel
