// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimationSettings.h"
#include "model/Composite.h"
#include "model/CompositeModel.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"

#include "../ByteFixture.h"
#include "../SettingsVersionGuard.h"
#include "RecordChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The fixed columns as a new model writes them.
void fixedColumns(ByteFixture& f)
{
    // After each name come a start, a width and a decimal count. The start plus the width gives
    // the next start: 1 + 14 = 15, then 25, 35 and, for the first loaded variable, 45.
    f.str("Name").i32(1).i32(14).i32(0);
    f.str("X Coordinate").i32(15).i32(10).i32(2);
    f.str("Y Coordinate").i32(25).i32(10).i32(2);
    f.str("Z Coordinate").i32(35).i32(10).i32(2);
    f.str("Tag").i32(1).i32(0).i32(0);
}

std::string flatFileBytes(const std::string& path = {})
{
    // Without a path the object stays as constructed, so these are the bytes that a new model
    // stores for each of its two files.
    GeoUserFlatFile file;
    if (!path.empty())
        file.setFullPath(path);
    return storedBytes(file);
}

void rotationBytes(ByteFixture& f, double theta, std::int32_t inverse, double cx)
{
    // Six doubles and one integer make 52 bytes. The inverse flag sits between the angles and the
    // centre.
    f.f64(theta).f64(0).f64(0).i32(inverse).f64(cx).f64(0).f64(0);
}

// A model of one loaded variable Cu, one calculated variable Eq and one
// composite, as a file of the given version holds it.
std::string modelBytes(std::int32_t version)
{
    ByteFixture f;
    // From 1095 on two file records come first, the export file before the import file, and push
    // the counts back by their combined size.
    if (version >= 1095)
        f.raw(flatFileBytes("out.csv")).raw(flatFileBytes("in.csv"));
    // The three counts come before the lists they size. The damaged-record test overwrites them
    // one at a time.
    f.i32(1).i32(1).i32(1);
    fixedColumns(f);
    f.str("Cu").i32(45).i32(8).i32(3);
    f.str("Eq").i32(53).i32(9).i32(4);
    f.i32(7).i32(8);
    f.str("DH1");
    // Files up to 1053 hold a second text after the composite's name. The reader has to consume it
    // although nothing keeps it, or each field behind it would be read from the wrong place.
    if (version <= 1053)
        f.str("second text");
    // The file keeps the tags as envelope, seam, user, between.
    f.f64(1.5).f64(2.5).f64(3.5).i32(3).i32(1).i32(-1).i32(1).f32(0.75f);
    f.i32(1);
    // Two windows follow as pairs of first and last, here (0, 0) and (1, 1). Read that way
    // windowLast is {0, 1}; a list of firsts followed by a list of lasts would give {1, 1}.
    f.i32(2).i32(0).i32(0).i32(1).i32(1);
    f.f64(2).f64(50).f64(1).f64(0.1);
    if (version >= 539)
        f.f64(-9);
    // The source formula a#2* is held compiled as a#0*: the literal 2 moves to constants[0] and
    // the text keeps its slot number. The compiled text fills a fixed 128 bytes, and ten constants
    // are stored however few are used.
    f.str("a#2*").str("Cu*2").f64(0.5).fixed("a#0*", 128).i32(0).f64(2);
    for (int k = 1; k < 10; ++k)
        f.f64(0);
    if (version >= 524)
        f.f64(100).f64(0.25);
    // Four tag lists of one entry each, a count and then the tag. The third, 12, is the envelope
    // list of the estimation filter.
    if (version >= 1051)
        f.i32(1).i32(10).i32(1).i32(11).i32(1).i32(12).i32(1).i32(13);
    // Five more lists bring the number to nine. The last has two entries, 18 and 19, so that a
    // reader which assumes one entry per list is noticed.
    if (version >= 1055)
        f.i32(1).i32(14).i32(1).i32(15).i32(1).i32(16).i32(1).i32(17).i32(2).i32(18).i32(19);
    if (version >= 1082) {
        // The import rotation is stored before the export rotation, and the export one carries the
        // inverse flag.
        rotationBytes(f, 10, 0, 1);
        rotationBytes(f, 0, 1, 2);
    }
    return f.bytes();
}

