// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"
#include "objects/DatasetFile.h"
#include "objects/Figure.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

class CParamsRotation;
namespace dataset { class LineBuilder; }

// The figure dataset files: per figure a header line (name, level,
// orientation, zone flag, group, reserves, grades and calculated values)
// and its outline's point lines; in the two-file form the header lines go
// to a reserve file as well.
struct FigureLayouts {
    const ColumnLayout& vertex;
    const ColumnLayout& reserve;
    const ColumnLayout& calculated;
    bool twoD = false;
    // Cone levels: reserve fields 1 "Volume", 2 "Ore Tonnage", 3 "Waste
    // Tonnage", 4 "Coverage (% Ore)", grades from 5; no plane fields.
    bool coneLevels = false;
};

namespace dataset { class ExportCuts; }

// Appends the figure's header line to outline (and to reserve when given)
// and its point lines to outline; what a line cut goes into cuts when
// given. Throws dataset::FieldError when a field lies past its line, and
// dataset::ValueError naming the figure (and the point) when a value does
// not fit its field or is no number.
void AppendFigureRecords(const Figure& figure, const FigureLayouts& layouts, const CParamsRotation* rotation,
                         std::string& outline, std::string* reserve, dataset::ExportCuts* cuts = nullptr);

// Ends a record begun in header: the grades from reserve field firstGrade,
// the calculated values, then the header line to outline (and to reserve
// when given), then one point line per outline point (X, Y and, in 3-D, Z),
// each point turned by the rotation when one is given. record names the
// record in the words of a refusal or a cut ("figure \"A\"").
void AppendRecord(dataset::LineBuilder& header, const std::vector<double>& grades, std::size_t firstGrade,
                  const std::vector<double>& calculated, const std::vector<DPoint3D>& points,
                  const FigureLayouts& layouts, const CParamsRotation* rotation, std::string& outline,
                  std::string* reserve, const std::string& record, dataset::ExportCuts* cuts);

// The refusals of a layout that writes what no load reads back the same:
// a "Name" field without a width (the records could not be told apart),
// an X, Y or, in 3-D, Z coordinate without one (a load needs every one),
// and, for two files, a reserve file none of whose value fields has a
// width (it would hold nothing but names). Throws dataset::FieldError.
void RequireRecordFields(const FigureLayouts& layouts, bool twoFiles);

struct FigureDatasetRead {
    std::vector<Figure> figures;
    // The name met twice (or already in the collection); empty when none.
    std::string duplicate;
    bool duplicated = false;
    // The outlines read that made no figure and were dropped.
    std::int32_t dropped = 0;
    // Two files: the names of outline-file headers that no reserve line
    // names, whose outlines are skipped.
    std::int32_t unnamed = 0;
    // Names that ran on past the name field, read cut to it; two cut alike
    // are met twice.
    dataset::ReadCuts cuts;
    // What the outline file's and the reserve file's lines held of UTF-8
    // and of bytes of no UTF-8 character.
    StrayBytes strays;
    StrayBytes reserveStrays;
};

// Reads new figures. Single file (reserve null): every header line names a
// figure, its point lines follow it. Two files: every reserve-file line
// names a figure; its outline is the point lines after the first outline
// header of its name, and an outline whose name the reserve file does not
// hold is skipped and counted. Names are taken whole, blanks removed; a
// name met twice or in existingNames stops the read. Absent reserve fields
// read -1, level and orientation -1, the zone flag 0. Point lines before
// the first header are ignored. progress, when given, is called with the number of
// figures named so far at every header. Throws dataset::LineError for a
// field that is not a number, a coordinate beyond any model, and a file cut
// inside its last line: a header or point line of an outline file, or a
// reserve-file line that stops before its last field read; throws
// dataset::FieldError, before any line is read, for a field read that
// reaches past the columns a line keeps (marked as the reserve file's when
// it is one of its lines).
FigureDatasetRead ReadFigureDataset(std::istream& outline, std::istream* reserve, const FigureLayouts& layouts,
                                    std::size_t loadedCount, const std::vector<std::string>& existingNames,
                                    const CParamsRotation* rotation,
                                    const std::function<void(std::size_t)>& progress = {});

// The figure load: "Load Dataset", the open dialogs, "Load Figures", the
// rotation when asked for, then the files. mode 3 is Overwrite All. The
// collection changes only once the files have been read; then every figure
// is cleaned, completed, drawn and coloured.
enum class LoadResult;
LoadResult LoadFigureDataset(std::int32_t mode);
// What an export wrote, for the line it ends with: the outline file, the
// reserve file (empty with one file), the header records (figures, or the
// cone's levels) and their points; name is the cone's.
struct DatasetExported {
    std::string outline;
    std::string reserve;
    std::string name;
    std::int64_t records = 0;
    std::int64_t points = 0;
};

// The figure export: "Export Figures", the rotation, the save dialogs, then
// the files, written whole or not at all; exported, when given, is filled
// once they are.
LoadResult ExportFigureDataset(DatasetExported* exported = nullptr);
