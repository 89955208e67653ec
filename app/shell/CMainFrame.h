// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/CommandState.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class CFloatingLegend;
class CQuarrixDoc;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QTimer;
class QToolBar;

// The program's single top-level window: the menu bar, the standard,
// digitizing, modify and view-settings tool bars, the dialog bars "View
// Slice", "Colour Tables" and "Information", and the status bar. Every
// command is an action whose update rule runs in idle time; a command whose
// work is not available in this build stays disabled.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // What start-up shows; tests switch the pauses and the network off.
    struct StartUpOptions {
        bool splash = true;
        bool updateCheck = true;
        int pauseMs = 1000; // each of the two waits after the splash is shown
    };

    explicit CMainFrame(CQuarrixDoc* document = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The splash screen with the version line, then the silent update check
    // whose result, when there is one, replaces the splash text.
    void ShowStartUpScreen(const StartUpOptions& options);

    // The bar layout lives in the settings store, section "Settings".
    void SaveBarState();
    bool LoadBarState();

    // Runs the update rules of every command now (also done in idle time).
    void UpdateCommandUI();
    void UpdateCommandUI(const CommandState& state);
    // Idle updates of the coordinate pane and the information bar.
    void OnIdleUpdatePanes();

    // Section list of the "View Slice" bar.
    void ResetSectionList();
    void AddSectionToList(const QString& name);
    void SelectSectionInList(int index);
    // Refills the list from the defined sections and selects the first entry
    // that begins with the view section's name; with an unchanged count and
    // force other than 1 it leaves the list alone and returns 0, else 1.
    int RefreshSectionList(int force);
    // The defined sections in section order and the view section's name;
    // unset while there are no sections.
    std::function<QStringList()> m_sectionNames;
    std::function<QString()> m_viewSectionName;

    // Plane choice of the "View Slice" bar (0 XY, 1 XZ, 2 YZ; no choice
    // selects XY): the slice number's range becomes the visible extents'
    // index range on that axis plus one, and the number is kept inside it.
    void OnPlaneChosen(int plane);
    // The visible extents' 0-based index range on the axis of a plane
    // (benches, rows, columns); false without a block model.
    std::function<bool(int plane, int& low, int& high)> m_sliceIndexRange;
    QComboBox* planeCombo() const { return m_planeCombo; }
    QSpinBox* sliceNumber() const { return m_sliceNumber; }
    // Colour-table list of the "Colour Tables" bar; returns 1.
    int FillColourTableList();
    void OnColourTableChanged(int index);
    // The scene's part of the bars, set by the 3-D view: the "Plane" button
    // with the chosen plane and the texts of the plane and the number, a
    // section chosen by name, and a new current colour table.
    std::function<void(int plane, const QString& planeText, const QString& numberText)> m_planeSection;
    std::function<void(const QString& name)> m_sectionChosen;
    std::function<void()> m_colourTableApplied;

    // The recent-file entries of the File menu.
    void SetRecentFiles(const QStringList& files);

    // Text of the coordinate pane for a cursor position (2D models omit Z).
    static QString CoordinatePaneText(double x, double y, double z, bool twoD, const std::string& table);
    // The 3-D view's cursor position in world coordinates; false without a view.
    std::function<bool(double& x, double& y, double& z)> m_cursorPosition;
    // The text of the element that a double-click in the view found, once
    // after each find; false while there is nothing new.
    std::function<bool(QString& text)> m_queriedElement;

    // Shows a pick or snap prompt in the information bar at once.
    void ShowPrompt(const QString& prompt);
    // Shows the prompt of a pick that starts in the status bar, until the
    // view is idle again (the pick ended or was given up).
    void ShowPickStatus(const QString& prompt);

    // Full-screen mode on or off (command 32973).
    void OnViewFullScreen();
    bool IsFullScreenMode() const { return m_bFullScreen; }

    // The floating legend toggle (the view's command while no 3-D view exists).
    void OnFloatingLegend();
    CFloatingLegend* floatingLegend() const { return m_pLegend; }

    QAction* action(int id) const { return m_actions.value(id, nullptr); }
    QHash<int, QAction*> actions() const { return m_actions; }
    // Sets the handler that runs a command; the command is available from then on.
    void SetCommandHandler(int id, std::function<void()> handler);
    bool HasCommandHandler(int id) const { return m_handlers.contains(id); }
    // A command is enabled when it has a handler and its rule holds; the
    // same for the commands that no menu or bar of this window offers.
    bool IsCommandEnabled(int id, const CommandState& state) const;
    // Runs a command's handler as its menu item or button would. How the
    // last run ended leaves the status bar first: a command refused or
    // cancelled never shows an earlier run's result as its own.
    void RunCommand(int id);
    // Gives a command a check mark that its update rule sets from the
    // function; commands of one radio group (non-zero) show radio marks.
    void SetCommandMark(int id, std::function<bool(const CommandState&)> marked, int radioGroup = 0);

    // "New": with a project loaded, asks first; then the project set-up,
    // after which the "View Slice" bar counts as set up.
    void OnNewProject();
    // "Clear Block Model": after the question, every stored block goes; the
    // grid stays set up.
    void OnClearBlockModel();

    CQuarrixDoc* document() const { return m_pDocument; }

    QToolBar* standardBar() const { return m_wndToolBar; }
    QToolBar* digitizeBar() const { return m_wndDigitBar; }
    QToolBar* modifyBar() const { return m_wndModifyBar; }
    QToolBar* viewSettingsBar() const { return m_wndViewBar; }
    QToolBar* sliceBar() const { return m_wndSliceBar; }
    QToolBar* colourBar() const { return m_wndColourBar; }
    QToolBar* infoBar() const { return m_wndInfoBar; }
    QComboBox* sectionCombo() const { return m_sectionCombo; }
    QComboBox* colourTableCombo() const { return m_colourCombo; }
    QPlainTextEdit* infoEdit() const { return m_infoEdit; }
    QLabel* coordinatePane() const { return m_coordPane; }
    // The first pane of the status bar: "Ready" under the command hints.
    QLabel* messagePane() const { return m_messagePane; }
    // What the centre of the window shows until the 3-D view takes it.
    QLabel* placeholder() const;

    // The program version read at creation: "%i.%i" and the release.
    QString versionText() const { return m_strVersion; }
    int release() const { return m_nRelease; }

    // Called when a file is dropped or named on the command line.
    std::function<void(const QString&)> m_openFile;

signals:
    void frameClosing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnCreate();
    void CreateActions();
    void CreateMenus();
    QToolBar* CreateToolBar(const struct ToolBarDef& def, Qt::ToolBarAreas areas);
    void CreateDialogBars();
    void CreateStatusBar();
    void ToggleBar(QToolBar* bar, std::int32_t& shownFlag);
    void UpdateTitle();
    void UpdatePlaceholder(const CommandState& state);

    CQuarrixDoc* m_pDocument = nullptr;
    QHash<int, QAction*> m_actions;
    QHash<int, std::function<void()>> m_handlers;
    QHash<int, std::function<bool(const CommandState&)>> m_marks;
    QHash<int, class QActionGroup*> m_radioGroups;
    QMenu* m_recentMenu = nullptr;

    QToolBar* m_wndToolBar = nullptr;
    QToolBar* m_wndDigitBar = nullptr;
    QToolBar* m_wndModifyBar = nullptr;
    QToolBar* m_wndViewBar = nullptr;
    QToolBar* m_wndSliceBar = nullptr;
    QToolBar* m_wndColourBar = nullptr;
    QToolBar* m_wndInfoBar = nullptr;
    QLineEdit* m_snapEdit = nullptr;
    QComboBox* m_sectionCombo = nullptr;
    QComboBox* m_planeCombo = nullptr;
    QSpinBox* m_sliceNumber = nullptr;
    QComboBox* m_colourCombo = nullptr;
    QPlainTextEdit* m_infoEdit = nullptr;
    QPointer<QLabel> m_placeholder;
    QLabel* m_messagePane = nullptr;
    bool m_pickStatusShown = false;
    // The message pane shows how a run ended, until the next command.
    bool m_runEndShown = false;
    QLabel* m_coordPane = nullptr;
    QLabel* m_capPane = nullptr;
    QLabel* m_numPane = nullptr;
    QLabel* m_scrlPane = nullptr;
    QTimer* m_idleTimer = nullptr;

    // Shown flags of the bars.
    std::int32_t m_bViewSettingsShown = 0;
    std::int32_t m_bDigitizeShown = 0;
    std::int32_t m_bModifyShown = 0;
    std::int32_t m_bSliceShown = 0;
    std::int32_t m_bColourTableShown = 0;
    std::int32_t m_bInfoShown = 0;
    std::int32_t m_bSliceBarInitialised = 0;

    // Full screen.
    bool m_bFullScreen = false;
    bool m_bWasMaximized = false;
    QByteArray m_savedGeometry;
    QHash<QToolBar*, bool> m_barsBeforeFullScreen;
    bool m_statusBarBeforeFullScreen = true;

    CFloatingLegend* m_pLegend = nullptr;

    QString m_strVersion;
    int m_nRelease = 0;
};