// Values that no fixture holds, in every field a version may leave alone.
CompositeModel stale()
{
    CompositeModel m;
    // One entry for the one variable of the record: a load that resizes the list without reading
    // into it leaves -5 in place.
    m.missingValues = {-5};
    m.calcMaxCutoffs = {77};
    m.calcMinCutoffs = {66};
    m.estimationFilter.envelopeTags = {99};
    m.exportFilter.userTags = {98};
    m.importRotation.SetAngles(45, 0, 0);
    m.exportFile->setFullPath("stale.csv");
    return m;
}

// Restores the process-wide objects that the variable updates change.
class CompositeModelTest : public ::testing::Test {
protected:
    // Whole copies are taken, since UpdateLoadedVariables empties colour bins and renumbers the
    // estimated assays in these shared objects, and later tests would otherwise start from the
    // result.
    void SetUp() override
    {
        savedTables = theColorTable();
        savedEstimation = theEstimationSettings();
    }
    void TearDown() override
    {
        theColorTable() = savedTables;
        theEstimationSettings() = savedEstimation;
    }
    CColorTable savedTables;
    CEstimationSettings savedEstimation;
};

// Builds a model whose values tell where they came from: composite i holds 10 * i + v for variable
// v, so composite 1 holds 10, 11 and 12 for three variables.
CompositeModel modelWith(const std::vector<std::string>& loaded, int composites)
{
    CompositeModel m;
    for (int i = 0; i < composites; ++i) {
        m.composites.emplace_back(0, 0);
        // The count is a field of its own beside the vector, so both have to grow together.
        m.compositeCount++;
    }
    // This has to run after the composites exist and before the loop below, because it sizes their
    // value lists and the loop writes through an unchecked index.
    m.UpdateLoadedVariables(loaded);
    // What the variable command sets beside the update.
    m.defaultValues.assign(loaded.size(), 0.0);
    m.missingValues.assign(loaded.size(), -999.0);
    for (int i = 0; i < composites; ++i)
        for (std::size_t v = 0; v < loaded.size(); ++v)
            m.composites[static_cast<std::size_t>(i)].values[v] = static_cast<float>(10 * i + static_cast<int>(v));
    return m;
}

} // namespace

TEST(CompositeTest, recordsOfOldAndNewFiles)
{
    Composite fresh;
    EXPECT_EQ(fresh.seamTag, -1);
    EXPECT_EQ(fresh.envelopeTag, -1);
    // The second constructor argument sizes the calculated values, which start at 0.
    EXPECT_EQ(Composite(2, 3).calcValues, std::vector<float>(3, 0.0f));

    ByteFixture old;
    old.str("DH7").str("second").f64(1).f64(2).f64(3).i32(3).i32(1).i32(-1).i32(1).f32(0.5f).f32(-999.0f);
    Composite c;
    // The record holds no calculated values. The load only resizes this list to three, so the 4
    // stays and zeros are added behind it.
    c.calcValues = {4.0f};
    {
        SettingsVersionGuard guard(1053);
        platform::CArchive in(old.bytes());
        c.Serialize(in, 2, 3);
        // Nothing left over shows that the second text was consumed along with the rest.
        EXPECT_EQ(in.remaining(), 0u);
    }
    EXPECT_EQ(c.name, "DH7");
    EXPECT_EQ(c.envelopeTag, 3);
    EXPECT_EQ(c.seamTag, 1);
    EXPECT_EQ(c.userTag, -1);
    EXPECT_EQ(c.betweenSurfaces, 1);
    EXPECT_EQ(c.values, (std::vector<float>{0.5f, -999.0f}));
    EXPECT_EQ(c.calcValues, (std::vector<float>{4.0f, 0.0f, 0.0f}));

    // Written back: no second text, never the calculated values.
    platform::CArchive out;
    c.Serialize(out, 2, 3);
    ByteFixture now;
    now.str("DH7").f64(1).f64(2).f64(3).i32(3).i32(1).i32(-1).i32(1).f32(0.5f).f32(-999.0f);
    EXPECT_EQ(out.buffer(), now.bytes());
    {
        // 1054 is the first version without the second text, so the bytes just written have to
        // read back under it.
        SettingsVersionGuard guard(1054);
        Composite back;
        platform::CArchive in(now.bytes());
        back.Serialize(in, 2, 0);
        EXPECT_EQ(back.values, c.values);
    }
}

