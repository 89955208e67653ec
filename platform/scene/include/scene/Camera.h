// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Attributes.h"
#include "scene/Matrix4.h"
#include "scene/Vec3.h"

namespace scene {

enum class Projection : std::uint8_t { Perspective, Orthographic };

struct Camera {
    Point3 position{0.0, 0.0, -5.0};
    Point3 target{0.0, 0.0, 0.0};
    Point3 up{0.0, 1.0, 0.0};
    double fieldWidth = 2.0;
    double fieldHeight = 2.0;
    Projection projection = Projection::Perspective;
    bool operator==(const Camera&) const = default;
};

// The camera fitted to a window of a given size in pixels.
//
// Spaces (all in scene units unless said otherwise):
// - viewpoint: origin at the camera target, x to the right, y up, z along
//   the line of sight away from the viewer;
// - window: x and y from -1 to 1 across the visible area, which is the field
//   widened in one direction to the window's aspect; z is the viewpoint z,
//   so z = 0 is the plane through the target facing the viewer and negative
//   z lies toward the camera;
// - pixels: x from 0 at the left edge to the width at the right edge, y from
//   0 at the top to the height at the bottom; z as in window.
class ViewFrame {
public:
    ViewFrame(const Camera& camera, double widthPixels, double heightPixels,
              Handedness handedness = Handedness::Right);

    Point3 worldToViewpoint(const Point3& p) const;
    // The same as a matrix, to compose with modelling matrices.
    Matrix4 worldToViewpointMatrix() const;
    Point3 viewpointToWorld(const Point3& v) const;
    // False when the point lies at or behind the eye of a perspective camera.
    bool viewpointToWindow(const Point3& v, Point3& w) const;
    Point3 windowToViewpoint(const Point3& w) const;
    Point3 windowToPixels(const Point3& w) const;
    Point3 pixelsToWindow(const Point3& p) const;

    const Point3& right() const { return m_right; }
    const Point3& up() const { return m_up; }
    const Point3& forward() const { return m_forward; }
    double distance() const { return m_distance; }
    double halfWidth() const { return m_halfWidth; }   // visible, at the target plane
    double halfHeight() const { return m_halfHeight; }
    double widthPixels() const { return m_widthPixels; }
    double heightPixels() const { return m_heightPixels; }
    const Camera& camera() const { return m_camera; }
    bool perspective() const { return m_camera.projection == Projection::Perspective; }

private:
    Camera m_camera;
    Point3 m_right, m_up, m_forward;
    double m_distance = 1.0;
    double m_halfWidth = 1.0, m_halfHeight = 1.0;
    double m_widthPixels = 1.0, m_heightPixels = 1.0;
};

} // namespace scene
