// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <cstdint>
#include <functional>
#include <string>

class CParamsRotation;
struct SurfaceStd;

// A surface as a point file (X, Y, elevation per point, turned by the
// rotation when one is given) or as a gridded file (1-based block column
// and row counted from the model's smallest indices, elevation; cells
// without an elevation left out, rows outer); steps, when given, told the
// points or rows written. Throws dataset::FieldError when a value does not
// fit its field.
using SurfaceSteps = std::function<void(std::uint64_t done, std::uint64_t total)>;
std::string SurfacePointText(const SurfaceStd& surface, const ColumnLayout& layout, const CParamsRotation* rotation,
                             const SurfaceSteps& steps = {});
std::string SurfaceGridText(const SurfaceStd& surface, const ColumnLayout& layout, std::int32_t minColumn,
                            std::int32_t minRow, const SurfaceSteps& steps = {});

// "Export Surfaces": the wizard, the rotation for point files, "Save
// Surface Datafile", then the file, written whole or not at all. A failure
// is told after "Error in exporting Surfaces".
enum class LoadResult;
LoadResult ExportSurfaceDataset();