TEST(CompositeTest, localPositionIsTakenFromTheProjectOrigin)
{
    SettingsVersionGuard guard(1095);
    theProjectSettings().m_ptOrigin = {500000.0, 7000000.0, 1000.0};
    Composite c;
    c.x = 500012.3456789;
    c.y = 7000001.5;
    c.z = 990.25;
    float x = 0, y = 0, z = 0;
    c.GetLocalPosition(x, y, z);
    // The subtraction has to happen in double before narrowing. As a float, 500012.3456789 falls
    // on a step of 1/32 and becomes 500012.34375, which would leave 12.34375 here.
    EXPECT_EQ(x, static_cast<float>(12.3456789));
    EXPECT_EQ(y, 1.5f);
    EXPECT_EQ(z, -9.75f);
}

TEST_F(CompositeModelTest, freshModelRecordMatchesTheLayout)
{
    CompositeModel model;
    ByteFixture f;
    f.i32(0).i32(0).i32(0);
    fixedColumns(f);
    f.i32(0).i32(0);                      // reserved
    f.i32(0);                             // sorted by elevation
    f.i32(0);                             // no bench windows
    for (int i = 0; i < 9; ++i)           // nine empty tag lists
        f.i32(0);
    rotationBytes(f, 0, 0, 0);
    rotationBytes(f, 0, 1, 0);            // the export rotation is inverse
    // The sum is 12 for the counts, 108 for the columns (43 letters, one extra byte per name and
    // 60 for the numbers), 8 reserved, 4 for the sort flag, 4 for the window count, 36 for the tag
    // lists and 2 * 52 for the rotations.
    ASSERT_EQ(f.bytes().size(), 276u);
    const std::string files = flatFileBytes() + flatFileBytes();
    EXPECT_EQ(storedBytes(model), files + f.bytes());
}

