// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CColorTable.h"

#include "project/BinVariableSource.h"
#include "project/CProjectSettings.h"
#include "project/VariableTitles.h"

#include "platform/CArchive.h"
#include "platform/CodePage1252.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Keeps the colour bins and answers which bin an object falls in. A lookup pairs the caller's
// values by position with the variable names of the registered source, then returns the
// highest-numbered bin whose variable name and limits both fit. Edits to variables or class labels
// pass through the same bins, renaming or emptying them so that lookups keep matching. The short
// lookup forms read the current table from the project settings and the process-wide source, so
// both should be in place before they are called.
constexpr std::int32_t kVersionTableNames = 1078;

// Not owned: the installed source has to outlive its registration, or be removed with nullptr
// first.
const BinVariableSource* g_binVariableSource = nullptr;

// One shared static list, so references and pointers to it stay valid after the call.
const std::vector<std::string>& emptyNames()
{
    static const std::vector<std::string> names;
    return names;
}

std::string defaultTableName(int t)
{
    return "Table#" + std::to_string(t + 1);
}

// The bin name is code page 1252, the model names UTF-8: plain ASCII names
// compare directly, others after conversion.
bool sameName(const ColorBin& bin, const std::string& name)
{
    const char* binName = bin.m_szVariable;
    // Bounded, because a name that fills the whole buffer has no terminating zero.
    const std::size_t length = strnlen(binName, ColorBin::kNameSize);
    std::size_t i = 0;
    for (; i < length && i < name.size(); ++i) {
        const auto a = static_cast<unsigned char>(binName[i]);
        const auto b = static_cast<unsigned char>(name[i]);
        // A non-ASCII byte in either name makes a bytewise comparison meaningless across the two
        // encodings, so the converted name decides.
        if (a >= 0x80 || b >= 0x80)
            return bin.GetVariableName() == name;
        if (a != b)
            return false;
    }
    // Both must end together: "Au" against "Aug" leaves the loop at i = 2, which is the first
    // length but not the second.
    return i == length && i == name.size();
}

// A bin whose variable went: no variable, limits or colour; its
// visibility stays.
void emptyBin(ColorBin& bin)
{
    std::memset(bin.m_szVariable, 0, sizeof bin.m_szVariable);
    bin.m_strDescription = " ";
    bin.m_dLow = bin.m_dHigh = 0.0;
    bin.m_red = bin.m_green = bin.m_blue = 0;
}

// Every bin in use takes the name follow gives its name, all at once; a bin
// whose name went (empty) is emptied. True when a bin was emptied.
template <typename Bins, typename Follow>
bool followBinNames(Bins& bins, const Follow& follow)
{
    bool cleared = false;
    for (ColorBin& bin : bins) {
        if (!bin.IsInUse())
            continue;
        const std::string old = bin.GetVariableName();
        // Each bin is visited once and follow sees only its old name, so with A and B swapped no
        // bin is renamed twice.
        const std::string now = follow(old);
        if (now.empty()) {
            emptyBin(bin);
            cleared = true;
        } else if (now != old) {
            bin.SetVariableName(now);
        }
    }
    return cleared;
}

// The lists start out pointing at the empty list, so lookups without a source run over nothing
// instead of meeting null pointers.
struct NameLists {
    std::int32_t loaded = 0;
    const std::vector<std::string>* fields = &emptyNames();
    const std::vector<std::string>* calculated = &emptyNames();
    const std::vector<std::string>* classes = &emptyNames();
};

NameLists compositeNames(const BinVariableSource* src)
{
    NameLists n;
    if (src) {
        n.loaded = std::max<std::int32_t>(0, src->LoadedVariableCount());
        n.fields = &src->CompositeFieldNames();
        n.calculated = &src->CompositeCalculatedNames();
    }
    return n;
}

