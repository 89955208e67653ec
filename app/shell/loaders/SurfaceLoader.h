// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/LoadResult.h"

#include "objects/ColumnLayout.h"

#include <cstdint>
#include <string>

struct SurfaceStd;

// The surface loader: "Open Surface Datafile", the "Load Surfaces" wizard
// on a preview of the file, the rotation when asked for, then the points.
// how is the answer of "Load Options" (1 append, 3 overwrite all). The
// surfaces of the project change only once the file has been read.
LoadResult LoadSurface(std::int32_t how);

// Reads the file named by the project settings' surface file into the
// surface, in the given layout: points (X, Y, elevation), rotated when the
// collection says so, or grid cells (IX, IY, elevation, 1-based) over the
// block model's columns and rows, each cell's point at the centre of its
// column and row. False when the file cannot be opened or read, when a
// line that is not blank holds a field that is not a number (a column or row
// that is not a whole number) or a coordinate more than 1e9 from the
// origin, and when the file ends inside a line before its last field ends
// (a file cut short): the error then names the line. False too, with the
// error, for a layout with a field of no columns.
bool ReadSurfaceFile(bool gridded, const ColumnLayout& layout, SurfaceStd& surface, std::string* error = nullptr);

// The names of the two layouts' fields.
ColumnLayout DefaultSurfaceLayout(bool gridded);
