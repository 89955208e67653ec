// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/geometry/WinRecords.h"

#include <QPoint>
#include <QSize>
#include <QTransform>

// The isotropic mapping of the solid editor: the view rectangle (the
// displayed planes' box with a margin of one fortieth of its extent on every
// side, in plane units) centred in the client area with equal scales on both
// axes, plane y growing downwards as window y does. The handle size is 1 mm
// of the screen in plane units; every hit tolerance and dot follows from it.
class SolidViewMapping {
public:
    SolidViewMapping() = default;
    SolidViewMapping(double maxX, double minX, double maxY, double minY, QSize client, double dotsPerInch);

    static tagRECT viewRect(double maxX, double minX, double maxY, double minY);

    const tagRECT& view() const { return m_view; }
    // Plane to window.
    const QTransform& transform() const { return m_transform; }
    double scale() const { return m_scale; }
    int handleSize() const { return m_handle; }
    QSize client() const { return m_client; }

    // Window point to plane point, in whole plane units.
    QPoint toLogical(QPoint window) const;
    QPoint toWindow(QPoint plane) const;

private:
    tagRECT m_view;
    QSize m_client{1, 1};
    QTransform m_transform;
    double m_scale = 1.0;
    int m_handle = 1;
};
