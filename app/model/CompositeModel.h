// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Composite.h"
#include "model/Rpns.h"

#include "shell/CParamsRotation.h"

#include "flatfile/GeoUserFlatFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    // All variable names, loaded first (flag false), then calculated (flag true).
    void GetVariableNames(std::vector<std::string>& names, std::vector<bool>& calculated) const;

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
