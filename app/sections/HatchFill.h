// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/MapDrawing.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quarrix {

// The width of a fine plotter pen (0.25 mm), in paper inches: hatching
// finer than it could only be ink, and is drawn solid, lines this far apart.
inline constexpr double kPlotPenWidth = 0.01;

// One pattern of a hatch pattern file: a tile and the strokes drawn in it,
// from the tile's origin, in pattern units.
struct HatchPattern {
    struct Stroke {
        double x = 0.0, y = 0.0;
        bool draw = false; // "D": a line from the previous point
    };
    static constexpr std::size_t kMaxStrokes = 100;
    double tileWidth = 0.0, tileHeight = 0.0;
    double scale = 1.0; // 0 or less reads as 1
    std::vector<Stroke> strokes;
};

// Reads pattern number (from 1) of a hatch pattern file; false when the
// file cannot be opened or holds no such pattern, and when the file is in
// UTF-16 or the lines read end with the file's last line cut short inside
// its fields or hold a field that is not a number (refusal, when given, then
// says where or why). LF, CR and CR LF end a line alike. A blank field reads
// as 0. A pattern keeps its first 100 strokes.
bool ReadHatchPattern(const std::filesystem::path& file, int number, HatchPattern& pattern,
                      std::string* refusal = nullptr);

// The folder of the open project (empty before its first save), where a
// pattern file is sought after its stored path.
std::string& mapProjectFolder();
// The pattern file of a stored name: as stored, beside the project, then
// beside the program; empty when none exists.
std::filesystem::path FindPatternFile(const std::string& stored);

// Hatches a polygon of n paper points (x, y pairs) with the profile's
// figure pattern in the colour; nothing when the pattern is not in its file,
// has no strokes, or its tile is not above 0; solid when the tile is smaller
// than a pen width. Without the pattern file, or with one refused (cut
// short, or a field that is not a number), the polygon is filled solid, and
// the map run's prompts hear it once.
void HatchFillPolygon(const float* points, int n, long colour);

// What the user hears when the pattern file of a stored name is missing,
// and when it is refused, cut short or damaged (refusal: where and why).
std::string MissingPatternFileText(const std::string& stored);
std::string RefusedPatternFileText(const std::string& stored, const std::string& refusal);

// Hatches the part of an outline (paper points) that lies on the map
// 0..W by 0..H, when the profile fills figures.
void FillClippedOutline(const std::vector<PaperPoint>& outline, double W, double H, long colour);

} // namespace quarrix
