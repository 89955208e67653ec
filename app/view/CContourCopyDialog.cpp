// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CContourCopyDialog.h"

#include "objects/ContourExpansion.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"

#include "view/DigitizePrompts.h"
#include "view/ProcessScene.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "model/BlockModel.h"
#include "project/CProjectSettings.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "scene/Scene.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The id becomes the object name, by which the field can be found. The text is not checked here;
// that happens when ReadControls reads it.
QLineEdit* numberEdit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

// The coordinate across the plane onto the nearest block centre.
double onBlockCentre(double v, double origin, double size)
{
    // For origin 100 and size 10, 127 gives floor(2.7 + 0.5) = 3 and so 130; a value halfway
    // between, such as 125, goes up to 130 too. A size of zero leaves the value as it is and
    // avoids the division.
    return size == 0.0 ? v : std::floor((v - origin) / size + 0.5) * size + origin;
}

// Takes the project origin off before narrowing to float, so large project coordinates keep their
// fine digits. With closed set, the first point is repeated at the end; an empty outline stays
// empty.
std::vector<scene::Point3f> scenePoints(const std::vector<DPoint3D>& outline, bool closed)
{
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    std::vector<scene::Point3f> out;
    for (const DPoint3D& p : outline)
        out.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]), static_cast<float>(p.z - o[2])});
    if (closed && !out.empty())
        out.push_back(out.front());
    return out;
}

} // namespace

CContourCopyDialog::CContourCopyDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Contour"));
    setModal(false);
    // Qt deletes the dialog once it is closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout;
    m_expand = numberEdit(this, "1482");
    form->addRow(QStringLiteral("Expand Contour by"), m_expand);
    const char* ids[3] = {"1483", "1484", "1485"};
    const char* labels[3] = {"Along X", "Along Y", "Along Z"};
    for (int i = 0; i < 3; ++i) {
        m_translate[i] = numberEdit(this, ids[i]);
        form->addRow(QString::fromLatin1(labels[i]), m_translate[i]);
    }
    m_rotate = numberEdit(this, "1486");
    form->addRow(QStringLiteral("Rotate Contour by"), m_rotate);
    m_create = new QCheckBox(QStringLiteral("Create"), this);
    m_create->setObjectName(QStringLiteral("1487"));
    m_copies = numberEdit(this, "1488");
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(m_create);
    copiesRow->addWidget(m_copies);
    copiesRow->addWidget(new QLabel(QStringLiteral("copies of the contour"), this));
    form->addRow(copiesRow);
    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_apply->setObjectName(QStringLiteral("20"));
    m_undo = new QPushButton(QStringLiteral("Undo"), this);
    m_undo->setObjectName(QStringLiteral("60"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_apply);
    buttons->addWidget(m_undo);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Each edit field is tied to its member, so the bindings must be made before toControls fills
    // the fields. Rotation has to lie within -360 to 360 degrees and the copies within 1 to 10000.
    m_exchange.bind(platform::editControl(m_expand), expandBy);
    for (int i = 0; i < 3; ++i)
        m_exchange.bind(platform::editControl(m_translate[i]), i == 0 ? translateX : i == 1 ? translateY : translateZ);
    m_exchange.bind(platform::editControl(m_rotate), rotateBy, -360.0, 360.0);
    m_exchange.bind(platform::editControl(m_copies), copies, 1, 10000);
    m_exchange.toControls();
    // The check box is not part of the exchange, so its state is carried over here and read again
    // in OnApply.
    connect(m_create, &QCheckBox::toggled, this, [this](bool on) {
        createCopies = on ? 1 : 0;
        EnableControls();
    });
    connect(m_apply, &QPushButton::clicked, this, &CContourCopyDialog::OnApply);
    connect(m_undo, &QPushButton::clicked, this, &CContourCopyDialog::OnUndo);
    connect(close, &QPushButton::clicked, this, [this] {
        savedOutline.clear();
        this->close();
    });
    EnableControls();
}

// To be called after a change to createCopies, pointCount or savedOutline, since the buttons do
// not follow these by themselves.
void CContourCopyDialog::EnableControls()
{
    m_copies->setEnabled(createCopies == 1);
    // Without an outline there is nothing to change or put back.
    m_apply->setEnabled(pointCount > 0);
    m_undo->setEnabled(pointCount > 0 && !savedOutline.empty());
}

// Each show event reads the outline again and replaces the one held here.
void CContourCopyDialog::showEvent(QShowEvent* event)
{
    LoadOutline();
    QDialog::showEvent(event);
}

void CContourCopyDialog::closeEvent(QCloseEvent* event)
{
    // The callback may be unset. It runs before the base class handles the event, while the dialog
    // still exists.
    if (closed)
        closed();
    QDialog::closeEvent(event);
}

