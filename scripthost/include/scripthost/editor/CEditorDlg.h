// SPDX-License-Identifier: GPL-3.0-or-later
// The modal script editor: the script window above an output window, "*.as"
// files, find, replace and go-to, breakpoints with conditions, Build,
// Execute under the debugger with steps, and the values of the variables of
// a suspended run.
#pragma once

#include <QDialog>
#include <QPointer>

#include <angelscript.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class LineParser;
class QAction;
class QMenuBar;
class QUrl;

namespace scriptel {

class CFindDlg;
class CReplaceDlg;
class ScintillaWindow;

class CEditorDlg : public QDialog {
    Q_OBJECT
public:
    // The menu commands.
    enum Command : int {
        ID_FILE_NEW = 57600,
        ID_FILE_OPEN = 57601,
        ID_FILE_SAVE = 57603,
        ID_FILE_SAVE_AS = 32773,
        ID_EXIT = 32774,
        ID_FIND = 32784,
        ID_REPLACE = 57641,
        ID_GOTO_LINE = 32785,
        ID_LINE_NUMBERS = 32776,
        ID_BOOKMARK = 32777,
        ID_FOLDING = 32778,
        ID_BLACK_BACKGROUND = 32787,
        ID_TOGGLE_BREAKPOINT = 32779,
        ID_REMOVE_BREAKPOINT = 32780,
        ID_ADD_CONDITION = 32800,
        ID_NEXT_BREAKPOINT = 32781,
        ID_PREVIOUS_BREAKPOINT = 32782,
        ID_DELETE_ALL_BREAKPOINTS = 32783,
        ID_DISPLAY_VARIABLE = 32798,
        ID_EXECUTE = 32775,
        ID_BUILD = 32786,
        ID_STEP_OVER = 32793,
        ID_STEP_INTO = 32794,
        ID_STOP_DEBUGGING = 32796,
        ID_HELP_TOPICS = 32789,
    };

    static constexpr int kOutputHeight = 144;

    CEditorDlg(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context, std::string text,
               QWidget* parent = nullptr);
    ~CEditorDlg() override;

    // The text that goes back to the caller: the editor's text after the
    // close box, the text the editor opened with after Exit.
    const std::string& text() const { return m_text; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& title() const { return m_title; }

    // The menu item of a command; null for a command without one.
    QAction* action(int command) const;
    // Runs a command as its menu item or key does.
    void runCommand(int command);
    QMenuBar* menuBar() const { return m_menuBar; }

    ScintillaWindow* editorWindow() const { return m_editor; }
    ScintillaWindow* outputWindow() const { return m_output; }
    std::string outputText() const;

    bool isModified() const { return m_modified; }
    bool isDebugging() const { return m_debugging; }
    bool breakpointsSaved() const { return m_breakpointsSaved; }
    const std::vector<int32_t>& savedBreakpoints() const { return m_savedBreakpoints; }
    const std::map<int32_t, std::string>& conditions() const { return m_conditions; }
    const std::string& filePath() const { return m_filePath; }
    const std::string& programFolder() const { return m_programFolder; }
    void setProgramFolder(std::string folder) { m_programFolder = std::move(folder); }

    // What the file dialogs and the desktop do; tests stand in for them.
    // The chooser answers the chosen path, empty when the user cancelled.
    std::function<std::string(bool save)> m_chooseFile;
    std::function<bool(const QUrl& url)> m_openUrl;

    // The editor's side of the find, replace and go-to dialogs.
    int searchFlags() const { return m_searchFlags; }
    void setSearchFlags(int flags) { m_searchFlags = flags; }
    bool findNext(const std::string& text);
    bool findPrevious(const std::string& text);
    // Replaces the selection; answers the length of what was inserted.
    int replaceSelection(const std::string& text);
    int replaceAll(const std::string& search, const std::string& replacement, bool selectionOnly);
    // Adds the text at the end of the list unless an equal entry is there;
    // true when it was added.
    bool addSearchHistory(const std::string& text);
    bool addReplaceHistory(const std::string& text);
    const std::vector<std::string>& searchHistory() const { return m_searchHistory; }
    const std::vector<std::string>& replaceHistory() const { return m_replaceHistory; }
    // Caret to the start of the 0-based line.
    void goToLine(int line);
    // The last find and replace dialogs opened; null once they are gone.
    CFindDlg* findDialog() const;
    CReplaceDlg* replaceDialog() const;

    // After the dialog has ended: a run left suspended is aborted, so that
    // the context can be prepared again, and the program hears that the
    // module "main" was replaced if a Build or Execute did so.
    void endSession();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape never ends the editor: only Exit and the close box do.
    void reject() override;

private:
    void buildMenu();
    QAction* addCommand(QMenu* menu, int command, const QString& text, int key = 0);
    void updateCaption();
    void setOutput(const std::string& text);
    void activateEditorAtStart();
    void setDebugging(bool debugging);
    bool askToSave();
    void writeFile(const std::string& path);
    void forgetBreakpoints();
    // Searches from start towards end; selects the match.
    bool findAndSelect(const std::string& text, int start, int end);

    // The first steps of Build and Execute: the outputs emptied, the text
    // taken and the breakpoints put aside; false for an empty text.
    bool takeTextToCompile(std::string& text);
    void saveBreakpoints();
    void restoreBreakpoints();
    void markCompilerMessages(bool showFirst);
    void showLine(int32_t line);
    bool breakpointTest(int32_t line);
    void continueRun(int stepMode, bool restartLimit);
    void mainModuleReplacedIfIdle();

    void onNew();
    void onOpen();
    void onSave();
    void onSaveAs();
    void onExit();
    void onFind();
    void onReplace();
    void onGotoLine();
    void onToggleBreakpoint();
    void onRemoveBreakpoint();
    void onAddCondition();
    void onNextBreakpoint();
    void onPreviousBreakpoint();
    void onDeleteAllBreakpoints();
    void onDisplayVariable();
    void onExecute();
    void onBuild();
    void onStopDebugging();
    void onHelp();

    std::string m_programFolder;
    std::unique_ptr<LineParser> m_conditionParser;
    std::map<int32_t, std::string> m_conditions;
    int m_searchFlags = 0;
    bool m_modified = false;
    bool m_breakpointsSaved = false;
    bool m_debugging = false;
    bool m_blackBackground = false;
    // The caption reads "Untitled" after New, but Save asks for a name.
    bool m_untitled = false;
    // A Build or Execute replaced the module "main" and the program has not
    // been told yet (it is told once no run is suspended).
    bool m_mainReplaced = false;
    // An Execute ran in this editor: its variables can be shown.
    bool m_executed = false;
    std::vector<int32_t> m_savedBreakpoints;
    std::string m_filePath;
    AngelScript::asIScriptEngine* m_engine;
    AngelScript::asIScriptContext* m_context;
    std::string m_text;
    std::string m_title;
    QPointer<CFindDlg> m_findDialog;
    QPointer<CReplaceDlg> m_replaceDialog;
    std::vector<std::string> m_searchHistory;
    std::vector<std::string> m_replaceHistory;
    ScintillaWindow* m_editor = nullptr;
    ScintillaWindow* m_output = nullptr;
    QMenuBar* m_menuBar = nullptr;
    std::map<int, QAction*> m_actions;
    std::string m_buildOutput;
    // Breakpoint conditions that could not be evaluated in this run: each is
    // reported once and stays atop the output until the run ends.
    std::set<int32_t> m_conditionErrorLines;
    std::string m_conditionErrors;
};

} // namespace scriptel
