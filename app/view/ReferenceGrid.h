// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QColor;
class QPainter;
class QRect;

// The reference grid: lines where the world X, Y or Z coordinate is a
// graduation (the grid origin plus a multiple of the spacing), found by
// walking the border of a pixel rectangle and pairing the border points
// where a graduation is crossed.

// One pixel of the border walk with its world point; value is the
// graduation once the point ends a line.
struct GridBorderPoint {
    std::int32_t px = 0, py = 0;
    double wx = 0.0, wy = 0.0, wz = 0.0;
    double value = 0.0;
};

// Per axis, the ends of each graduation line in pairs.
struct GridCrossings {
    std::array<std::vector<GridBorderPoint>, 3> axes;
    bool operator==(const GridCrossings&) const = default;
};

struct GridSettings {
    std::array<double, 3> spacing{};
    std::array<double, 3> origin{};
    std::array<std::int32_t, 3> axis{};
    bool operator==(const GridSettings&) const = default;
};

// The pairing of border points on one axis (0 X, 1 Y, 2 Z). A spacing of 0
// or below gives nothing.
std::vector<GridBorderPoint> PairGridCrossings(std::vector<GridBorderPoint> points, int axis, double spacing,
                                               double origin);

// Walks the border of the rectangle (pixels of "?Picture", the local origin
// added to the world points) and pairs the crossings of each axis whose flag
// is set.
void ComputeGridCrossings(int left, int top, int right, int bottom, const GridSettings& settings,
                          GridCrossings& out);

// The crossings of a rectangle, computed again only when the settings or
// the world points of the rectangle's corners changed.
class GridCrossingCache {
public:
    const GridCrossings& Get(int left, int top, int right, int bottom, const GridSettings& settings);
    int computations() const { return m_computations; }

private:
    GridSettings m_settings;
    std::array<double, 12> m_corners{};
    std::array<int, 4> m_rect{};
    bool m_valid = false;
    GridCrossings m_crossings;
    int m_computations = 0;
};

// Lines of the grid into "?Univers/grid" over the whole desktop.
void DrawReferenceGrid(const GridSettings& settings);
// The cache of the scene's grid lines.
GridCrossingCache& ReferenceGridCache();

// Where one label goes. The ends lie on the border of a client rectangle
// of right W and bottom H.
struct GridLabelPlacement {
    int caseNumber = -1; // 0 to 5; -1 no label
    int x = 0, y = 0;    // anchor
    double angle = 0.0;  // degrees
    bool alignRight = false;
};
GridLabelPlacement PlaceGridLabel(int x1, int y1, int x2, int y2, int width, int height);

// The labels " X=%.0lf " and so on, painted over the picture at the border
// of the client rectangle; textSize is in inches, negative for a character
// height.
void DrawGridLabels(QPainter& painter, const QRect& client, double textSize, const QColor& colour);
void DrawRotatedText(QPainter& painter, const std::string& text, int x, int y, double angle, bool alignRight,
                     double textSize, const QColor& colour);
