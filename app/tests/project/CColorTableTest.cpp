// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/BinVariableSource.h"
#include "project/CColorTable.h"

#include "../ByteFixture.h"
#include "../SettingsVersionGuard.h"
#include "platform/CArchive.h"
#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

using platform::CArchive;
using platform::CArchiveException;

namespace {

// One bin's expected content together with its place in the table. The texts are the raw bytes of
// the record, not the UTF-8 that the table holds in memory.
struct BinSpec {
    int table, bin;
    std::string name, description;
    double low, high;
    std::int32_t flag;
    std::uint8_t r, g, b;
};

// Covers the first bin of the first table, one in the middle and bin 24 of table 9, with differing
// flags, an empty description and a negative limit.
const std::vector<BinSpec> kBins{
    {0, 0, "Cu", "high grade", 0.5, 1.0, 0, 255, 128, 0},
    {3, 7, "Au", "", -1.0, 2.5, 1, 1, 2, 3},
    {9, 24, "Zn\xe9", "d\xe9sc", 10.0, 20.0, 7, 9, 8, 7}, // code page 1252 bytes
};

// The whole record at a version, from the layout table.
std::string tableFixture(std::int32_t version, const std::vector<std::string>& names, std::int32_t reserved)
{
    ByteFixture f;
    for (int t = 0; t < CColorTable::kTables; ++t)
        for (int n = 0; n < CColorTable::kBinsPerTable; ++n) {
            // Bins not listed in kBins are written empty but with flag 1, which is also what an
            // untouched ColorBin has to save for the comparison to hold.
            BinSpec entry{t, n, "", "", 0.0, 0.0, 1, 0, 0, 0};
            for (const BinSpec& s : kBins)
                if (s.table == t && s.bin == n)
                    entry = s;
            // The fixed part takes 64 + 8 + 8 + 3 = 83 bytes; the description and flag that follow
            // depend on the version.
            f.fixed(entry.name, 64).f64(entry.low).f64(entry.high).u8(entry.r).u8(entry.g).u8(entry.b);
            if (version >= 532)
                f.str(entry.description);
            if (version >= 1078)
                f.i32(entry.flag);
        }
    // The reserved number sits between the last bin and the table names, and is written at every
    // version.
    f.i32(reserved);
    // Below 1078 the names are ignored, so callers may pass them regardless of version.
    if (version >= 1078)
        for (const std::string& name : names)
            f.str(name);
    return f.bytes();
}

std::vector<std::string> defaultNames()
{
    std::vector<std::string> names;
    // Names count from 1 while tables are indexed from 0: index 3 is "Table#4".
    for (int t = 1; t <= 10; ++t)
        names.push_back("Table#" + std::to_string(t));
    return names;
}

// Loads kBins into a table through its members, so that saving it can be compared with
// tableFixture, which builds the same bins by hand.
void fill(CColorTable& table)
{
    for (const BinSpec& s : kBins) {
        ColorBin& bin = table.Bin(s.table, s.bin);
        // The table works in UTF-8, so the code page 1252 bytes are converted here; saving has to
        // turn them back for the records to match.
        bin.SetVariableName(platform::cp1252ToUtf8(s.name));
        bin.m_strDescription = platform::cp1252ToUtf8(s.description);
        bin.m_dLow = s.low;
        bin.m_dHigh = s.high;
        bin.m_nFlag = s.flag;
        bin.m_red = s.r;
        bin.m_green = s.g;
        bin.m_blue = s.b;
    }
}

// Stands in for loaded models with two variables, Cu and Au, and one calculated variable. Its
// lists decide which name each position in a lookup's values belongs to.
class FakeModels : public BinVariableSource {
public:
    std::int32_t LoadedVariableCount() const override { return 2; }
    const std::vector<std::string>& CompositeFieldNames() const override { return m_fields; }
    const std::vector<std::string>& CompositeCalculatedNames() const override { return m_calculated; }
    const std::vector<std::string>& BlockValueNames() const override { return m_blockFields; }
    const std::vector<std::string>& BlockCalculatedNames() const override { return m_calculated; }
    const std::vector<std::string>& ClassNames() const override { return m_classes; }

