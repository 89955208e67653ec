// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/BoolEngine.h"

#include <clipper.hpp>

#include <cmath>

namespace {

// Clipper refuses coordinates beyond this magnitude.
constexpr double kLargestCoordinate = 4.0e18;

} // namespace

// Working state between calls: the outlines waiting in each group, the one being added, and the
// result with its read position. A run empties both groups but keeps the result until the next
// run.
struct Bool_Engine::Outlines
{
    ClipperLib::Paths groups[2];
    ClipperLib::Path adding;
    // -1 while no outline is open, otherwise the index into groups: 0 for A, 1 for B.
    int addingGroup = -1;

    ClipperLib::Paths result;
    long current = -1;      // outline being read
    long point = -1;        // point of that outline being read
};

Bool_Engine::Bool_Engine()
    : m_outlines(std::make_unique<Outlines>())
{
}

// Defined here because unique_ptr needs the complete Outlines to delete it.
Bool_Engine::~Bool_Engine() = default;

double Bool_Engine::scale() const
{
    return m_dgrid * static_cast<double>(m_grid);
}

bool Bool_Engine::StartPolygonAdd(GroupType group)
{
    if (m_outlines->addingGroup >= 0)
        return false;
    m_outlines->addingGroup = group == GROUP_B ? 1 : 0;
    m_outlines->adding.clear();
    return true;
}

bool Bool_Engine::AddPoint(double x, double y)
{
    if (m_outlines->addingGroup < 0)
        return false;
    // Snapped to DGrid first, then spread over the integer grid.
    const double grid = static_cast<double>(m_grid);
    // With m_dgrid 1000 and m_grid 100, x = 1.23456 rounds to 1235 and becomes 123500;
    // currentCoordinate divides by scale(), 100000, and gives 1.235.
    const double sx = std::round(x * m_dgrid) * grid;
    const double sy = std::round(y * m_dgrid) * grid;
    // Written as a negated "less than" so that NaN is refused too. It must precede the casts,
    // which are undefined for values outside the integer range. The outline stays open without the
    // refused point.
    if (!(std::fabs(sx) < kLargestCoordinate) || !(std::fabs(sy) < kLargestCoordinate))
        return false;
    m_outlines->adding.emplace_back(static_cast<ClipperLib::cInt>(sx), static_cast<ClipperLib::cInt>(sy));
    return true;
}

bool Bool_Engine::EndPolygonAdd()
{
    if (m_outlines->addingGroup < 0)
        return false;
    // Fewer than three points enclose nothing: such an outline is dropped, and the call still
    // succeeds.
    if (m_outlines->adding.size() >= 3)
        m_outlines->groups[m_outlines->addingGroup].push_back(std::move(m_outlines->adding));
    m_outlines->adding.clear();
    m_outlines->addingGroup = -1;
    return true;
}

bool Bool_Engine::Do_Operation(BOOL_OP operation)
{
    return Do_Operation(static_cast<int>(operation));
}

bool Bool_Engine::Do_Operation(int operation)
{
    Outlines& o = *m_outlines;
    o.result.clear();
    o.current = -1;
    o.point = -1;
    ClipperLib::ClipType type = ClipperLib::ctIntersection;
    bool swap = false;
    switch (operation) {
    case BOOL_OR:
        type = ClipperLib::ctUnion;
        break;
    case BOOL_AND:
        type = ClipperLib::ctIntersection;
        break;
    case BOOL_EXOR:
        type = ClipperLib::ctXor;
        break;
    case BOOL_A_SUB_B:
        type = ClipperLib::ctDifference;
        break;
    case BOOL_B_SUB_A:
        type = ClipperLib::ctDifference;
        // Clipper only subtracts clip from subject, so B minus A is had by exchanging the groups'
        // roles.
        swap = true;
        break;
    default:
        o.groups[0].clear();
        o.groups[1].clear();
        return false;
    }
    // Nothing added: an empty result, not a failure.
    if (o.groups[0].empty() && o.groups[1].empty())
        return true;
    bool done = false;
    try {
        ClipperLib::Clipper clipper;
        // Outlines that only touch come out apart, so that each one is simple.
        clipper.StrictlySimple(true);
        clipper.AddPaths(o.groups[swap ? 1 : 0], ClipperLib::ptSubject, true);
        clipper.AddPaths(o.groups[swap ? 0 : 1], ClipperLib::ptClip, true);
        // Under the non-zero rule, outlines of one group that run the same way merge where they
        // overlap, while an inner one running the other way cuts a hole (1 - 1 = 0).
        done = clipper.Execute(type, o.result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        if (done)
            ClipperLib::CleanPolygons(o.result, m_marge * scale());
    } catch (const ClipperLib::clipperException&) {
        done = false;
    }
    if (!done)
        o.result.clear();
    // Cleaning can shrink an outline to fewer than three points; those are removed so that readers
    // only meet real polygons.
    ClipperLib::Paths kept;
    for (ClipperLib::Path& path : o.result)
        if (path.size() >= 3)
            kept.push_back(std::move(path));
    o.result = std::move(kept);
    o.groups[0].clear();
    o.groups[1].clear();
    return done;
}

bool Bool_Engine::StartPolygonGet()
{
    Outlines& o = *m_outlines;
    if (o.current + 1 >= static_cast<long>(o.result.size()))
        return false;
    // The position starts at -1, so the first call after a run opens outline 0.
    ++o.current;
    o.point = -1;
    return true;
}

bool Bool_Engine::PolygonHasMorePoints()
{
    Outlines& o = *m_outlines;
    if (o.current < 0 || o.current >= static_cast<long>(o.result.size()))
        return false;
    if (o.point + 1 >= static_cast<long>(o.result[static_cast<std::size_t>(o.current)].size()))
        return false;
    // The test also moves on: call it once before reading each point, the first included. Calling
    // it twice skips a point.
    ++o.point;
    return true;
}

double Bool_Engine::currentCoordinate(bool y) const
{
    const Outlines& o = *m_outlines;
    if (o.current < 0 || o.point < 0 || o.current >= static_cast<long>(o.result.size()))
        return 0.0;
    const ClipperLib::IntPoint& p =
        o.result[static_cast<std::size_t>(o.current)][static_cast<std::size_t>(o.point)];
    return static_cast<double>(y ? p.Y : p.X) / scale();
}

double Bool_Engine::GetPolygonXPoint() const
{
    return currentCoordinate(false);
}

double Bool_Engine::GetPolygonYPoint() const
{
    return currentCoordinate(true);
}

void Bool_Engine::EndPolygonGet()
{
    // Only the point is rewound; the outline index stays, so the next StartPolygonGet opens the
    // following one.
    m_outlines->point = -1;
}
