// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeoSolidEditor.h"

#include "SolidEditorHost.h"
#include "solideditor/GeoSolid.h"

#include "domain/framework/GeoMemento.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/GeoPolygon.h"

#include "flatfile/FlatFileReader.h"

#include <algorithm>
#include <cmath>

namespace {

// Drives the editing of a solid as a state machine: keys and plane points come in, and m_mode
// together with m_editing picks the helper that handles them. Mouse moves record the outline,
// vertex or edge under the pointer, and a later press or double click acts on that record, so a
// move has to come first. Ties, vertex edits, moves and deletions run between beginStep, which
// takes a snapshot, and commitStep, which hands it to the undo history. m_displayed holds bare
// pointers to the solid's outlines and the drawn ones, so loadPlanes must rebuild it whenever the
// solid's content is replaced.
const char* const kSolidFile = "solid.xml";
// A z at or below this keeps a moved point's z.
constexpr double kKeepZ = -1e61;

// Where the view box starts before the displayed outlines widen it.
constexpr double kViewMax = 1000.0;
constexpr double kViewMin = -1000.0;

bool withinRange(double value)
{
    return std::fabs(value) <= FlatFileReader::kNumberLimit; // false for "nan" too
}

bool withinRange(const GeoPoint3D& point)
{
    return withinRange(point.getX()) && withinRange(point.getY()) && withinRange(point.getZ());
}

// Whether every number of a solid read from a file is one the other readers
// would take: "nan", "inf" or a huge value would saturate the box and be
// written back by the next save.
bool readable(const GeoSolid& solid)
{
    const std::vector<GeoPolygon*> planes = solid.get2Dpolygons();
    for (std::int32_t i = 0; i < solid.planeCount(); ++i) {
        if (!withinRange(*solid.origin(i)) || !withinRange(*solid.vectorA(i)) || !withinRange(*solid.vectorB(i)))
            return false;
        const GeoPolygon* plane = planes[static_cast<std::size_t>(i)];
        for (long k = 0; k < plane->getControlPointsCount(); ++k) {
            double x = 0.0, y = 0.0, z = 0.0;
            plane->getControlPoint(k, &x, &y, &z);
            if (!withinRange(x) || !withinRange(y) || !withinRange(z))
                return false;
        }
    }
    return true;
}

} // namespace

GeoSolidEditor::GeoSolidEditor(SolidEditorHost* host, GeoSolid* solid) : m_host(host), m_solid(solid)
{
    start();
}

// Tags are cleaned before loadPlanes takes the outlines. resetState comes last because the hover,
// pick and drag indexes of an earlier display mean nothing in the new one.
void GeoSolidEditor::start()
{
    if (m_solid) {
        m_solid->cleanAllOrphans();
        m_solid->cleanAllTagNumbers();
    }
    loadPlanes();
    resetState();
}

// Frees a snapshot whose step was not committed and the outlines drawn here. The solid stays with
// the caller.
GeoSolidEditor::~GeoSolidEditor()
{
    delete m_pending;
    for (GeoPolygon* own : m_own)
        delete own;
}

// Besides returning the mapping, this refreshes m_handle, the tolerance of the hit tests. The
// mouse operations call it just for that and ignore the result. Without a host it assumes 640 x
// 480 pixels at 96 dpi.
SolidViewMapping GeoSolidEditor::setupMapping()
{
    const QSize client = m_host ? m_host->clientSize() : QSize(640, 480);
    const double dpi = m_host ? m_host->dotsPerInch() : 96.0;
    SolidViewMapping mapping(m_maxX, m_minX, m_maxY, m_minY, client, dpi);
    m_handle = mapping.handleSize();
    return mapping;
}

// --- Steps of the undo history -------------------------------------------

void GeoSolidEditor::beginStep()
{
    // Steps do not nest: a snapshot still pending is replaced. A double click that starts a vertex
    // edit gets here twice, once from lButtonDblClkAt and once from startModify, and the solid is
    // not edited in between.
    delete m_pending;
    m_pending = new GeoMemento(m_solid, this, "");
}