    // The five leading names are not assay variables. A composite lookup's values start at Cu, so
    // they are Cu, Au and then CuEq.
    std::vector<std::string> m_fields{"Name", "X", "Y", "Z", "Length", "Cu", "Au"};
    // Each variable has three entries here, so a block lookup takes 2 x 3 values, one calculated
    // value and the class: 8 in all.
    std::vector<std::string> m_blockFields{"X", "Y", "Z", "Envelope", "Class", "Cu", "Cu_E", "Cu_N", "Au", "Au_E", "Au_N"};
    std::vector<std::string> m_calculated{"CuEq"};
    std::vector<std::string> m_classes{"Measured", "Indicated"};
};

// Sets just what a lookup compares, leaving colour, description and flag alone.
void setBin(CColorTable& table, int t, int n, const std::string& name, double low, double high)
{
    table.Bin(t, n).SetVariableName(name);
    table.Bin(t, n).m_dLow = low;
    table.Bin(t, n).m_dHigh = high;
}

} // namespace

TEST(CColorTableTest, newestRecordMatchesTheFixtureBothWays)
{
    SettingsVersionGuard version(1095);
    CColorTable table;
    fill(table);
    // Index 3 also holds a filled bin, and the same name goes into the expected list below.
    table.m_strTableNames[3] = "Gold";
    table.m_nReserved = 7;
    std::vector<std::string> names = defaultNames();
    names[3] = "Gold";
    const std::string fixture = tableFixture(1095, names, 7);

    CArchive out;
    EXPECT_EQ(table.Serialize(out), 1);
    EXPECT_EQ(out.buffer(), fixture);

    CColorTable back;
    // A wrong name put in beforehand shows that reading replaces it, rather than the default
    // merely surviving.
    back.m_strTableNames[0] = "stale";
    CArchive in(fixture);
    back.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(back.m_strTableNames[0], "Table#1");
    EXPECT_EQ(back.m_strTableNames[3], "Gold");
    EXPECT_EQ(back.m_nReserved, 7);
    EXPECT_EQ(back.Bin(9, 24).GetVariableName(), "Zn\u00e9");
    EXPECT_EQ(back.Bin(9, 24).m_strDescription, "d\u00e9sc");
    // An untouched bin has flag 1, so 0 here must have come from the record.
    EXPECT_EQ(back.Bin(0, 0).m_nFlag, 0);
    EXPECT_EQ(back.Bin(0, 0).m_green, 128);
    // Saving what was read must give the same bytes, which also catches a field that is read and
    // then dropped.
    CArchive again;
    back.Serialize(again);
    EXPECT_EQ(again.buffer(), fixture);
}

TEST(CColorTableTest, olderRecordsLackDescriptionsFlagsAndNames)
{
    struct Case { std::int32_t version; bool descriptions, flagsAndNames; };
    // Each pair straddles a format change: descriptions start at 532, flags and table names at
    // 1078.
    for (const Case& c : std::vector<Case>{{531, false, false}, {532, true, false}, {1077, true, false}, {1078, true, true}}) {
        SCOPED_TRACE(c.version);
        SettingsVersionGuard version(c.version);
        std::vector<std::string> names = defaultNames();
        names[0] = "Copper";
        CColorTable table;
        // The name and the flags of 5 below appear in no fixture, so a value kept from before
        // reading can be told from one that was read.
        table.m_strTableNames[0] = "Kept";
        for (int t = 0; t < CColorTable::kTables; ++t)
            for (int n = 0; n < CColorTable::kBinsPerTable; ++n)
                table.Bin(t, n).m_nFlag = 5;
        CArchive in(tableFixture(c.version, names, 3));
        table.Serialize(in);
        // Nothing may be left over: reading a field too few for the version would leave bytes
        // behind.
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(table.m_nReserved, 3);
        EXPECT_EQ(table.Bin(0, 0).GetVariableName(), "Cu");
        EXPECT_EQ(table.Bin(0, 0).m_dHigh, 1.0);
        EXPECT_EQ(table.Bin(0, 0).m_strDescription, c.descriptions ? "high grade" : "");
        EXPECT_EQ(table.Bin(0, 0).m_nFlag, c.flagsAndNames ? 0 : 5);
        // Bin 1 of table 1 is not in kBins, so a newer record gives it the fixture's default flag
        // of 1.
        EXPECT_EQ(table.Bin(1, 1).m_nFlag, c.flagsAndNames ? 1 : 5);
        EXPECT_EQ(table.m_strTableNames[0], c.flagsAndNames ? "Copper" : "Kept");
    }
}

