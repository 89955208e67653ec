// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CMainFrame.h"

#include "shell/FigureCommands.h"
#include "shell/loaders/QtLoaderUi.h"

#include "objects/BlockLimitFile.h"
#include "objects/FigurePrompts.h"
#include "shell/ConeCommands.h"
#include "objects/BlockLimitPrompts.h"

#include <memory>

#include "shell/AppSettings.h"
#include "project/CColorTable.h"
#include "shell/CFloatingLegend.h"
#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CSplashScreenEx.h"
#include "shell/CUpdateCheck.h"
#include "shell/CommandIds.h"
#include "shell/MainMenu.h"
#include "shell/ProgramIcons.h"
#include "shell/ProgramVersion.h"

#include "exchange/DxfImportCommand.h"
#include "exchange/whittle/WhittleCommands.h"
#include "exchange/whittle/WhittlePrompts.h"
#include "model/BlockModel.h"
#include "view/ViewSettings.h"

#include "platform/SettingsStore.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

using namespace CommandIds;

namespace {

// Builds and runs the main window: actions, menus, tool bars, status bar and start-up picture.
// Menus, buttons and shortcuts share one QAction per command id; triggering it goes through
// RunCommand to the handler in m_handlers, and UpdateCommandUI sets enabled states and check marks
// from a CommandState. A timer repeats that pass and OnIdleUpdatePanes, so state kept elsewhere
// reaches the screen without a notice. CreateActions must run before the menus and bars are made,
// as these look their actions up. Links to the view are function members such as m_cursorPosition,
// each tested before it is called.
const char* const kBarStateEntry = "BarState";

// The start-up picture: a rounded card on magenta, which the splash screen
// cuts away as its transparent colour.
QImage splashPicture()
{
    QImage image(375, 270, QImage::Format_RGB32);
    // The corners outside the rounded card keep this colour. ShowStartUpScreen passes the same
    // 255, 0, 255 to SetBitmap, so the two must change together.
    image.fill(qRgb(255, 0, 255));
    QPainter p(&image);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, 375, 270), 18, 18);
    QLinearGradient fill(0, 0, 0, 270);
    fill.setColorAt(0.0, QColor(46, 74, 98));
    fill.setColorAt(0.75, QColor(120, 146, 160));
    fill.setColorAt(1.0, QColor(222, 226, 220));
    p.fillPath(card, fill);
    // Benches of an open pit, as contour lines.
    p.setPen(QPen(QColor(210, 170, 90), 2));
    // The radii shrink from 90 by 48 at i = 0 to 26 by 12 at i = 4, so the five ellipses nest
    // around one centre.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(250, 120), 90.0 - i * 16, 48.0 - i * 9);
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 60, 320, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quarrix"));
    QFont sub = title;
    sub.setPixelSize(14);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(26, 118, 320, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Mine geology and resource estimation"));
    // The painter lets go of the image before the image is handed back.
    p.end();
    return image;
}

// The slice number box: a number typed outside the range becomes the
// nearer bound when the box is left.
class SliceNumberBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    // Called by the spin box when the text it holds is not acceptable. With a range of 1 to 25, an
    // input of 0 becomes 1 and 40 becomes 25; text that is no whole number is left unchanged.
    void fixup(QString& input) const override
    {
        bool ok = false;
        const int typed = input.trimmed().toInt(&ok);
        if (ok)
            input = QString::number(std::clamp(typed, minimum(), maximum()));
    }
};

