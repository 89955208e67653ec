// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Camera.h"

#include <algorithm>
#include <cmath>

namespace scene {

ViewFrame::ViewFrame(const Camera& camera, double widthPixels, double heightPixels, Handedness handedness)
    : m_camera(camera), m_widthPixels(std::max(1.0, widthPixels)), m_heightPixels(std::max(1.0, heightPixels))
{
    Point3 f = camera.target - camera.position;
    m_distance = length(f);
    if (m_distance <= 0.0) {
        f = {0.0, 0.0, 1.0};
        m_distance = 1.0;
    }
    m_forward = f * (1.0 / length(f));
    // An up vector along the line of sight says nothing: take the nearest axis across it.
    Point3 up = camera.up - m_forward * dot(camera.up, m_forward);
    if (length(up) < 1e-9 * std::max(1.0, length(camera.up))) {
        const Point3 axes[3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
        for (const Point3& a : axes) {
            up = a - m_forward * dot(a, m_forward);
            if (length(up) > 1e-3)
                break;
        }
    }
    Point3 right = cross(m_forward, up);
    right = right * (1.0 / length(right));
    m_up = cross(right, m_forward);
    m_right = handedness == Handedness::Left ? -right : right;

    const double fw = camera.fieldWidth > 0.0 ? camera.fieldWidth : 1.0;
    const double fh = camera.fieldHeight > 0.0 ? camera.fieldHeight : 1.0;
    const double aspect = m_widthPixels / m_heightPixels;
    if (fw / fh > aspect) {
        m_halfWidth = fw / 2.0;
        m_halfHeight = m_halfWidth / aspect;
    } else {
        m_halfHeight = fh / 2.0;
        m_halfWidth = m_halfHeight * aspect;
    }
}

Point3 ViewFrame::worldToViewpoint(const Point3& p) const
{
    const Point3 d = p - m_camera.target;
    return {dot(d, m_right), dot(d, m_up), dot(d, m_forward)};
}

Matrix4 ViewFrame::worldToViewpointMatrix() const
{
    const Point3& t = m_camera.target;
    return Matrix4({m_right.x, m_right.y, m_right.z, -dot(m_right, t), m_up.x, m_up.y, m_up.z, -dot(m_up, t),
                    m_forward.x, m_forward.y, m_forward.z, -dot(m_forward, t), 0, 0, 0, 1});
}

Point3 ViewFrame::viewpointToWorld(const Point3& v) const
{
    return m_camera.target + m_right * v.x + m_up * v.y + m_forward * v.z;
}

bool ViewFrame::viewpointToWindow(const Point3& v, Point3& w) const
{
    if (!perspective()) {
        w = {v.x / m_halfWidth, v.y / m_halfHeight, v.z};
        return true;
    }
    const double depth = m_distance + v.z;
    if (depth <= m_distance * 1e-9)
        return false;
    const double s = m_distance / depth;
    w = {v.x * s / m_halfWidth, v.y * s / m_halfHeight, v.z};
    return true;
}

Point3 ViewFrame::windowToViewpoint(const Point3& w) const
{
    const double s = perspective() ? (m_distance + w.z) / m_distance : 1.0;
    return {w.x * m_halfWidth * s, w.y * m_halfHeight * s, w.z};
}

Point3 ViewFrame::windowToPixels(const Point3& w) const
{
    return {(w.x + 1.0) / 2.0 * m_widthPixels, (1.0 - w.y) / 2.0 * m_heightPixels, w.z};
}

Point3 ViewFrame::pixelsToWindow(const Point3& p) const
{
    return {p.x / m_widthPixels * 2.0 - 1.0, 1.0 - p.y / m_heightPixels * 2.0, p.z};
}

} // namespace scene
