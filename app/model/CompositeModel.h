// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Composite.h"
#include "model/Rpns.h"

#include "project/CParamsRotation.h"
#include "project/ListChange.h"

#include "flatfile/GeoUserFlatFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FlatFileWriter;
class GeoFlatEditor;
namespace platform { class CArchive; }

// The tag values through which a run selects composites: envelope indices
// (-1 in no envelope), seam indices (0 outside all seams) and user-tag
// positions (-1 no user tag). An empty list switches its part off.
struct CompositeFilter {
    std::vector<std::int32_t> envelopeTags;
    std::vector<std::int32_t> seamTags;
    std::vector<std::int32_t> userTags;

    bool operator==(const CompositeFilter&) const = default;
};

// A flat-file description that the model owns; a copy of the model gets a
// copy of the description.
class OwnedFlatFile {
public:
    OwnedFlatFile() : m_file(std::make_unique<GeoUserFlatFile>()) {}
    OwnedFlatFile(const OwnedFlatFile& other) : m_file(std::make_unique<GeoUserFlatFile>(*other.m_file)) {}
    OwnedFlatFile& operator=(const OwnedFlatFile& other)
    {
        if (this != &other)
            m_file = std::make_unique<GeoUserFlatFile>(*other.m_file);
        return *this;
    }
    OwnedFlatFile(OwnedFlatFile&&) noexcept = default;
    OwnedFlatFile& operator=(OwnedFlatFile&&) noexcept = default;
    ~OwnedFlatFile() = default;

    GeoUserFlatFile* operator->() const { return m_file.get(); }
    GeoUserFlatFile& operator*() const { return *m_file; }
    GeoUserFlatFile* get() const { return m_file.get(); }

private:
    std::unique_ptr<GeoUserFlatFile> m_file;
};

// The composites of the project with the definitions of every variable: the
// loaded variables (grades read from files, which the block model estimates)
// and the calculated ones (values computed by a formula), their column
// layouts, the composite import and export descriptions and rotations, the
// tag filters of estimation, classification and export, and the per-bench
// composite windows of the estimator. One process-wide instance
// (theCompositeModel).
class CompositeModel {
public:
    // The fixed columns before the loaded variables.
    static constexpr int kFixedFields = 5;

    CompositeModel();
    CompositeModel(const CompositeModel&) = default;
    CompositeModel& operator=(const CompositeModel&) = default;
    CompositeModel(CompositeModel&&) noexcept = default;
    CompositeModel& operator=(CompositeModel&&) noexcept = default;
    ~CompositeModel() = default;

    // New project: no variables and no composites; the fixed columns keep
    // their layout. The compiled formulas, the filters, the reserved values,
    // the flat-file descriptions and the rotations stay.
    void Reset();

    // Makes the loaded variables the given names: variables no longer named
    // are removed (with their colour bins, their values in the composites
    // and their place in the estimation settings' assays), kept ones keep
    // their place, new ones are appended. True when a colour bin was cleared.
    bool UpdateLoadedVariables(const std::vector<std::string>& names);
    // The same for the calculated variables, each taking its formula text,
    // display text and compiled formula from the parallel lists.
    bool UpdateCalculatedVariables(const std::vector<std::string>& names, const std::vector<std::string>& formulaTexts,
                                   const std::vector<std::string>& displayTexts, const std::vector<Rpns>& compiled);

    // The variable lists changed in one edit: every definition (names,
    // column layouts, powers, cutoffs, defaults, formulas) and every
    // composite's values follow their own variable; a new variable starts
    // from the values of one added. What each new one holds beyond that
    // (its default and missing value, its formula) is the caller's.
    void FollowVariableLists(const ListChange& loaded, const ListChange& calculated);
    // Every composite holds, for each loaded variable new in the change,
    // that variable's missing code: no composite measured it.
    void MarkNewValuesMissing(const ListChange& loaded);

    // The composite filters with the settings a user finds each in, for the
    // words that tell what a list's change did to them.
    struct NamedFilter {
        const char* settings;
        CompositeFilter* filter;
    };
    std::array<NamedFilter, 3> NamedFilters();

    // All variable names, loaded first (flag false), then calculated (flag true).
    void GetVariableNames(std::vector<std::string>& names, std::vector<bool>& calculated) const;

    // ---- tagging, processing and deletion ----
    // The names that stand for no envelope, no seam and no user tag.
    static constexpr const char* kOutsideEnvelopes = "Outside Envelopes";
    static constexpr const char* kOutsideSeams = "Outside Seams";
    static constexpr const char* kNoUserTag = "No User Tag";
    // What the export writes in the tag column for a composite without tag;
    // the composite load reads it back as none.
    static constexpr const char* kUntagged = "None";

