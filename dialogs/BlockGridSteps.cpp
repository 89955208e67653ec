// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BlockGridSteps.h"

#include <cmath>
#include <limits>

namespace {

// A computed index as the 32-bit member holds it; the dialogs refuse
// indices out of their range, but the conversion itself must stay defined.
std::int32_t toIndex(double value)
{
    // NaN compares false with both bounds, so without this test it would reach the cast, whose
    // result would be undefined.
    if (std::isnan(value))
        return 1;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    if (value <= low)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= high)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace

bool BlockGridSteps::downward(int axis) const
{
    // Only Z can run downward; a size of zero counts as upward.
    return axis == Z && size[Z] < 0.0;
}

void BlockGridSteps::indicesFromCoordinates()
{
    for (int axis = X; axis <= Z; ++axis) {
        const std::size_t a = static_cast<std::size_t>(axis);
        if (downward(axis)) {
            // The end may not lie behind the start: a downward Z lowers it to the start, the other
            // axes raise it.
            if (end[a] > start[a])
                end[a] = start[a];
        } else if (end[a] < start[a]) {
            end[a] = start[a];
        }
        // With a zero size there is no step to count, so the axis keeps the indices it had.
        if (size[a] == 0.0)
            continue;
        // Index 1 lies at the origin, and both roundings go to the greater coordinate. With origin
        // 100 and size 10, a start of 125 is 2.5 steps, rounded to 3, so index 4 and coordinate
        // 130. With a Z size of -10, a start of 75 is also 2.5 steps, rounded down to 2, so index
        // 3 and coordinate 80.
        const auto round = [this, axis](double steps) {
            return downward(axis) ? std::floor(steps) : std::ceil(steps);
        };
        startIndex[a] = toIndex(round((start[a] - origin[a]) / size[a]) + 1.0);
        endIndex[a] = toIndex(round((end[a] - origin[a]) / size[a]) + 1.0);
    }
}

void BlockGridSteps::coordinatesFromIndices()
{
    // Here the indices lead: an end index below the start index is raised before the coordinates
    // are derived.
    for (std::size_t a = 0; a < 3; ++a) {
        if (endIndex[a] < startIndex[a])
            endIndex[a] = startIndex[a];
        start[a] = (static_cast<double>(startIndex[a]) - 1.0) * size[a] + origin[a];
        end[a] = origin[a] + size[a] * (static_cast<double>(endIndex[a]) - 1.0);
    }
}

void BlockGridSteps::clampToOrigin(int axis)
{
    const std::size_t a = static_cast<std::size_t>(axis);
    if (axis == Z && size[Z] == 0.0)
        return; // no direction yet
    if (downward(axis)) {
        if (start[a] > origin[a]) {
            start[a] = origin[a];
            // The end moves only if it too lies past the origin.
            if (end[a] > origin[a])
                end[a] = origin[a];
        }
    } else if (start[a] < origin[a]) {
        start[a] = origin[a];
        if (end[a] < origin[a])
            end[a] = origin[a];
    }
}

void BlockGridSteps::originLeft(int axis)
{
    // Clamping comes first, so the indices are worked out from the corrected start.
    clampToOrigin(axis);
    indicesFromCoordinates();
}

void BlockGridSteps::coordinateLeft()
{
    // Going to indices and back snaps the coordinates to whole steps.
    indicesFromCoordinates();
    coordinatesFromIndices();
}

void BlockGridSteps::indexLeft()
{
    coordinatesFromIndices();
}

void BlockGridSteps::pageOpened()
{
    originLeft(X);
    originLeft(Y);
    originLeft(Z);
    coordinatesFromIndices();
}

std::string BlockGridSteps::zeroSizeRefusal() const
{
    for (double s : size)
        if (s == 0.0)
            return "Block Size must not be equal to Zero";
    return {};
}

std::string BlockGridSteps::settingsRefusal() const
{
    // An empty text means that the settings are accepted.
    std::string refusal = zeroSizeRefusal();
    if (!refusal.empty())
        return refusal;
    const bool down = downward(Z);
    for (std::size_t a = 0; a < 3; ++a) {
        // The condition groups as (down and Z); a start exactly on the origin passes either way.
        const bool wrongSide = down && a == Z ? start[a] > origin[a] : start[a] < origin[a];
        if (wrongSide)
            return down ? "The X,Y starting coordinates of the first block must be greater than the block model "
                          "origin X,Y\nThe Z starting coordinate of the first block must be less than the block "
                          "model origin Z"
                        : "The starting coordinates of the first block must be greater than the block model origin";
    }
    for (std::size_t a = 0; a < 3; ++a) {
        if (down && a == Z) {
            if (end[a] > start[a])
                return "The Z ending coordinate of the last block must not be greater than the Z starting "
                       "coordinate";
        } else if (end[a] < start[a]) {
            return "The ending coordinates of the last block must not be less than the starting coordinates";
        }
        if (endIndex[a] < startIndex[a])
            return "The ending block indices must not be less than the starting block indices";
    }
    return {};
}
