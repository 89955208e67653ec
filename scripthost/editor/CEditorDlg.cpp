// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/CEditorDlg.h"

#include "lineparser/LineParser.h"
#include "scripthost/PromptDialog.h"
#include "scripthost/ScriptEditor.h"
#include "scripthost/ScriptHost.h"
#include "scripthost/ScriptMessageBox.h"
#include "scripthost/ScriptRunState.h"
#include "scripthost/ScriptingManual.h"
#include "scripthost/editor/CFindDlg.h"
#include "scripthost/editor/CGotoLineDlg.h"
#include "scripthost/editor/CReplaceDlg.h"
#include "scripthost/editor/ScintillaWindow.h"
#include "scripthost/editor/ScriptSourceFile.h"
#include "scripthost/editor/ScriptVariables.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

using namespace AngelScript;

namespace scriptel {

namespace {

// Provides a script editor and debugger window with a source control, an output control below it
// and a menu whose commands go through runCommand. Build and Execute compile the editor's text,
// and a run that stops at a breakpoint stays suspended until the user steps or continues. One
// marker serves breakpoints, compiler messages and the suspended line in turn, so breakpoints move
// between the markers and m_savedBreakpoints, with m_breakpointsSaved set while they wait in the
// list. Saved breakpoints, conditions and reported lines count from 1, the editor control's lines
// from 0.
const char* const kFinished = "Application finished normaly.\n";
const char* const kTerminated = "Application terminated in run time error.\n";

// Keeps the order of first use and compares whole strings, case included. The result is false for
// a text already listed, so a caller can tell whether its own list needs a new entry.
bool addToHistory(std::vector<std::string>& history, const std::string& text)
{
    if (std::find(history.begin(), history.end(), text) != history.end())
        return false;
    history.push_back(text);
    return true;
}

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    // A text of blanks alone has no first character to keep, and the substr arithmetic below
    // relies on both positions being found.
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// A cancelled dialog gives an empty path, which onOpen and onSaveAs take as the sign to do
// nothing.
std::string chooseWithDialog(QWidget* parent, bool save)
{
    const QString title = QStringLiteral("Open Source File");
    const QString filter = QStringLiteral("Source Files (*.as);;All Files (*.*)");
    const QString path = save ? QFileDialog::getSaveFileName(parent, title, QString(), filter)
                              : QFileDialog::getOpenFileName(parent, title, QString(), filter);
    return path.toStdString();
}

} // namespace

// The order matters: both controls must exist before the menu commands can act on them, and
// buildMenu must run before setDebugging, which looks up three menu actions and uses them without
// a null check.
CEditorDlg::CEditorDlg(asIScriptEngine* engine, asIScriptContext* context, std::string text, QWidget* parent)
    : QDialog(parent), m_conditionParser(std::make_unique<LineParser>()), m_engine(engine), m_context(context),
      m_text(std::move(text))
{
    m_programFolder = QCoreApplication::applicationDirPath().toStdString();
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    m_chooseFile = [this](bool save) { return chooseWithDialog(this, save); };
    m_openUrl = ManualOpener();

    m_editor = new ScintillaWindow(ScintillaWindow::Role::Editor, this);
    m_output = new ScintillaWindow(ScintillaWindow::Role::Output, this);
    m_output->setFixedHeight(kOutputHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenu();
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_output, 0);
    resize(720, 600);

    connect(m_editor, &ScintillaWindow::textModified, this, [this] {
        // The caption depends on whether the text is modified, not on how often, so only the first
        // change after a load or save rebuilds it.
        const bool wasModified = m_modified;
        m_modified = true;
        if (!wasModified)
            updateCaption();
    });
    // After the control has selected the word under the mouse.
    connect(m_editor, &ScintillaWindow::doubleClicked, this, [this] { onDisplayVariable(); }, Qt::QueuedConnection);

    // Variables can be shown only after an Execute in this editor.
    runState().currentContext = nullptr;
    setDebugging(false);

    m_editor->setText(m_text);
    // Cleared after setText, because filling the control can raise textModified and mark the
    // freshly opened text as changed. onNew and onOpen keep the same order.
    m_modified = false;
    m_editor->goToPosition(0);
    updateCaption();
    m_editor->setFocus();
}

CEditorDlg::~CEditorDlg()
{
    endSession();
}

// Registers the action under its command number, so action() can find it later and a trigger
// arrives in runCommand. A key of 0 means no shortcut. Each number should be added once, since a
// second action would replace the first in the map.
QAction* CEditorDlg::addCommand(QMenu* menu, int command, const QString& text, int key)
{
    QAction* action = menu->addAction(text);
    if (key)
        action->setShortcut(QKeySequence(key));
    m_actions[command] = action;
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    return action;
}

void CEditorDlg::buildMenu()
{
    m_menuBar = new QMenuBar(this);
    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    addCommand(file, ID_FILE_NEW, QStringLiteral("&New"));
    addCommand(file, ID_FILE_OPEN, QStringLiteral("&Open..."));
    addCommand(file, ID_FILE_SAVE, QStringLiteral("Save"));
    addCommand(file, ID_FILE_SAVE_AS, QStringLiteral("Save &As..."));
    file->addSeparator();
    addCommand(file, ID_EXIT, QStringLiteral("E&xit"));

    QMenu* edit = m_menuBar->addMenu(QStringLiteral("&Edit"));
    addCommand(edit, ID_FIND, QStringLiteral("Find..."));
    addCommand(edit, ID_REPLACE, QStringLiteral("Replace..."));
    addCommand(edit, ID_GOTO_LINE, QStringLiteral("Goto Line..."));

    QMenu* view = m_menuBar->addMenu(QStringLiteral("&View"));
    for (auto [command, text] : {std::pair{ID_LINE_NUMBERS, "Display Line Numbers"},
                                 std::pair{ID_BOOKMARK, "Display Bookmark"},
                                 std::pair{ID_FOLDING, "Display Folding"}}) {
        QAction* action = addCommand(view, command, QString::fromLatin1(text));
        action->setCheckable(true);
        // setChecked does not emit triggered, so the editor is not told here; the ticks have to
        // agree with the margins the control shows at the start.
        action->setChecked(true);
    }
    view->addSeparator();
    addCommand(view, ID_BLACK_BACKGROUND, QStringLiteral("Background is black"))->setCheckable(true);

    QMenu* debug = m_menuBar->addMenu(QStringLiteral("&Debug"));
    addCommand(debug, ID_TOGGLE_BREAKPOINT, QStringLiteral("Toggle &Breakpoint\tF9"), Qt::Key_F9);
    addCommand(debug, ID_ADD_CONDITION, QStringLiteral("Add &Condition"));
    addCommand(debug, ID_NEXT_BREAKPOINT, QStringLiteral("Goto &Next Breakpoint"));
    addCommand(debug, ID_PREVIOUS_BREAKPOINT, QStringLiteral("Goto &Previous Breakpoint"));
    addCommand(debug, ID_DELETE_ALL_BREAKPOINTS, QStringLiteral("&Delete All Breakpoint"));
    debug->addSeparator();
    addCommand(debug, ID_DISPLAY_VARIABLE, QStringLiteral("&Display Variable Value\tF4"), Qt::Key_F4);

    QMenu* program = m_menuBar->addMenu(QStringLiteral("&Program"));
    addCommand(program, ID_EXECUTE, QStringLiteral("E&xecute\tF5"), Qt::Key_F5);
    addCommand(program, ID_BUILD, QStringLiteral("&Build\tF7"), Qt::Key_F7);
    program->addSeparator();
    addCommand(program, ID_STEP_OVER, QStringLiteral("Step &Over\tF11"), Qt::Key_F11);
    addCommand(program, ID_STEP_INTO, QStringLiteral("Step &Into\tF12"), Qt::Key_F12);
    // "Esc" is the item's text only: Escape never reaches a command here.
    addCommand(program, ID_STOP_DEBUGGING, QStringLiteral("&Stop Debugging\tEsc"));

    QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
    addCommand(help, ID_HELP_TOPICS, QStringLiteral("Help Topics\tF1"), Qt::Key_F1);
}

// Gives null for a command without a menu entry. Callers that use the result directly must pass a
// number that buildMenu has registered.
QAction* CEditorDlg::action(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

// The single entry point for menu commands. The step commands check m_debugging themselves, so
// they do nothing without a suspended run even when called past the disabled menu items. Unknown
// numbers are ignored.
void CEditorDlg::runCommand(int command)
{
    switch (command) {
    case ID_FILE_NEW: onNew(); break;
    case ID_FILE_OPEN: onOpen(); break;
    case ID_FILE_SAVE: onSave(); break;
    case ID_FILE_SAVE_AS: onSaveAs(); break;
    case ID_EXIT: onExit(); break;
    case ID_FIND: onFind(); break;
    case ID_REPLACE: onReplace(); break;
    case ID_GOTO_LINE: onGotoLine(); break;
    case ID_LINE_NUMBERS: m_editor->setLineNumbersShown(action(command)->isChecked()); break;
    case ID_BOOKMARK: m_editor->setMarkerMarginShown(action(command)->isChecked()); break;
    case ID_FOLDING: m_editor->setFoldMarginShown(action(command)->isChecked()); break;
    case ID_BLACK_BACKGROUND:
        // The state is kept in m_blackBackground and the tick is set from it, so the command
        // toggles correctly both from the menu, where Qt has already flipped the tick, and from a
        // direct call.
        m_blackBackground = !m_blackBackground;
        action(command)->setChecked(m_blackBackground);
        m_editor->applyScheme(m_blackBackground);
        m_output->applyScheme(m_blackBackground);
        break;
    case ID_TOGGLE_BREAKPOINT: onToggleBreakpoint(); break;
    case ID_REMOVE_BREAKPOINT: onRemoveBreakpoint(); break;
    case ID_ADD_CONDITION: onAddCondition(); break;
    case ID_NEXT_BREAKPOINT: onNextBreakpoint(); break;
    case ID_PREVIOUS_BREAKPOINT: onPreviousBreakpoint(); break;
    case ID_DELETE_ALL_BREAKPOINTS: onDeleteAllBreakpoints(); break;
    case ID_DISPLAY_VARIABLE: onDisplayVariable(); break;
    case ID_EXECUTE: onExecute(); break;
    case ID_BUILD: onBuild(); break;
    case ID_STEP_OVER:
        if (m_debugging)
            continueRun(1, true);
        break;
    case ID_STEP_INTO:
        if (m_debugging)
            continueRun(2, true);
        break;
    case ID_STOP_DEBUGGING: onStopDebugging(); break;
    case ID_HELP_TOPICS: onHelp(); break;
    default: break;
    }
    // Runs after every command, because a Build or Execute may have replaced the main module, or a
    // command may have ended the debugging that held the notice back.
    mainModuleReplacedIfIdle();
}

std::string CEditorDlg::outputText() const
{
    return m_output->text();
}

// A file "/scripts/a.as" with changes gives "Script Editor - a.as*". Without a path there is
// neither a name nor a star, so text passed in by the caller never shows as modified in the title
// until it has a file name.
void CEditorDlg::updateCaption()
{
    QString caption = QStringLiteral("Script Editor");
    if (!m_filePath.empty()) {
        const size_t separator = m_filePath.find_last_of("/\\");
        const std::string name = separator == std::string::npos ? m_filePath : m_filePath.substr(separator + 1);
        caption += QStringLiteral(" - ") + QString::fromStdString(name);
        if (m_modified)
            caption += QLatin1Char('*');
    }
    setWindowTitle(caption);
}

void CEditorDlg::setOutput(const std::string& text)
{
    m_output->setText(text);
}

void CEditorDlg::activateEditorAtStart()
{
    activateWindow();
    m_editor->setFocus();
    m_editor->goToPosition(0);
}

void CEditorDlg::setDebugging(bool debugging)
{
    m_debugging = debugging;
    for (int command : {ID_STEP_OVER, ID_STEP_INTO, ID_STOP_DEBUGGING})
        action(command)->setEnabled(debugging);
}

// Closing the window hands the edited text back through m_text, unlike onExit, which leaves m_text
// as it was opened. done() is called directly because QDialog's own closeEvent goes through
// reject(), which is empty here.
void CEditorDlg::closeEvent(QCloseEvent* event)
{
    m_text = m_editor->text();
    event->accept();
    done(QDialog::Rejected);
}

// QDialog calls this for the Escape key, so the empty body keeps Escape from closing the editor.
void CEditorDlg::reject()
{
}

void CEditorDlg::endSession()
{
    if (m_context && m_context->GetState() == asEXECUTION_SUSPENDED) {
        // A suspended run would keep the program from preparing its context
        // again and hold files the script opened.
        m_context->Abort();
        m_context->Unprepare();
        runState().closeFiles();
        runState().lastLine = 0;
    }
    setDebugging(false);
    mainModuleReplacedIfIdle();
}

// Passes on at most one notice for any number of builds, and waits while a run is suspended, since
// Build can be used during debugging. endSession therefore clears m_debugging before calling this.
void CEditorDlg::mainModuleReplacedIfIdle()
{
    if (!m_mainReplaced || m_debugging)
        return;
    m_mainReplaced = false;
    mainModuleReplaced(m_engine);
}

// ---------------------------------------------------------------- files

bool CEditorDlg::askToSave()
{
    // The answer decides only whether onSave runs. The result is true in every case, and the
    // callers go on with their command whatever was chosen.
    if (!m_modified)
        return true;
    if (showScriptMessage("Do You Want to Save Your Changes?", MessageIcon::Question))
        onSave();
    return true;
}

// Resets the marker to its breakpoint form before clearing, since it may still be set up for
// compiler messages or the suspended line. The conditions go too, because they are keyed by line
// numbers of the text being replaced.
void CEditorDlg::forgetBreakpoints()
{
    m_editor->defineMarker(ScintillaWindow::MarkerUse::Breakpoint);
    m_editor->deleteAllMarkers();
    m_savedBreakpoints.clear();
    m_breakpointsSaved = false;
    m_conditions.clear();
}

void CEditorDlg::onNew()
{
    onStopDebugging();
    askToSave();
    m_editor->clearText();
    forgetBreakpoints();
    m_modified = false;
    m_filePath = "Untitled";
    // "Untitled" is only a caption; this flag makes onSave ask for a path instead of writing a
    // file of that name.
    m_untitled = true;
    updateCaption();
}

void CEditorDlg::onOpen()
{
    onStopDebugging();
    askToSave();
    const std::string path = m_chooseFile ? m_chooseFile(false) : std::string();
    if (path.empty())
        return;
    std::string bytes;
    // The file is read into a separate buffer first, so a failed load leaves the text, path and
    // breakpoints untouched.
    const std::string failure = loadScriptFile(path, bytes);
    if (!failure.empty()) {
        // The text in the editor stays as it was.
        setOutput(failure);
        return;
    }
    m_editor->setText(bytes);
    forgetBreakpoints();
    m_editor->goToPosition(0);
    m_modified = false;
    m_filePath = path;
    m_untitled = false;
    updateCaption();
}

void CEditorDlg::onSave()
{
    if (m_filePath.empty() || m_untitled)
        onSaveAs();
    else
        writeFile(m_filePath);
}

void CEditorDlg::onSaveAs()
{
    const std::string path = m_chooseFile ? m_chooseFile(true) : std::string();
    if (!path.empty())
        writeFile(path);
}

void CEditorDlg::writeFile(const std::string& path)
{
    const std::string text = m_editor->text();
    const std::string failure = writeScriptFile(path, text);
    if (!failure.empty()) {
        setOutput(failure);
        return;
    }
    // With an empty text the path, the caption and the modified flag keep their earlier values.
    if (text.empty())
        return;
    m_modified = false;
    m_filePath = path;
    m_untitled = false;
    updateCaption();
}

void CEditorDlg::onExit()
{
    onStopDebugging();
    askToSave();
    // The caller takes the text as it was opened: Exit is the editor's Cancel.
    done(QDialog::Rejected);
}

void CEditorDlg::onHelp()
{
    if (!OpenScriptingManual(m_programFolder, m_openUrl))
        SayDocumentationNotFound();
}

// ------------------------------------------------------- find and replace

bool CEditorDlg::findNext(const std::string& text)
{
    // The search begins one past the caret, so a match starting at the caret is not found again.
    // In a text of length 5, a caret at 4 searches from 5, while a caret at 5 gives 6 and fails at
    // once.
    const int start = m_editor->caretPosition() + 1;
    return start <= m_editor->length() && findAndSelect(text, start, m_editor->length());
}

bool CEditorDlg::findPrevious(const std::string& text)
{
    // The range runs from the higher position down to 0, which is how Scintilla is asked to search
    // backwards. A selection that starts at 0 has nothing before it and gives -1.
    const int start = m_editor->selectionStart() - 1;
    return start >= 0 && findAndSelect(text, start, 0);
}

bool CEditorDlg::findAndSelect(const std::string& text, int start, int end)
{
    int matchEnd = 0;
    const int found = m_editor->find(text, m_searchFlags, start, end, &matchEnd);
    if (found < 0)
        return false;
    activateWindow();
    m_editor->setFocus();
    m_editor->setSelection(found, matchEnd);
    return true;
}

// The start is read before the edit changes the selection. The caret is placed by the returned
// length and not by the size of the text, since a regular expression replacement may insert
// something longer or shorter than its pattern.
int CEditorDlg::replaceSelection(const std::string& text)
{
    const int start = m_editor->selectionStart();
    const int inserted = m_editor->replaceRange(start, m_editor->selectionEnd(), text,
                                                (m_searchFlags & ScintillaWindow::kRegularExpression) != 0);
    m_editor->goToPosition(start + inserted);
    return inserted;
}

// Each search resumes after the text just inserted, so a replacement that contains the search text
// is not matched again. Replacing "a" by "aa" in "aba" finds 0, resumes at 2, finds 3 in "aaba"
// and ends with "aabaa" and a count of 2.
int CEditorDlg::replaceAll(const std::string& search, const std::string& replacement, bool selectionOnly)
{
    if (search.empty())
        return 0;
    const bool regExp = (m_searchFlags & ScintillaWindow::kRegularExpression) != 0;
    int position = selectionOnly ? m_editor->selectionStart() : 0;
    int count = 0;
    m_editor->beginBulkEdit();
    for (;;) {
        // The selection's end moves with every replacement inside it.
        const int end = selectionOnly ? m_editor->selectionEnd() : m_editor->length();
        // After an empty match at the very end, position is one past the end, and a range with its
        // start above its end would search backwards.
        if (position > end)
            break;
        int matchEnd = 0;
        const int found = m_editor->find(search, m_searchFlags, position, end, &matchEnd);
        if (found < 0)
            break;
        const int inserted = m_editor->replaceRange(found, matchEnd, replacement, regExp);
        ++count;
        position = found + inserted;
        // An empty match (a pattern such as "^") would be found again at
        // the same place for ever.
        if (matchEnd == found)
            ++position;
    }
    m_editor->endBulkEdit(count > 0);
    return count;
}

bool CEditorDlg::addSearchHistory(const std::string& text)
{
    return addToHistory(m_searchHistory, text);
}

bool CEditorDlg::addReplaceHistory(const std::string& text)
{
    return addToHistory(m_replaceHistory, text);
}

void CEditorDlg::goToLine(int line)
{
    m_editor->goToLine(line);
    m_editor->setFocus();
}

CFindDlg* CEditorDlg::findDialog() const
{
    return m_findDialog;
}

CReplaceDlg* CEditorDlg::replaceDialog() const
{
    return m_replaceDialog;
}

void CEditorDlg::onFind()
{
    auto* dialog = new CFindDlg(this);
    m_findDialog = dialog;
    dialog->show();
    dialog->initialise(m_editor->selectedText());
}

void CEditorDlg::onReplace()
{
    auto* dialog = new CReplaceDlg(this);
    m_replaceDialog = dialog;
    dialog->show();
    dialog->initialise(m_editor->selectedText());
}

void CEditorDlg::onGotoLine()
{
    CGotoLineDlg dialog(this);
    dialog.setLine(m_editor->caretLine() + 1);
    if (dialog.exec() == QDialog::Accepted)
        goToLine(dialog.line() - 1);
}

// ----------------------------------------------------------- breakpoints

void CEditorDlg::saveBreakpoints()
{
    m_savedBreakpoints.clear();
    const std::vector<int> lines = m_editor->markedLines();
    for (int line : lines)
        m_savedBreakpoints.push_back(static_cast<int32_t>(line + 1));
    // The caret ends on the last breakpoint, as it would walking them.
    if (!lines.empty())
        m_editor->goToLine(lines.back());
}

void CEditorDlg::restoreBreakpoints()
{
    m_editor->defineMarker(ScintillaWindow::MarkerUse::Breakpoint);
    // With nothing saved and the flag clear, the markers on screen are the breakpoints and must
    // stay. An empty list with the flag set still goes on, because the marks shown then belong to
    // messages or the suspended line and have to be removed.
    if (m_savedBreakpoints.empty() && !m_breakpointsSaved)
        return;
    m_editor->deleteAllMarkers();
    for (int32_t line : m_savedBreakpoints)
        m_editor->addMarker(line - 1);
    m_savedBreakpoints.clear();
    m_breakpointsSaved = false;
}

void CEditorDlg::onToggleBreakpoint()
{
    const int line = m_editor->caretLine();
    // The marker may belong to a message or the suspended line. onRemoveBreakpoint first brings
    // the real breakpoints back and then removes the one on this line, if there is one.
    if (m_editor->hasMarker(line)) {
        onRemoveBreakpoint();
        return;
    }
    restoreBreakpoints();
    // The line may have been a waiting breakpoint: one marker a line.
    if (!m_editor->hasMarker(line))
        m_editor->addMarker(line);
    // A new breakpoint starts without a condition, even if an earlier one on this line had one.
    m_conditions.erase(line + 1);
    m_breakpointsSaved = false;
}

void CEditorDlg::onRemoveBreakpoint()
{
    restoreBreakpoints();
    const int line = m_editor->caretLine();
    if (m_editor->hasMarker(line))
        m_editor->deleteMarker(line);
    m_conditions.erase(line + 1);
}

void CEditorDlg::onAddCondition()
{
    const int line = m_editor->caretLine();
    if (!m_editor->hasMarker(line)) {
        restoreBreakpoints();
        if (!m_editor->hasMarker(line))
            m_editor->addMarker(line);
        m_breakpointsSaved = false;
    }
    const auto found = m_conditions.find(line + 1);
    const std::string current = found == m_conditions.end() ? std::string() : found->second;
    const std::string condition = PromptString::ask("Condition:", current);
    // An empty answer removes the condition but keeps the breakpoint, which then stops on every
    // pass.
    if (condition.empty())
        m_conditions.erase(line + 1);
    else
        m_conditions[line + 1] = condition;
}

void CEditorDlg::onNextBreakpoint()
{
    restoreBreakpoints();
    // Starting one line below the caret skips a breakpoint on the current line. A negative result
    // means none was found, and the caret stays.
    const int line = m_editor->nextMarker(m_editor->caretLine() + 1);
    if (line >= 0)
        m_editor->goToLine(line);
}

void CEditorDlg::onPreviousBreakpoint()
{
    restoreBreakpoints();
    const int line = m_editor->previousMarker(m_editor->caretLine() - 1);
    if (line >= 0)
        m_editor->goToLine(line);
}

void CEditorDlg::onDeleteAllBreakpoints()
{
    restoreBreakpoints();
    m_editor->deleteAllMarkers();
    m_conditions.clear();
}

// ------------------------------------------------------ build and debug

void CEditorDlg::markCompilerMessages(bool showFirst)
{
    int32_t first = 0;
    for (const ScriptCompilerMessage& message : ScriptCompilerMessages()) {
        m_buildOutput += message.text;
        if (message.row <= 0)
            continue;
        m_editor->defineMarker(ScintillaWindow::MarkerUse::CompilerMessage);
        m_editor->addMarker(message.row - 1);
        if (first == 0)
            first = message.row;
    }
    if (showFirst && first > 0)
        showLine(first);
}

// Clears the old output even when it returns false for an empty text or a missing engine. On
// success the editor has no markers left, so the caller must either restore the breakpoints or set
// m_breakpointsSaved.
bool CEditorDlg::takeTextToCompile(std::string& text)
{
    m_buildOutput.clear();
    m_output->clearText();
    text = m_editor->text();
    if (text.empty() || !m_engine)
        return false;
    // When the flag is set, the list already holds the breakpoints and the markers mean something
    // else, so the list is kept as it is.
    if (m_breakpointsSaved)
        m_breakpointsSaved = false;
    else
        saveBreakpoints();
    m_editor->deleteAllMarkers();
    return true;
}

void CEditorDlg::onBuild()
{
    std::string text;
    if (!takeTextToCompile(text))
        return;
    const bool built = CompileScript(m_engine, &text) == 1;
    // Only noted here; runCommand passes it on once no run is being debugged.
    m_mainReplaced = true;
    if (ScriptCompilerMessages().empty()) {
        setOutput("Builded, no error.");
        restoreBreakpoints();
        return;
    }
    if (built) {
        // Warnings only: they are listed and the breakpoints come back.
        for (const ScriptCompilerMessage& message : ScriptCompilerMessages())
            m_buildOutput += message.text;
        restoreBreakpoints();
    } else {
        // The breakpoints wait in the saved list while the marker points at
        // the messages.
        m_breakpointsSaved = true;
        markCompilerMessages(false);
    }
    setOutput(m_buildOutput);
}

void CEditorDlg::onExecute()
{
    // During debugging the same command means continue: step mode 0 runs on without stepping, with
    // the run-time limit restarted.
    if (m_debugging) {
        continueRun(0, true);
        return;
    }
    setDebugging(false);
    m_conditionErrors.clear();
    m_conditionErrorLines.clear();
    std::string text;
    if (!takeTextToCompile(text))
        return;

    const bool result = RunApplication(m_engine, m_context, &text, &m_savedBreakpoints);
    m_mainReplaced = true;
    m_executed = true;
    const int32_t line = ScriptLastLine();
    if (result && line != 0) {
        setDebugging(true);
        // Set before the test, so that continueRun below uses the saved list instead of reading
        // the markers, which takeTextToCompile has emptied.
        m_breakpointsSaved = true;
        m_editor->defineMarker(ScintillaWindow::MarkerUse::SuspendedLine);
        if (breakpointTest(line)) {
            showLine(line);
            return;
        }
        continueRun(0, false);
        return;
    }
    if (result) {
        setOutput(kFinished);
        activateEditorAtStart();
        restoreBreakpoints();
        return;
    }
    if (!ScriptCompilerMessages().empty()) {
        activateEditorAtStart();
        // As after a failed Build: the breakpoints stay in the saved list
        // while the marker points at the messages.
        m_breakpointsSaved = true;
        markCompilerMessages(true);
        setOutput(m_buildOutput);
        return;
    }
    setOutput(kTerminated);
    activateEditorAtStart();
    restoreBreakpoints();
}

void CEditorDlg::showLine(int32_t line)
{
    activateWindow();
    m_editor->setFocus();
    m_editor->addMarker(line - 1);
    m_editor->goToLine(line - 1);
    m_editor->showLineFirst(line - 1);
}

// Returns true when the run should stay stopped at this line. A line without a condition always
// stops; one with a condition stops for any value other than zero, so 3 holds just as 1 does.
bool CEditorDlg::breakpointTest(int32_t line)
{
    const auto found = m_conditions.find(line);
    const std::string condition = found == m_conditions.end() ? std::string() : found->second;
    if (condition.empty()) {
        setOutput(m_conditionErrors + "Breakpoint reached at line " + std::to_string(line) + "\n");
        return true;
    }
    m_conditionParser->clearAll();
    std::set<std::string> named;
    for (const ScriptVariable& variable : variablesInScope(m_context)) {
        double value = 0.0;
        // The number test comes first, so a variable that cannot be read as a number does not
        // claim its name. Of several numeric variables with one name, the first listed is used.
        if (variableAsNumber(variable, value) && named.insert(variable.name).second)
            m_conditionParser->addVariable(variable.name, value);
    }
    std::string error;
    const double value = m_conditionParser->computeEx(condition, &error);
    if (!error.empty()) {
        // The run goes on; the user learns once why the condition never holds.
        if (m_conditionErrorLines.insert(line).second) {
            // Error texts are collected because setOutput replaces the whole output; putting them
            // before each later message keeps them visible until the next Execute.
            m_conditionErrors += "Condition at line " + std::to_string(line) + " (" + condition
                + ") not evaluated: " + error + "\n";
            setOutput(m_conditionErrors);
        }
        return false;
    }
    if (value == 0.0)
        return false;
    setOutput(m_conditionErrors + "Conditional breakpoint reached at line " + std::to_string(line) + " (" + condition
              + ")\n");
    return true;
}

// Runs on from the suspended line; 0 continues, 1 steps over and 2 steps into. A condition that
// does not hold sends the loop round again with the same step mode, so a step landing on such a
// line moves on to another stop.
void CEditorDlg::continueRun(int stepMode, bool restartLimit)
{
    if (m_breakpointsSaved)
        m_breakpointsSaved = false;
    else
        saveBreakpoints();
    m_editor->deleteAllMarkers();

    // Only the user's command restarts the run-time limit; the passes over
    // breakpoints whose condition does not hold count against it.
    for (;;) {
        const bool result = continueApplication(m_context, &m_savedBreakpoints, stepMode, restartLimit);
        restartLimit = false;
        const int32_t line = ScriptLastLine();
        if (result && line != 0) {
            if (!breakpointTest(line))
                continue;
            // From here the marker shows the suspended line, so the breakpoints must be taken from
            // the list until they are restored.
            m_breakpointsSaved = true;
            m_editor->defineMarker(ScintillaWindow::MarkerUse::SuspendedLine);
            showLine(line);
            return;
        }
        setOutput(m_conditionErrors + (result ? kFinished : kTerminated));
        activateEditorAtStart();
        restoreBreakpoints();
        runState().clearMessages();
        runState().lastLine = 0;
        setDebugging(false);
        return;
    }
}

// Ends debugging in the editor only. The context is not touched here; one that is still suspended
// when the editor is destroyed is aborted by endSession.
void CEditorDlg::onStopDebugging()
{
    if (!m_debugging)
        return;
    activateEditorAtStart();
    restoreBreakpoints();
    runState().clearMessages();
    runState().lastLine = 0;
    setDebugging(false);
}

void CEditorDlg::onDisplayVariable()
{
    const std::string word = trimmed(m_editor->selectedText());
    // The run state forgets the context when the run ends; the editor's own
    // context lives as long as the editor.
    asIScriptContext* context = m_executed ? m_context : nullptr;
    if (word.empty() || !context)
        return;
    const std::string description = describeVariable(context, word, m_debugging);
    if (description.empty())
        return;
    // The newest description goes on top and the earlier output stays below it, so several values
    // can be compared.
    setOutput(description + "\n" + m_output->text());
    m_editor->showCallTip(m_editor->selectionStart(), description);
}

} // namespace scriptel
