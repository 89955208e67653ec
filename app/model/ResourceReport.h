// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace platform { class CArchive; }

// What the user chose for the resource report (variables and cutoffs, block
// extents, surfaces, envelopes and seams, by bench, by class) and the totals
// of the last report computation. A class column is the second index of
// every accumulator: column 0 all blocks, column c + 1 the blocks of
// selected class c. One process-wide instance (theResourceReport).
class ResourceReport {
public:
    ResourceReport() = default;
    ResourceReport(const ResourceReport&) = default;
    ResourceReport& operator=(const ResourceReport&) = default;
    virtual ~ResourceReport() = default;

    // New project: the report is unconfirmed, global and not by class, the
    // extents 0, the loaded cutoffs and the totals emptied. The selection
    // flags, the calculated cutoffs, the surfaces, the envelope and seam
    // choices and the counts stay.
    void Reset();

    // The record of the project file; the gates read the loaded version of
    // the project settings. A damaged record raises the archive's error and
    // leaves the settings as they were.
    int Serialize(platform::CArchive& ar);

    std::int32_t settingsConfirmed = 0;
    std::int32_t byBench = 0;
    std::int32_t wholeModelOnly = 1;   // the complement of byBench, as the sheet writes it
    std::int32_t byClass = 0;
    std::int32_t outsideAllEnvelopes = 0;
    std::int32_t outsideAllSeams = 0;
    std::int32_t entireModelSeams = 0;
    std::int32_t minColumn = 0, minRow = 0, minBench = 0;
    std::int32_t maxColumn = 0, maxRow = 0, maxBench = 0;
    std::int32_t topSurface = -1, bottomSurface = -1, overburdenSurface = -1;
    std::int32_t blockCount = 0;
    double reportArea = 0.0; // not stored

    std::vector<double> loadedMinCutoffs;
    std::vector<double> loadedMaxCutoffs;
    std::vector<double> calculatedMinCutoffs;
    std::vector<double> calculatedMaxCutoffs;
    std::vector<std::int32_t> envelopeList;
    std::vector<std::int32_t> seamList;
    std::vector<std::int32_t> loadedSelected;
    std::vector<std::int32_t> calculatedSelected;
    std::vector<std::int32_t> classBlockCounts;
    std::vector<double> classTonnage;
    std::vector<double> classVolume;
    std::vector<double> classBlocks2D; // not stored
    std::vector<double> classDensity;
    std::vector<std::vector<double>> classGrades;              // [class][loaded variable]
    std::vector<std::vector<std::int32_t>> benchBlockCounts;   // [bench][class]
    std::vector<std::vector<double>> benchTonnage;
    std::vector<std::vector<double>> benchVolume;
    std::vector<std::vector<double>> benchDensity;
    std::vector<std::vector<std::vector<double>>> benchGrades; // [bench][class][loaded variable]
};

// The process-wide resource report settings.
ResourceReport& theResourceReport();