void GeoSolidEditor::commitStep(const char* label)
{
    if (!m_pending)
        return;
    // The memento goes on the undo stack or deletes itself.
    const bool changed = m_pending->setModified(m_solid, label);
    // Cleared in both cases, because the memento no longer belongs to the editor once setModified
    // has run.
    m_pending = nullptr;
    if (!changed)
        return;
    // The oldest snapshots go first while the history is over its limit, so
    // a step that alone passes it leaves the stack empty: the user is told
    // that Ctrl+Z has nothing to bring back.
    const bool lost = undoSize() == 0;
    // The status line is touched when the state flips, so a row of steps that all fit writes
    // nothing.
    if (lost != m_undoLostShown && m_host) {
        m_host->showStatus(lost ? kUndoLostText : "");
        m_undoLostShown = lost;
    }
}

void GeoSolidEditor::clearLinkPick()
{
    m_linkFirstPolygon = m_linkFirstVertex = -1;
    m_linkSecondPolygon = m_linkSecondVertex = -1;
    m_rubberBand = QPoint(-1, -1);
}

// Drops everything that refers to an outline by index or pointer, and the pending snapshot. It
// dereferences no outline, so it may run after the outlines have been replaced. m_editing,
// m_controlHeld and the plane window keep their values.
void GeoSolidEditor::resetState()
{
    m_last = QPoint(0, 0);
    clearLinkPick();
    m_hoveredPolygon = m_moveSelection = m_draggedVertex = m_hoveredVertex = m_hoveredEdge = -1;
    m_edited = nullptr;
    m_mode = Idle;
    delete m_pending;
    m_pending = nullptr;
}

// Rebuilds the display from the solid: clamps the plane window, frees the drawn outlines and
// widens the view box to hold what is shown. The navigation methods set m_firstPlane without a
// check and rely on the clamp here.
void GeoSolidEditor::loadPlanes()
{
    m_maxX = kViewMax;
    m_minX = kViewMin;
    m_maxY = kViewMax;
    m_minY = kViewMin;
    const std::vector<GeoPolygon*> planes = m_solid ? m_solid->get2Dpolygons() : std::vector<GeoPolygon*>();
    const int c = static_cast<int>(planes.size());
    const int n = m_planeCount;
    // The last valid start is c - n. With 5 planes and 2 shown, a start of 4 becomes 3 and planes
    // 3 and 4 appear. With 1 plane the result is -1, which the next test raises to 0.
    if (m_firstPlane >= c - n + 1)
        m_firstPlane = c - n;
    if (m_firstPlane < 0)
        m_firstPlane = 0;

    // Outlines drawn here belong to the editor: a reload frees them.
    for (GeoPolygon* own : m_own) {
        // The edited outline may be one of those freed here, so the pointer and the copies made
        // from it go first. A drawing in progress has then lost its outline, and the mode falls
        // back to Idle.
        if (own == m_edited) {
            m_edited = nullptr;
            m_controlCopy.clear();
            m_outlineCopy.clear();
            if (m_mode == Drawing)
                m_mode = Idle;
        }
        delete own;
    }
    m_own.clear();
    // The selection is an index into the old list and would point at another outline in the new
    // one.
    m_moveSelection = -1;

    m_displayed.clear();
    for (int i = m_firstPlane; i < std::min(m_firstPlane + n, c); ++i) {
        GeoPolygon* polygon = planes[static_cast<std::size_t>(i)];
        m_displayed.push_back(polygon);
        double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
        polygon->getBox(&xmin, &xmax, &ymin, &ymax);
        // Both ends of the box enter both comparisons, so the result does not depend on which of
        // the two is larger.
        m_minX = std::min({m_minX, xmin, xmax});
        m_maxX = std::max({m_maxX, xmin, xmax});
        m_minY = std::min({m_minY, ymin, ymax});
        m_maxY = std::max({m_maxY, ymin, ymax});
    }
    if (!isDisplayed(m_hoveredPolygon))
        m_hoveredPolygon = -1;
}

