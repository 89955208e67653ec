// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <cstdint>
#include <string>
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

    // The variable lists changed in one edit: each variable's choice, its
    // cutoffs and its grade totals follow it; a new variable is not chosen.
    // True when a variable the report was set to list went.
    bool FollowVariables(const ListChange& loaded, const ListChange& calculated);

    // Sizes the settings and accumulators to the current variables, classes
    // and benches, keeping what they hold. Returns 1.
    int InitializeTotals();
    // Sizes the accumulators and zeroes them.
    void ResetTotals();
    // Accumulates the blocks the settings select (Escape stops at the next
    // row or bench; the partial sums are finalised all the same). 0, with
    // the reason in error, when the project gives nothing to weight by (a
    // two-dimensional model without a thickness variable, recovery by a
    // variable without one); nothing changes then. Else 1.
    int Compute();
    // "Save Resource Report", then the report written through a temporary
    // file. 1 when written or cancelled, 0 when it could not be written
    // (the old file stays); written receives the file's path once written.
    int WriteReport(const std::string& title, std::string* written = nullptr);
    // The report's bytes (CR LF, no final line end), dated when.
    std::string ReportText(const std::string& title, const std::string& when);
    // Whether the report lists a grade: a loaded or calculated variable of
    // the project chosen on the "Assays" page. Without one the report holds
    // tonnage, volume and density only.
    bool ReportsAGrade() const;
    // A two-dimensional class column's thickness: the mean of its weighed
    // blocks' thicknesses (each of the same area); 0 without one.
    double AverageThickness(std::size_t column) const;

    // Why the last Compute refused.
    std::string error;
    // The last computation was stopped by the user; not stored.
    bool stopped = false;
    // Whether the last computation went by class (an unclassified model
    // never does, whatever byClass says); -1 before any. Not stored.
    std::int32_t computedByClass = -1;
    // Per class column (and bench) and loaded variable: what each grade sum
    // is divided by, without the blocks whose value was missing. Not stored.
    std::vector<std::vector<double>> classGradeDivisors;
    std::vector<std::vector<std::vector<double>>> benchGradeDivisors;
    // Per class column of a two-dimensional model: the sum of the weighed
    // blocks' thicknesses, which the report averages. Not stored.
    std::vector<double> classThickness;

    // What a computation applies, which the report's header says. Compute
    // keeps the last one's; not stored.
    struct Applied {
        bool computed = false;
        std::int32_t recoveryMode = 0;     // 0 none, 1 fixed, 2 by a variable
        double fixedRecovery = 1.0;
        std::int32_t recoveryVariable = -1;
        bool recoveryApplied = false;      // the tonnage is recovered
        bool envelopeEntries = false;      // an envelope among the entries
        bool outsideEntry = false;         // "Outside All Envelopes" among them
        std::int32_t seamsInUse = 0;       // seam entries the tonnage is split by, "Outside All Seams" too
        bool seamsDefined = false;         // the seam set holds a seam
        bool seamsValued = false;          // block values mix the seams' values
        bool thicknessModel = false;       // block values are those outside all seams
        // Blocks within the cutoffs that add nothing: their thickness,
        // recovery or density was missing, negative or not a number, or a
        // variable under an active cutoff was missing (neither in nor out).
        std::int32_t withoutThickness = 0;
        std::int32_t withoutRecovery = 0;
        std::int32_t withoutDensity = 0;
        std::int32_t withoutCutoffValue = 0;
        // Per loaded variable: blocks not weighed as its value under its
        // cutoff was missing.
        std::vector<std::int32_t> missingUnderCutoff;
        // Per loaded variable: blocks counted whose value was missing.
        std::vector<std::int32_t> missingValues;
        std::int32_t NotWeighed() const
        {
            return withoutThickness + withoutRecovery + withoutDensity + withoutCutoffValue;
        }
    };
    Applied applied;
    // What a computation would apply under the settings as they stand.
    Applied Rules() const;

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
