// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/BlockProgress.h"
#include "model/CEstimationSettings.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"

#include "exchange/WhittleExportSettings.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "view/ViewSettings.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Every process-wide object that the block model reads or changes, kept and
// put back when the test ends.
class ProcessWideGuard {
public:
    ProcessWideGuard()
        : m_project(theProjectSettings()), m_composites(theCompositeModel()), m_estimation(theEstimationSettings()),
          m_classification(theClassificationSettings()), m_envelopes(theEnvelopeSet()), m_seams(theSeamSet()),
          m_surfaces(theSurfaceSet()), m_view(theViewSettings()), m_whittle(theWhittleExportSettings()),
          m_colours(theColorTable()), m_figures(theFigureSet()), m_report(reportScriptErrors),
          m_disabled(projectScriptDisabled)
    {
    }
    ~ProcessWideGuard()
    {
        theProjectSettings() = m_project;
        theCompositeModel() = m_composites;
        theEstimationSettings() = m_estimation;
        theClassificationSettings() = m_classification;
        theEnvelopeSet() = m_envelopes;
        theSeamSet() = m_seams;
        theSurfaceSet() = m_surfaces;
        theViewSettings() = m_view;
        theWhittleExportSettings() = m_whittle;
        theColorTable() = m_colours;
        theFigureSet() = m_figures;
        reportScriptErrors = m_report;
        projectScriptDisabled = m_disabled;
        BlockProgress::SetObserver({});
    }
    ProcessWideGuard(const ProcessWideGuard&) = delete;
    ProcessWideGuard& operator=(const ProcessWideGuard&) = delete;

private:
    CProjectSettings m_project;
    CompositeModel m_composites;
    CEstimationSettings m_estimation;
    BlockClassificationSettings m_classification;
    EnvelopeSet m_envelopes;
    SeamSet m_seams;
    SurfaceSet m_surfaces;
    ViewSettings m_view;
    WhittleExportSettings m_whittle;
    CColorTable m_colours;
    FigureSet m_figures;
    bool m_report;
    bool m_disabled;
};

// Keeps a process-wide object as it is and puts it back when the test ends.
template <typename T>
class PutBack {
public:
    explicit PutBack(T& live) : m_live(live), m_saved(live) {}
    ~PutBack() { m_live = m_saved; }
    PutBack(const PutBack&) = delete;
    PutBack& operator=(const PutBack&) = delete;

private:
    T& m_live;
    T m_saved;
};

// Puts the process-wide block model back to a new model's grid,
// discretisation, fields, counts and file descriptions (declared after a
// ProcessWideGuard, which then restores the rest).
class ProcessBlockModelGuard {
public:
    ProcessBlockModelGuard() = default;
    ~ProcessBlockModelGuard()
    {
        BlockModel& m = theBlockModel();
        m.gridDefined = 0;
        m.RemoveVariableFields({}, static_cast<int>((m.valueFields.size() - BlockModel::kFixedValueFields) / 3));
        m.AddVariableFields({});
        m.Reset();
        m.seamEntryCount = 1;
        m.blockSizeX = m.blockSizeY = m.blockSizeZ = 1.0;
        // Not part of the grid: a new model's, or the next estimation logs
        // and uses this test's.
        m.discretisationX = m.discretisationY = m.discretisationZ = 1;
        // A file older than their record leaves the export and import
        // descriptions as they are.
        m.exportFile = OwnedFlatFile();
        m.importFile = OwnedFlatFile();
        // The export's choices as a new model holds them: a file older
        // than their record keeps them, and the next export writes
        // unrotated blocks in grid order.
        m.exportTopSurface = m.exportBottomSurface = m.exportOverburdenSurface = -1;
        m.exportSeam = m.exportOrder = m.exportEmptyBlocks = 0;
        m.reserved = 0;
        m.exportRotation = CParamsRotation();
        m.exportRotation.SetInverse(1);
        m.Reset();
    }
    ProcessBlockModelGuard(const ProcessBlockModelGuard&) = delete;
    ProcessBlockModelGuard& operator=(const ProcessBlockModelGuard&) = delete;
};

// No envelopes, seams or surfaces, an empty scene, a three-dimensional
// project without a thickness variable.
inline void resetCollections()
{
    theEnvelopeSet().Reset();
    theSeamSet().Reset();
    theSurfaceSet().Reset();
    theViewSettings() = ViewSettings{};
    theProjectSettings().m_nModelType = 0;
    theProjectSettings().m_nThicknessVariable = -1;
}

// A formula record: a legacy formula compiled, anything else as it stands.
inline Rpns blockFormula(const std::string& text)
{
    Rpns r{};
    if (text.find('#') == std::string::npos || CompileFormula(text.c_str(), r) != 0) {
        r = Rpns{};
        std::strncpy(r.text, text.c_str(), kMaxFormulaText);
    }
    return r;
}