TEST(CColorTableTest, binNamesStayWithinTheirBuffer)
{
    SettingsVersionGuard version(1095);
    // Bytes after the NUL travel unchanged.
    ColorBin withTail;
    // The name field is 7 + 56 + 1 = 64 bytes, with text right after the NUL and in the very last
    // byte. The explicit length of 7 is needed because a plain literal would end at the NUL.
    const std::string tailed = ByteFixture().raw(std::string("Cu\0tail", 7)).fixed("", 56).raw("Z").f64(0).f64(1)
                                   .u8(1).u8(2).u8(3).str("").i32(1).bytes();
    CArchive in(tailed);
    withTail.Serialize(in);
    EXPECT_EQ(withTail.GetVariableName(), "Cu");
    CArchive out;
    withTail.Serialize(out);
    EXPECT_EQ(out.buffer(), tailed);

    // A name that fills all 64 bytes is read whole, without running on, and
    // saves back unchanged.
    ColorBin unterminated;
    const std::string full = ByteFixture().raw(std::string(64, 'A')).f64(0).f64(1).u8(0).u8(0).u8(0).str("").i32(1).bytes();
    CArchive in2(full);
    unterminated.Serialize(in2);
    EXPECT_EQ(unterminated.GetVariableName(), std::string(64, 'A'));
    CArchive out2;
    unterminated.Serialize(out2);
    EXPECT_EQ(out2.buffer(), full);
    // Copying must also cope with a name that has no terminator.
    ColorBin copy(unterminated);
    EXPECT_EQ(copy.GetVariableName(), std::string(64, 'A'));

    ColorBin longName;
    longName.SetVariableName(std::string(100, 'B'));
    // A name set by the program is cut to 63 characters, leaving the last of the 64 bytes for the
    // NUL; a full 64 can only come from a record, as above.
    EXPECT_EQ(longName.GetVariableName(), std::string(63, 'B'));
}

TEST(CColorTableTest, damagedRecordRaisesTheArchiveError)
{
    SettingsVersionGuard version(1095);
    const std::string full = tableFixture(1095, defaultNames(), 0);
    struct Case { std::string bytes; };
    // A description whose 32-bit length claims far more than the data holds.
    const std::string hugeDescription = ByteFixture().fixed("Cu", 64).f64(0).f64(1).u8(0).u8(0).u8(0)
                                            .raw(fromHex("ff ff ff f0 ff ff 7f")).bytes();
    // The first cut falls inside the last table name and the second soon after the first bin's 83
    // fixed bytes, so both the end and the start of the record are covered.
    for (const std::string& bytes : {full.substr(0, full.size() - 3), full.substr(0, 100), hugeDescription}) {
        CColorTable table;
        CArchive in(bytes);
        EXPECT_THROW(table.Serialize(in), CArchiveException);
    }
}

TEST(CColorTableTest, resetEmptiesBinsButKeepsDescriptionsAndFlags)
{
    CColorTable table;
    fill(table);
    table.m_strTableNames[2] = "Mine";
    table.m_nReserved = 4;
    // Clears names, limits and colours and restores the default table names; descriptions, flags
    // and the reserved number are left as they were.
    table.Reset();
    EXPECT_EQ(table.m_strTableNames[2], "Table#3");
    const ColorBin& bin = table.Bin(0, 0);
    EXPECT_FALSE(bin.IsInUse());
    EXPECT_EQ(bin.m_dLow, 0.0);
    EXPECT_EQ(bin.m_dHigh, 0.0);
    EXPECT_EQ(bin.m_red + bin.m_green + bin.m_blue, 0);
    EXPECT_EQ(bin.m_strDescription, "high grade");
    // fill() gave this bin flag 0, whereas a new bin has 1, so 0 shows that the flag was kept.
    EXPECT_EQ(bin.m_nFlag, 0);
    EXPECT_EQ(table.m_nReserved, 4);
}