void GeoSolidEditor::afterNavigation()
{
    clearLinkPick();
    loadPlanes();
    redraw();
}

// Undo and redo can replace the solid's outlines, so the pointers and indexes are dropped before
// the new ones are read. Neither resetState nor loadPlanes looks into an outline of the old
// display.
void GeoSolidEditor::afterHistory()
{
    resetState();
    loadPlanes();
    redraw();
}

// --- Plane window -----------------------------------------------------------

void GeoSolidEditor::goHome()
{
    m_firstPlane = 0;
    afterNavigation();
}

void GeoSolidEditor::goPrevious()
{
    // At the first plane this gives -1, which loadPlanes turns back into 0.
    m_firstPlane -= 1;
    afterNavigation();
}

void GeoSolidEditor::goNext()
{
    m_firstPlane += 1;
    afterNavigation();
}

void GeoSolidEditor::goEnd()
{
    // The 2 fits the narrow view. In the wide view loadPlanes moves the start back by one: 5
    // planes give 3 here, and with 3 shown the clamp makes it 2.
    m_firstPlane = (m_solid ? m_solid->planeCount() : 0) - 2;
    afterNavigation();
}

void GeoSolidEditor::toggleWide()
{
    m_planeCount = m_planeCount == 2 ? 3 : 2;
    afterNavigation();
}

// Sets z, which holds the tie tag, to 0 on the first displayed outline. A tie is drawn from a
// positive tag on the earlier outline, so its ties to the next one vanish. Tags on the other
// displayed outlines stay, and with them a tie between the second and third in the wide view.
void GeoSolidEditor::deleteAllLinks()
{
    if (!m_displayed.empty()) {
        GeoPolygon* first = m_displayed.front();
        for (long i = 0; i < first->getControlPointsCount(); ++i) {
            double x = 0.0, y = 0.0, z = 0.0;
            first->getControlPoint(i, &x, &y, &z);
            first->setControlPoint(i, x, y, 0.0);
        }
    }
    clearLinkPick();
    redraw();
}

// --- Keys ---------------------------------------------------------------------

void GeoSolidEditor::onKeyDown(int key)
{
    if (key == Qt::Key_Control)
        m_controlHeld = true;
    // Saving and loading come before the test of m_editing and so work in both states.
    if (m_controlHeld) {
        if (key == Qt::Key_S)
            saveSolid();
        else if (key == Qt::Key_O)
            loadSolid();
    }
    // While editing, the return at the end of this block keeps navigation, undo and redo out,
    // since they would replace or reload the outlines under the edit. Ctrl is not looked at for
    // the four keys handled here.
    if (m_editing) {
        switch (key) {
        case Qt::Key_Space:
            // Space ends the editing just as a double click does. The point is a dummy, as
            // lButtonDblClkAt ignores its argument.
            lButtonDblClkAt(QPoint(0, 0));
            break;
        case Qt::Key_Delete:
            deleteSelection();
            break;
        case Qt::Key_P:
            newPolygon(false);
            break;
        case Qt::Key_L:
            newPolygon(true);
            break;
        default:
            break;
        }
        return;
    }
    switch (key) {
    case Qt::Key_Home:
        goHome();
        break;
    case Qt::Key_PageUp:
        goPrevious();
        break;
    case Qt::Key_PageDown:
        goNext();
        break;
    case Qt::Key_End:
        goEnd();
        break;
    default:
        break;
    }
    if (m_controlHeld && key == Qt::Key_Z) {
        undo();
        afterHistory();
    } else if (m_controlHeld && key == Qt::Key_Y) {
        redo();
        afterHistory();
    }
}

void GeoSolidEditor::onKeyUp(int key)
{
    if (key == Qt::Key_Control)
        m_controlHeld = false;
}

// --- The file "solid.xml" -------------------------------------------------

