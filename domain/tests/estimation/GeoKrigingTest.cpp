// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoKriging.h"

#include "AlgorithmRecord.h"
#include "KrigingFixtures.h"
#include "StoredForm.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "flatfile/GeoUserFlatFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One expected column. Type 2 is used for the indices and the sample count, type 3 for the real
// values.
struct Member {
    std::string name;
    std::int32_t type;
};

// The order matters: expectMembers compares by index, and both the stored position and "perm" are
// derived from a column's place in the list.
const std::vector<Member> kLocalMeanMembers = {{"ix", 2}, {"iy", 2}, {"iz", 2}, {"localMean", 3}};
const std::vector<Member> kOutputMembers = {{"ix", 2},       {"iy", 2},       {"iz", 2},          {"NbSample", 2},
                                            {"GradeSpi", 3}, {"stdError", 3}, {"RelStdError", 3}, {"localMean", 3}};

// A file description as the flat-file library stores it, with the
// kriging's members: three digits and three decimals, missing as -999.
void descriptionRecord(StoredForm& form, const std::string& file, const std::string& folder, std::int32_t fileType,
                       const std::vector<Member>& members)
{
    // The calls follow the order in which the fields are stored, so a field moved, added or
    // dropped here breaks the comparison with what the class writes.
    form.header("GeoUserFlatFile").str("filename", file).str("filepath", folder);
    // The file type is stored raised by 100, so the -1 passed for the local mean file is written
    // as 99.
    form.i32("filetype", fileType + 100).f64("version", 1.0);
    form.i32("numberOfFloatDecimal", 3).i32("numberOfFloatDigit", 3).i32("numberOfIntegerDigit", 3);
    form.i32("numberOfStringChar", 0).i32("numberOfSeparator", 0);
    form.i32("loadtype", 0).boolean("header", false).character("delimiter", ',');
    form.str("tableName", "DATA").i32("tableType", 0);
    form.i32("size", static_cast<std::int32_t>(members.size())).i32("nbFields", 0);
    for (std::size_t n = 0; n < members.size(); ++n) {
        form.header("ColumnInputFormat").str("columnsNames", members[n].name).str("columnsNamesPeers", members[n].name);
        form.f64("defaultValues", -999).i32("columnsTypes", members[n].type).i32("columnsPrecision", 3);
        // Columns are 3 wide and positions start at 1, so they lie side by side: 1, 4, 7 and so on
        // up to 22 for the eighth output column.
        form.i32("columnsLength", 3).i32("columnsPosition", static_cast<std::int32_t>(1 + 3 * n));
        form.i32("perm", static_cast<std::int32_t>(n)).footer("ColumnInputFormat");
    }
    form.footer("GeoUserFlatFile");
}

// Derives the two shorter ranges from the longest: 120 gives 60 and 30, while a nugget passed 0
// gets 0 for all three.
void variogramRecord(StoredForm& form, std::int32_t id, std::int32_t model, double sill, double range)
{
    form.i32("theType", 4).header("GeoVariogram").object(id, 4, 1.0, "");
    form.i32("varioType", model).f64("varioSill", sill);
    form.f64("longestRange", range).f64("medianRange", range / 2).f64("shortestRange", range / 4);
    form.f64("azimuth", 30).f64("dip", 0).f64("spin", 0).footer("GeoVariogram");
}

