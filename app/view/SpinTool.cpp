// SPDX-License-Identifier: GPL-3.0-or-later
// The spin tool's moves: turning, moving and scaling the model in the scene
// while the mouse drags, with the cube and axis letters that show the
// centre of the turn. Only modelling matrices change: no geometry is sent
// again while the model spins.
#include "view/ViewSettings.h"

#include "view/ProcessScene.h"
#include "view/SceneText.h"

#include "scene/Scene.h"
#include "scene/VectorMath.h"

#include <cmath>
#include <functional>

using scene::Point3;

namespace {

Point3 convert(const char* segment, const char* from, const Point3& p, const char* to)
{
    Point3 out;
    theScene().computeCoordinates(segment, from, p, to, out);
    return out;
}

// A viewpoint direction as a direction in a segment's object space.
Point3 viewpointDirectionInObject(const char* segment, const Point3& direction)
{
    auto carry = [segment](const Point3& v) {
        return convert(segment, "world", convert("?Picture", "viewpoint", v, "world"), "object");
    };
    return carry(direction) - carry({0.0, 0.0, 0.0});
}

// Applies a change about a centre before the segment's own matrix, which
// is taken off and put back after it.
void aroundCentre(const char* segment, const Point3& centre, const std::function<void(scene::Scene&)>& change)
{
    scene::Scene& s = theScene();
    s.openSegment(segment);
    const bool had = s.hasModellingMatrix();
    const scene::Matrix4 saved = s.modellingMatrix();
    if (had)
        s.removeModellingMatrix();
    s.translate(-centre.x, -centre.y, -centre.z);
    change(s);
    s.translate(centre.x, centre.y, centre.z);
    if (had)
        s.appendModellingMatrix(saved);
    s.closeSegment();
}

void frontAndUpdate()
{
    scene::Scene& s = theScene();
    for (const char* path : {"?Univers/model/manipulation feedback", "?Univers/3DBox"})
        if (s.findSegment(path) != 0)
            s.bringToFront(path);
    s.updateDisplay();
}

bool finite(const Point3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

void ViewSettings::CreateManipulationFeedback(const Point3& centre)
{
    scene::Scene& s = theScene();
    double width = 0.0, height = 0.0;
    ParsePixels(s.deviceInfo("pixels"), width, height);
    const Point3 far = convert("?Picture", "outer pixels", {0.8f * width, 0.9f * height, 0.0}, "world");
    const Point3 near = convert("?Picture", "outer pixels", {0.0, 0.0, 0.0}, "world");
    const double c = scene::length(far - near) / 50.0;

    s.openSegment("?Univers/model/manipulation feedback");
    s.setRenderingOptions("no lighting interpolation");
    s.setVisibility("lights=off");
    s.removeModellingMatrix();
    s.setEdgeWeight(1.5);
    s.setLineWeight(1.5);
    s.setColour("edges = yellow, faces = (diffuse = red, transmission = black)");
    struct Axis {
        const char* name;
        const char* plus;
        const char* minus;
        Point3 step;
    } axes[3] = {{"x", "E", "W", {1.5 * c, 0, 0}}, {"y", "N", "S", {0, 1.5 * c, 0}}, {"z", "Z", "z", {0, 0, 1.5 * c}}};
    // The parts of an earlier feedback, when there is one.
    const std::string feedback = "?Univers/model/manipulation feedback/";
    for (const char* part : {"bounding box", "x", "y", "z"})
        if (s.findSegment(feedback + part) != 0)
            s.flushContents(part, "everything");
    for (const Axis& a : axes) {
        s.openSegment(a.name);
        s.insertText(centre + a.step, a.plus);
        s.insertText(centre - a.step, a.minus);
        s.setVisibility("Cutting plane = off");
        s.closeSegment();
    }
    s.setVisibility("polygons=off, markers=off, faces=on, lines=off, edges=on, lights=on, cutting planes=on");
    s.setRenderingOptions("no lighting");
    s.setHeuristics("hidden surfaces");
    scene::Point3f corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = scene::toPoint3f(centre + Point3{i & 1 ? c : -c, i & 2 ? c : -c, i & 4 ? c : -c});
    static const std::int32_t faces[30] = {4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4,
                                           4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5};
    s.insertShell(corners, faces);
    s.closeSegment();
}

void SpinTranslate(Point3& previous, const Point3& current, const Point3& /*centre*/)
{
    const Point3 window = convert("?Picture", "outer pixels", {current.x, current.y, 0.0}, "outer window");
    if (previous == Point3{-1.0, -1.0, -1.0}) {
        previous = {window.x, window.y, 0.0};
        return;
    }
    auto toObject = [](const Point3& w) {
        return convert("?Univers/model", "world", convert("?Picture", "outer window", w, "world"), "object");
    };
    const Point3 step = toObject({window.x, window.y, 0.0}) - toObject(previous);
    if (finite(step) && std::abs(step.x) + std::abs(step.y) + std::abs(step.z) > 0.01)
        aroundCentre("?Univers/model", {}, [&step](scene::Scene& s) { s.translate(step.x, step.y, step.z); });
    previous = {window.x, window.y, 0.0};
    frontAndUpdate();
}

void SpinRotate(Point3& previous, const Point3& current, const Point3& centre)
{
    if (current.x == previous.x && current.y == previous.y)
        return;
    Point3 b = convert("?Picture", "local pixels", {current.x, current.y, 0.0}, "viewpoint");
    if (!scene::computeNormalizedVector(b, b))
        return;
    // After a press the previous direction is still the pressed pixel: this
    // move only records where the drag points.
    const Point3 a = previous;
    previous = b;
    if (std::abs(scene::length(a) - 1.0) > 1e-3) {
        frontAndUpdate();
        return;
    }
    const Point3 turn = scene::cross(a, b);
    // Beyond a tenth of a radian between directions the arcsine has no
    // value: the turn stops at a right angle.
    const float sine = std::min(1.0f, static_cast<float>(10.0 * scene::length(turn)));
    const float angle = static_cast<float>(std::asin(sine)) * -57.29578f;
    if (angle != 0.0f && std::isfinite(angle)) {
        Point3 axis;
        if (scene::computeNormalizedVector(turn, axis)) {
            const Point3 modelAxis = viewpointDirectionInObject("?Univers/model", axis);
            const Point3 iconAxis = viewpointDirectionInObject("?Univers/3DBox", axis);
            if (finite(modelAxis) && finite(iconAxis)) {
                aroundCentre("?Univers/model", centre,
                             [&](scene::Scene& s) { s.rotateAbout(modelAxis, angle); });
                const std::array<float, 3>& o = theViewSettings().axisIconOrigin;
                aroundCentre("?Univers/3DBox", {o[0], o[1], o[2]},
                             [&](scene::Scene& s) { s.rotateAbout(iconAxis, angle); });
            }
        }
    }
    frontAndUpdate();
}

void SpinScale(float direction, const Point3& centre)
{
    const double f = direction > 0.0f ? 1.1f : 0.9f;
    aroundCentre("?Model", centre, [f](scene::Scene& s) { s.scale(f, f, f); });
    frontAndUpdate();
}