void GeoSolidEditor::saveSolid()
{
    clear();
    const std::int32_t mode = m_solid->getSerialMode();
    // The file is written in tagged mode. The solid's own mode is put back whether or not the save
    // succeeded.
    m_solid->setSerialMode(GEO_SERIAL_TAGGED);
    const bool saved = m_solid->saveToFile(kSolidFile, nullptr, false);
    m_solid->setSerialMode(mode);
    if (!saved && m_host)
        m_host->showMessage("The solid could not be written to \"solid.xml\"; the file on disk is unchanged.");
}

void GeoSolidEditor::loadSolid()
{
    // Read beside the edited solid: a missing or damaged file changes nothing,
    // not even the undo history.
    GeoSolid read;
    read.setSerialMode(GEO_SERIAL_TAGGED);
    // readable runs after a successful load, so it checks numbers that really came from the file.
    if (!read.loadFromFile(kSolidFile, 0, false) || !readable(read)) {
        if (m_host)
            m_host->showMessage("The solid could not be read from \"solid.xml\"; nothing was changed.");
        return;
    }
    clear();
    const std::int32_t mode = m_solid->getSerialMode();
    // The tagged mode served the reading. The edited solid's own mode is given to the copy first
    // and set again after copyTo, so loading does not change it.
    read.setSerialMode(mode);
    // The displayed outlines go with the solid's old content.
    m_displayed.clear();
    m_hoveredPolygon = -1;
    read.copyTo(m_solid);
    m_solid->setSerialMode(mode);
    m_solid->cleanAllOrphans();
    m_solid->cleanAllTagNumbers();
    m_edited = nullptr;
    loadPlanes();
    // Also deletes a pending snapshot, which shows the solid as it was before the load.
    resetState();
    redraw();
}

// --- Mouse ------------------------------------------------------------------

void GeoSolidEditor::mouseMoveAt(QPoint p)
{
    setupMapping();
    if (m_mode == Idle || m_mode == OverSelection || m_mode == Moving)
        hoverPlanes(p);
    if (m_editing && (m_mode == Drawing || m_mode == Modifying) && m_edited)
        trackEditedPolygon(p);
}

void GeoSolidEditor::hoverPlanes(QPoint p)
{
    if (m_mode == Moving) {
        // Moves by the distance since the previous event and then makes p the new base. From (100,
        // 50) to (130, 40) the selection shifts by 30 and -10. Without the new base the next event
        // would add the same distance again.
        moveSelection(p.x() - m_last.x(), p.y() - m_last.y());
        m_last = p;
        redraw();
        return;
    }
    int taken = -1;
    int vertex = -1;
    // A vertex beats an outline hit: the first outline with a vertex near p ends the search, while
    // among mere outline hits the last one wins. The vertex test uses the full handle size, the
    // outline test half of it.
    for (int i = 0; i < static_cast<int>(m_displayed.size()); ++i) {
        const GeoPolygon& polygon = *m_displayed[static_cast<std::size_t>(i)];
        tagPOINT hit;
        if (polygon.pointIntersect(p.x(), p.y(), m_handle / 2, &hit) >= 0)
            taken = i;
        const long v = polygon.isControlPoint(p.x(), p.y(), m_handle);
        if (v >= 0) {
            taken = i;
            vertex = static_cast<int>(v);
            break;
        }
    }
    m_hoveredVertex = vertex;
    if (taken >= 0) {
        m_hoveredPolygon = taken;
        // The selection runs from m_moveSelection to the end of the list, so a hit at or past that
        // index is a hit on the selection.
        if (m_moveSelection >= 0 && taken >= m_moveSelection) {
            m_mode = OverSelection;
            setCursor(Qt::SizeAllCursor);
        } else {
            m_mode = Idle;
            setCursor(Qt::ArrowCursor);
        }
        redraw();
    } else if (m_hoveredPolygon >= 0) {
        m_hoveredPolygon = -1;
        m_mode = Idle;
        setCursor(Qt::ArrowCursor);
        // The rubber band below follows the pointer when no outline is hit and none was hovered
        // before. The move that leaves an outline just clears the hover.
        redraw();
    } else if (m_linkFirstPolygon >= 0) {
        m_rubberBand = p;
        redraw();
    }
}