// The menus highlight a disabled item as an enabled one, so that its
// prompt shows in the status bar while the user reads the menu.
class MenuStyle : public QProxyStyle {
public:
    // Answers this one hint itself and passes the others to the base style, so the rest of the
    // menus' look stays that of the platform.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Waits in a local event loop, so timers and painting go on during the wait. A time of zero or
// less returns at once.
void pause(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Clicks and keys are held back rather than lost: Qt delivers them once a loop without this
    // flag runs, so no command starts during the pause.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// m_pDocument is set in the initialiser list because OnCreate tests it to decide which commands
// and signals to connect. It may be null; the frame then works with its own commands only.
CMainFrame::CMainFrame(CQuarrixDoc* document, QWidget* parent) : QMainWindow(parent), m_pDocument(document)
{
    OnCreate();
}

CMainFrame::~CMainFrame()
{
    // The legend is also a child widget of the frame. Deleting it here takes it out of the child
    // list, so the base class does not delete it again; a null pointer is fine when it was never
    // opened.
    delete m_pLegend;
}

// Builds the window in a fixed order: actions, then the menus and bars that look them up, then
// docking, then the stored layout, and last the document's signals and the timer. The first
// UpdateCommandUI reads controls from all of these steps, so it has to come at the end.
void CMainFrame::OnCreate()
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(ProgramIcons::programIcon());
    // Without this neither dragEnterEvent nor dropEvent would be called.
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    // The 3-D view takes this place once it exists; until then the place
    // says what the project's state is.
    m_placeholder = new QLabel(this);
    m_placeholder->setObjectName(QStringLiteral("viewPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    // A label paints no background of its own by default, so the Window colour below would not
    // show without this.
    m_placeholder->setAutoFillBackground(true);
    QPalette pal = m_placeholder->palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 250));
    pal.setColor(QPalette::WindowText, QColor(150, 150, 150));
    m_placeholder->setPalette(pal);
    setCentralWidget(m_placeholder);

    CreateActions();
    CreateMenus();

    m_wndToolBar = CreateToolBar(MainMenu::standardBar(), Qt::AllToolBarAreas);
    m_wndDigitBar = CreateToolBar(MainMenu::digitizeBar(), Qt::AllToolBarAreas);
    m_wndModifyBar = CreateToolBar(MainMenu::modifyBar(), Qt::AllToolBarAreas);
    m_wndViewBar = CreateToolBar(MainMenu::viewSettingsBar(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_wndToolBar->setWindowTitle(QString()); // the standard bar has no title of its own
    m_wndToolBar->setToolTip(QString());
    CreateDialogBars();
    CreateStatusBar();

    // Default docking: the tool bars along the top, the information bar at
    // the bottom; digitizing and modify bars hidden until asked for.
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    addToolBar(Qt::TopToolBarArea, m_wndViewBar);
    addToolBar(Qt::TopToolBarArea, m_wndDigitBar);
    addToolBar(Qt::TopToolBarArea, m_wndModifyBar);
    // Starts a second row, which holds the slice and colour bars.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_wndSliceBar);
    addToolBar(Qt::TopToolBarArea, m_wndColourBar);
    addToolBar(Qt::BottomToolBarArea, m_wndInfoBar);
    m_wndDigitBar->hide();
    m_wndModifyBar->hide();

    // restoreState matches bars by object name, so it can only place bars that already exist and
    // are docked. With nothing stored, the default docking above stays.
    LoadBarState();
    // The frame itself is not shown yet, so isVisible would be false for every bar. isVisibleTo
    // tells whether the bar will show once the frame does.
    m_bViewSettingsShown = m_wndViewBar->isVisibleTo(this) ? 1 : 0;
    m_bDigitizeShown = m_wndDigitBar->isVisibleTo(this) ? 1 : 0;
    m_bModifyShown = m_wndModifyBar->isVisibleTo(this) ? 1 : 0;
    m_bSliceShown = m_wndSliceBar->isVisibleTo(this) ? 1 : 0;
    m_bColourTableShown = m_wndColourBar->isVisibleTo(this) ? 1 : 0;
    m_bInfoShown = m_wndInfoBar->isVisibleTo(this) ? 1 : 0;
    // Makes the UpdateCommandUI call at the end of this method choose the first plane and slice.
    m_bSliceBarInitialised = 0;

    const ProgramVersion version = ProgramVersion::current();
    m_strVersion = version.text();
    m_nRelease = version.release;

    FillColourTableList();
    if (m_pDocument) {
        connect(m_pDocument, &CQuarrixDoc::titleChanged, this, [this] { UpdateTitle(); });
        // Work in the document can change both what commands are allowed and the colour tables, so
        // both are refreshed at once instead of at the next timer pass.
        connect(m_pDocument, &CQuarrixDoc::viewsUpdated, this, [this] { UpdateCommandUI(); FillColourTableList(); });
        connect(m_pDocument, &CQuarrixDoc::colourDisplaysChanged, this, [this] {
            FillColourTableList();
            if (m_pLegend)
                m_pLegend->UpdateLegend();
        });
        // How a run ended shows in the status bar; a project set up or
        // opened leaves nothing of the one before in the panes.
        connect(m_pDocument, &CQuarrixDoc::statusMessage, this, [this](const QString& text) {
            // With the pick flag cleared, the next idle pass does not overwrite this text with
            // "Ready". m_runEndShown leaves that to RunCommand, so the result stays readable until
            // the next command.
            m_pickStatusShown = false;
            m_runEndShown = true;
            m_messagePane->setText(text);
        });
        connect(m_pDocument, &CQuarrixDoc::projectReplaced, this, [this] {
            m_pickStatusShown = false;
            m_runEndShown = false;
            m_messagePane->setText(QStringLiteral("Ready"));
            // OnIdleUpdatePanes keeps the old text when no element is queried, so the former
            // project's information has to be cleared here.
            m_infoEdit->clear();
        });
        m_pDocument->m_pMessageParent = this;
    }
    UpdateTitle();

    m_idleTimer = new QTimer(this);
    // Four passes a second, so a change of state elsewhere shows within about a quarter of a
    // second. Both calls must stay cheap for that reason.
    m_idleTimer->setInterval(250);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        UpdateCommandUI();
        OnIdleUpdatePanes();
    });
    m_idleTimer->start();
    // One pass right away, so that the window does not first appear with every command disabled
    // until the timer fires.
    UpdateCommandUI();
    OnIdleUpdatePanes();
    resize(1024, 768);
}

// Makes one QAction per command id, gives it tips, picture and key, and then registers the
// handlers. Menus and tool bars later take these same objects from m_actions, so enabling or
// checking a command once changes it everywhere.
void CMainFrame::CreateActions()
{
    auto make = [this](int id, const QString& text) {
        auto* act = new QAction(text, this);
        act->setData(id);
        act->setObjectName(QStringLiteral("ID_%1").arg(id));
        // A command stays disabled until UpdateCommandUI finds both a handler and a rule that
        // allows it.
        act->setEnabled(false);
        // The id is captured rather than the handler, so SetCommandHandler can supply or replace
        // the handler after the action is made.
        connect(act, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_actions.insert(id, act);
        return act;
    };

    // Every command of the menu, then those only a tool bar offers.
    std::function<void(const std::vector<MenuEntry>&)> addAll = [&](const std::vector<MenuEntry>& list) {
        for (const MenuEntry& e : list) {
            if (e.kind == MenuEntry::Command)
                make(e.id, QString::fromUtf8(e.text));
            else if (e.kind == MenuEntry::Popup)
                addAll(e.children);
        }
    };
    addAll(MainMenu::entries());
    for (const ToolBarDef* bar : {&MainMenu::standardBar(), &MainMenu::digitizeBar(), &MainMenu::modifyBar(),
                                  &MainMenu::viewSettingsBar()}) {
        for (int id : bar->buttons) {
            // An id of 0 stands for a separator, and ids the menu already has keep their menu
            // action instead of getting a second one.
            if (id == 0 || m_actions.contains(id))
                continue;
            const QString tip = QString::fromUtf8(MainMenu::toolTip(id) ? MainMenu::toolTip(id) : "");
            // A tip may hold two parts split by a line break: "Save the project\nSave" gives
            // "Save" here. Without a break the whole tip is used.
            make(id, tip.section(QLatin1Char('\n'), -1));
        }
    }
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        const int id = it.key();
        QAction* act = it.value();
        if (const char* tip = MainMenu::toolTip(id)) {
            const QString text = QString::fromUtf8(tip);
            // The part before the line break goes to the status bar, the part after it to the
            // bubble; a tip without a break serves for both.
            act->setStatusTip(text.section(QLatin1Char('\n'), 0, 0));
            act->setToolTip(text.section(QLatin1Char('\n'), -1));
        } else {
            // A menu item's prompt shows in the message pane while the item
            // is highlighted, as a button's does under the mouse.
            if (const char* prompt = MainMenu::menuPrompt(id))
                act->setStatusTip(QString::fromUtf8(prompt).section(QLatin1Char('\n'), 0, 0));
            // Drops the key shown after the tab, so "&Save\tCtrl+S" gives "&Save" and, with the
            // mnemonic mark removed, the tool tip "Save".
            QString plain = act->text().section(QLatin1Char('\t'), 0, 0);
            plain.remove(QLatin1Char('&'));
            plain.replace(QStringLiteral("&&"), QStringLiteral("&"));
            act->setToolTip(plain);
        }
    }

    // The pictures of the tool-bar commands; the menu shows them beside the
    // same commands.
    for (const ToolBarDef* bar :
         {&MainMenu::standardBar(), &MainMenu::digitizeBar(), &MainMenu::modifyBar(), &MainMenu::viewSettingsBar()})
        for (int id : bar->buttons)
            if (id && id != ID_SNAP_EDIT_PLACE)
                m_actions[id]->setIcon(ProgramIcons::commandIcon(id));

    // Every key a menu shows runs its command.
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        // The key comes from the menu text itself, so changing the text in the menu table changes
        // the shortcut with it. Commands without a shown key get none.
        const std::string key = MainMenu::shownKey(MainMenu::menuText(it.key()));
        if (!key.empty())
            it.value()->setShortcut(QKeySequence(QString::fromLatin1(key.c_str())));
    }
    for (QAction* act : m_actions)
        act->setShortcutVisibleInContextMenu(false);

    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_QUARRA_BAR, ID_VIEW_SLICE_BAR, ID_VIEW_INFO_BAR,
                   ID_VIEW_MODIFY_BAR, ID_VIEW_DIGITIZE_BAR, ID_VIEW_COLOUR_BAR, ID_FULL_SCREEN})
        m_actions[id]->setCheckable(true);

    // The frame's own commands.
    SetCommandHandler(ID_APP_EXIT, [this] { close(); });
    SetCommandHandler(ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); });
    SetCommandHandler(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    // The member is passed by reference, so ToggleBar updates the same flag that UpdateCommandUI
    // writes on each pass.
    SetCommandHandler(ID_VIEW_QUARRA_BAR, [this] { ToggleBar(m_wndViewBar, m_bViewSettingsShown); });
    SetCommandHandler(ID_VIEW_SLICE_BAR, [this] { ToggleBar(m_wndSliceBar, m_bSliceShown); });
    SetCommandHandler(ID_VIEW_INFO_BAR, [this] { ToggleBar(m_wndInfoBar, m_bInfoShown); });
    SetCommandHandler(ID_VIEW_MODIFY_BAR, [this] { ToggleBar(m_wndModifyBar, m_bModifyShown); });
    SetCommandHandler(ID_VIEW_DIGITIZE_BAR, [this] { ToggleBar(m_wndDigitBar, m_bDigitizeShown); });
    SetCommandHandler(ID_VIEW_COLOUR_BAR, [this] { ToggleBar(m_wndColourBar, m_bColourTableShown); });
    SetCommandHandler(ID_FULL_SCREEN, [this] { OnViewFullScreen(); });
    SetCommandHandler(ID_FLOATING_LEGEND, [this] { OnFloatingLegend(); });
    // The mark is read on each pass, so closing the legend by its own button, which sets m_bShown
    // to 0, unchecks the command too.
    SetCommandMark(ID_FLOATING_LEGEND, [this](const CommandState&) { return m_pLegend && m_pLegend->m_bShown == 1; });
    SetCommandHandler(ID_CHECK_FOR_UPDATE, [] { CUpdateCheck().Check(true, true); });
    // Without a document these ids get no handler here, and IsCommandEnabled then keeps them
    // disabled. The handlers can therefore use m_pDocument without testing it.
    if (m_pDocument) {
        SetCommandHandler(ID_FILE_NEW, [this] { OnNewProject(); });
        SetCommandHandler(ID_FILE_SAVE, [this] { m_pDocument->OnFileSave(); });
        SetCommandHandler(ID_FILE_SAVE_AS, [this] { m_pDocument->OnFileSaveAs(); });
        SetCommandHandler(ID_OPEN_PROJECT_LOG, [this] { m_pDocument->OnOpenProjectLog(); });
        SetCommandHandler(ID_OPEN_DEBUG_LOG, [this] { m_pDocument->OnOpenDebugLog(); });
        SetCommandHandler(ID_LOAD_DXF, [] { OnLoadDxfObjects(); });
        SetCommandHandler(ID_LOAD_COMPOSITES, [this] { m_pDocument->OnLoadComposites(); });
        SetCommandHandler(ID_LOAD_BLOCKS, [this] { m_pDocument->OnLoadBlocks(); });
        SetCommandHandler(ID_LOAD_SURFACES, [this] { m_pDocument->OnLoadSurfaces(); });
        SetCommandHandler(ID_LOAD_ENVELOPES, [this] { m_pDocument->OnLoadEnvelopes(); });
        SetCommandHandler(ID_EXPORT_ENVELOPES, [this] { m_pDocument->OnExportEnvelopes(); });
        SetCommandHandler(ID_LOAD_FIGURES, [this] { m_pDocument->OnLoadFigures(); });
        SetCommandHandler(ID_EXPORT_FIGURES, [this] { m_pDocument->OnExportFigures(); });
        SetCommandHandler(ID_EXPORT_SURFACES, [this] { m_pDocument->OnExportSurfaces(); });
        SetCommandHandler(ID_LOAD_CONES, [this] { m_pDocument->OnLoadCones(); });
        SetCommandHandler(ID_EXPORT_CONES, [this] { m_pDocument->OnExportCones(); });
        SetCommandHandler(ID_SETUP_BLOCK_MODEL, [this] { m_pDocument->OnSetupBlockModel(); });
        SetCommandHandler(ID_PROJECT_STATUS, [this] { m_pDocument->OnProjectStatus(); });
        SetCommandHandler(ID_CALCULATION_SETTINGS, [this] { m_pDocument->OnCalculationSettings(); });
        // The loaders' pages and messages belong to this window.
        static std::unique_ptr<QtLoaderUi> loaderUi;
        loaderUi = std::make_unique<QtLoaderUi>(this);
        // Install takes a plain pointer; the static owner above keeps the object alive after this
        // method returns.
        LoaderUi::Install(loaderUi.get());
        SetCommandHandler(ID_VIEW_EXTERNAL_ENVELOPE, [this] { m_pDocument->OnViewExternalEnvelope(); });
        SetCommandHandler(ID_EXPORT_EXTERNAL_ENVELOPE, [this] { m_pDocument->OnViewExternalEnvelope(); });
        SetCommandHandler(ID_IMPORT_EXTERNAL_ENVELOPE, [this] { m_pDocument->OnImportExternalEnvelope(); });
        SetCommandHandler(ID_ESTIMATION_SETTINGS, [this] { m_pDocument->OnEstimationSettings(); });
        SetCommandHandler(ID_ESTIMATE_BLOCKS, [this] { m_pDocument->OnEstimateBlocks(); });
        SetCommandHandler(ID_CLASSIFY_BLOCKS, [this] { m_pDocument->OnClassifyBlocks(); });
        SetCommandHandler(ID_CLASSIFICATION_SETUP, [this] { m_pDocument->OnClassificationSettings(); });
        SetCommandHandler(ID_SEARCH_ELLIPSOIDS, [this] { m_pDocument->OnSearchEllipsoids(); });
        SetCommandHandler(ID_DEFINE_LOADED_ASSAYS, [this] { m_pDocument->OnDefineLoadedAssays(); });
        SetCommandHandler(ID_DEFINE_CALCULATED, [this] { m_pDocument->OnDefineCalculatedVariables(); });
        SetCommandHandler(ID_KRIGE_SETTINGS, [this] { m_pDocument->OnKrigeSettings(); });
        SetCommandHandler(ID_KRIGE, [this] { m_pDocument->OnKrige(); });
        SetCommandHandler(ID_SCRIPT_ESTIMATION_SETTINGS, [this] { m_pDocument->OnEstimationByScriptSettings(); });
        SetCommandHandler(ID_ESTIMATE_BY_SCRIPT, [this] { m_pDocument->OnEstimateByScript(); });
        SetCommandHandler(ID_SCRIPT_CLASSIFICATION_SETTINGS,
                          [this] { m_pDocument->OnClassificationByScriptSettings(); });
        SetCommandHandler(ID_CLASSIFY_BY_SCRIPT, [this] { m_pDocument->OnClassifyByScript(); });
        SetCommandHandler(ID_VISIBLE_EXTENTS, [this] { m_pDocument->OnModelVisibleExtents(); });
        BlockLimitPrompts::SetParent(this);
        // The document is marked as changed only when the export reports success, so a cancelled
        // one does not lead to a save question.
        SetCommandHandler(ID_EXPORT_BLOCK_LIMITS, [this] {
            if (OnExportBlockLimits())
                m_pDocument->SetModifiedFlag(true);
        });
        SetCommandHandler(ID_CLEAR_BLOCK_MODEL, [this] { OnClearBlockModel(); });
        FigurePrompts::SetParent(this);
        SetCommandHandler(ID_RECALCULATE_ALL_FIGURES, [this] { OnRecalculateAllFigures(*m_pDocument); });
        SetCommandHandler(ID_FIGURE_REPORT, [this] { OnFigureReport(*m_pDocument); });
        SetCommandHandler(ID_FIGURE_BLENDING, [this] { OnFigureBlending(*this); });
        WhittlePrompts::SetParent(this);
        SetCommandHandler(ID_WHITTLE_SETTINGS, [this] { OnWhittleExportSettings(*m_pDocument); });
        SetCommandHandler(ID_EXPORT_WHITTLE, [this] { OnExportToWhittle(*m_pDocument); });
        SetCommandHandler(ID_WHITTLE_3D_SURFACE, [this] { OnImportWhittle3DSurface(*m_pDocument); });
        SetCommandHandler(ID_WHITTLE_4X_SURFACE, [this] { OnImportWhittle4XSurface(*m_pDocument); });
        SetCommandHandler(ID_WHITTLE_4X_BLOCKS, [this] { OnImportWhittle4XBlockData(*m_pDocument); });
        SetCommandHandler(ID_EXPORT_BLOCKS, [this] { m_pDocument->OnExportBlocks(); });
        SetCommandHandler(ID_EXPORT_COMPOSITES, [this] { m_pDocument->OnExportComposites(); });
        SetCommandHandler(ID_VIEW_BLOCKS, [this] { m_pDocument->OnViewBlocks(); });
        SetCommandHandler(ID_VIEW_COMPOSITES, [this] { m_pDocument->OnViewComposites(); });
        SetCommandHandler(ID_REPORT_SETTINGS, [this] { m_pDocument->OnReportSettings(); });
        SetCommandHandler(ID_RESOURCE_REPORT, [this] { m_pDocument->OnResourceReport(); });
        SetCommandHandler(ID_COMPOSITES_HANDLING, [this] { m_pDocument->OnCompositeHandling(); });
        InstallConeCommands(*this);
        SetCommandHandler(ID_DISPLAY_PROPERTIES, [this] { m_pDocument->OnDisplaySettings(); });
        SetCommandHandler(ID_SEAM_DIALOG, [this] { m_pDocument->OnSeamDialog(); });
        SetCommandHandler(ID_FIGURE_SETTINGS, [this] { m_pDocument->OnFigureSettings(); });
        SetCommandHandler(ID_OBJECT_PROPERTIES, [this] { m_pDocument->OnObjectSettings(); });
        SetCommandHandler(ID_DISPLAY_GRID, [this] { m_pDocument->OnDisplayGrid(); });
        // The command's own id serves as the radio group, which gives a group of one. The mark
        // follows the setting, not the click.
        SetCommandMark(
            ID_DISPLAY_GRID, [](const CommandState&) { return theProjectSettings().m_bGridShown == 1; },
            ID_DISPLAY_GRID);
        SetCommandHandler(ID_CLEAR_CLASSIFICATIONS, [this] { m_pDocument->OnClearClassifications(); });
        SetCommandHandler(ID_SELECT_ENVELOPE, [this] { m_pDocument->OnSelectEnvelope(); });
        // The tool-bar twin of "&Project Status...".
        SetCommandHandler(ID_PROJECT_STATUS_BAR, [this] { m_pDocument->OnProjectStatus(); });
        // Tool-bar commands with an enabling rule and nothing to do.
        for (int id : {ID_VISIBLE_ENVELOPES, ID_SELECT_SEAM, ID_VISIBLE_SEAMS, ID_CHANGE_SETTINGS})
            SetCommandHandler(id, [] {});
    }
}

