// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/FPoint3D.h"

#include <cstdint>
#include <vector>

class Figure;
class FigureCone;

// The level outlines of a cone without a ramp: from the base outline every
// edge moves out (or in, contracting) by the horizontal step its facing
// direction's cone angle gives for one bench, and one bench up or down.

// The displacement of every edge of an outline of n points (scene
// coordinates, closed implicitly) for one bench: entry i belongs to the edge
// from point i to point i + 1. An edge of no length in plan, or one whose
// bearing falls in no sector, moves only vertically. Returns 1.
std::int32_t ComputeConeBenchOffsets(const FigureCone& cone, const FPoint3D* points, FPoint3D* offsets,
                                     std::int32_t n);

// Replaces the cone's levels with one figure a bench from its start bench to
// its finish bench, grown from the base outline (scene coordinates; a
// repeated first point at the end is dropped). Building stops before a level
// that would keep fewer than three points. Returns 1.
std::int32_t BuildConeLevels(FigureCone& cone, std::vector<FPoint3D> base);

// A plan level figure "Level %d" of the bench from an outline in scene
// coordinates, as cones store their levels, crests and toes.
Figure MakeConeLevelFigure(const char* nameFormat, std::int32_t bench, const FPoint3D* points, std::int32_t n);

// The wall angle a ramp climbs on: the first sector's cone angle, flattened
// where a wide bench is set.
double ConeRampWallAngle(const FigureCone& cone);
// Whether the cone's ramp grade has a ramp angle on that wall: a grade at or
// above 100 tan of the wall angle has none.
bool ConeRampGradeFits(const FigureCone& cone);

// Replaces the levels, crests and toes of a cone with a ramp: the base
// outline (scene coordinates, no repeated first point) and the vertex of it
// where the ramp starts; bench by bench the ramp winds on from where it
// ended. Crests and toes are kept when the cone asks for them. Returns 1.
std::int32_t BuildRampLevels(FigureCone& cone, std::vector<FPoint3D> base, std::int32_t cornerVertex);
