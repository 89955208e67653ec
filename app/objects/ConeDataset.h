// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/FigureDataset.h"
#include "objects/FigureCone.h"

#include <string>
#include <vector>

class CParamsRotation;

// The cone dataset files: per level a header line named "<cone>-<level>"
// carrying the whole cone's volume, tonnages, coverage and grades, then the
// level's point lines; in the two-file form the header lines go to a
// reserve file as well. The layouts' reserve fields are 0 "Name",
// 1 "Volume", 2 "Ore Tonnage", 3 "Waste Tonnage", 4 "Coverage (% Ore)",
// then one per loaded variable.

// The name of a level in the files: "<cone>-<level>".
std::string LevelName(const FigureCone& cone, std::size_t level);

// Appends every level's records; what a line cut goes into cuts when
// given. Throws dataset::FieldError when a field lies past its line, and
// dataset::ValueError naming the level (and the point) when a value does
// not fit its field or is no number.
void AppendConeRecords(const FigureCone& cone, const FigureLayouts& layouts, const CParamsRotation* rotation,
                       std::string& outline, std::string* reserve, dataset::ExportCuts* cuts = nullptr);
// What the file's first lines will hold, for the format page: the first
// level's header line and its first point line, without line ends, before
// any rotation. Throws dataset::FieldError as the export would.
std::vector<std::string> ConeSampleLines(const FigureCone& cone, const FigureLayouts& layouts);

// The cone load: "Load Dataset", the open dialogs, "Load Cones", the
// rotation when asked for, then the files into a new cone, its levels
// completed, then "Cone Properties". The collection changes only once the
// user confirms the cone; the new cone is drawn and coloured.
enum class LoadResult;
LoadResult LoadConeDataset();
// The cone export: "Export Cones", the rotation, the save dialogs, then the
// files, written whole or not at all; exported, when given, is filled once
// they are.
LoadResult ExportConeDataset(DatasetExported* exported = nullptr);
