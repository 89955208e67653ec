// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SceneWindow.h"

#include "view/CQuarrixView.h"
#include "view/ElementDescription.h"
#include "view/GeoEnvelopesSetDisplayPeer.h"
#include "view/ProcessScene.h"
#include "view/ReferenceGrid.h"
#include "view/SliceBarActions.h"
#include "view/ViewCommands.h"
#include "view/ViewSettings.h"
#include "view/ViewPicture.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "sections/SectionCommands.h"

#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "project/ProjectLoadSteps.h"

#include "scene/Scene.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The window the picture is bound to ("?driver/msw/window1").
constexpr std::uint32_t kWindowId = 1;

void redrawEnvelopeSet()
{
    if (theViewSettings().sceneInitialised == 0)
        return;
    GeoEnvelopesSetDisplayPeer peer(&theGeoEnvelopesSet());
    peer.setGrid(theBlockModel().GetBlocksGrid());
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    peer.setModelOrigin(o[0], o[1], o[2]);
    // "Display Envelopes" hides the set's solids with the program's own.
    peer.setVisibility(theViewSettings().envelopesVisible != 0);
    peer.repaint();
}

void applyViewSettings()
{
    ViewSettings& view = theViewSettings();
    view.UpdateVisibility();
    view.ApplySelectability();
    view.UpdateView();
}

class SceneSteps : public ProjectLoadSteps {
public:
    QPointer<QMainWindow> frame;

    void InitializeScene() override
    {
        ShowWindow();
        theViewSettings().InitializeScene(kWindowId);
        built = true;
    }
    void SetBinColour(int bin, float red, float green, float blue) override
    {
        theViewSettings().SetBinColour(bin, red, green, blue);
    }
    void ProcessComposites() override { theCompositeModel().ProcessComposites(); }
    void ApplyViewSettings() override { applyViewSettings(); }
    void TagCompositesByEnvelope() override { theCompositeModel().TagCompositesByEnvelope(); }
    void RedrawEnvelopeSet() override
    {
        redrawEnvelopeSet();
        theScene().updateDisplay();
    }
    void ProjectSetUp() override
    {
        if (theProjectSettings().m_bProjectInitialised != 1)
            return;
        InitializeScene();
        Redraw();
    }
    void RedrawProject() override
    {
        // Settings put back after a failed reading may hold the keys of the
        // scene before it: the tree is built again under "?Model".
        if (!built)
            return;
        ViewSettings& view = theViewSettings();
        view.sceneInitialised = std::max(view.sceneInitialised, 1);
        InitializeScene();
        Redraw();
    }

    void DrawWhileIdle(const std::function<bool()>& step) override
    {
        // Without a window to keep answering, everything at once.
        if (!frame) {
            ProjectLoadSteps::DrawWhileIdle(step);
            return;
        }
        scheduleDrawing(step, 0);
    }

private:
    bool built = false;

    // A part of the drawing each time the window is idle; while a command
    // works under the wait cursor (and may let events through) the drawing
    // waits. The picture is brought up to date every few parts and at the
    // end.
    void scheduleDrawing(std::function<bool()> step, int part)
    {
        QTimer::singleShot(0, frame, [this, step = std::move(step), part]() mutable {
            if (QApplication::overrideCursor()) {
                QTimer::singleShot(50, frame, [this, step = std::move(step), part]() mutable {
                    scheduleDrawing(std::move(step), part);
                });
                return;
            }
            const bool more = step();
            if (!more || part % 16 == 15)
                theScene().updateDisplay();
            if (more)
                scheduleDrawing(std::move(step), part + 1);
        });
    }

    // Everything drawn from the objects into the scene as it stands.
    void Redraw()
    {
        ViewSettings& view = theViewSettings();
        view.ApplyBinColours();
        view.ApplyBinVisibility();
        theBlockModel().ProcessBlocks();
        applyViewSettings();
        redrawEnvelopeSet();
        theScene().updateDisplay();
    }

    void ShowWindow()
    {
        if (!frame || dynamic_cast<CQuarrixView*>(frame->centralWidget()) || !SceneWindow::Available())
            return;
        frame->setCentralWidget(new CQuarrixView(dynamic_cast<CMainFrame*>(frame.data()), frame));
    }
};

SceneSteps& steps()
{
    static SceneSteps s;
    return s;
}

} // namespace

SceneWindow::SceneWindow(QWidget* parent) : scene::SceneView(theScene(), parent)
{
    setObjectName(QStringLiteral("sceneWindow"));
    setOverlayPainter([this](QPainter& painter) {
        const CProjectSettings& ps = theProjectSettings();
        if (ps.m_bProjectInitialised && ps.m_bGridShown && ps.m_bGridGraduations)
            DrawGridLabels(painter, rect(), -0.14, QColor(100, 100, 100));
    });
}

