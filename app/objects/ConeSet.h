// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"
#include "objects/FigureCone.h"

#include "project/CParamsRotation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// The process-wide collection of cones, with the settings of the last cone
// generation, the column layouts of cone datasets and their rotations.
class ConeSet {
public:
    ConeSet();

    // New project and the start of reading: no cones; the layouts sized and
    // named for the current variables (their numbers kept); the template
    // cone and the rotations stay.
    void Reset();
    // Sizes the reserve layout to "Name", the four totals and a field per
    // loaded variable, and the calculated layout to a field per calculated
    // variable. The numbers already there stay; a variable's field new to a
    // layout starts from the variable's own decimals.
    void FitVariableColumns();
    // "Name", the four totals, then the loaded variables' names.
    void NameReserveColumns();
    // The variable lists changed in one edit: each variable's fields and
    // every cone's grades (its own and its levels', crests' and toes') follow
    // it, under its new name; a new variable's as a new field and not
    // measured.
    void FollowVariables(const ListChange& loaded, const ListChange& calculated);

    // The collection's record of the project file. Reading names each
    // level's scene segment; a damaged record raises the archive's error and
    // leaves the collection as it was. Returns 1.
    int Serialize(platform::CArchive& ar);

    // Cones coloured by the colour table take the colour of their grades'
    // bin; a cone in no bin keeps its colour. No segment changes.
    void ApplyColourTable();
    // Names every cone's level segments and draws the levels there.
    void DrawCones();
    // Removes the cone at index with its scene segment; the later cones move
    // down one place and their segments and pick numbers with them, so that
    // each segment still draws and picks its own cone.
    void DeleteCone(std::size_t index);

    // The decimals a new field of a variable starts from: the variable's
    // own (loaded variable i, or calculated variable i), else 2.
    static std::int32_t VariableDecimals(bool calculated, std::size_t i);

    // The cone report's text: rules, title and date, header, one line a cone.
    std::string ReportText(const std::string& title, const std::string& when) const;
    // A cone whose totals no measurement has set: levels of some outline,
    // yet no volume (a cone read from a dataset).
    static bool NeverMeasured(const FigureCone& cone);
    // Writes the report to path through the safe writer; false with the
    // reason, the old file kept.
    bool WriteReport(const std::string& title, const std::string& path, std::string& error) const;
    // Asks for the file ("Save Cone Report"): 1 when written or cancelled,
    // 0 (after telling why) when it cannot be written. written receives the
    // file's path once it is written.
    std::int32_t WriteReport(const std::string& title, std::string* written = nullptr) const;

    std::vector<FigureCone> cones;
    FigureCone templateCone;
    std::int32_t count = 0;
    std::int32_t baseFigure = 0; // not stored
    ColumnLayout vertexColumns;
    ColumnLayout reserveColumns;
    ColumnLayout calculatedColumns;
    CParamsRotation importRotation;
    std::int32_t rotateOnImport = 0; // not stored
    CParamsRotation exportRotation;
    std::int32_t rotateOnExport = 0; // not stored

private:
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
};

// "?Model/cones/cone%d/level%d": level j (0-based) of cone number N (1-based).
std::string ConeLevelSegment(std::int32_t coneNumber, std::int32_t level);

// The colour of the current colour table's bin for the cone's grades;
// false, the colour kept, when they fall in no bin.
bool ColourConeFromTable(FigureCone& cone);

// The process-wide cone collection.
ConeSet& theConeSet();