// The variables of a test: loaded names with their default and missing
// values, calculated names with their formulas and defaults.
struct TestVariables {
    std::vector<std::string> loaded;
    std::vector<double> defaults;
    std::vector<double> missing;
    std::vector<std::pair<std::string, std::string>> calculated; // name, formula
    std::vector<double> calculatedDefaults;
};

// Makes the composite model hold the variables and the model's field table
// and the figures' per-variable lists follow them, as they do whichever way
// the program defines variables; the display switches of errors and sample
// counts are off.
inline void defineVariables(BlockModel& model, const TestVariables& v)
{
    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    composites.compiledFormulas.clear();
    composites.UpdateLoadedVariables(v.loaded);
    composites.defaultValues = v.defaults;
    composites.missingValues = v.missing;
    composites.defaultValues.resize(v.loaded.size(), 0.0);
    composites.missingValues.resize(v.loaded.size(), -1.0);
    std::vector<std::string> names, texts;
    std::vector<Rpns> compiled;
    for (const auto& [name, text] : v.calculated) {
        names.push_back(name);
        texts.push_back(text);
        compiled.push_back(blockFormula(text));
    }
    composites.UpdateCalculatedVariables(names, texts, texts, compiled);
    composites.calcDefaultValues = v.calculatedDefaults;
    composites.calcDefaultValues.resize(names.size(), 0.0);
    const auto previous = static_cast<int>((model.valueFields.size() - BlockModel::kFixedValueFields) / 3);
    model.RemoveVariableFields(v.loaded, previous);
    model.AddVariableFields(names);
    theFigureSet().UpdateLoadedAssays(v.loaded);
    theFigureSet().UpdateCalculatedVariables(names);
    theProjectSettings().m_aShowErrors.assign(v.loaded.size(), 0);
    theProjectSettings().m_aShowSamples.assign(v.loaded.size(), 0);
}

// A block of the model's sizes with recognisable values: value = base + 10 s
// + v, error = value / 10, extra = value / 100, sample count = 100 s + v.
inline Block numberedBlock(const BlockModel& model, float base, std::int32_t status = Block::kEstimated,
                           std::int32_t classIndex = -1)
{
    const CompositeModel& composites = theCompositeModel();
    Block b(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    b.status = status;
    b.classIndex = classIndex;
    for (std::size_t s = 0; s < b.values.size(); ++s) {
        for (std::size_t v = 0; v < b.blockValues.size(); ++v) {
            const float value = base + 10.0f * static_cast<float>(s) + static_cast<float>(v);
            b.values[s][v] = value;
            b.errors[s][v] = value / 10.0f;
            b.extraValues[s][v] = value / 100.0f;
            b.sampleCounts[s][v] = static_cast<std::int32_t>(100 * s + v);
        }
    }
    return b;
}

// The texts a progress window shows, with its title.
struct ProgressTexts {
    ProgressTexts()
    {
        BlockProgress::SetObserver([this](const std::string& title, const std::string& text) {
            texts.emplace_back(title, text);
        });
    }
    ~ProgressTexts() { BlockProgress::SetObserver({}); }
    ProgressTexts(const ProgressTexts&) = delete;
    ProgressTexts& operator=(const ProgressTexts&) = delete;

    std::vector<std::pair<std::string, std::string>> texts;
};

// A surface whose elevation grid covers the model's columns and rows with
// one elevation (or none when the value is empty).
inline SurfaceStd flatSurface(const BlockModel& model, float elevation)
{
    SurfaceStd s;
    s.name = "flat";
    s.grid.assign(static_cast<std::size_t>(model.columnCount),
                  std::vector<float>(static_cast<std::size_t>(model.rowCount), elevation));
    s.gridded = 1;
    return s;
}

inline void setSurfaces(std::vector<SurfaceStd> surfaces)
{
    SurfaceSet& set = theSurfaceSet();
    set.surfaces = std::move(surfaces);
    set.count = static_cast<std::int32_t>(set.surfaces.size());
}

// The seams after "Outside All Seams", each with its top and bottom surface.
inline void setSeams(const std::vector<std::pair<std::int32_t, std::int32_t>>& topBottom,
                     const std::vector<std::int32_t>& priorities = {}, double gravity = 1.0)
{
    SeamSet& set = theSeamSet();
    set.Reset();
    for (const auto& [top, bottom] : topBottom) {
        Seam s;
        s.name = "Seam" + std::to_string(set.seams.size());
        s.topSurface = top;
        s.bottomSurface = bottom;
        s.specificGravity = gravity;
        set.seams.push_back(s);
    }
    set.count = static_cast<std::int32_t>(set.seams.size());
    set.priorities = priorities;
}