bool SceneWindow::Available()
{
    // The offscreen platform makes a GL context over GLX when a display
    // exists, but its backing store cannot flush a GL widget: no scene there.
    static const bool available = [] {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        QOpenGLContext context;
        return context.create();
    }();
    return available;
}

void InstallSceneWindow(QMainWindow& frame)
{
    steps().frame = &frame;
    SetProjectLoadSteps(&steps());
    auto* main = dynamic_cast<CMainFrame*>(&frame);
    if (!main)
        return;
    main->m_planeSection = [](int plane, const QString& planeText, const QString& numberText) {
        ShowPlaneSection(plane, planeText.toStdString(), numberText.toStdString());
    };
    main->m_sectionChosen = [](const QString& name) { ShowNamedSection(name.toStdString()); };
    main->m_sliceIndexRange = SliceIndexRange;
    main->m_colourTableApplied = [] { ApplyColourTable(); };
    main->SetCommandHandler(CommandIds::ID_BIN_VISIBILITY, [main] {
        if (RunBinVisibility(main) && main->document())
            main->document()->SetModifiedFlag(true);
    });
    // Updating all views repaints the picture: what a command drew into the
    // scene (the blocks of a run) shows without another click.
    if (CQuarrixDoc* doc = main->document())
        QObject::connect(doc, &CQuarrixDoc::viewsUpdated, main, [] {
            if (theViewSettings().sceneInitialised > 0)
                theScene().updateDisplay();
        });
    InstallViewCommands(*main);
    ViewCommands::InstallDisplayCommands(*main);
    InstallViewOutputCommands(*main);
    SectionCommands::Install(*main);
}

void InstallViewCommands(CMainFrame& frame)
{
    using namespace CommandIds;
    CMainFrame* main = &frame;
    // Each command goes to the view the frame shows; without one it does nothing.
    auto onView = [main](int id, std::function<void(CQuarrixView&)> run) {
        main->SetCommandHandler(id, [main, run = std::move(run)] {
            if (CQuarrixView* view = CQuarrixView::Of(main))
                run(*view);
        });
    };
    onView(ID_ZOOM, [](CQuarrixView& v) { v.OnZoom(); });
    onView(ID_PAN, [](CQuarrixView& v) { v.OnPan(); });
    onView(ID_MEASURE, [](CQuarrixView& v) { v.OnMeasure(); });
    onView(ID_SPIN, [](CQuarrixView& v) { v.OnSpin(); });
    onView(ID_ZOOM_ALL, [](CQuarrixView& v) { v.OnZoomAll(); });
    onView(ID_ZOOM_FULL_EXTENTS, [](CQuarrixView& v) { v.OnZoomFullExtents(); });
    onView(ID_ZOOM_SCALE, [](CQuarrixView& v) { v.OnZoomScale(); });
    for (int id : {ID_PAN_LEFT, ID_PAN_RIGHT, ID_PAN_UP, ID_PAN_DOWN})
        onView(id, [id](CQuarrixView& v) { v.OnPanStep(id); });
    onView(ID_UNDO_ZOOM, [](CQuarrixView& v) { v.OnUndoZoom(); });
    onView(ID_REDO_ZOOM, [](CQuarrixView& v) { v.OnRedoZoom(); });

    // The keys of the view's commands that only a tool bar offers; those
    // of the menu commands come with their menu texts.
    const std::pair<int, QKeySequence> keys[] = {
        {ID_SPIN, QKeySequence(Qt::Key_S)},
        {ID_ZOOM_SCALE, QKeySequence(Qt::SHIFT | Qt::Key_Z)},
        {ID_MEASURE, QKeySequence(Qt::Key_D)},
        {ID_PAN_LEFT, QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {ID_PAN_RIGHT, QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {ID_PAN_UP, QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {ID_PAN_DOWN, QKeySequence(Qt::CTRL | Qt::Key_Down)},
    };
    for (const auto& [id, key] : keys)
        if (QAction* act = main->action(id))
            act->setShortcut(key);

    // The coordinate pane follows the pointer; the information pane
    // describes what a double-click found.
    main->m_cursorPosition = [main](double& x, double& y, double& z) {
        const CQuarrixView* view = CQuarrixView::Of(main);
        if (!view)
            return false;
        x = view->pointerPosition[0];
        y = view->pointerPosition[1];
        z = view->pointerPosition[2];
        return true;
    };
    main->m_queriedElement = [main](QString& text) {
        CQuarrixView* view = CQuarrixView::Of(main);
        if (!view || view->selectedKey < 0 || view->selectionShown == 0)
            return false;
        view->selectionShown = 0;
        text = QString::fromStdString(DescribeElement(view->selectedKey, *view, main->document()));
        return true;
    };
}

void RemoveSceneWindow()
{
    SetProjectLoadSteps(nullptr);
    steps().frame = nullptr;
}
