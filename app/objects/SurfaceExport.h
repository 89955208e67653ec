// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <cstdint>
#include <functional>
#include <string>

class CParamsRotation;
struct SurfaceStd;
namespace dataset { class ExportCuts; }

// A surface as a point file (X, Y, elevation per point, turned by the
// rotation when one is given) or as a gridded file (1-based block column
// and row counted from the model's smallest indices, elevation; cells
// without an elevation left out, rows outer); steps, when given, told the
// points or rows written; what a line cut goes into cuts when given.
// Throws dataset::FieldError when a field lies past its line, and
// dataset::ValueError naming the point or the cell when a value does not
// fit its field or is no number.
using SurfaceSteps = std::function<void(std::uint64_t done, std::uint64_t total)>;
std::string SurfacePointText(const SurfaceStd& surface, const ColumnLayout& layout, const CParamsRotation* rotation,
                             const SurfaceSteps& steps = {}, dataset::ExportCuts* cuts = nullptr);
std::string SurfaceGridText(const SurfaceStd& surface, const ColumnLayout& layout, std::int32_t minColumn,
                            std::int32_t minRow, const SurfaceSteps& steps = {}, dataset::ExportCuts* cuts = nullptr);

// "Export Surfaces": the wizard, the rotation for point files, "Save
// Surface Datafile", then the file, written whole or not at all. A failure
// is told after "Error in exporting Surfaces".
enum class LoadResult;
LoadResult ExportSurfaceDataset();