TEST(CColorTableTest, compositeAndFigureLookupsTakeTheHighestMatchingBin)
{
    FakeModels models;
    CColorTable table;
    // Bins 3 and 7 overlap from 0.5 up to 1.0, which is what decides between first and highest
    // match.
    setBin(table, 2, 3, "Cu", 0.0, 1.0);
    setBin(table, 2, 7, "Cu", 0.5, 2.0);
    setBin(table, 2, 9, "Au", 1.0, 1.0);  // low = high: matches nothing
    setBin(table, 2, 11, "au", 0.0, 9.0); // other case: matches nothing
    setBin(table, 2, 5, "CuEq", 1.0, 3.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { std::vector<float> values; int bin; };
    // Values are Cu, Au, CuEq. A bin covers low <= value < high, and 25, one past the last bin
    // index, means no match. For 0.7 both bin 3 and bin 7 fit, so 7 is returned.
    const std::vector<Case> cases{
        {{0.2f, 1.0f, 0.0f}, 3},
        {{0.7f, 0.0f, 0.0f}, 7},   // overlap: the higher-numbered bin
        {{1.0f, 0.0f, 0.0f}, 7},   // the high limit of bin 3 is outside it
        {{0.5f, 0.0f, 0.0f}, 7},   // the low limit is inside
        {{2.0f, 0.0f, 0.0f}, 25},
        {{9.0f, 9.0f, 2.0f}, 5},   // calculated variable
        {{nan, 5.0f, nan}, 25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GetCompositeBin(c.values, &models, 2), c.bin) << c.values[0];
        // Widening float to double is exact, so both lookups compare the same numbers and must
        // agree at the limits too.
        const std::vector<double> d(c.values.begin(), c.values.end());
        EXPECT_EQ(table.GetFigureBin(d, &models, 2), c.bin) << c.values[0];
    }
    EXPECT_EQ(table.GetCompositeBin({0.2f, 1.0f, 0.0f}, &models, 1), 25); // other table
    EXPECT_EQ(CColorTable().GetCompositeBin({0.0f, 0.0f, 0.0f}, &models, 0), 25);
    // Two loaded variables and one calculated make three values; a shorter list is refused instead
    // of being read past its end.
    EXPECT_THROW(table.GetCompositeBin({0.2f, 1.0f}, &models, 2), std::invalid_argument);
}

TEST(CColorTableTest, blockLookupMatchesValuesThenTheBlockClass)
{
    FakeModels models;
    CColorTable table;
    // Low equals high, so as a value range this bin would match nothing; it can be chosen solely
    // through the block's class name.
    setBin(table, 0, 2, "Indicated", 0.0, 0.0);
    setBin(table, 0, 1, "Cu", 0.0, 1.0);
    setBin(table, 0, 4, "Au_N", 3.0, 4.0);
    // Cu, Cu_E, Cu_N, Au, Au_E, Au_N, CuEq, class
    struct Case { std::vector<float> values; int bin; };
    // The last value is an index into the class names. With class 1.0 and Au_N at 3.5, bins 2 and
    // 4 both fit and the higher, 4, wins; 1.9 becomes 1, "Indicated". Negative, too large and NaN
    // indices select no class.
    const std::vector<Case> cases{
        {{0.5f, 0, 0, 0, 0, 0, 0, -1.0f}, 1},
        {{0.5f, 0, 0, 0, 0, 0, 0, 1.0f}, 2},   // class bin above the value bin
        {{5.0f, 0, 0, 0, 0, 0, 0, 1.9f}, 2},   // class index truncated, limits ignored
        {{5.0f, 0, 0, 0, 0, 0, 0, 0.0f}, 25},  // "Measured" has no bin
        {{5.0f, 0, 0, 0, 0, 0, 0, 2.0f}, 25},  // beyond the class list
        {{5.0f, 0, 0, 0, 0, 3.5f, 0, 1.0f}, 4},
        {{5.0f, 0, 0, 0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN()}, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.GetBlockBin(c.values, &models, 0), c.bin) << c.values.back();
    EXPECT_THROW(table.GetBlockBin({0.5f, 0, 0}, &models, 0), std::invalid_argument);
    // Even without models the class value has to be present, so an empty list is refused, while
    // the single value below is enough and finds no bin.
    EXPECT_THROW(table.GetBlockBin({}, nullptr, 0), std::invalid_argument);
    EXPECT_EQ(table.GetBlockBin({1.0f}, nullptr, 0), 25);
}

TEST(CColorTableTest, lookupsUseTheCurrentTableAndTheRegisteredModels)
{
    SettingsVersionGuard guard(1095);
    FakeModels models;
    CColorTable table;
    setBin(table, 4, 6, "Cu", 0.0, 1.0);
    const std::vector<float> values{0.5f, 0.0f, 0.0f};
    EXPECT_EQ(table.GetCompositeBin(values), 25); // no models registered yet
    SetBinVariableSource(&models);
    // Still no match: the filled bin is in table 4, which is not yet the current one.
    EXPECT_EQ(table.GetCompositeBin(values), 25);
    theProjectSettings().m_nColourTable = 4;
    EXPECT_EQ(table.GetCompositeBin(values), 6);
    // The cone lookup takes doubles and follows the same current table and registered models.
    EXPECT_EQ(table.GetConeBin({0.5, 0.0, 0.0}), 6);
    theProjectSettings().m_nColourTable = 42; // damaged value: the first table
    EXPECT_EQ(CColorTable::CurrentTable(), 0);
    // The registered object is local to this test, so the pointer has to be cleared before it goes
    // out of scope.
    SetBinVariableSource(nullptr);
}
