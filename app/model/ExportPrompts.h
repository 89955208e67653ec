// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/CompositeTagSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CParamsRotation;
class GeoFlatEditor;
class GeoUserFlatFile;

// The values of the three pages of "Export Blocks", as the pages show them:
// surface choices with "<None>" first, the seam choice with "Entire Model"
// first, the names of the exported envelopes, the slices (1-based), the
// external envelope, the order and the empty-blocks switch.
struct BlockExportPages {
    std::int32_t topChoice = 0, overburdenChoice = 0, bottomChoice = 0;
    std::int32_t seamChoice = 0;
    std::vector<std::string> exported;
    std::int32_t bySlices = 0, sliceKind = 0;
    std::int32_t eastWestFrom = 1, eastWestTo = 1;
    std::int32_t northSouthFrom = 1, northSouthTo = 1;
    std::int32_t planFrom = 1, planTo = 1;
    std::int32_t limitByEnvelope = 0;
    std::string limitEnvelope;
    std::int32_t order = 0, emptyBlocks = 0;
};

// The values of the one page of "Export Composites": a working copy of the
// tag list with its export selection flags, the page's four switches and
// the external envelope.
struct CompositeExportPage {
    CompositeTagSet tags;
    std::int32_t notInEnvelope = 0, notInSeam = 0, noManualTag = 0, betweenSurfaces = 0;
    std::int32_t useExternal = 0;
    std::string externalName;
};

// What the exports, the viewers, the report and the block removal ask the
// user, and what they show. The program's windows unless a test answers.
class ExportPrompts {
public:
    // Finish refused: envelope by envelope without an envelope.
    static constexpr const char* kNoEnvelopeToExport =
        "Choose the envelopes to export: blocks are exported envelope by envelope.";

    virtual ~ExportPrompts() = default;
    // "Export Blocks" as a wizard; true on Finish, the pages' values taken.
    virtual bool BlockWizard(BlockExportPages& pages) = 0;
    // "Export Composites"; true on OK.
    virtual bool CompositeSheet(CompositeExportPage& page) = 0;
    // The export file dialog and the column selection; true when both were
    // confirmed.
    virtual bool ExportFile(GeoUserFlatFile& file, const std::string& extension, const std::string& title) = 0;
    // "Rotate the output coordinates?": true on Yes.
    virtual bool AskRotate() = 0;
    // "Rotation Parameters" filled from the rotation; OK writes it back.
    virtual bool RotationDialog(CParamsRotation& rotation) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual void Message(const std::string& text) = 0;
    // Shows the table in the column viewer.
    virtual void ShowTable(GeoFlatEditor& table) = 0;
    // "Save Resource Report"; empty when cancelled.
    virtual std::string ReportFileName() = 0;

    static ExportPrompts& Current();
    static void SetOverride(ExportPrompts* prompts);
};

// The program's windows, over the active window.
class QtExportPrompts : public ExportPrompts {
public:
    bool BlockWizard(BlockExportPages& pages) override;
    bool CompositeSheet(CompositeExportPage& page) override;
    bool ExportFile(GeoUserFlatFile& file, const std::string& extension, const std::string& title) override;
    bool AskRotate() override;
    bool RotationDialog(CParamsRotation& rotation) override;
    bool AskYesNo(const std::string& text) override;
    void Message(const std::string& text) override;
    void ShowTable(GeoFlatEditor& table) override;
    std::string ReportFileName() override;
};
