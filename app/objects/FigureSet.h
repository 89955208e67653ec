// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"
#include "objects/Figure.h"

#include "project/CParamsRotation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// The process-wide collection of reserve figures with the settings that all
// figure calculations share (dilution, surfaces, cutoffs and default grades
// per variable, groups), the column layouts and rotations of figure
// datasets and the names of the figures in the current blend.
class FigureSet {
public:
    static constexpr std::size_t kReserveFixedFields = 9;

    FigureSet();
    virtual ~FigureSet() = default;
    FigureSet(const FigureSet&) = default;
    FigureSet& operator=(const FigureSet&) = default;
    FigureSet(FigureSet&&) noexcept = default;
    FigureSet& operator=(FigureSet&&) noexcept = default;

    // New project: no figures, no surfaces, no blend; the per-variable lists
    // and layouts sized to the current variables (their values kept); the
    // groups, the outline layout and the rotations stay.
    void Reset();

    // Appends a copy and makes it current; returns 1.
    std::int32_t AddFigure(const Figure& figure);
    // Index of the first figure of that name (case-sensitive), or -1.
    std::int32_t FindFigure(const std::string& name);
    // The figure digitizer: 1 starts a line, 2 ends it (named in "Create
    // Figure", stored, measured), 4 takes the last point back; other
    // events do nothing. Returns 1.
    std::int32_t DigitizeFigure(std::int32_t event);
    // Draws the figure of that name as its outline and its slab (0.95 of
    // its thickness) into "?Model/figures/fig<index>", whose key the view
    // settings keep; 0, with a message, when no figure has that name.
    std::int32_t DrawFigure(const std::string& name);
    // The slab alone; 0, with a message, when no figure has that name.
    std::int32_t DrawSolidFigure(const std::string& name);
    // DrawFigure of the figure at index i.
    void DrawFigureAt(std::size_t i);
    // Every figure drawn anew after figures came or went: the old figure
    // segments go and the key list follows the count.
    void DrawAllFigures();
    // Removes the figure at index and its name from the blend lists; the
    // scene is left to RedrawFigures.
    void DeleteFigureAt(std::size_t index);
    // After figures went: every figure drawn anew in its place, coloured
    // from the colour table and styled by the view settings.
    void RedrawFigures();
    // Colours every figure from the current colour table by its values; a
    // figure that falls in no bin keeps its colour.
    void ApplyColourTable();
    // The outline area of the figure of that name (not stored), or 0 with a
    // message when no figure has it.
    double CalculateFigureArea(const std::string& name);
    // Asks, then measures the figure of that name against the block model;
    // a normal figure then takes in the zone figures of its level that
    // overlap it. 1 when done (also when a zone figure's question is
    // declined), 0 when the name is unknown or a normal figure's question
    // is declined.
    std::int32_t RecalculateFigure(const std::string& name);
    // Every normal figure in turn, each asked with Yes, Yes to All, No and
    // Cancel (the run stops there; the figures done stay done); returns 1.
    std::int32_t RecalculateAllFigures();
    // Measures a figure whose question was answered Yes: its area and
    // volume, its reserves, and for a normal figure its zone figures.
    void Remeasure(Figure& f) const;
    // A figure whose reserves no calculation has set: a load leaves -1 in
    // every reserve its file did not give, which a calculation never does.
    static bool NeverCalculated(const Figure& f);
    // Writes the figure report to path; false, with the reason in error and
    // any old file kept, when it cannot be written.
    bool WriteReport(const std::string& title, const std::string& path, std::string& error) const;
    // The report's text, stamped with when.
    std::string ReportText(const std::string& title, const std::string& when) const;
    // Asks for the report's file and writes it; 1 when written or
    // cancelled, 0 (after telling why) when the file cannot be written.
    // written receives the file's path once it is written.
    std::int32_t WriteReport(const std::string& title, std::string* written = nullptr) const;
    // The per-variable lists follow a new list of loaded (calculated)
    // variable names: the lists of names gone lose their entries, new names
    // are appended (grades -1.0, calculated values and cutoffs 0.0).
    void UpdateLoadedAssays(const std::vector<std::string>& names);
    void UpdateCalculatedVariables(const std::vector<std::string>& names);
    // The variable lists changed in one edit: each variable's columns,
    // cutoffs, default grade and every figure's grade and calculated value
    // follow it, under its new name; a new variable's as one appended.
    void FollowVariables(const ListChange& loaded, const ListChange& calculated);

    // The collection's record of the project file. Reading draws and colours
    // the figures and drops blend names of figures that are gone; a damaged
    // record raises the archive's error and leaves the collection as it was.
    // Returns 1.
    int Serialize(platform::CArchive& ar);

    std::int32_t currentFigure = -1;
    std::int32_t figureCount = 0;
    std::int32_t useDilution = 0;
    std::int32_t bottomSurface = -1;
    std::int32_t topSurface = -1;
    std::int32_t overburdenSurface = -1;
    double defaultThickness = 1.0;
    std::vector<Figure> figures;
    std::vector<std::string> groups;
    std::vector<float> highCutoffs;
    std::vector<float> lowCutoffs;
    std::vector<float> calculatedHighCutoffs;
    std::vector<float> calculatedLowCutoffs;
    std::vector<float> defaultGrades;
    ColumnLayout vertexColumns;
    ColumnLayout reserveColumns;
    ColumnLayout calculatedColumns;
    std::vector<std::string> blendAdded;
    std::vector<std::string> blendSubtracted;
    CParamsRotation importRotation;
    std::int32_t rotateOnImport = 0; // not stored
    CParamsRotation exportRotation;
    std::int32_t rotateOnExport = 0; // not stored

private:
    // Replaces, inside normal figure n, what each zone figure of its level
    // and plane covers by that zone figure's own material.
    void MergeZoneFigures(Figure& n) const;
    void DrawSolidAt(std::size_t i);
    // Each drawn figure's segment takes the figure's colour.
    void ColourSegments();
    // The fixed names of the reserve fields, then the loaded variables'.
    void NameReserveColumns();
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
};

// The process-wide figure collection.
FigureSet& theFigureSet();
