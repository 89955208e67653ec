// SPDX-License-Identifier: GPL-3.0-or-later
// The solid editor's picture: the displayed planes with their vertices and
// ties, the tie being picked and the outline being edited, drawn in plane
// coordinates into an off-screen image that the window shows in one copy.
#include "GeoSolidEditor.h"

#include "SolidEditorHost.h"
#include "solideditor/GeoSolid.h"

#include "domain/geometry/GeoPolygon.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <string>

namespace {

// Turns the editor's state into an image. redraw and redrawEdited refresh the mapping, call render
// and then tell the host that a frame is ready. render paints the planes with their vertices and
// ties and, on request, the edited outline on top. Drawing uses plane coordinates through the
// painter's transform, so sizes and pen widths derive from the handle size, and planePen keeps
// thin lines visible. The z of a control point is read as its tie tag.
const QColor kFrameBlue(0, 0, 100);
const QColor kGrey(200, 200, 200);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kWhite(255, 255, 255);

// A pen of a width in plane units; a width that would be thinner than a
// pixel on the screen draws one pixel wide, as the screen's pens do.
QPen planePen(const QColor& colour, int width, Qt::PenStyle style, double scale)
{
    QPen pen(colour);
    pen.setStyle(style);
    // A width of 4 at a scale of 0.2 would cover 0.8 pixels and becomes a cosmetic pen of 1. This
    // also covers a width of 0, which h / 4 gives for a handle size below 4.
    if (width * scale < 1.0) {
        pen.setCosmetic(true);
        pen.setWidth(1);
    } else {
        pen.setWidthF(width);
    }
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Joins the points in order and adds no line from the last back to the first, so a closed outline
// has to repeat its first point.
void drawOutline(QPainter& painter, const std::vector<tagPOINT>& points)
{
    QPolygonF line;
    line.reserve(static_cast<int>(points.size()));
    for (const tagPOINT& p : points)
        line << QPointF(p.x, p.y);
    painter.drawPolyline(line);
}

} // namespace

void GeoSolidEditor::redraw()
{
    const SolidViewMapping mapping = setupMapping();
    // The frame is stored before the host is told, so a host that fetches it at once gets the new
    // picture. The outline being edited is left out here.
    m_frame = render(mapping.client(), false);
    if (m_host)
        m_host->frameReady();
}

void GeoSolidEditor::redrawEdited()
{
    const SolidViewMapping mapping = setupMapping();
    m_frame = render(mapping.client(), true);
    if (m_host)
        m_host->frameReady();
}

// Chooses by mode, so that a repaint during an edit still shows the edited outline.
void GeoSolidEditor::paint()
{
    if (m_mode == Drawing || m_mode == Modifying)
        redrawEdited();
    else
        redraw();
}

// Builds its own mapping for the size asked for and changes no member, so a picture of another
// size does not disturb m_handle, which the hit tests use.
QImage GeoSolidEditor::render(QSize size, bool withEdited) const
{
    const double dpi = m_host ? m_host->dotsPerInch() : 96.0;
    const SolidViewMapping mapping(m_maxX, m_minX, m_maxY, m_minY, size, dpi);
    QImage image(mapping.client(), QImage::Format_RGB32);
    image.fill(m_host ? m_host->background() : QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setTransform(mapping.transform());
    drawPlanes(painter, mapping);
    if (withEdited)
        drawEdited(painter, mapping);
    return image;
}

void GeoSolidEditor::drawPlanes(QPainter& painter, const SolidViewMapping& mapping) const
{
    const int h = mapping.handleSize();
    const double scale = mapping.scale();
    const tagRECT& view = mapping.view();
    const QRectF viewRect(QPointF(view.left, view.bottom), QPointF(view.right, view.top));

    painter.fillRect(viewRect, kWhite);
    painter.setPen(planePen(kFrameBlue, h / 4, Qt::DashLine, scale));
    painter.setBrush(kWhite);
    painter.drawRect(viewRect);
    painter.setBrush(Qt::NoBrush);

    const QPen currentPen = planePen(kGrey, h / 2, Qt::SolidLine, scale);
    const QPen otherPen = planePen(kGrey, h / 4, Qt::DashLine, scale);
    const QPen hoveredPen = planePen(kGrey, h, Qt::SolidLine, scale);
    const QPen hoveredSelectedPen = planePen(kBlack, h, Qt::SolidLine, scale);
    const QPen selectedPen = planePen(kBlue, h, Qt::SolidLine, scale);

    const int n = static_cast<int>(m_displayed.size());
    // Drawn from the last to the first, so the first displayed plane ends up on top.
    for (int i = n - 1; i >= 0; --i) {
        const GeoPolygon& polygon = *m_displayed[static_cast<std::size_t>(i)];
        std::vector<tagPOINT> outline;
        polygon.getCurvePoints(outline);

        const bool selected = m_moveSelection >= 0 && i >= m_moveSelection;
        bool hovered = false;
        if (i == m_hoveredPolygon) {
            // A selected outline counts as not hovered for its vertices, so the enlarged white dot
            // does not appear on it.
            hovered = !selected;
            painter.setPen(selected ? hoveredSelectedPen : hoveredPen);
        } else {
            // Unless selected, the first plane gets a solid line and the others a thinner dashed
            // one, which tells them apart where they overlap.
            painter.setPen(selected ? selectedPen : i == 0 ? currentPen : otherPen);
        }
        if (outline.size() >= 2)
            drawOutline(painter, outline);
        drawVertices(painter, polygon, i, hovered, h);
        // Ties run from the outline before this one, which is drawn in the next pass and so covers
        // their ends.
        if (i >= 1)
            drawTies(painter, *m_displayed[static_cast<std::size_t>(i - 1)], polygon);
        // Index 0 is the last pass, so the label lies over all outlines. With nothing displayed
        // there is no label.
        if (i == 0) {
            // Written in screen pixels at the view's upper left corner.
            painter.save();
            const QPointF corner = mapping.transform().map(QPointF(view.left, view.bottom));
            painter.resetTransform();
            painter.setPen(kBlack);
            const QFontMetrics metrics(painter.font());
            painter.drawText(corner + QPointF(2, metrics.ascent() + 1), QString::fromStdString(displayLabel()));
            painter.restore();
        }
    }

    if (isDisplayed(m_linkFirstPolygon)) {
        double x = 0.0, y = 0.0, z = 0.0;
        // The band needs a first vertex that still exists and a pointer position. (-1, -1) means
        // that the pointer has not moved over free space since the pick was cleared.
        if (m_displayed[static_cast<std::size_t>(m_linkFirstPolygon)]->getControlPoint(m_linkFirstVertex, &x, &y,
                                                                                        &z)
            && m_rubberBand != QPoint(-1, -1)) {
            painter.setPen(planePen(kRed, 1, Qt::SolidLine, scale));
            painter.drawLine(QPointF(truncateToInt32(x), truncateToInt32(y)), QPointF(m_rubberBand));
        }
    }
}

std::string GeoSolidEditor::displayLabel() const
{
    std::string label;
    // Walks backwards and puts each name in front: for A, B and C the label grows from "C" to
    // "B----C" to "A----B----C".
    for (auto polygon = m_displayed.rbegin(); polygon != m_displayed.rend(); ++polygon)
        label = label.empty() ? std::string((*polygon)->getName())
                              : std::string((*polygon)->getName()) + "----" + label;
    return label;
}

void GeoSolidEditor::drawVertices(QPainter& painter, const GeoPolygon& polygon, int index, bool hovered,
                                  int h) const
{
    for (long j = 0; j < polygon.getControlPointsCount(); ++j) {
        double x = 0.0, y = 0.0, z = 0.0;
        polygon.getControlPoint(j, &x, &y, &z);
        const double px = truncateToInt32(x), py = truncateToInt32(y);
        // The first match wins: the picked end of a tie is red even while hovered, then comes the
        // hovered vertex, and the rest are green with a tag and blue without.
        if (index == m_linkFirstPolygon && j == m_linkFirstVertex)
            drawDot(painter, px, py, kRed, h, h);
        else if (hovered && j == m_hoveredVertex)
            drawDot(painter, px, py, kWhite, 1.5 * h, h);
        else
            drawDot(painter, px, py, truncateToInt32(z) != 0 ? kGreen : kBlue, h, h);
    }
}

// Draws a line between vertices of the two outlines that carry the same positive tag. With tags 0,
// 7, 3 on the earlier outline and 3, 7 on the later one, the 7s and the 3s are joined and the 0 is
// skipped.
void GeoSolidEditor::drawTies(QPainter& painter, const GeoPolygon& earlier, const GeoPolygon& later) const
{
    QPen pen(kGreen);
    pen.setCosmetic(true);
    pen.setWidth(1);
    painter.setPen(pen);
    for (long v = 0; v < earlier.getControlPointsCount(); ++v) {
        double x = 0.0, y = 0.0, z = 0.0;
        earlier.getControlPoint(v, &x, &y, &z);
        const std::int32_t tag = truncateToInt32(z);
        // 0 stands for no tie. Without this test every untagged vertex would be joined to an
        // untagged one of the next outline.
        if (tag <= 0)
            continue;
        for (long w = 0; w < later.getControlPointsCount(); ++w) {
            double lx = 0.0, ly = 0.0, lz = 0.0;
            later.getControlPoint(w, &lx, &ly, &lz);
            if (truncateToInt32(lz) == tag) {
                painter.drawLine(QPointF(truncateToInt32(x), truncateToInt32(y)),
                                 QPointF(truncateToInt32(lx), truncateToInt32(ly)));
                // Stops at the first match, so a vertex of the earlier outline gets at most one
                // line.
                break;
            }
        }
    }
}

void GeoSolidEditor::drawDot(QPainter& painter, double x, double y, const QColor& colour, double radius, int h)
{
    // The fraction is cut off: a hovered vertex at h = 3 asks for 4.5 and gets a radius of 4.
    const int r = static_cast<int>(radius);
    painter.save();
    // This static method has no mapping at hand and takes the scale from the painter's transform.
    // The surrounding save and restore keep the caller's pen and brush.
    painter.setPen(planePen(kBlue, h / 4, Qt::SolidLine, painter.transform().m11()));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(x - r, y - r, 2.0 * r, 2.0 * r));
    painter.restore();
}

void GeoSolidEditor::drawEdited(QPainter& painter, const SolidViewMapping& mapping) const
{
    const int h = mapping.handleSize();
    // Written as k + 1 < size because size - 1 would wrap around to a huge number for an empty
    // list.
    for (std::size_t k = 0; k + 1 < m_outlineCopy.size(); ++k) {
        painter.setPen(planePen(static_cast<int>(k) == m_hoveredEdge ? kBlue : kBlack, h / 2, Qt::SolidLine,
                                mapping.scale()));
        painter.drawLine(QPointF(m_outlineCopy[k]), QPointF(m_outlineCopy[k + 1]));
    }
    for (const QPoint& p : m_controlCopy)
        drawDot(painter, p.x(), p.y(), kWhite, h, h);
    // The hovered vertex is painted again over its white dot. The index dates from the last mouse
    // move, and the list may have become shorter since, hence the upper bound.
    if (m_hoveredVertex >= 0 && m_hoveredVertex < static_cast<int>(m_controlCopy.size())) {
        const QPoint& p = m_controlCopy[static_cast<std::size_t>(m_hoveredVertex)];
        drawDot(painter, p.x(), p.y(), kBlue, h, h);
    }
}
