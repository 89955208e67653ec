// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/FPoint3D.h"

#include <cstdint>
#include <string>

// Small geometry shared by the objects, the view and the section maps:
// sort comparisons, decimal rounding, the plane of an outline, distances,
// compass azimuths, the printed width of a number, window pixels to world
// coordinates, the projection into a section and the folder picker.

// The shell's folder picker; false on cancel, with folder unchanged.
bool BrowseForFolder(const std::string& title, std::string& folder);

// Comparisons for std::qsort over doubles and 32-bit ints: -1, 0 or 1 (a NaN
// compares equal to everything).
int CompareDoublesAscending(const void* a, const void* b);
int CompareIntsAscending(const void* a, const void* b);

// Half away from zero to n decimals; n of 0 or below rounds to one decimal.
double RoundToDecimals(double x, std::int32_t n);

// Newell's plane of an outline given without its closing point: a, b, c, d
// with a·x + b·y + c·z + d = 0 through the mean of the vertices; an outline
// running anticlockwise seen from +Z gets a normal towards +Z. Fewer than
// three distinct points, or all in a line, give (0, 0, 0, 0).
void PolygonPlane(const FPoint3D* points, std::int32_t n, double plane[4], FPoint3D& centre);

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2);

// Distance of P from the line through A and B and the foot F on it; the
// code is 1 when the foot lies before A, 2 beyond B, else 0. With P on A the
// distance is 0 and the code 0; with A on B the foot is A, the distance
// |P - A| and the code 1.
int ProjectPointOnSegment(double px, double py, double pz, double ax, double ay, double az, double bx, double by,
                          double bz, double& distance, double& fx, double& fy, double& fz);

// Compass azimuth from the first point to the second: clockwise from north
// (+Y), 0 <= azimuth < 360; 0 for two equal points.
double SegmentAzimuth(double x1, double y1, double x2, double y2);

// Characters that value takes printed with the decimals (sign included).
std::int32_t NumberPrintWidth(double value, std::int32_t decimals);

// The projection into a section: a caller writes the three angles in
// degrees and the centre and sets built to 0; the next WorldToSection
// builds the matrix (turning the angles into radians in place). Any built
// other than 0 and 1 makes WorldToSection do nothing.
struct SectionProjection {
    std::int32_t built = 0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double cx = 0.0, cy = 0.0, cz = 0.0;
    double m[3][3] = {};
};
SectionProjection& theSectionProjection();

// inverse 1: (u, v, w) = M (P - C), world to section; inverse 0: back,
// (u, v, w) = Mᵀ P + C. Not re-entrant.
void WorldToSection(double x, double y, double z, double& u, double& v, double& w, std::int32_t inverse);
