// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SolidViewMapping.h"

#include "domain/framework/GeoMementoManager.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GeoMemento;
class GeoPolygon;
class GeoSolid;
class QPainter;
class SolidEditorHost;

// The working object behind the solid editor's window. It shows two (or, in
// the wide view, three) consecutive planes of a solid laid over each other in
// plane coordinates and turns keys and mouse actions into edits of the solid:
// ties between vertices of neighbouring planes, vertex edits of one outline,
// new outlines drawn and moved, navigation, undo and redo (its own history of
// snapshots of the solid), and the solid saved to and loaded from
// "solid.xml" in the current folder.
//
// Mouse operations take window points and map them to plane points; the
// ...At forms take plane points directly. Keys are Qt key codes.
class GeoSolidEditor : public GeoMementoManager {
public:
    enum Mode { Idle = 0, Drawing = 1, Modifying = 2, OverSelection = 4, Moving = 5 };

    // The editor works on solid, which the caller keeps alive, and shows it
    // through host. The solid's tags are cleaned at once.
    GeoSolidEditor(SolidEditorHost* host, GeoSolid* solid);
    ~GeoSolidEditor() override;
    GeoSolidEditor(const GeoSolidEditor&) = delete;
    GeoSolidEditor& operator=(const GeoSolidEditor&) = delete;

    // Cleans the solid's tags and shows its first planes; the window calls it
    // again when it opens on a solid filled after construction.
    void start();

    void onKeyDown(int key);
    void onKeyUp(int key);
    void onLButtonDown(QPoint window) { lButtonDownAt(toLogical(window)); }
    void onLButtonUp(QPoint window) { lButtonUpAt(toLogical(window)); }
    void onMouseMove(QPoint window) { mouseMoveAt(toLogical(window)); }
    void onLButtonDblClk(QPoint window) { lButtonDblClkAt(toLogical(window)); }
    void onRButtonDown(QPoint window) { rButtonDownAt(toLogical(window)); }

    // Plane-point forms of the mouse operations.

    void lButtonDownAt(QPoint p);
    void lButtonUpAt(QPoint p);
    void mouseMoveAt(QPoint p);
    void lButtonDblClkAt(QPoint p);
    void rButtonDownAt(QPoint p);

    void goHome();
    void goPrevious();
    void goNext();
    void goEnd();
    void toggleWide();
    void deleteAllLinks();
    void saveSolid();
    void loadSolid();

    // The picture of the current state, as a redraw makes it.
    void paint();
    // The cursor the current mode asks for; false when it asks for none.
    bool updateCursor(Qt::CursorShape* shape) const;

    // Plane window, display and mapping, for the window and the tests.
    int firstPlane() const { return m_firstPlane; }
    int planeCount() const { return m_planeCount; }
    const std::vector<GeoPolygon*>& displayed() const { return m_displayed; }
    int mode() const { return m_mode; }
    bool controlHeld() const { return m_controlHeld; }
    bool isEditing() const { return m_editing; }
    int handleSize() const { return m_handle; }
    int hoveredPolygon() const { return m_hoveredPolygon; }
    int hoveredVertex() const { return m_hoveredVertex; }
    int moveSelection() const { return m_moveSelection; }
    GeoPolygon* editedPolygon() const { return m_edited; }
    // What the status line says when an edit could not be kept for undo.
    static constexpr const char* kUndoLostText =
        "This edit cannot be undone: the solid is too large for the undo history";

    // The mapping of the current view box onto the host's client area; it
    // also sets the handle size.
    SolidViewMapping setupMapping();
    QPoint toLogical(QPoint window) { return setupMapping().toLogical(window); }
    // The names of the displayed outlines, first to last, joined by "----".
    std::string displayLabel() const;
    // The last picture drawn (the size of the host's client area).
    const QImage& frame() const { return m_frame; }
    // Draws the current state into an image of the given size.
    QImage render(QSize size, bool withEdited) const;

private:
    void beginStep();
    void commitStep(const char* label);
    void clearLinkPick();
    void resetState();
    void loadPlanes();
    void redraw();
    void redrawEdited();
    void afterNavigation();
    void afterHistory();

    void hoverPlanes(QPoint p);
    void trackEditedPolygon(QPoint p);
    void completeLink();
    void startModify();
    void pressOnEditedPolygon(QPoint p);
    void pressOnPlanes(QPoint p);
    void endMove(QPoint p);
    void moveSelection(double dx, double dy);
    void deleteSelection();
    void newPolygon(bool polyline);
    void refreshCopies();
    void setCursor(Qt::CursorShape shape);
    bool isDisplayed(int index) const { return index >= 0 && index < static_cast<int>(m_displayed.size()); }
    // Takes a drawn outline out of the display and frees it when it is the
    // editor's own.
    void dropDisplayed(GeoPolygon* polygon);

    // Drawing, in plane coordinates through the mapping.
    void drawPlanes(QPainter& painter, const SolidViewMapping& mapping) const;
    void drawEdited(QPainter& painter, const SolidViewMapping& mapping) const;
    void drawVertices(QPainter& painter, const GeoPolygon& polygon, int index, bool hovered, int h) const;
    void drawTies(QPainter& painter, const GeoPolygon& earlier, const GeoPolygon& later) const;
    static void drawDot(QPainter& painter, double x, double y, const QColor& colour, double radius, int h);

    SolidEditorHost* m_host = nullptr;
    GeoSolid* m_solid = nullptr;

    double m_maxX = 1000.0;
    double m_minX = -1000.0;
    double m_maxY = 1000.0;
    double m_minY = -1000.0;
    int m_firstPlane = 0;
    int m_planeCount = 2;
    GeoMemento* m_pending = nullptr;
    std::vector<GeoPolygon*> m_displayed;
    // Outlines drawn with "New Polygon": shown, never part of the solid.
    std::set<GeoPolygon*> m_own;
    int m_mode = Idle;
    QPoint m_last{0, 0};
    int m_handle = 1;
    bool m_controlHeld = false;
    bool m_editing = false;
    int m_hoveredPolygon = -1;
    int m_moveSelection = -1;
    GeoPolygon* m_edited = nullptr;
    std::vector<QPoint> m_controlCopy;
    std::vector<QPoint> m_outlineCopy;
    int m_linkFirstPolygon = -1;
    int m_linkFirstVertex = -1;
    int m_linkSecondPolygon = -1;
    int m_linkSecondVertex = -1;
    QPoint m_rubberBand{-1, -1};
    int m_draggedVertex = -1;
    int m_hoveredVertex = -1;
    int m_hoveredEdge = -1;
    QImage m_frame;
    // The status line tells that the last edit is not in the history.
    bool m_undoLostShown = false;
};
