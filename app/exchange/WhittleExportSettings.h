// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include "project/ListChange.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform { class CArchive; }

// Everything the hand-over of the block model to Whittle needs and the
// import of its results: the kind of file, the bounding surfaces, the export
// extents, the unit costs (fixed, by formula, by envelope, per bench), per
// variable (loaded first, then calculated) whether it is a commodity with
// its price and recovery, and the parameters of the result imports.
// Per-envelope tables are indexed by envelope. Each formula is kept as its
// text, its display form and its compiled record.
struct WhittleExportSettings {
    // A formula of constant value: text "c#", display "c  ENTER  ".
    static Rpns ConstantFormula(double value);

    // Every field to the defaults of a model of that many variables and
    // envelopes; the variable names are left to the caller and the export
    // extents become the block model's index extents.
    void ResetForModel(std::size_t variableCount, std::size_t envelopeCount);

    // The variable lists changed in one edit (all: the loaded variables,
    // then the calculated ones): each variable's commodity settings and
    // recoveries follow it under its new name; a new variable is no
    // commodity and recovers all. Formulas
    // follow their variables too; one that used a variable that went, or
    // cannot name a renamed one, goes back to its default. Settings that
    // never held a model stay as they are. True when a formula went back.
    bool FollowVariables(const ListChange& all);
    // Each formula of the settings, with the words that name it to the user
    // ("the formula of Variable Unit Process Cost in Whittle Export
    // Settings"), and its text.
    std::vector<std::pair<std::string, std::string>> NamedFormulas() const;
    // The loaded variables changed in one edit: the variable that receives
    // the mining year follows its own, and is none (-1), which the import
    // refuses, when that one went. True when it became none in settings
    // that held a model.
    bool FollowYearVariable(const ListChange& loaded);
    // The envelope list changed: the per-envelope rows (costs, and each
    // variable's recoveries) follow their envelopes, the rows of envelopes
    // that went go with them and a new envelope gets the defaults. Tables
    // not in step with the old list are left for the settings sheet to set
    // anew.
    void FollowEnvelopes(const ListChange& change);

    // The record of the project file; gated items that the loaded version
    // does not carry keep their values, placeholders are read and dropped.
    // A damaged record raises the archive's error and leaves the settings
    // as they were. Returns 1.
    int Serialize(platform::CArchive& ar);

    // Hands the block model to Whittle as the file of whittleType: asks for
    // the file, writes it whole or leaves an earlier one as it was. 1 when a
    // file was written (fileName receives its path), else 0; refusals and
    // failures are told to the user. blocks receives the number of blocks
    // the file holds.
    int ExportToWhittle(std::string& fileName, std::int64_t* blocks = nullptr);
    int WriteEconomicFile(std::string& fileName, std::int64_t* blocks = nullptr);
    int WriteSingleModelFile(std::string& fileName, std::int64_t* blocks = nullptr);
    int WriteMultiModelFile(std::string& fileName, std::int64_t* blocks = nullptr);

    // Whittle's answers: a pit shell of a 3-D or 4X result file becomes a
    // new surface, the 4X mining sequence the year of a loaded variable of
    // the blocks. 1 when the file was read (fileName receives its path); 0
    // when the user cancelled, or the file could not be read (told to the
    // user; a pit shell then adds no surface).
    int ImportPitShell3D(std::string& fileName);
    int ImportPitShell4X(std::string& fileName);
    int ImportMiningSequence(std::string& fileName);

    std::string reservedText;
    std::int32_t whittleType = 0; // 0 3D, 1 4X single, 2 4X multi
    std::int32_t oreByEnvelope = 0;
    std::int32_t topSurface = -1;
    std::int32_t overburdenSurface = -1;
    std::int32_t bottomSurface = -1;
    std::int32_t exportEmptyBlocks = 0;
    std::string defaultOreName = "OREA";

    std::vector<double> envMiningCost;
    std::vector<std::int32_t> envProcessUsesFormula;
    std::vector<double> envProcessCost;
    std::vector<std::string> envProcessFormula;
    std::vector<std::string> envProcessFormulaDisplay;
    std::vector<Rpns> envProcessRpn;
    std::string processFormula;
    std::string processFormulaDisplay;
    Rpns processRpn{};
    std::int32_t miningCostMode = 0;   // 0 fixed, 1 by envelope
    std::int32_t processCostMode = 0;  // 0 fixed, 1 formula, 2 by envelope
    double fixedMiningCost = 2.0;
    double fixedProcessCost = 15.0;
    double overburdenMiningCost = 2.0;
    std::int32_t referenceBench = 0;   // 1-based
    std::string reservedFormulaBText;
    std::string reservedFormulaBDisplay;
    Rpns reservedFormulaB{};
    std::string reservedFormulaCText;
    std::string reservedFormulaCDisplay;
    Rpns reservedFormulaC{};
    std::int32_t benchCostsEnabled = 0;
    std::int32_t reservedInt1 = 0;
    std::int32_t reservedInt2 = 0;
    double costPerBenchBelow = 0.0;
    double costPerBenchAbove = 0.0;

    std::vector<std::string> variableNames;
    std::vector<std::int32_t> useAsCommodity;
    std::vector<double> unitPrice;
    std::vector<double> fixedRecovery;
    std::vector<std::int32_t> recoveryMode; // 0 fixed, 1 formula, 2 by envelope
    std::vector<std::string> recoveryFormula;
    std::vector<std::string> recoveryFormulaDisplay;
    std::vector<Rpns> recoveryRpn;
    std::vector<std::vector<std::int32_t>> envRecoveryUsesFormula;
    std::vector<std::vector<double>> envRecovery;
    std::vector<std::vector<std::string>> envRecoveryFormula;
    std::vector<std::vector<std::string>> envRecoveryFormulaDisplay;
    std::vector<std::vector<Rpns>> envRecoveryRpn;

    // Column, row and bench numerators, then denominators.
    std::array<std::int32_t, 6> combineFactors{1, 1, 1, 1, 1, 1};
    std::int32_t importTopSurface = -1;
    std::int32_t importPhase = 1;
    std::int32_t yearVariable = 0;
    std::int32_t exportMaxColumn = 0, exportMaxRow = 0, exportMaxBench = 0;
    std::int32_t exportMinColumn = 0, exportMinRow = 0, exportMinBench = 0;
    std::int32_t reservedInt3 = -1, reservedInt4 = -1, reservedInt5 = -1;

private:
    int WriteModelFile(int kind, std::string& fileName, std::int64_t* blocks);
    int ImportPitShell(bool fourX, std::string& fileName);
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
};

// The process-wide Whittle export settings.
WhittleExportSettings& theWhittleExportSettings();
