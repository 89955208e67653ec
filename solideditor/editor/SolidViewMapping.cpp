// SPDX-License-Identifier: GPL-3.0-or-later
#include "SolidViewMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SolidViewMapping::SolidViewMapping(double maxX, double minX, double maxY, double minY, QSize client,
                                   double dotsPerInch)
    : m_view(viewRect(maxX, minX, maxY, minY)), m_client(client.expandedTo(QSize(1, 1)))
{
    // In double: bounds clamped to the 32-bit range span a width no int
    // holds.
    const double w = std::max(1.0, std::fabs(static_cast<double>(m_view.left) - m_view.right));
    const double h = std::max(1.0, std::fabs(static_cast<double>(m_view.top) - m_view.bottom));
    const double centreX = truncateToInt32(m_view.left + w * 0.5);
    const double centreY = truncateToInt32(m_view.bottom + h * 0.5);
    m_scale = std::min(m_client.width() / w, m_client.height() / h);
    m_transform = QTransform::fromTranslate(m_client.width() / 2, m_client.height() / 2);
    m_transform.scale(m_scale, m_scale);
    m_transform.translate(-centreX, -centreY);
    // 1 mm of the screen, never less than one plane unit, so that a vertex
    // can still be picked at any zoom.
    const double pixelsPerMillimetre = (dotsPerInch > 0.0 ? dotsPerInch : 96.0) / 25.4;
    m_handle = std::max(1, truncateToInt32(pixelsPerMillimetre / m_scale));
}

tagRECT SolidViewMapping::viewRect(double maxX, double minX, double maxY, double minY)
{
    const double mx = std::fabs(maxX - minX) / 40.0;
    const double my = std::fabs(maxY - minY) / 40.0;
    tagRECT r;
    r.left = truncateToInt32(minX - mx);
    r.right = truncateToInt32(maxX + mx);
    r.bottom = truncateToInt32(minY - my);
    r.top = truncateToInt32(maxY + my);
    return r;
}

QPoint SolidViewMapping::toLogical(QPoint window) const
{
    const QPointF p = m_transform.inverted().map(QPointF(window));
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

QPoint SolidViewMapping::toWindow(QPoint plane) const
{
    return m_transform.map(QPointF(plane)).toPoint();
}