// Takes a copy of the contour or figure being edited, so the changes made here do not reach the
// stored object through it. A contour whose envelope index is valid wins over a figure. If an
// index is out of range the outline stays empty, pointCount is 0 and Apply is disabled.
void CContourCopyDialog::LoadOutline()
{
    const DigitizeState& d = theViewInteraction().digitize;
    outline.clear();
    const EnvelopeSet& envelopes = theEnvelopeSet();
    const FigureSet& figures = theFigureSet();
    if (d.editingContour && envelopes.editEnvelope >= 0 &&
        envelopes.editEnvelope < static_cast<std::int32_t>(envelopes.envelopes.size())) {
        const Envelope& e = envelopes.envelopes[static_cast<std::size_t>(envelopes.editEnvelope)];
        if (envelopes.editContour >= 0 && envelopes.editContour < static_cast<std::int32_t>(e.contours.size()))
            outline = e.contours[static_cast<std::size_t>(envelopes.editContour)];
    } else if (d.editingFigure && d.editedFigureId >= 0 &&
               d.editedFigureId < static_cast<std::int32_t>(figures.figures.size())) {
        outline = figures.figures[static_cast<std::size_t>(d.editedFigureId)].outline;
    }
    pointCount = static_cast<std::int32_t>(outline.size());
    EnableControls();
}

// On false the user has already seen the warning, so the caller only has to stop.
bool CContourCopyDialog::ReadControls()
{
    std::string message;
    if (m_exchange.fromControls(message))
        return true;
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
    return false;
}

void CContourCopyDialog::ShowOutline()
{
    DigitizeState& d = theViewInteraction().digitize;
    scene::Scene& s = theScene();
    // Without the polygon segment nothing is drawn. Once it is open, the function must reach
    // closeSegment, or later drawing would land in this segment.
    if (!s.openSegmentByKey(theViewSettings().polygonSegmentKey))
        return;
    s.setColour("red");
    const std::vector<scene::Point3f> points = scenePoints(outline, true);
    // The old point count makes the edit replace the whole line, even when the new outline has
    // more or fewer points.
    const auto old = static_cast<int>(s.polylinePoints(d.editedPolylineKey).size());
    s.editPolyline(d.editedPolylineKey, 0, old, points);
    // The outline may have shrunk: vertex 7 of a 5-point outline becomes 4. The max keeps the
    // upper bound at 0 for an empty outline, as std::clamp is undefined when it lies below the
    // lower one.
    d.currentVertex = std::clamp(d.currentVertex, 0, std::max(pointCount - 1, 0));
    s.flushContents(".", "markers");
    if (!points.empty()) {
        const scene::Point3f& m = points[static_cast<std::size_t>(d.currentVertex)];
        s.insertMarker({m.x, m.y, m.z});
    }
    s.updateDisplay();
    s.closeSegment();
}

