// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ColorBin.h"
#include "project/ListChange.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BinVariableSource;
namespace platform { class CArchive; }

// Ten named colour tables of 25 bins. Lookups answer 0..24 for a bin or
// kUnbinned for an object that no bin of the current table takes.
class CColorTable {
public:
    static constexpr int kTables = 10;
    static constexpr int kBinsPerTable = 25;
    static constexpr int kUnbinned = 25;

    CColorTable();
    // Copies are the tables byte for byte, the bytes after each bin name's
    // end included (a failed open puts the tables back from one).
    CColorTable(const CColorTable& other);
    CColorTable& operator=(const CColorTable& other);
    virtual ~CColorTable() = default;

    // New project: names back to "Table#n", bins emptied (names, limits,
    // colours); descriptions, flags and the reserved integer stay.
    void Reset();

    int Serialize(platform::CArchive& ar);

    // A variable is gone: every bin of the ten tables that colours by it is
    // emptied (name, limits, colour; the description becomes " "), its
    // visibility stays. True when a bin was cleared.
    bool ClearVariableBins(const std::string& name);
    // The variable lists changed in one edit: every bin follows its
    // variable under its new name, a bin on a variable's error or sample
    // count ("Error Au", "#Samples Au") likewise, renames taken at once (a
    // swap stays a swap), and a bin whose variable went is emptied as
    // above. True when a bin was emptied.
    bool FollowVariables(const ListChange& loaded, const ListChange& calculated);
    // The class labels changed in one edit: every bin on a label follows
    // it to its new text, all at once (a swap stays a swap), and a bin
    // whose label went with its rule is emptied as above. A bin on a name
    // the old labels do not hold stays. True when a bin was emptied.
    bool FollowClassLabels(const ListChange& labels);
    // Whether a bin of the ten tables colours by anything.
    bool AnyBinInUse() const;

    // Bin n (0..24) of table t (0..9).
    ColorBin& Bin(int table, int n) { return m_bins[static_cast<std::size_t>(table * kBinsPerTable + n)]; }
    const ColorBin& Bin(int table, int n) const { return m_bins[static_cast<std::size_t>(table * kBinsPerTable + n)]; }
    // Bin n of the current table of the project settings.
    const ColorBin& CurrentBin(int n) const;
    // The current table number of the project settings, kept within 0..9.
    static int CurrentTable();

    // Lookups in the current table with the registered models' names.
    int GetCompositeBin(const std::vector<float>& values) const;
    int GetBlockBin(const std::vector<float>& values) const;
    int GetFigureBin(const std::vector<double>& values) const;
    int GetConeBin(const std::vector<double>& values) const;

    // The same with explicit names and table (the ones above call these).
    int GetCompositeBin(const std::vector<float>& values, const BinVariableSource* names, int table) const;
    int GetBlockBin(const std::vector<float>& values, const BinVariableSource* names, int table) const;
    int GetFigureBin(const std::vector<double>& values, const BinVariableSource* names, int table) const;

    std::array<std::string, kTables> m_strTableNames;
    std::array<ColorBin, static_cast<std::size_t>(kTables * kBinsPerTable)> m_bins;
    std::int32_t m_nReserved = 0;
};

// The process-wide colour tables.
CColorTable& theColorTable();