// Tests one bin against the loaded values (named from entry 5 of the field
// names on) and then the calculated values; the first fitting variable wins.
template <typename T>
bool valuesMatch(const ColorBin& bin, const std::vector<T>& values, std::size_t loadedValues,
                 const std::vector<std::string>& fields, const std::vector<std::string>& calculated)
{
    // A loaded value without a name in the field list is passed over; entry 5 names value 0.
    for (std::size_t i = 0; i < loadedValues && i + 5 < fields.size(); ++i) {
        // The low limit belongs to the bin, the high one does not: limits 0.5 to 1.0 take 0.5 but
        // leave 1.0 to the next bin. NaN fits no bin. A float is widened before comparing, so
        // 0.7f, about 0.69999999, lies below a limit of 0.7.
        const double v = values[i];
        if (v >= bin.m_dLow && v < bin.m_dHigh && sameName(bin, fields[i + 5]))
            return true;
    }
    for (std::size_t j = 0; j < calculated.size(); ++j) {
        // Calculated values follow directly after all loaded ones, whether or not the latter have
        // names.
        const double v = values[loadedValues + j];
        if (v >= bin.m_dLow && v < bin.m_dHigh && sameName(bin, calculated[j]))
            return true;
    }
    return false;
}

template <typename T>
int objectBin(const CColorTable& table, int t, const std::vector<T>& values, const BinVariableSource* src)
{
    const NameLists names = compositeNames(src);
    const auto loaded = static_cast<std::size_t>(names.loaded);
    // valuesMatch indexes the values without a check of its own, so this test has to come first.
    if (values.size() < loaded + names.calculated->size())
        throw std::invalid_argument("Fewer values than the composite model's variables");
    // Going down from 24 lets the higher bin win where bins overlap: if 3 and 20 both fit, the
    // answer is 20.
    for (int n = CColorTable::kBinsPerTable - 1; n >= 0; --n) {
        const ColorBin& bin = table.Bin(t, n);
        if (bin.IsInUse() && valuesMatch(bin, values, loaded, *names.fields, *names.calculated))
            return n;
    }
    return CColorTable::kUnbinned;
}

int clampTable(int table)
{
    // An index outside 0 to 9 falls back to table 0, not to the nearest end, so 12 gives 0.
    return table >= 0 && table < CColorTable::kTables ? table : 0;
}

} // namespace

void SetBinVariableSource(const BinVariableSource* source)
{
    g_binVariableSource = source;
}

const BinVariableSource* GetBinVariableSource()
{
    return g_binVariableSource;
}

CColorTable& theColorTable()
{
    // Built on first use, which avoids depending on the initialisation order of other globals.
    static CColorTable table;
    return table;
}

CColorTable::CColorTable()
{
    for (int t = 0; t < kTables; ++t)
        m_strTableNames[static_cast<std::size_t>(t)] = defaultTableName(t);
}

CColorTable::CColorTable(const CColorTable& other)
{
    *this = other;
}

CColorTable& CColorTable::operator=(const CColorTable& other)
{
    if (this == &other)
        return *this;
    m_strTableNames = other.m_strTableNames;
    m_bins = other.m_bins;
    // A bin copies its name as a C string; the tables keep every byte of the
    // buffers, which the project record stores as they stand.
    for (std::size_t i = 0; i < m_bins.size(); ++i)
        std::memcpy(m_bins[i].m_szVariable, other.m_bins[i].m_szVariable, sizeof m_bins[i].m_szVariable);
    m_nReserved = other.m_nReserved;
    return *this;
}

void CColorTable::Reset()
{
    for (int t = 0; t < kTables; ++t) {
        m_strTableNames[static_cast<std::size_t>(t)] = defaultTableName(t);
        for (int n = 0; n < kBinsPerTable; ++n) {
            ColorBin& bin = Bin(t, n);
            std::memset(bin.m_szVariable, 0, sizeof bin.m_szVariable);
            bin.m_dLow = bin.m_dHigh = 0.0;
            bin.m_red = bin.m_green = bin.m_blue = 0;
        }
    }
}

bool CColorTable::ClearVariableBins(const std::string& name)
{
    bool cleared = false;
    for (ColorBin& bin : m_bins) {
        // Unused bins are skipped first, so an empty name clears nothing and does not report a
        // change.
        if (!bin.IsInUse() || !sameName(bin, name))
            continue;
        emptyBin(bin);
        cleared = true;
    }
    return cleared;
}

bool CColorTable::FollowVariables(const ListChange& loaded, const ListChange& calculated)
{
    // A bin colours by a variable or by its error or sample count; a title
    // of no variable of the lists stays as it is.
    return followBinNames(m_bins, [&](const std::string& old) {
        return FollowVariableTitle(old, loaded, calculated);
    });
}

bool CColorTable::FollowClassLabels(const ListChange& labels)
{
    // FollowName gets the full bin name; unlike FollowVariables, no derived titles are considered
    // here.
    return followBinNames(m_bins, [&labels](const std::string& old) { return labels.FollowName(old); });
}