// Each pass optionally leaves a copy of the outline, then turns, shifts, snaps and expands it, so
// the changes add up. Three copies with 10 along X, in a plane across Z, leave previews at 0, 10
// and 20 and the edited outline at 30.
void CContourCopyDialog::OnApply()
{
    if (pointCount <= 0 || !ReadControls())
        return;
    createCopies = m_create->isChecked() ? 1 : 0;
    if (createCopies == 1 && expandBy == 0.0 && rotateBy == 0.0 && translateX == 0.0 && translateY == 0.0 &&
        translateZ == 0.0) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("A contour can not be copied into itself.\nPlease enter non-zero "
                                                "values for the modification."));
        return;
    }
    CPersistentWaitCursor wait;
    ViewInteraction& vi = theViewInteraction();
    DigitizeState& d = vi.digitize;
    ViewSettings& view = theViewSettings();
    const BlockModel& m = theBlockModel();
    scene::Scene& s = theScene();
    const std::int32_t plane = d.editedPlaneKind;
    // Degrees to radians, pi / 180.
    const double a = rotateBy * 0.017453292519943;
    const double ca = std::cos(a), sa = std::sin(a);
    const std::int32_t passes = createCopies == 1 ? copies : 1;
    copiesMade = passes;
    // Counts the previews really added, which can be fewer than the copies asked for when a
    // degenerate outline ends the loop. OnUndo goes by this count.
    m_previewsMade = 0;
    for (std::int32_t k = 0; k < passes; ++k) {
        // Read anew in each pass, because ExpandContour may have changed the number of points.
        const auto n = static_cast<std::int32_t>(outline.size());
        d.currentVertex = std::clamp(d.currentVertex, 0, std::max(n - 1, 0));
        if (createCopies == 1) {
            // The copy keeps the outline as it is before this pass.
            const std::vector<scene::Point3f> points = scenePoints(outline, false);
            // One entry here and one in copyPolygonKeys for each copy, in the same order; OnUndo
            // takes both off the back together.
            vi.pendingCopies.emplace_back();
            for (const scene::Point3f& p : points)
                vi.pendingCopies.back().push_back({p.x, p.y, p.z});
            const std::string path = "?Model/copypolygon/poly" + std::to_string(view.copyPolygonKeys.size());
            view.copyPolygonKeys.push_back(s.openSegment(path));
            s.setColour("lines=black");
            s.setMarkerSize(1.0);
            s.setLineWeight(1.0);
            s.setSelectability("everything=off");
            s.setVisibility("cutting planes=on, lines=on, markers=off");
            s.setHeuristics("quick moves");
            // Ends any ink line begun before, so that this one starts at its own first point; the
            // call after the loop cuts it off again.
            s.restartInk();
            for (const scene::Point3f& p : points)
                s.insertInk({p.x, p.y, p.z});
            // The stored copy does not repeat its first point, so the line is closed here in the
            // drawing only.
            if (!points.empty())
                s.insertInk({points.front().x, points.front().y, points.front().z});
            s.restartInk();
            s.closeSegment();
            ++m_previewsMade;
        }
        const DPoint3D& pivot = outline[static_cast<std::size_t>(d.currentVertex)];
        // A copy and not the reference, because the loop below overwrites the pivot along with the
        // other points; the rest would otherwise turn about a moved point.
        const DPoint3D q(static_cast<float>(pivot.x), static_cast<float>(pivot.y), static_cast<float>(pivot.z));
        // Saved in the first pass only, so one Undo goes back to before all the copies. The next
        // Apply overwrites it, which leaves a single step of undo.
        if (k == 0)
            savedOutline = outline;
        for (DPoint3D& p : outline) {
            const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            // The turn stays within the plane: about X for 1, about Y for 2, otherwise about Z,
            // where 90 degrees take the offset (10, 0) to (0, 10). Afterwards the coordinate
            // across the plane is snapped to a block centre, so with blocks of 10 a shift of 4
            // from 30 falls back to 30.
            if (plane == 1) {
                p = {q.x + dx + translateX, q.y + ca * dy - sa * dz + translateY, q.z + sa * dy + ca * dz + translateZ};
                p.x = onBlockCentre(p.x, m.originX, m.blockSizeX);
            } else if (plane == 2) {
                p = {q.x + ca * dx + sa * dz + translateX, q.y + dy + translateY, q.z - sa * dx + ca * dz + translateZ};
                p.y = onBlockCentre(p.y, m.originY, m.blockSizeY);
            } else {
                p = {q.x + ca * dx - sa * dy + translateX, q.y + sa * dx + ca * dy + translateY, q.z + dz + translateZ};
                p.z = onBlockCentre(p.z, m.originZ, m.blockSizeZ);
            }
        }
        // Expands the outline already moved and snapped. A result of 0 means degenerate; that
        // outline is still shown, and savedOutline lets the user go back.
        const bool degenerate = ExpandContour(expandBy, plane, outline) == 0;
        pointCount = static_cast<std::int32_t>(outline.size());
        ShowOutline();
        if (degenerate) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("Polygon has become Degenerate.  Modification of contour stopped."));
            break;
        }
    }
    EnableControls();
    s.updateDisplay();
}

// Puts back the outline from before the last Apply and removes its previews. Emptying savedOutline
// disables the button, so a second Undo has nothing to act on.
void CContourCopyDialog::OnUndo()
{
    if (savedOutline.empty())
        return;
    outline = savedOutline;
    savedOutline.clear();
    pointCount = static_cast<std::int32_t>(outline.size());
    // The restored outline may have a different number of points, so the current vertex goes back
    // to the first.
    theViewInteraction().digitize.currentVertex = 0;
    ShowOutline();
    // Exactly the previews the last Apply made.
    ViewInteraction& vi = theViewInteraction();
    ViewSettings& view = theViewSettings();
    scene::Scene& s = theScene();
    for (; m_previewsMade > 0 && !view.copyPolygonKeys.empty(); --m_previewsMade) {
        // Errors are held back for this one delete, so a preview already gone from the scene
        // raises none. They must be switched on again at once, or later errors would go unseen.
        s.setSystemOptions("no errors");
        s.deleteByKey(view.copyPolygonKeys.back());
        s.setSystemOptions("errors");
        view.copyPolygonKeys.pop_back();
        if (!vi.pendingCopies.empty())
            vi.pendingCopies.pop_back();
    }
    EnableControls();
    s.updateDisplay();
}