// A "KrigeWrapper" record with the given cut-offs stored.
std::string krigingRecord(int mode, const std::vector<double>& cutOffs)
{
    StoredForm form(mode);
    form.header("KrigeWrapper");
    algorithmRecord(form);
    form.header("theVariograms").header("GeoDeque").object(50, 11, 1.0, "");
    // The length has to equal the number of variogram records that follow, since a reader has
    // nothing else here to tell it where the list ends.
    form.i32("len", 2).boolean("isSorted", false);
    variogramRecord(form, 51, GEO_VARIO_NUGGET, 0.25, 0);
    variogramRecord(form, 52, GEO_VARIO_SPHERICAL, 1.5, 120);
    form.footer("GeoDeque").footer("theVariograms");
    // Type 5 is what the reading test expects as GEO_KRIGING_REGULAR_MEDIAN_INDICATOR. These
    // values mostly differ from a new object's, such as simple kriging on and the fixed local mean
    // off, so a field left unread would show.
    form.i32("type", 5).i32("indicatorType", 1).i32("cutOffType", 0);
    form.boolean("zeroByPass", true).boolean("removeNegs", false).boolean("fullGrid", true);
    // Writes the true size of the list, even above the 24 that the class keeps, which lets a test
    // build a record with more cut-offs than fit.
    form.f64("localMean", 2.5).i32("nbUserCutOff", static_cast<std::int32_t>(cutOffs.size()));
    for (double value : cutOffs)
        form.f64("userCutOff", value);
    form.i32("nMinNbGlobalSamples", 4).boolean("m_bUseSimpleKriging", true).boolean("FixedLocalMean", false);
    // The "guff" section holds the description of the local mean file; the block output has its
    // own section after it.
    form.header("guff");
    descriptionRecord(form, "means.csv", "/data", -1, kLocalMeanMembers);
    form.footer("guff").header("output");
    descriptionRecord(form, "kriged.csv", "/data/out", GeoUserFlatFile::TypeDelimited, kOutputMembers);
    form.footer("output").footer("KrigeWrapper");
    return form.text();
}

// Steps of 0.5 make a value tell its place: the third is 1.5, the 24th is 12 and the 30th is 15.
// Halves are exact in binary, so the tests can compare them with plain equality.
std::vector<double> cutOffs(int count)
{
    std::vector<double> values;
    for (int n = 0; n < count; ++n)
        values.push_back(0.5 * (n + 1));
    return values;
}

// The count is asserted first because the loop indexes the columns by the expected size. A failed
// assertion leaves this helper only, and the calling test continues.
void expectMembers(GeoUserFlatFile* file, const std::vector<Member>& members)
{
    ASSERT_EQ(file->getColumnCount(), static_cast<long>(members.size()));
    for (std::size_t n = 0; n < members.size(); ++n) {
        const GeoUserFlatFile::InputColumn& c = file->columns()[n];
        EXPECT_EQ(c.name, members[n].name);
        EXPECT_EQ(c.type, members[n].type);
        EXPECT_EQ(c.defaultValue, -999);
        EXPECT_EQ(c.length, 3);
        EXPECT_EQ(c.precision, 3);
        EXPECT_EQ(c.position, static_cast<long>(1 + 3 * n));
    }
}

} // namespace

TEST(GeoKriging, newSettings)
{
    GeoKrigingThreaded kriging;
    EXPECT_EQ(kriging.getType(), GEO_KRIGING_ORDINARY);
    EXPECT_FALSE(kriging.getUseSimpleKriging());
    EXPECT_TRUE(kriging.getUseFixedLocalMean());
    EXPECT_EQ(kriging.getNbUserCutOff(), 0);
    EXPECT_EQ(kriging.getVariogram()->size(), 0);
    // Minimum and maximum start the wrong way round, so the first ordinary grade compared with
    // them is below one and above the other and can replace both.
    EXPECT_EQ(kriging.getBlockMinimum(), 1e38);
    EXPECT_EQ(kriging.getBlockMaximum(), -1e38);
    expectMembers(kriging.getLocalMeanFile(), kLocalMeanMembers);
    expectMembers(kriging.getOutputFile(), kOutputMembers);

    // A copy of any kriging class is a solver.
    std::unique_ptr<GeoStream> made(kriging.createInstance());
    EXPECT_NE(dynamic_cast<GeoKrigingLegacy*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<GeoKrigingThreaded*>(made.get()), nullptr);
}