void GeoSolidEditor::trackEditedPolygon(QPoint p)
{
    const int oldVertex = m_hoveredVertex;
    const int oldEdge = m_hoveredEdge;
    const long v = m_edited->isControlPoint(p.x(), p.y(), m_handle);
    m_hoveredVertex = v >= 0 ? static_cast<int>(v) : -1;
    long e = -1;
    // An edge is looked for when no vertex is near, so near a corner a press drags the vertex
    // instead of inserting a new one.
    if (m_hoveredVertex < 0) {
        tagPOINT hit;
        e = m_edited->pointIntersect(p.x(), p.y(), m_handle, &hit);
    }
    m_hoveredEdge = e >= 0 ? static_cast<int>(e) : -1;

    if (m_draggedVertex >= 0 && m_draggedVertex < static_cast<int>(m_controlCopy.size())) {
        const QPoint before = m_controlCopy[static_cast<std::size_t>(m_draggedVertex)];
        m_controlCopy[static_cast<std::size_t>(m_draggedVertex)] = p;
        // The vertex keeps its z, and so its tie tag, while x and y follow the pointer.
        if (!m_edited->modifyControlPoint(m_draggedVertex, p.x(), p.y(), kKeepZ))
            m_controlCopy[static_cast<std::size_t>(m_draggedVertex)] = before;
        refreshCopies();
        redrawEdited();
    } else if (m_hoveredVertex != oldVertex || m_hoveredEdge != oldEdge) {
        redrawEdited();
    }
}

void GeoSolidEditor::lButtonDownAt(QPoint p)
{
    setupMapping();
    if (m_editing) {
        if (m_mode == Idle || m_mode == OverSelection)
            pressOnPlanes(p);
        else if ((m_mode == Drawing || m_mode == Modifying) && m_edited)
            pressOnEditedPolygon(p);
        return;
    }
    // Outside editing, presses pick a tie by the vertex hovered at the last mouse move, not by p.
    // The first press stores one end and a press on a vertex of another outline completes the tie.
    // A vertex of the same outline leaves the first pick in place, and a press elsewhere drops it.
    if (!isDisplayed(m_hoveredPolygon) || m_hoveredVertex < 0) {
        clearLinkPick();
        redraw();
    } else if (m_linkFirstPolygon < 0) {
        m_linkFirstPolygon = m_hoveredPolygon;
        m_linkFirstVertex = m_hoveredVertex;
    } else if (m_hoveredPolygon != m_linkFirstPolygon) {
        m_linkSecondPolygon = m_hoveredPolygon;
        m_linkSecondVertex = m_hoveredVertex;
        completeLink();
    }
}

void GeoSolidEditor::completeLink()
{
    // The display may have shrunk since the first pick, so both indexes are checked before they
    // are used.
    if (isDisplayed(m_linkFirstPolygon) && isDisplayed(m_linkSecondPolygon)) {
        beginStep();
        m_solid->link(m_displayed[static_cast<std::size_t>(m_linkFirstPolygon)], m_linkFirstVertex,
                      m_displayed[static_cast<std::size_t>(m_linkSecondPolygon)], m_linkSecondVertex);
        commitStep("New Tie Mesh");
    }
    clearLinkPick();
    redraw();
}

void GeoSolidEditor::lButtonUpAt(QPoint p)
{
    setupMapping();
    if (!m_editing)
        return;
    // Releasing the button ends the drag but commits nothing. All vertex changes of one editing
    // session form a single step, committed when the editing ends.
    if ((m_mode == Drawing || m_mode == Modifying) && m_edited)
        m_draggedVertex = -1;
    else if (m_mode == Moving)
        endMove(p);
}