TEST_F(CompositeModelTest, eachVersionReadsWhatItsFilesHold)
{
    // The list has both sides of each version at which the layout changes, such as 538 without
    // missing values and 539 with them.
    const std::int32_t versions[] = {523, 524, 538, 539, 1050, 1051, 1053, 1054, 1055, 1081, 1082, 1094, 1095};
    for (std::int32_t version : versions) {
        SCOPED_TRACE(version);
        SettingsVersionGuard guard(version);
        CompositeModel m = stale();
        readRecord(m, modelBytes(version));
        EXPECT_EQ(m.loadedCount, 1);
        // The five fixed columns come before the loaded variables in these lists, so the last
        // entry is the loaded one.
        EXPECT_EQ(m.fieldNames.back(), "Cu");
        EXPECT_EQ(m.fieldDecimals.back(), 3);
        EXPECT_EQ(m.calcNames, std::vector<std::string>{"Eq"});
        EXPECT_EQ(m.reservedB, 8);
        ASSERT_EQ(m.composites.size(), 1u);
        EXPECT_EQ(m.composites[0].name, "DH1");
        EXPECT_EQ(m.composites[0].seamTag, 1);
        EXPECT_EQ(m.composites[0].values, std::vector<float>{0.75f});
        EXPECT_EQ(m.composites[0].calcValues.size(), 1u);
        EXPECT_EQ(m.windowLast, (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(m.defaultValues, std::vector<double>{0.1});
        EXPECT_STREQ(m.compiledFormulas.at(0).text, "a#0*");
        EXPECT_EQ(m.compiledFormulas.at(0).constants[0], 2.0);
        EXPECT_EQ(m.calcDefaultValues, std::vector<double>{0.5});
        // Sized always, read only from their versions on.
        EXPECT_EQ(m.missingValues, std::vector<double>{version >= 539 ? -9.0 : -5.0});
        EXPECT_EQ(m.calcMaxCutoffs, std::vector<double>{version >= 524 ? 100.0 : 77.0});
        EXPECT_EQ(m.estimationFilter.envelopeTags, std::vector<std::int32_t>{version >= 1051 ? 12 : 99});
        EXPECT_EQ(m.exportFilter.userTags,
                  version >= 1055 ? (std::vector<std::int32_t>{18, 19}) : std::vector<std::int32_t>{98});
        EXPECT_EQ(m.importRotation.GetTheta(), version >= 1082 ? 10.0 : 45.0);
        EXPECT_EQ(m.exportFile->getFileName(), version >= 1095 ? "out.csv" : "stale.csv");
        // The next save writes everything in full: read back as a file of
        // today, it gives the same record.
        const std::string saved = storedBytes(m);
        // The record was saved while the settings still named the loop's version. Reading it as
        // 1095 shows that the writer uses the full layout whatever version was loaded.
        SettingsVersionGuard today(1095);
        CompositeModel back;
        readRecord(back, saved);
        EXPECT_EQ(back.missingValues, m.missingValues);
        EXPECT_EQ(storedBytes(back), saved);
    }
    SettingsVersionGuard guard(1095);
    CompositeModel m;
    readRecord(m, modelBytes(1095));
    // For a file of the newest layout, loading and saving gives back the same bytes.
    EXPECT_EQ(storedBytes(m), modelBytes(1095));
}

TEST_F(CompositeModelTest, loadedVariablesFollowTheGivenNames)
{
    CompositeModel m = modelWith({"Cu", "Au", "Ag"}, 2);
    m.powers = {3.0, 4.0, 5.0};
    ColorBin& cuBin = theColorTable().Bin(2, 7);
    cuBin.SetVariableName("Cu");
    cuBin.m_strDescription = "copper";
    cuBin.m_dLow = 1.0;
    cuBin.m_dHigh = 2.0;
    cuBin.m_red = 200;
    cuBin.m_nFlag = 0;
    ColorBin& auBin = theColorTable().Bin(0, 0);
    auBin.SetVariableName("Au");
    auBin.m_dHigh = 9.0;

    // Variables are matched by name, not by place. Au moves from place 1 to place 0 with its data,
    // Cu and Ag go, and Zn is new.
    EXPECT_TRUE(m.UpdateLoadedVariables({"Au", "Zn"}));
    EXPECT_EQ(m.loadedCount, 2);
    EXPECT_EQ(std::vector<std::string>(m.fieldNames.begin() + 5, m.fieldNames.end()),
              (std::vector<std::string>{"Au", "Zn"}));
    // Au brings its power of 4 along, while Zn gets the defaults: power 1, cutoffs 0 and 100, two
    // decimals and a value of -1 in each composite.
    EXPECT_EQ(m.powers, (std::vector<double>{4.0, 1.0}));
    EXPECT_EQ(m.maxCutoffs.back(), 100.0);
    EXPECT_EQ(m.minCutoffs.back(), 0.0);
    EXPECT_EQ(m.fieldDecimals.back(), 2);
    EXPECT_EQ(m.fieldWidths.size(), 7u);
    EXPECT_EQ(m.composites[0].values, (std::vector<float>{1.0f, -1.0f}));
    EXPECT_EQ(m.composites[1].values, (std::vector<float>{11.0f, -1.0f}));

    // The removed variable's bin is emptied, its visibility kept; another
    // variable's bin stays.
    EXPECT_FALSE(cuBin.IsInUse());
    EXPECT_EQ(cuBin.m_strDescription, " ");
    EXPECT_EQ(cuBin.m_dHigh, 0.0);
    EXPECT_EQ(cuBin.m_red, 0);
    EXPECT_EQ(cuBin.m_nFlag, 0);
    EXPECT_EQ(auBin.GetVariableName(), "Au");
    EXPECT_EQ(auBin.m_dHigh, 9.0);
    // The same list a second time changes nothing, and the return value says so.
    EXPECT_FALSE(m.UpdateLoadedVariables({"Au", "Zn"}));
}

TEST_F(CompositeModelTest, removingALoadedVariableRenumbersTheEstimatedAssays)
{
    CompositeModel m = modelWith({"Cu", "Au", "Ag"}, 0);
    // The assays are places in the list of loaded variables, here Ag and then Cu. With Cu gone its
    // entry is dropped, and Ag moves from 2 to 1.
    theEstimationSettings().m_assays = {2, 0};
    theEstimationSettings().m_assayCount = 2;
    m.UpdateLoadedVariables({"Au", "Ag"});
    EXPECT_EQ(theEstimationSettings().m_assays, std::vector<std::int32_t>{1});
    EXPECT_EQ(theEstimationSettings().m_assayCount, 1);
}

TEST_F(CompositeModelTest, calculatedVariablesFollowTheGivenNames)
{
    CompositeModel m = modelWith({"Cu"}, 1);
    Rpns p{}, q{}, q2{}, r{};
    CompileFormula("a#2*", p);
    CompileFormula("a#3*", q);
    CompileFormula("a#4*", q2);
    CompileFormula("a#5*", r);
    m.UpdateCalculatedVariables({"P", "Q"}, {"a#2*", "a#3*"}, {"Cu*2", "Cu*3"}, {p, q});
    m.calcDefaultValues = {7.0, 8.0};
    theColorTable().Bin(1, 1).SetVariableName("P");

    // Q exists before and after: it keeps its default value of 8 but takes the new formula. R is
    // new and starts with a default of 0.
    EXPECT_TRUE(m.UpdateCalculatedVariables({"Q", "R"}, {"a#4*", "a#5*"}, {"Cu*4", "Cu*5"}, {q2, r}));
    EXPECT_EQ(m.calculatedCount, 2);
    EXPECT_EQ(m.calcNames, (std::vector<std::string>{"Q", "R"}));
    EXPECT_EQ(m.formulas, (std::vector<std::string>{"a#4*", "a#5*"}));
    EXPECT_EQ(m.displayFormulas, (std::vector<std::string>{"Cu*4", "Cu*5"}));
    EXPECT_STREQ(m.compiledFormulas[0].text, q2.text);
    // The literal lives in the constants, so this value, rather than the compiled text, tells a#4*
    // from a#3*.
    EXPECT_EQ(m.compiledFormulas[0].constants[0], 4.0);
    EXPECT_EQ(m.calcDefaultValues, (std::vector<double>{8.0, 0.0}));
    EXPECT_EQ(m.calcDecimals, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(m.composites[0].calcValues.size(), 2u);
    EXPECT_FALSE(theColorTable().Bin(1, 1).IsInUse());

    std::vector<std::string> names;
    std::vector<bool> calculated;
    // Loaded variables come first and calculated ones after them, with a flag for each name.
    m.GetVariableNames(names, calculated);
    EXPECT_EQ(names, (std::vector<std::string>{"Cu", "Q", "R"}));
    EXPECT_EQ(calculated, (std::vector<bool>{false, true, true}));
}

TEST_F(CompositeModelTest, resetKeepsTheFixedLayoutAndWhatTheProjectSetUpFills)
{
    SettingsVersionGuard guard(1095);
    CompositeModel m;
    readRecord(m, modelBytes(1095));
    // A width other than the initial 14 shows that Reset keeps the layout in use and does not
    // rebuild the default one.
    m.fieldWidths[0] = 20;
    m.Reset();
    EXPECT_EQ(m.loadedCount, 0);
    EXPECT_EQ(m.calculatedCount, 0);
    EXPECT_EQ(m.compositeCount, 0);
    EXPECT_TRUE(m.composites.empty());
    EXPECT_EQ(m.fieldNames.size(), 5u);
    EXPECT_EQ(m.fieldWidths[0], 20);
    EXPECT_TRUE(m.calcNames.empty());
    EXPECT_TRUE(m.windowFirst.empty());
    EXPECT_TRUE(m.missingValues.empty());
    EXPECT_EQ(m.sortedByElevation, 0);
    // The compiled formulas stay although no calculated variable is left, so after a reset the
    // size of this list is no measure of calculatedCount.
    EXPECT_EQ(m.compiledFormulas.size(), 1u);
    EXPECT_EQ(m.estimationFilter.envelopeTags, std::vector<std::int32_t>{12});
    EXPECT_EQ(m.reservedA, 7);
    EXPECT_EQ(m.importRotation.GetTheta(), 10.0);
}

TEST_F(CompositeModelTest, damagedRecordsLeaveTheModelAsItWas)
{
    for (std::int32_t version : {1053, 1095}) {
        SCOPED_TRACE(version);
        SettingsVersionGuard guard(version);
        // The live model differs from the record in names and number of composites, so a partly
        // applied load would show.
        CompositeModel live = modelWith({"Pb", "Zn"}, 3);
        const std::string record = modelBytes(version);
        expectEveryCutRefused(live, record);
        // The counts start behind the two file records in a 1095 record and at byte 0 in a 1053
        // one. Each is four bytes wide, hence the offsets + 4 and + 8.
        const std::size_t counts =
            version >= 1095 ? flatFileBytes("out.csv").size() + flatFileBytes("in.csv").size() : 0;
        for (std::size_t offset : {counts, counts + 4, counts + 8})
            expectHugeCountRefused(live, record, offset);
        EXPECT_EQ(live.composites.size(), 3u);
        EXPECT_EQ(live.composites[2].values, (std::vector<float>{20.0f, 21.0f}));
    }
}