// Where every triggered action ends up. An id without a handler, or with an empty one, does
// nothing.
void CMainFrame::RunCommand(int id)
{
    const auto it = m_handlers.constFind(id);
    if (it == m_handlers.constEnd() || !*it)
        return;
    // The last run's message is cleared before the handler starts, not after, so that a message
    // the handler itself causes stays on show.
    if (m_runEndShown) {
        m_runEndShown = false;
        m_messagePane->setText(QStringLiteral("Ready"));
    }
    (*it)();
}

// The rule alone is not enough: a command whose rule allows it but which has no handler stays
// disabled instead of doing nothing when clicked.
bool CMainFrame::IsCommandEnabled(int id, const CommandState& state) const
{
    return m_handlers.contains(id) && CommandRules::IsEnabled(id, state);
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler)
{
    // A second handler for the same id replaces the first. The action's enabled state follows at
    // the next UpdateCommandUI.
    m_handlers.insert(id, std::move(handler));
}

// Registers a test that UpdateCommandUI runs on each pass to set the command's check mark.
// Commands that share a non-zero radioGroup exclude each other; 0 leaves the command independent.
void CMainFrame::SetCommandMark(int id, std::function<bool(const CommandState&)> marked, int radioGroup)
{
    QAction* act = m_actions.value(id, nullptr);
    if (!act)
        return; // a command without menu item or button shows no mark
    act->setCheckable(true);
    if (radioGroup != 0) {
        // A reference into the map, so the group made below is stored there and found by the next
        // command that names it.
        QActionGroup*& group = m_radioGroups[radioGroup];
        if (!group) {
            group = new QActionGroup(this);
            // Optional, so the checked member can be switched off again and leave none checked.
            // Plain exclusion would keep a group of one checked for good when clicked.
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        group->addAction(act);
    }
    // Reached only when the action exists, which is why UpdateCommandUI can look it up without a
    // test.
    m_marks.insert(id, std::move(marked));
}

// Asks twice at most before anything is given up: first whether to replace a loaded project, then,
// through SaveModified, whether to save it. Cancelling either question returns before NewProject
// is called.
void CMainFrame::OnNewProject()
{
    if (!m_pDocument)
        return;
    if (theProjectSettings().m_bProjectInitialised == 1
        && QMessageBox::question(this, QStringLiteral("Quarrix"),
                                 QStringLiteral("A Project Is Already Loaded.\nPress OK to Start a New One."),
                                 QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    // A changed project is offered for saving first; Cancel keeps it.
    if (!m_pDocument->SaveModified())
        return;
    // The set-up builds the scene on the view's window once a project exists.
    m_pDocument->NewProject();
    // NewProject returns no result, so the settings tell whether a project now exists. With the
    // flag at 1, UpdateCommandUI leaves the chosen plane and slice number alone.
    if (theProjectSettings().m_bProjectInitialised == 1)
        m_bSliceBarInitialised = 1;
}

// Removes the blocks after a confirmation and resets the settings that describe them. It uses
// m_pDocument untested, which holds because its command is registered only when there is a
// document.
void CMainFrame::OnClearBlockModel()
{
    if (QMessageBox::question(this, QStringLiteral("Quarrix"), QStringLiteral("Clear existing Block Model?"),
                              QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // Has to come before ClearBlocks, while the blocks are still there.
    GetRedrawRequests().FlushBlockBins();
    theProjectSettings().m_bBlocksEstimated = 0;
    theBlockModel().ClearBlocks();
    theViewSettings().blocksVisible = 1;
    // The blocks are gone from the project: closing asks to save that.
    m_pDocument->SetModifiedFlag(true);
    // Runs the slot connected in OnCreate, so commands that need blocks are updated at once.
    emit m_pDocument->viewsUpdated();
}

void CMainFrame::CreateMenus()
{
    // The frame owns the menus' style; the menus go with it.
    auto* menuStyle = new MenuStyle;
    // QWidget::setStyle does not take ownership, so without a parent nothing would delete the
    // style.
    menuStyle->setParent(this);
    // Captured by reference so that it can call itself for popups. It is used only inside this
    // method, so the reference stays valid.
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill = [&](QMenu* menu,
                                                                         const std::vector<MenuEntry>& list) {
        for (const MenuEntry& e : list) {
            switch (e.kind) {
            case MenuEntry::Command:
                // The same action a tool bar may show, which keeps its text, state and key in one
                // place. CreateActions walked this same table, so the lookup finds every command.
                menu->addAction(m_actions.value(e.id));
                break;
            case MenuEntry::Separator:
                menu->addSeparator();
                break;
            case MenuEntry::Popup: {
                QMenu* sub = menu->addMenu(QString::fromUtf8(e.text));
                fill(sub, e.children);
                break;
            }
            case MenuEntry::RecentFiles:
                // Remembered so that SetRecentFiles knows which menu to change.
                m_recentMenu = menu;
                {
                    auto* placeholder = menu->addAction(QString::fromUtf8(e.text));
                    // SetRecentFiles finds the placeholder by this name and puts the files right
                    // after it, so the name must be the same in both places.
                    placeholder->setObjectName(QStringLiteral("RecentFilePlaceholder"));
                    placeholder->setEnabled(false);
                }
                break;
            }
        }
    };
    for (const MenuEntry& top : MainMenu::entries()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(top.text));
        fill(menu, top.children);
        // Disabled items too show their prompts while highlighted.
        menu->setStyle(menuStyle);
        // A style set on a widget does not pass to its children, so each submenu needs it as well.
        for (QMenu* sub : menu->findChildren<QMenu*>())
            sub->setStyle(menuStyle);
        // Refreshes the states as the menu opens, so they are not as old as the last timer pass.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    }
}

// Makes one bar from its table; the caller docks it. An id of 0 becomes a separator and
// ID_SNAP_EDIT_PLACE becomes an edit box instead of a button.
QToolBar* CMainFrame::CreateToolBar(const ToolBarDef& def, Qt::ToolBarAreas areas)
{
    auto* bar = new QToolBar(QString::fromUtf8(def.title), this);
    // saveState and restoreState identify a bar by this name, so changing a barId makes a stored
    // layout lose that bar's place.
    bar->setObjectName(QStringLiteral("Bar%1").arg(def.barId));
    bar->setAllowedAreas(areas);
    bar->setIconSize(QSize(24, 24));
    for (int id : def.buttons) {
        if (id == 0) {
            bar->addSeparator();
        } else if (id == ID_SNAP_EDIT_PLACE) {
            // The snap-distance box sits in place of this button.
            m_snapEdit = new QLineEdit(bar);
            m_snapEdit->setObjectName(QStringLiteral("32869"));
            m_snapEdit->setFixedWidth(60);
            m_snapEdit->setToolTip(QStringLiteral("Snap distance"));
            bar->addWidget(m_snapEdit);
        } else {
            bar->addAction(m_actions.value(id));
        }
    }
    return bar;
}

// Builds the three bars that hold controls rather than plain command buttons. It needs the actions
// to exist, because the "Section" and "Colour tables" buttons are connected to them.
void CMainFrame::CreateDialogBars()
{
    // "View Slice"
    m_wndSliceBar = new QToolBar(QStringLiteral("View Slice"), this);
    m_wndSliceBar->setObjectName(QStringLiteral("Bar103"));
    m_wndSliceBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    auto* sectionButton = new QPushButton(QStringLiteral("Section"), m_wndSliceBar);
    // UpdateCommandUI finds the button by this object name, so the two strings must match; the
    // same goes for "1072" and "32919".
    sectionButton->setObjectName(QStringLiteral("32803"));
    // Clicking triggers the menu's own action, so the button takes the same path through
    // RunCommand.
    connect(sectionButton, &QPushButton::clicked, m_actions.value(ID_VIEW_SECTIONS), &QAction::trigger);
    m_sectionCombo = new QComboBox(m_wndSliceBar);
    m_sectionCombo->setObjectName(QStringLiteral("1273"));
    m_sectionCombo->setMinimumWidth(160);
    auto* planeButton = new QPushButton(QStringLiteral("Plane"), m_wndSliceBar);
    planeButton->setObjectName(QStringLiteral("1072"));
    m_planeCombo = new QComboBox(m_wndSliceBar);
    m_planeCombo->setObjectName(QStringLiteral("1068"));
    m_planeCombo->addItems({QStringLiteral("XY Plane [Plan]"), QStringLiteral("XZ Plane [E-W]"),
                            QStringLiteral("YZ Plane [N-S]")});
    // Set before the signal is connected below, so OnPlaneChosen is not called yet.
    // UpdateCommandUI chooses the first plane on its first pass.
    m_planeCombo->setCurrentIndex(-1);
    m_sliceNumber = new SliceNumberBox(m_wndSliceBar);
    m_sliceNumber->setObjectName(QStringLiteral("1069"));
    // A range of one number until OnPlaneChosen learns the real one from the view.
    m_sliceNumber->setRange(1, 1);
    m_sliceNumber->setEnabled(false);
    m_wndSliceBar->addWidget(sectionButton);
    m_wndSliceBar->addWidget(m_sectionCombo);
    m_wndSliceBar->addSeparator();
    m_wndSliceBar->addWidget(planeButton);
    m_wndSliceBar->addWidget(m_planeCombo);
    m_wndSliceBar->addWidget(m_sliceNumber);
    // Fires for changes made by code as well as by the user. OnPlaneChosen relies on that when it
    // corrects a bad index, and UpdateCommandUI blocks it where it calls the method itself.
    connect(m_planeCombo, &QComboBox::currentIndexChanged, this, &CMainFrame::OnPlaneChosen);
    connect(planeButton, &QPushButton::clicked, this, [this] {
        const int plane = m_planeCombo->currentIndex();
        if (!m_planeSection || plane < 0)
            return;
        m_planeSection(plane, m_planeCombo->currentText(), m_sliceNumber->text());
        // A plane is on show now, so no named section stays selected. The box is connected through
        // activated, which code changes do not emit, so m_sectionChosen is not called.
        m_sectionCombo->setCurrentIndex(-1);
        if (m_pDocument)
            m_pDocument->SetModifiedFlag(true);
    });
    // activated comes only from the user's choice, so refilling the list does not switch the view
    // or mark the document as changed.
    connect(m_sectionCombo, &QComboBox::activated, this, [this](int index) {
        if (!m_sectionChosen || index < 0)
            return;
        m_sectionChosen(m_sectionCombo->itemText(index));
        if (m_pDocument)
            m_pDocument->SetModifiedFlag(true);
    });

    // "Colour Tables"
    m_wndColourBar = new QToolBar(QStringLiteral("Colour Tables"), this);
    m_wndColourBar->setObjectName(QStringLiteral("Bar310"));
    m_wndColourBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    auto* tablesButton = new QPushButton(QStringLiteral("Colour tables"), m_wndColourBar);
    tablesButton->setObjectName(QStringLiteral("32919"));
    connect(tablesButton, &QPushButton::clicked, m_actions.value(ID_DISPLAY_PROPERTIES), &QAction::trigger);
    m_colourCombo = new QComboBox(m_wndColourBar);
    m_colourCombo->setObjectName(QStringLiteral("1570"));
    m_colourCombo->setMinimumWidth(140);
    m_wndColourBar->addWidget(tablesButton);
    m_wndColourBar->addWidget(m_colourCombo);
    connect(m_colourCombo, &QComboBox::activated, this, &CMainFrame::OnColourTableChanged);

    // "Information"
    m_wndInfoBar = new QToolBar(QStringLiteral("Information"), this);
    m_wndInfoBar->setObjectName(QStringLiteral("Bar158"));
    m_wndInfoBar->setAllowedAreas(Qt::BottomToolBarArea);
    m_infoEdit = new QPlainTextEdit(m_wndInfoBar);
    m_infoEdit->setObjectName(QStringLiteral("1097"));
    m_infoEdit->setReadOnly(true);
    m_infoEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Room for three lines plus 12 pixels for the frame and margins: a line spacing of 15 gives a
    // height of 57.
    m_infoEdit->setFixedHeight(m_infoEdit->fontMetrics().lineSpacing() * 3 + 12);
    m_wndInfoBar->addWidget(m_infoEdit);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("Bar59393"));
    // The message pane comes first: "Ready" while the program waits; the
    // hints of the commands under the mouse cover it for as long as they show.
    m_messagePane = new QLabel(QStringLiteral("Ready"), bar);
    m_messagePane->setObjectName(QStringLiteral("messagePane"));
    // An explicit minimum replaces the label's own, which would grow with its text. A long message
    // is then cut off instead of forcing the window wider.
    m_messagePane->setMinimumWidth(m_messagePane->fontMetrics().horizontalAdvance(QStringLiteral("Ready")) + 8);
    // The stretch of 1 gives this pane the room the permanent panes leave over.
    bar->addWidget(m_messagePane, 1);
    m_coordPane = new QLabel(bar);
    m_coordPane->setObjectName(QStringLiteral("59142"));
    m_coordPane->setMinimumWidth(m_coordPane->fontMetrics().horizontalAdvance(
        QStringLiteral("X=00000.00  Y=00000.00  Z=00000.00")));
    // Wide enough for its text and no wider: a stretching pane would take
    // the message pane's room whenever a hint covers it.
    bar->addPermanentWidget(m_coordPane);
    // Lock-key indicators; the keyboard state is not read on this platform,
    // so the panes keep their place and stay blank.
    for (auto [pane, name, text] : {std::tuple{&m_capPane, "59137", "CAP"}, std::tuple{&m_numPane, "59138", "NUM"},
                                    std::tuple{&m_scrlPane, "59139", "SCRL"}}) {
        *pane = new QLabel(bar);
        (*pane)->setObjectName(QString::fromLatin1(name));
        (*pane)->setMinimumWidth((*pane)->fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + 8);
        // Permanent widgets stay visible while a status tip covers the message pane.
        bar->addPermanentWidget(*pane);
    }
}

// Decides by the flag, not by the bar's visibility, so the flag has to be true to the screen.
// UpdateCommandUI and OnViewFullScreen therefore set it again from the bar itself, which also
// covers a bar closed by other means.
void CMainFrame::ToggleBar(QToolBar* bar, std::int32_t& shownFlag)
{
    if (shownFlag != 1) {
        bar->show();
        shownFlag = 1;
    } else {
        bar->hide();
        shownFlag = 0;
    }
}

void CMainFrame::UpdateTitle()
{
    const QString title = m_pDocument ? m_pDocument->GetTitle() : QString();
    // A document titled "North" gives "North - Quarrix"; no document or an empty title gives the
    // program's name alone.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Quarrix") : title + QStringLiteral(" - Quarrix"));
}

void CMainFrame::UpdateCommandUI()
{
    UpdateCommandUI(CommandState::current());
}

// Brings all actions and bar controls in line with one snapshot of the state, so that they cannot
// disagree within a pass. It runs from the timer, when a menu opens and when the document reports
// a change, so repeating it with the same state must change nothing.
void CMainFrame::UpdateCommandUI(const CommandState& state)
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        it.value()->setEnabled(IsCommandEnabled(it.key(), state));
    // setChecked emits toggled, not triggered, so setting a mark does not run the command.
    for (auto it = m_marks.constBegin(); it != m_marks.constEnd(); ++it)
        m_actions[it.key()]->setChecked(it.value()(state));
    // Bar commands: checked while the bar is visible; while the view is busy
    // they are unchecked and the bar's shown flag is cleared.
    const struct {
        int id;
        QToolBar* bar;
        // Points at the member that ToggleBar reads, so the loop below can write it back.
        std::int32_t* flag;
    } bars[] = {{ID_VIEW_QUARRA_BAR, m_wndViewBar, &m_bViewSettingsShown},
                {ID_VIEW_SLICE_BAR, m_wndSliceBar, &m_bSliceShown},
                {ID_VIEW_INFO_BAR, m_wndInfoBar, &m_bInfoShown},
                {ID_VIEW_MODIFY_BAR, m_wndModifyBar, &m_bModifyShown},
                {ID_VIEW_DIGITIZE_BAR, m_wndDigitBar, &m_bDigitizeShown},
                {ID_VIEW_COLOUR_BAR, m_wndColourBar, &m_bColourTableShown}};
    for (const auto& b : bars) {
        // A minimised or not yet shown frame makes isVisible false for its bars; isVisibleTo
        // ignores that and gives the bar's own setting.
        const bool visible = state.idle && b.bar->isVisibleTo(this);
        m_actions[b.id]->setChecked(visible);
        *b.flag = visible ? 1 : 0;
    }
    // The legend goes with the data it describes (a project closed by New).
    if (m_pLegend && m_pLegend->isVisible() && !IsCommandEnabled(ID_FLOATING_LEGEND, state)) {
        // hide does not go through the legend's closeEvent, so closedByUser is not emitted and
        // m_bShown has to be reset here.
        m_pLegend->hide();
        m_pLegend->m_bShown = 0;
    }
    // The standard bar and the status bar have no flag of their own; their marks come straight
    // from visibility, busy or not.
    m_actions[ID_VIEW_TOOLBAR]->setChecked(m_wndToolBar->isVisibleTo(this));
    m_actions[ID_VIEW_STATUS_BAR]->setChecked(statusBar()->isVisibleTo(this));
    m_actions[ID_FULL_SCREEN]->setChecked(m_bFullScreen);

    if (!m_bSliceBarInitialised) {
        // First idle pass: the XY plane with the first bench.
        m_bSliceBarInitialised = 1;
        {
            // If the box already stood at 0 no signal would come, and otherwise one would.
            // Blocking it and calling OnPlaneChosen directly makes it run exactly once.
            QSignalBlocker block(m_planeCombo);
            m_planeCombo->setCurrentIndex(0);
        }
        OnPlaneChosen(0);
        // Comes after OnPlaneChosen, which may have moved the lower bound.
        m_sliceNumber->setValue(m_sliceNumber->minimum());
    }

    // Controls of the bars follow their commands. Without a project there
    // is no table, plane or section to choose.
    if (auto* section = m_wndSliceBar->findChild<QPushButton*>(QStringLiteral("32803")))
        section->setEnabled(m_actions[ID_VIEW_SECTIONS]->isEnabled());
    // This button has no action to follow, so its rule stands here. It also needs m_planeSection,
    // without which a click would do nothing.
    if (auto* plane = m_wndSliceBar->findChild<QPushButton*>(QStringLiteral("1072")))
        plane->setEnabled(m_planeSection && state.scene && state.project && !state.creating);
    if (auto* tables = m_wndColourBar->findChild<QPushButton*>(QStringLiteral("32919")))
        tables->setEnabled(m_actions[ID_DISPLAY_PROPERTIES]->isEnabled());
    m_snapEdit->setEnabled(state.idle && state.project);
    m_colourCombo->setEnabled(state.idle && state.project);
    m_sectionCombo->setEnabled(state.project && !state.creating);
    m_planeCombo->setEnabled(state.project);
    // No slice number without a plane, since the number's range depends on the plane.
    m_sliceNumber->setEnabled(state.project && m_planeCombo->currentIndex() >= 0);

    UpdatePlaceholder(state);
}

QLabel* CMainFrame::placeholder() const
{
    // A replaced central widget is deleted by QMainWindow only later, so the pointer can outlast
    // the replacement for a while. Comparing it with centralWidget covers that time.
    return m_placeholder && centralWidget() == m_placeholder ? m_placeholder.data() : nullptr;
}

void CMainFrame::UpdatePlaceholder(const CommandState& state)
{
    QLabel* label = placeholder();
    if (!label)
        return; // the 3-D view has taken its place
    const QString text = state.project
        ? QStringLiteral("The project is set up.\nIts data show here once they are loaded.")
        : QStringLiteral("No project is set up.\nStart one with File > New.");
    // This runs on every pass; setting the text only when it differs spares the label needless
    // layout and painting.
    if (label->text() != text)
        label->setText(text);
}

// Refreshes the coordinate pane, the message pane and the information box. It works on its own
// snapshot of the state and writes no project data, so the timer can call it at any time.
void CMainFrame::OnIdleUpdatePanes()
{
    const CProjectSettings& ps = theProjectSettings();
    const CommandState state = CommandState::current();
    // Coordinate pane: empty while nothing is loaded; with data it follows
    // the view's cursor (no view: the text stays as it is).
    double x = 0.0, y = 0.0, z = 0.0;
    if (!state.paneData())
        m_coordPane->clear();
    else if (m_cursorPosition && m_cursorPosition(x, y, z))
        m_coordPane->setText(CoordinatePaneText(
            x, y, z, state.twoD,
            theColorTable().m_strTableNames[static_cast<std::size_t>(CColorTable::CurrentTable())]));

    // A pick's text is dropped once the view is idle again. Messages of finished runs have their
    // own flag and are not touched here.
    if (m_pickStatusShown && state.idle) {
        m_pickStatusShown = false;
        m_messagePane->setText(QStringLiteral("Ready"));
    }

    QString info;
    // The order sets the priority: a busy view shows nothing, then a pick prompt wins, then
    // missing data empties the box, and only then does a queried element get its turn.
    if (!state.idle)
        info.clear();
    else if (ps.m_bPickPromptShown == 1)
        info = QString::fromStdString(ps.m_strPickPrompt);
    else if (!state.paneData())
        info.clear();
    else if (!(m_queriedElement && m_queriedElement(info)))
        info = m_infoEdit->toPlainText(); // a queried element's text stays
    // setPlainText moves the cursor and the scroll position back to the start. Doing so on every
    // pass would make it impossible to select or scroll the text.
    if (m_infoEdit->toPlainText() != info)
        m_infoEdit->setPlainText(info);
}

QString CMainFrame::CoordinatePaneText(double x, double y, double z, bool twoD, const std::string& table)
{
    char text[256];
    if (twoD)
        std::snprintf(text, sizeof text, "X: %-12.2lf  Y: %-12.2lf               Colour Table: ", x, y);
    else
        std::snprintf(text, sizeof text, "X: %-#12.2lf  Y: %-#12.2lf  Z: %-#12.2lf               Colour Table: ", x,
                      y, z);
    // The table name is joined outside the buffer, so it is neither cut at 256 bytes nor read as
    // Latin-1.
    return QString::fromLatin1(text) + QString::fromStdString(table);
}

void CMainFrame::ShowPrompt(const QString& prompt)
{
    CProjectSettings& ps = theProjectSettings();
    // Stored in the settings, where OnIdleUpdatePanes finds it. Text written to the box alone
    // could be replaced at the next pass.
    ps.m_strPickPrompt = prompt.toStdString();
    ps.m_bPickPromptShown = 1;
    m_infoEdit->setPlainText(prompt);
    // Paints at once, without waiting for the event loop to come round.
    m_infoEdit->repaint();
}

void CMainFrame::ShowPickStatus(const QString& prompt)
{
    m_pickStatusShown = true;
    // At most one of the two flags is set, so the text is cleared either by the idle pass or by
    // the next command, not by both.
    m_runEndShown = false;
    m_messagePane->setText(prompt);
    m_messagePane->repaint();
}

void CMainFrame::ResetSectionList()
{
    m_sectionCombo->clear();
}

void CMainFrame::AddSectionToList(const QString& name)
{
    // A sorted list, as the section box of the bar always was.
    int at = 0;
    // Equal names are passed over too, so a new one lands after them. Case does not count: "B1"
    // added to "A1" and "c1" goes in at index 1.
    while (at < m_sectionCombo->count() && QString::compare(m_sectionCombo->itemText(at), name, Qt::CaseInsensitive) <= 0)
        ++at;
    m_sectionCombo->insertItem(at, name);
}

void CMainFrame::SelectSectionInList(int index)
{
    // -1 clears the selection. The choice is not reported through m_sectionChosen, as the box
    // reports only the user's own.
    m_sectionCombo->setCurrentIndex(index);
}

// Rebuilds the section box from the view's names and returns 1, or returns 0 if it left the box
// alone. Only the number of names is compared, so after a rename the caller has to pass force as
// 1.
int CMainFrame::RefreshSectionList(int force)
{
    const QStringList names = m_sectionNames ? m_sectionNames() : QStringList();
    if (m_sectionCombo->count() == names.size() && force != 1)
        return 0;
    ResetSectionList();
    for (const QString& name : names)
        AddSectionToList(name);
    // The list's own prefix search: not case-sensitive, no match no selection.
    const QString current = m_viewSectionName ? m_viewSectionName() : QString();
    // Selecting comes last because adding to an empty box can make the first item current by
    // itself. findText gives -1 when nothing matches.
    SelectSectionInList(m_sectionCombo->findText(current, Qt::MatchStartsWith));
    return 1;
}

// Adjusts the slice number box to the chosen plane; it does not move the view, which is left to
// the "Plane" button. An index outside 0 to 2 is turned into the XY plane.
void CMainFrame::OnPlaneChosen(int plane)
{
    if (plane < 0 || plane > 2) {
        m_planeCombo->setCurrentIndex(0); // comes back here with the XY plane
        return;
    }
    m_sliceNumber->setEnabled(true);
    int low = 0;
    int high = 0;
    // The view counts slices from 0 and the box from 1: a range of 0 to 24 becomes 1 to 25.
    // Without an answer from the view the old range stays.
    if (m_sliceIndexRange && m_sliceIndexRange(plane, low, high))
        m_sliceNumber->setRange(low + 1, high + 1); // keeps the number inside
}

// Lists the tables in their own order, so that an item's index is the table's number, which
// OnColourTableChanged depends on. The result is always 1.
int CMainFrame::FillColourTableList()
{
    const CColorTable& tables = theColorTable();
    QSignalBlocker block(m_colourCombo);
    m_colourCombo->clear();
    for (const std::string& name : tables.m_strTableNames)
        m_colourCombo->addItem(QString::fromStdString(name));
    m_colourCombo->setCurrentIndex(CColorTable::CurrentTable());
    return 1;
}

// Handles the user's choice in the colour box. A choice that cannot take effect is undone in the
// box, so the box does not show a table that is not in use.
void CMainFrame::OnColourTableChanged(int index)
{
    if (index < 0 || index >= CColorTable::kTables) {
        QSignalBlocker block(m_colourCombo);
        m_colourCombo->setCurrentIndex(0);
        return;
    }
    // Without a project there is nothing to recolour, and choosing the
    // table that is current changes nothing: neither marks the document.
    CProjectSettings& ps = theProjectSettings();
    if (ps.m_bProjectInitialised != 1 || index == CColorTable::CurrentTable()) {
        QSignalBlocker block(m_colourCombo);
        m_colourCombo->setCurrentIndex(CColorTable::CurrentTable());
        return;
    }
    // Stored before the calls below, so that the view's callback and the legend run with the new
    // choice already in the settings.
    ps.m_nColourTable = index;
    if (m_colourTableApplied)
        m_colourTableApplied();
    if (m_pLegend)
        m_pLegend->UpdateLegend();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
    update();
}

// The legend is made on first use and then kept; later calls only show or hide it. m_bShown
// decides which, and the legend's own closeEvent resets it.
void CMainFrame::OnFloatingLegend()
{
    if (!m_pLegend) {
        m_pLegend = new CFloatingLegend(this);
        m_pLegend->m_bShown = 0;
    }
    if (m_pLegend->m_bShown == 1) {
        m_pLegend->hide();
        m_pLegend->m_bShown = 0;
    } else {
        // Colours, ranges or the current table may have changed while the legend was hidden, so it
        // is refilled each time it opens.
        m_pLegend->UpdateLegend();
        m_pLegend->show();
        m_pLegend->m_bShown = 1;
    }
}

// Switches between the normal window and a full screen without bars. The first call records the
// layout, the second puts the six listed bars and the window's geometry back.
void CMainFrame::OnViewFullScreen()
{
    QToolBar* bars[] = {m_wndViewBar, m_wndSliceBar, m_wndColourBar, m_wndInfoBar, m_wndDigitBar, m_wndModifyBar};
    if (!m_bFullScreen) {
        m_barsBeforeFullScreen.clear();
        for (QToolBar* bar : bars) {
            // Recorded before the bar is hidden, so that a bar the user had closed does not
            // reappear afterwards.
            m_barsBeforeFullScreen.insert(bar, bar->isVisibleTo(this));
            bar->hide();
        }
        m_statusBarBeforeFullScreen = statusBar()->isVisibleTo(this);
        m_wndToolBar->hide();
        statusBar()->hide();
        m_bWasMaximized = isMaximized();
        // Has to be taken before showFullScreen, or it would describe the full screen instead of
        // the window to return to.
        m_savedGeometry = saveGeometry();
        m_bFullScreen = true;
        showFullScreen();
    } else {
        m_bFullScreen = false;
        for (QToolBar* bar : bars)
            bar->setVisible(m_barsBeforeFullScreen.value(bar, false));
        m_wndToolBar->show();
        statusBar()->show();
        if (m_bWasMaximized)
            showMaximized();
        else
            showNormal();
        restoreGeometry(m_savedGeometry);
    }
    // The bars were shown or hidden without ToggleBar, so its flags are read again from the bars.
    // With an old flag the next bar command would hide a bar that is already hidden.
    m_bViewSettingsShown = m_wndViewBar->isVisibleTo(this) ? 1 : 0;
    m_bSliceShown = m_wndSliceBar->isVisibleTo(this) ? 1 : 0;
    m_bColourTableShown = m_wndColourBar->isVisibleTo(this) ? 1 : 0;
    m_bInfoShown = m_wndInfoBar->isVisibleTo(this) ? 1 : 0;
    m_bDigitizeShown = m_wndDigitBar->isVisibleTo(this) ? 1 : 0;
    m_bModifyShown = m_wndModifyBar->isVisibleTo(this) ? 1 : 0;
}

// Shows the splash picture with the version line and, if asked for, checks for an update
// meanwhile. It returns only after the pauses, so the caller waits for the whole sequence.
void CMainFrame::ShowStartUpScreen(const StartUpOptions& options)
{
    QString updateText;
    if (options.splash) {
        auto* splash = new CSplashScreenEx;
        splash->Create(this, nullptr, 2000, CSplashScreenEx::CSS_FADEIN | CSplashScreenEx::CSS_FADEOUT |
                                                 CSplashScreenEx::CSS_SHADOW | CSplashScreenEx::CSS_CENTERSCREEN);
        splash->SetBitmap(splashPicture(), 255, 0, 255);
        splash->SetTextFont("Arial", 100, 0);
        // A strip along the bottom of the 375 by 270 picture, below the program's name.
        splash->SetTextRect(QRect(QPoint(0, 240), QPoint(375, 270)));
        splash->SetTextColor(Qt::black);
        splash->SetTextFormat(CSplashScreenEx::DT_CENTER | CSplashScreenEx::DT_VCENTER | CSplashScreenEx::DT_SINGLELINE);
        QString line = QStringLiteral("Version ") + m_strVersion;
        // A release below 1 is left out: text 2.1 with release 3 gives "Version 2.1  Release 3",
        // with release 0 just "Version 2.1".
        if (m_nRelease >= 1)
            line += QStringLiteral("  Release %1").arg(m_nRelease);
        splash->SetText(line);
        splash->Show();
        // The splash may be gone by the time a pause ends. The guarded pointer then reads null,
        // and the update text is skipped.
        QPointer<CSplashScreenEx> alive(splash);
        // Done after Show, so the picture is already up while the check runs.
        if (options.updateCheck)
            updateText = CUpdateCheck().Check(false, false);
        pause(options.pauseMs);
        if (!updateText.isEmpty() && alive) {
            alive->SetText(updateText);
            pause(options.pauseMs);
        }
    } else if (options.updateCheck) {
        // With no splash to show it on, the returned text is not used.
        CUpdateCheck().Check(false, false);
    }
}

void CMainFrame::SaveBarState()
{
    // The layout is binary and may hold zero bytes; the string keeps its length, so nothing is cut
    // off.
    OpenAppSettings()->writeProfileBinary("Settings", kBarStateEntry, saveState().toStdString());
}

// Returns false when nothing is stored or Qt does not recognise the data, so the bars stay as
// OnCreate docked them.
bool CMainFrame::LoadBarState()
{
    const std::string bytes = OpenAppSettings()->getProfileBinary("Settings", kBarStateEntry);
    if (bytes.empty())
        return false;
    return restoreState(QByteArray::fromStdString(bytes));
}

// Asks about unsaved changes before anything else, so that Cancel leaves the window as it was.
// Only then does it leave full screen, store the layout, hide the legend and announce the closing.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_pDocument && !m_pDocument->SaveModified()) {
        event->ignore();
        return;
    }
    if (m_bFullScreen)
        OnViewFullScreen(); // the stored layout is the normal one
    // Comes after leaving full screen, which hides the bars; stored earlier, the next start would
    // come up without them.
    SaveBarState();
    if (m_pLegend)
        m_pLegend->hide();
    emit frameClosing();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepts whatever carries URLs; whether the first is a local file is checked on the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Opens the first dropped file and ignores the others. A drop whose first URL is not a local file
// is left unaccepted.
void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    if (m_openFile)
        m_openFile(urls.first().toLocalFile());
}

void CMainFrame::SetRecentFiles(const QStringList& files)
{
    if (!m_recentMenu)
        return;
    // The entries of the last list go first, so that the new ones go in
    // before what follows them (the separator above Exit), never before one
    // of themselves that is no longer in the menu. Deleted later: the list may
    // change from a click on one of them.
    QAction* placeholder = nullptr;
    // actions returns a copy of the list, so removing entries from the menu inside the loop does
    // not disturb it.
    for (QAction* act : m_recentMenu->actions()) {
        if (act->objectName() == QStringLiteral("RecentFilePlaceholder")) {
            placeholder = act;
        } else if (act->objectName() == QStringLiteral("RecentFileEntry")) {
            m_recentMenu->removeAction(act);
            act->deleteLater();
        }
    }
    if (!placeholder)
        return;
    // The placeholder is hidden rather than removed, since it marks where the files go the next
    // time.
    placeholder->setVisible(files.isEmpty());
    // Read again because the old entries are gone now, so the action after the placeholder is one
    // that stays.
    const QList<QAction*> all = m_recentMenu->actions();
    const qsizetype at = all.indexOf(placeholder);
    // Null when the placeholder is last; insertAction then appends. Inserting each file before the
    // same action keeps them in the order of the list.
    QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
    for (int i = 0; i < files.size(); ++i) {
        // Gives "&1 path", "&2 path" and so on, with the digit as the menu key. The path is filled
        // in last, so a %1 inside it is not taken for a place to fill.
        auto* act = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), m_recentMenu);
        act->setObjectName(QStringLiteral("RecentFileEntry"));
        // A copy for the lambda, because the caller's list may be gone when the entry is clicked.
        const QString file = files[i];
        connect(act, &QAction::triggered, this, [this, file] {
            if (m_openFile)
                m_openFile(file);
        });
        m_recentMenu->insertAction(before, act);
    }
}