// Switches the editing on or off. Switching on needs a hovered outline and goes on to edit its
// vertices.
void GeoSolidEditor::lButtonDblClkAt(QPoint)
{
    setupMapping();
    const bool wasEditing = m_editing;
    if (!wasEditing) {
        if (!isDisplayed(m_hoveredPolygon))
            return;
        beginStep();
        m_editing = true;
        clearLinkPick();
        redraw();
    } else {
        // The step is committed before the edit state is cleared.
        commitStep("Modify Polygon");
        m_editing = false;
        m_mode = Idle;
        // The outline edited may be a drawn one that a reload frees.
        m_edited = nullptr;
        m_draggedVertex = m_hoveredEdge = -1;
        m_controlCopy.clear();
        m_outlineCopy.clear();
        redraw();
        return;
    }
    if ((m_mode == Idle || m_mode == OverSelection) && isDisplayed(m_hoveredPolygon))
        startModify();
}

void GeoSolidEditor::startModify()
{
    beginStep();
    // Needs a valid m_hoveredPolygon, which the caller has checked. The index is used here before
    // it is cleared below.
    m_edited = m_displayed[static_cast<std::size_t>(m_hoveredPolygon)];
    m_edited->close();
    refreshCopies();
    m_mode = Modifying;
    m_hoveredPolygon = -1;
    redrawEdited();
}

// Takes the control points and the curve of the edited outline into the two lists that drawEdited
// draws from. Every change to the outline has to be followed by this call, or the picture shows
// the old shape.
void GeoSolidEditor::refreshCopies()
{
    m_controlCopy.clear();
    m_outlineCopy.clear();
    if (!m_edited)
        return;
    std::vector<tagPOINT> points;
    m_edited->getControlPoints(points);
    for (const tagPOINT& pt : points)
        m_controlCopy.emplace_back(pt.x, pt.y);
    points.clear();
    m_edited->getCurvePoints(points);
    for (const tagPOINT& pt : points)
        m_outlineCopy.emplace_back(pt.x, pt.y);
}

void GeoSolidEditor::pressOnEditedPolygon(QPoint p)
{
    const long v = m_edited->isControlPoint(p.x(), p.y(), m_handle);
    // With no edge hovered, a press grabs the vertex under it or, on an outline that is still
    // open, appends a point. A closed outline ignores a press on empty space.
    if (m_hoveredEdge < 0) {
        if (v >= 0) {
            m_draggedVertex = static_cast<int>(v);
        } else if (!m_edited->isClosed()) {
            m_edited->addControlPoint(p.x(), p.y(), 0.0);
            refreshCopies();
            if (!m_controlCopy.empty())
                redrawEdited();
        }
        return;
    }
    tagPOINT hit;
    // The hover test accepted the full handle size. Inserting asks for half of it, so a press can
    // fall on a highlighted edge and still do nothing.
    if (m_edited->pointIntersect(p.x(), p.y(), m_handle / 2, &hit) < 0)
        return;
    // The new point goes between the ends of the edge: on edge 2 it becomes point 3 and the old
    // point 3 becomes point 4. Its z of 0 means that it has no tie.
    m_edited->insertControlPoint(hit.x, hit.y, 0.0, m_hoveredEdge + 1);
    m_hoveredEdge = -1;
    refreshCopies();
    redrawEdited();
}

void GeoSolidEditor::rButtonDownAt(QPoint)
{
    setupMapping();
    if (!m_editing || m_mode != Modifying || !m_edited || m_hoveredVertex < 0)
        return;
    // Two points are the least an outline keeps here: from three one can be removed, from two
    // none.
    if (m_edited->getControlPointsCount() <= 2)
        return;
    if (m_edited->deleteControlPoint(m_hoveredVertex))
        m_hoveredVertex = -1;
    refreshCopies();
    redrawEdited();
}