// A positive count selects cut-off type 0 and keeps at most 24 values: 30 are cut to 24, the last
// being 24*0.5 = 12. Zero or a negative count selects type 1, and the count is kept as given, even
// -2.
TEST(GeoKriging, medianIndicatorCutOffs)
{
    const std::vector<double> thirty = cutOffs(30);
    const struct {
        std::int32_t count;
        std::int32_t type;
        std::int32_t kept;
        double last;
    } cases[] = {{3, 0, 3, 1.5}, {30, 0, 24, 12}, {0, 1, 0, 0}, {-2, 1, -2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        GeoKrigingLegacy kriging;
        const double old[] = {9, 9};
        // Fills the first two slots with 9, so the second call shows whether it overwrote them or
        // left them alone.
        kriging.setMedianIndicator(0, 2, old);
        kriging.setMedianIndicator(3, c.count, thirty.data());
        EXPECT_EQ(kriging.getIndicatorType(), 3);
        EXPECT_EQ(kriging.getCutOffType(), c.type);
        EXPECT_EQ(kriging.getNbUserCutOff(), c.kept);
        if (c.type == 1) {
            // Cut-offs from the data: the old values stay.
            EXPECT_EQ(kriging.getUserCutOff(1), 9);
        } else {
            EXPECT_EQ(kriging.getUserCutOff(c.kept - 1), c.last);
        }
    }
}

// Copies own their structures and descriptions; the settings' list is a
// copy of the one given.
TEST(GeoKriging, copiesOwnTheirListsAndDescriptions)
{
    GeoKrigingThreaded kriging;
    auto list = variogramList({structure(GEO_VARIO_SPHERICAL, 1, 50, 50, 50)});
    kriging.setVariogram(list.get());
    // Emptying the caller's list after handing it over proves that the kriging does not go on
    // using that list.
    list->clearX();
    ASSERT_EQ(kriging.getVariogram()->size(), 1);
    kriging.getOutputFile()->setFullPath("/data/blocks.csv");

    GeoKrigingThreaded copy(kriging);
    // Assigning a threaded object to a legacy one goes through their common settings, so the copy
    // constructor and the assignment operator are both covered, the latter across classes.
    GeoKrigingLegacy assigned;
    assigned = kriging;
    for (GeoKriging* other : {static_cast<GeoKriging*>(&copy), static_cast<GeoKriging*>(&assigned)}) {
        EXPECT_NE(other->getVariogram(), kriging.getVariogram());
        EXPECT_NE(other->getOutputFile(), kriging.getOutputFile());
        EXPECT_NE(other->getLocalMeanFile(), kriging.getLocalMeanFile());
        ASSERT_EQ(other->getVariogram()->size(), 1);
        EXPECT_EQ(static_cast<GeoVariogram*>(other->getVariogram()->getElementAt(0))->getLongestRange(), 50);
        EXPECT_EQ(other->getOutputFile()->getFileName(), "blocks.csv");
    }
    // The pointers compared above show separate lists; emptying the source also shows that the
    // copy's length does not follow it.
    kriging.getVariogram()->clearX();
    EXPECT_EQ(copy.getVariogram()->size(), 1);
}

TEST(GeoKriging, storedRecordInEachMode)
{
    MasterEnvelopes envelopes;
    envelopes.addBox("pit", 0, 1, 0, 1, 0, 1);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Three cut-offs stored: the others read as 0.
        const std::string record = krigingRecord(mode, cutOffs(3));
        // All 24 slots are filled before reading, so slots 3 to 23 can only be 0 afterwards if
        // reading clears those the record does not supply.
        GeoKrigingThreaded kriging;
        const std::vector<double> before = cutOffs(24);
        kriging.setMedianIndicator(0, 24, before.data());
        // The mode has to be set before the stream, because the record's layout depends on it.
        // Writing back in the same mode must then give the identical text.
        kriging.setSerialMode(mode);
        kriging.setStream(record);
        EXPECT_EQ(kriging.getStream(), record);

        EXPECT_EQ(kriging.getType(), GEO_KRIGING_REGULAR_MEDIAN_INDICATOR);
        EXPECT_EQ(kriging.getIndicatorType(), 1);
        EXPECT_EQ(kriging.getCutOffType(), 0);
        // Each flag starts as the opposite of the value expected, so an output that was never
        // written fails the check.
        bool zero = false, remove = true, full = false;
        kriging.getAlgoPrefs(&zero, &remove, &full);
        EXPECT_TRUE(zero);
        EXPECT_FALSE(remove);
        EXPECT_TRUE(full);
        EXPECT_EQ(kriging.getLocalMean(), 2.5);
        EXPECT_EQ(kriging.getNbUserCutOff(), 3);
        EXPECT_EQ(kriging.getUserCutOff(2), 1.5);
        for (int n = 3; n < 24; ++n)
            EXPECT_EQ(kriging.getUserCutOff(n), 0) << n;
        std::int32_t fewest = 0;
        // Null is passed for each output that is not wanted; only the minimum number of samples is
        // asked for.
        kriging.getSearchParameters(nullptr, &fewest, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(fewest, 4);
        EXPECT_TRUE(kriging.getUseSimpleKriging());
        EXPECT_FALSE(kriging.getUseFixedLocalMean());
        EXPECT_EQ(kriging.getEstimationEnvelopeName(), "pit");
        ASSERT_EQ(kriging.getVariogram()->size(), 2);
        const auto* spherical = static_cast<GeoVariogram*>(kriging.getVariogram()->getElementAt(1));
        EXPECT_EQ(spherical->getSill(), 1.5);
        // Not a stored field: it has to be worked out after reading. With ranges 120, 60 and 30 it
        // equals the longest over the shortest, 120/30 = 4.
        EXPECT_EQ(spherical->getScaledMinRange(), 4);
        EXPECT_EQ(kriging.getLocalMeanFile()->getFileName(), "means.csv");
        EXPECT_EQ(kriging.getOutputFile()->getFileType(), GeoUserFlatFile::TypeDelimited);
        EXPECT_EQ(kriging.getOutputFile()->getFolder(), "/data/out");

        // Thirty stored: all are read so that the fields after them stay in
        // place, and the first 24 are kept.
        GeoKrigingLegacy many;
        many.setSerialMode(mode);
        many.setStream(krigingRecord(mode, cutOffs(30)));
        EXPECT_EQ(many.getNbUserCutOff(), 24);
        EXPECT_EQ(many.getUserCutOff(23), 12);
        EXPECT_FALSE(many.getUseFixedLocalMean());
        EXPECT_EQ(many.getOutputFile()->getFileName(), "kriged.csv");
        // Writing back is not lossless here: the record of 30 becomes the one with 24, with its
        // stored count lowered to match.
        EXPECT_EQ(many.getStream(), krigingRecord(mode, cutOffs(24)));
    }
}

TEST(GeoKriging, aShortOrDamagedRecordLeavesTheSettings)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        const std::string record = krigingRecord(mode, cutOffs(3));
        std::string damaged = record;
        // In mode 2 the 12 characters skipped are the tag and its newline, so 2.5 becomes "x.5",
        // which is not a number. The other modes lose their last 20 bytes instead.
        if (mode == 2)
            damaged.replace(damaged.find("<localMean>\n2.5") + 12, 1, "x");
        else
            damaged.resize(record.size() - 20);
        // The half record fails early. The damaged ones fail after the type and structures have
        // been read, so values already taken in must not reach the object until the whole record
        // has proved readable.
        for (const std::string& text : {record.substr(0, record.size() / 2), damaged}) {
            GeoKrigingThreaded kriging;
            // Type, structure and file name all differ from the record's, so a partial load would
            // be visible: the record holds two structures and kriged.csv, against one Gaussian
            // structure with sill 3 and blocks.dat here.
            kriging.setType(GEO_KRIGING_LOGNORMAL);
            setStructures(kriging, {structure(GEO_VARIO_GAUSSIAN, 3, 10, 10, 10)});
            kriging.getOutputFile()->setFullPath("/kept/blocks.dat");
            kriging.setSerialMode(mode);
            std::stringstream stream(text, std::ios::in | std::ios::out | std::ios::binary);
            kriging.serialize(&stream, true, false);
            EXPECT_TRUE(stream.fail());
            EXPECT_EQ(kriging.getType(), GEO_KRIGING_LOGNORMAL);
            ASSERT_EQ(kriging.getVariogram()->size(), 1);
            EXPECT_EQ(static_cast<GeoVariogram*>(kriging.getVariogram()->getElementAt(0))->getSill(), 3);
            EXPECT_EQ(kriging.getOutputFile()->getFileName(), "blocks.dat");
            // The record names an estimation envelope, as the test above shows, so an empty name
            // means the algorithm part was not taken over either.
            EXPECT_EQ(kriging.getEstimationEnvelopeName(), "");
            EXPECT_EQ(kriging.getSerialMode(), mode);
        }
    }
}
