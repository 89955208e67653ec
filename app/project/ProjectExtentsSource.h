// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>

// What the project extents read of the block model and the object
// collections. The collections register one source with
// SetProjectExtentsSource; until then the project holds nothing.
class ProjectExtentsSource {
public:
    using Point = std::array<double, 3>;
    // Minimum and maximum corner of one object.
    using BoxVisitor = std::function<void(const Point& min, const Point& max)>;
    using PointVisitor = std::function<void(const Point& p)>;

    virtual ~ProjectExtentsSource() = default;

    virtual bool BlockModelSetUp() const = 0;
    virtual Point BlockModelMin() const = 0;
    virtual Point BlockModelMax() const = 0;

    virtual void ForEachCompositePoint(const PointVisitor& visit) const = 0;
    // In this order: envelopes, surfaces, figures, DXF objects.
    virtual void ForEachObjectBox(const BoxVisitor& visit) const = 0;

    // Composites, envelopes, figures, blocks, surfaces, cones, seams other
    // than the built-in one, or DXF objects exist.
    virtual bool AnythingLoaded() const = 0;
};

// Hook: the process-wide collections install their source (nullptr removes it).
void SetProjectExtentsSource(const ProjectExtentsSource* source);
const ProjectExtentsSource* GetProjectExtentsSource();