// The first call starts an outline and the next one finishes it. The flag of the finishing call
// decides whether it ends as a polyline, whatever the first call asked for.
void GeoSolidEditor::newPolygon(bool polyline)
{
    if (m_mode == Idle) {
        beginStep();
        auto* drawn = new GeoPolygon;
        drawn->isPolyline(polyline);
        m_own.insert(drawn);
        m_displayed.push_back(drawn);
        m_edited = drawn;
        m_controlCopy.clear();
        m_outlineCopy.clear();
        m_moveSelection = -1;
        m_mode = Drawing;
    } else if (m_mode == Drawing && m_edited) {
        // An outline that cannot be closed stays in Drawing, so the user can add more points and
        // try again.
        if (!polyline && !m_edited->close())
            return;
        m_edited->isPolyline(polyline);
        m_edited = nullptr;
        m_controlCopy.clear();
        m_outlineCopy.clear();
        m_mode = Idle;
        // Selects the new outline, which is last in the list: with 3 displayed the index is 2. It
        // can then be moved or deleted.
        m_moveSelection = static_cast<int>(m_displayed.size()) - 1;
        commitStep("New Polygon");
        redraw();
    }
}

void GeoSolidEditor::pressOnPlanes(QPoint p)
{
    if (m_mode == OverSelection) {
        m_mode = Moving;
        m_last = p;
        // The snapshot is taken before the first shift, so undo can bring back the old place.
        beginStep();
    }
    // A press away from all outlines drops the selection, unless Ctrl is held.
    if (m_hoveredPolygon < 0 && m_moveSelection >= 0 && !m_controlHeld) {
        m_moveSelection = -1;
        m_mode = Idle;
        redraw();
    }
}

void GeoSolidEditor::endMove(QPoint p)
{
    // The rest of the way is applied before the mode changes, because moveSelection does nothing
    // outside Moving.
    moveSelection(p.x() - m_last.x(), p.y() - m_last.y());
    m_mode = Idle;
    m_last = QPoint(0, 0);
    commitStep("Move Polygon");
    setCursor(Qt::ArrowCursor);
}

void GeoSolidEditor::moveSelection(double dx, double dy)
{
    if (m_mode != Moving || m_moveSelection < 0)
        return;
    for (std::size_t i = static_cast<std::size_t>(m_moveSelection); i < m_displayed.size(); ++i)
        m_displayed[i]->move(dx, dy);
    redraw();
}

void GeoSolidEditor::deleteSelection()
{
    if (m_mode != Idle || m_moveSelection < 0)
        return;
    beginStep();
    // The count is fixed before the loop, since each pass shortens the list. Removing from the
    // back keeps the indexes of the remaining outlines valid.
    const int count = static_cast<int>(m_displayed.size()) - m_moveSelection;
    for (int k = 0; k < count; ++k) {
        GeoPolygon* last = m_displayed.back();
        // Compared before the removal, while the list still has the size that the index refers to.
        if (static_cast<int>(m_displayed.size()) - 1 == m_hoveredPolygon)
            m_hoveredPolygon = -1;
        dropDisplayed(last);
    }
    m_moveSelection = -1;
    commitStep("Delete Polygon");
    redraw();
}

void GeoSolidEditor::dropDisplayed(GeoPolygon* polygon)
{
    m_displayed.erase(std::remove(m_displayed.begin(), m_displayed.end(), polygon), m_displayed.end());
    if (polygon == m_edited)
        m_edited = nullptr;
    // Does nothing for an outline of the solid. For a drawn one it prevents a second delete by
    // loadPlanes or the destructor.
    m_own.erase(polygon);
    // An outline of the solid takes its plane with it as it goes.
    delete polygon;
}

void GeoSolidEditor::setCursor(Qt::CursorShape shape)
{
    if (m_host)
        m_host->setCursorShape(shape);
}

// shape may be null when just the answer matters, and it is left untouched when the result is
// false.
bool GeoSolidEditor::updateCursor(Qt::CursorShape* shape) const
{
    Qt::CursorShape chosen;
    if (m_mode == Drawing || m_mode == Modifying)
        chosen = Qt::CrossCursor;
    else if (m_mode == OverSelection || m_mode == Moving)
        chosen = Qt::SizeAllCursor;
    else
        return false;
    if (shape)
        *shape = chosen;
    return true;
}