bool CColorTable::AnyBinInUse() const
{
    return std::any_of(m_bins.begin(), m_bins.end(), [](const ColorBin& bin) { return bin.IsInUse(); });
}

int CColorTable::Serialize(platform::CArchive& ar)
{
    // The record order is fixed: all bins, the reserved integer, then the table names.
    for (ColorBin& bin : m_bins)
        bin.Serialize(ar);
    if (ar.IsLoading()) {
        ar >> m_nReserved;
        // Records of earlier versions end before the names, so reading them would consume the data
        // that follows. The names in memory then stay as they were. The file version must
        // therefore be set before this call.
        if (theProjectSettings().m_nFileVersion >= kVersionTableNames) {
            for (std::string& name : m_strTableNames)
                ar >> name;
        }
    } else {
        ar << m_nReserved;
        for (const std::string& name : m_strTableNames)
            ar << name;
    }
    return 1;
}

int CColorTable::CurrentTable()
{
    return clampTable(theProjectSettings().m_nColourTable);
}

const ColorBin& CColorTable::CurrentBin(int n) const
{
    return Bin(CurrentTable(), n);
}

int CColorTable::GetCompositeBin(const std::vector<float>& values) const
{
    return GetCompositeBin(values, GetBinVariableSource(), CurrentTable());
}

int CColorTable::GetBlockBin(const std::vector<float>& values) const
{
    return GetBlockBin(values, GetBinVariableSource(), CurrentTable());
}

int CColorTable::GetFigureBin(const std::vector<double>& values) const
{
    return GetFigureBin(values, GetBinVariableSource(), CurrentTable());
}

// Cones share the figure lookup, so a change there affects both.
int CColorTable::GetConeBin(const std::vector<double>& values) const
{
    return GetFigureBin(values, GetBinVariableSource(), CurrentTable());
}

int CColorTable::GetCompositeBin(const std::vector<float>& values, const BinVariableSource* names,
                                 int table) const
{
    return objectBin(*this, clampTable(table), values, names);
}

int CColorTable::GetFigureBin(const std::vector<double>& values, const BinVariableSource* names,
                              int table) const
{
    return objectBin(*this, clampTable(table), values, names);
}

int CColorTable::GetBlockBin(const std::vector<float>& values, const BinVariableSource* src, int table) const
{
    const int t = clampTable(table);
    const std::int32_t loadedCount = src ? std::max<std::int32_t>(0, src->LoadedVariableCount()) : 0;
    // Each loaded variable has three values here, matching the three names per variable in
    // BlockValueNames. Two variables fill values 0 to 5, and the calculated ones start at 6.
    const std::size_t loadedValues = 3 * static_cast<std::size_t>(loadedCount);
    const std::vector<std::string>& fields = src ? src->BlockValueNames() : emptyNames();
    const std::vector<std::string>& calculated = src ? src->BlockCalculatedNames() : emptyNames();
    const std::vector<std::string>& classes = src ? src->ClassNames() : emptyNames();
    // The empty test is needed even when no variables are loaded, because back() below requires an
    // element.
    if (values.empty() || values.size() < loadedValues + calculated.size())
        throw std::invalid_argument("Fewer values than the block model's variables");

    // The class index travels as the last value; truncated like a C cast.
    int classIndex = -1;
    const float last = values.back();
    // Converting a float outside the int range is undefined, so NaN, infinities and large values
    // keep the index at -1. 2147483647.0f rounds up to 2147483648, hence the strict comparison. A
    // last value of 2.9 gives class 2.
    if (std::isfinite(last) && last > -2147483648.0f && last < 2147483647.0f)
        classIndex = static_cast<int>(last);
    const std::string* className =
        classIndex >= 0 && static_cast<std::size_t>(classIndex) < classes.size()
            ? &classes[static_cast<std::size_t>(classIndex)]
            : nullptr;

    for (int n = kBinsPerTable - 1; n >= 0; --n) {
        const ColorBin& bin = Bin(t, n);
        if (!bin.IsInUse())
            continue;
        if (valuesMatch(bin, values, loadedValues, fields, calculated))
            return n;
        // A class match ignores the bin's limits. Both tests run per bin, so a class match in bin
        // 20 beats a value match in bin 3.
        if (className && sameName(bin, *className))
            return n;
    }
    return kUnbinned;
}