    // The first envelope in priority order that holds the composite (-1
    // none), also kept as its envelope tag.
    std::int32_t FindCompositeEnvelope(Composite& composite) const;
    // Every envelope tag anew (all -1 without a block grid); returns 1.
    int TagCompositesByEnvelope();
    // The composites in envelope e (-1: in none), after retagging.
    std::int32_t CountCompositesInEnvelope(std::int32_t envelope);
    // The first seam in priority order whose surfaces bracket the composite
    // (0 none), also kept as its seam tag.
    std::int32_t FindCompositeSeam(Composite& composite) const;
    // Every seam tag anew, after the seams' surfaces are activated; returns 1.
    int TagCompositesBySeam();
    // Every between-surfaces flag anew (-1: no surface); returns 1.
    int TagCompositesBetweenSurfaces(std::int32_t topSurface, std::int32_t bottomSurface);
    // Shell sort of composites first to last by coordinate 0 X, 1 Y, 2 Z;
    // 0 with the message "Invalid sort indices" for a range that is not one.
    int SortComposites(std::int32_t first, std::int32_t last, int coordinate, bool ascending);
    // The calculated values of one composite, in definition order.
    void CalculateCompositeValues(Composite& composite);
    // Recalculates, bins and redraws every composite.
    void ProcessComposites();
    // Remove the composites of an envelope, a seam or a user tag by name;
    // return the composites left. An unknown name removes nothing.
    std::int32_t DeleteCompositesInEnvelope(const std::string& name);
    std::int32_t DeleteCompositesInSeam(const std::string& name);
    std::int32_t DeleteCompositesWithUserTag(const std::string& name);
    // Moves the composites of one user tag to another; returns -1. A name
    // that is neither a tag nor "No User Tag" changes nothing.
    int RetagUserTag(const std::string& oldName, const std::string& newName);
    // Removes composite index; "Rebin composites now?" and on Yes the
    // composites are processed and the project's extents brought up to
    // date. False, with nothing asked, for an index outside the list.
    bool DeleteComposite(std::int64_t index);
    // No composites, not sorted, no estimator windows.
    void ClearComposites();

    // ---- export, listing and viewing ----
    // The export columns: name, X, Y, Z (not in two dimensions), tag, the
    // loaded and the calculated variables; defaults -999. The count.
    int GetExportColumns(std::vector<std::string>& names, std::vector<long>& types,
                         std::vector<double>& defaults) const;
    // The columns and default formats given to the file, then the file
    // dialog "Export Composite File" and the column selection.
    bool PrepareExportFile(GeoUserFlatFile& file);
    // A new table "View Composites" of the export columns.
    std::unique_ptr<GeoFlatEditor> CreateCompositeViewer() const;
    // "Export Composites" and the rotation question; true when the
    // settings were taken (nothing changes otherwise). Nothing is written.
    bool AskExportSettings();
    // Retags the composites and writes those the export filter or the
    // external envelope chooses; the rows written.
    std::int64_t WriteExportComposites(FlatFileWriter& writer);
    // AskExportSettings, then the writing; 1.
    int ExportComposites(FlatFileWriter& writer);
    // Export "&Composites": file and columns, settings, then the file
    // written through a temporary name. 1 when written or cancelled
    // (cancelled tells which), 0 when the file could not be written.
    // written receives the number of composites the file holds.
    int ExportCompositesFile(bool* cancelled = nullptr, std::string* reason = nullptr,
                             std::int64_t* written = nullptr);
    // "View Composites...": the settings, then the rows in the viewer. 1.
    int ViewComposites();
    // Composite i as one row.
    void WriteExportRow(FlatFileWriter& writer, std::size_t i) const;

    // The record of the project file; the gates read the loaded version of
    // the project settings. Stored counts are checked against the data that
    // follows them; a damaged record raises the archive's error and leaves
    // the model as it was.
    int Serialize(platform::CArchive& ar);

    std::int32_t loadedCount = 0;
    std::int32_t calculatedCount = 0;
    std::int32_t compositeCount = 0;
    std::int32_t sortedByElevation = 0;
    std::array<std::int32_t, 3> estimationTagCounts{};
    std::array<std::int32_t, 3> classificationTagCounts{};
    OwnedFlatFile exportFile;
    OwnedFlatFile importFile;
    std::vector<std::string> fieldNames;
    std::vector<std::int32_t> fieldStarts;
    std::vector<std::int32_t> fieldWidths;
    std::vector<std::int32_t> fieldDecimals;
    std::vector<std::string> calcNames;
    std::vector<std::int32_t> calcStarts;
    std::vector<std::int32_t> calcWidths;
    std::vector<std::int32_t> calcDecimals;
    std::int32_t reservedA = 0;
    std::int32_t reservedB = 0;
    std::vector<double> powers;
    std::vector<double> maxCutoffs;
    std::vector<double> minCutoffs;
    std::vector<double> defaultValues;
    std::vector<double> missingValues;
    std::vector<std::string> formulas;
    std::vector<std::string> displayFormulas;
    std::vector<Rpns> compiledFormulas;
    std::vector<double> calcMaxCutoffs;
    std::vector<double> calcMinCutoffs;
    std::vector<double> calcDefaultValues;
    std::vector<std::int32_t> windowLast;
    std::vector<std::int32_t> windowFirst;
    CompositeFilter estimationFilter;
    CompositeFilter classificationFilter;
    CompositeFilter exportFilter;
    std::vector<Composite> composites;
    CParamsRotation importRotation;
    CParamsRotation exportRotation;
    std::int32_t rotateOutput = 0; // not stored
    std::int32_t rotateInput = 0;  // not stored: the loader's last answer

private:
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
};

// The process-wide composite model.
CompositeModel& theCompositeModel();
