// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

#include "../view/SceneItems.h"

#include "../ByteFixture.h"
#include "../SettingsVersionGuard.h"
#include "RecordChecks.h"

#include "model/ModelSources.h"

#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Checks the byte layout of a stored block model by building the expected record by hand and
// comparing it with what the model writes and reads. The helpers lay down the record piece by
// piece, modelRecord joins them for a given file version, and configure gives a live model the
// same contents, so the two must be changed together. Reading depends on a process-wide settings
// version, which the tests set through a guard before they load. The later tests cover version
// gates, progress texts, drawing on load, and the refusal of short or damaged records without
// changing the model.
std::string flatFileBytes(const std::string& path)
{
    GeoUserFlatFile file;
    file.setFullPath(path);
    return storedBytes(file);
}

// The three numbers come before the name. With its one-byte length prefix a name of n characters
// makes an entry of 13 + n bytes, so "% Ore" takes 18; the 649-byte total and the computed offsets
// below rest on this.
void field(ByteFixture& f, const std::string& name, std::int32_t start, std::int32_t width, std::int32_t decimals)
{
    f.i32(start).i32(width).i32(decimals).str(name);
}

// The fixed fields of a new model, as the record holds them.
void fixedValueFields(ByteFixture& f)
{
    field(f, "IX (Column)", 1, 3, 0);
    field(f, "IY (Row)", 4, 3, 0);
    field(f, "IZ (Bench)", 7, 3, 0);
    field(f, "Envelope", 10, 10, 0);
    field(f, "% Between Topos", 20, 5, 2);
}

// These six follow the fields of the loaded variables, not the fixed ones directly. They fill
// indices 0 to 5 of blockFields, which is why the version test finds "X Coordinate" at index 6.
void earlyBlockFields(ByteFixture& f)
{
    field(f, "% Overburden", 25, 5, 2);
    field(f, "% In Seam", 30, 5, 2);
    field(f, "% Ore", 35, 5, 2);
    field(f, "% Waste", 40, 5, 2);
    field(f, "Spec Gravity", 45, 10, 2);
    field(f, "Classification", 55, 10, 2);
}

// Takes 52 bytes: three angles, the inverse flag and three centre coordinates. The angles and
// coordinates that are not parameters are written as zero.
void rotation(ByteFixture& f, double theta, std::int32_t inverse, double cx)
{
    f.f64(theta).f64(0).f64(0).i32(inverse).f64(cx).f64(0).f64(0);
}

// One stored block of the test model (one seam entry, one loaded variable).
struct StoredBlock {
    std::int32_t ix, iy, iz, status, classIndex;
    float value;
    std::int32_t samples;
};

// The test model: 2 x 2 x 3 blocks of 10 x 10 x -5 from (100, 200, 300),
// showing benches 1 and 2; Cu loaded, Eq = cu * 2 calculated.
constexpr StoredBlock kBlocks[] = {
    {1, 0, 2, 4, 1, 1.5f, 7},  // visible
    {0, 1, 0, 8, -1, 2.5f, 3}, // outside the view limits (bench 0)
    {0, 0, 1, 0, 0, 3.5f, -1}, // status 0
};

// Builds the record configure's model should produce, with the later parts included from the
// version that introduced them. The two flat file formats are the exception to appending: they go
// in front, so from 1095 on everything after them shifts by their size. With savedForm false, the
// derived parts of each block get values that a save would not write, which lets a test show that
// loading works them out again.
std::string modelRecord(std::int32_t version, const std::vector<StoredBlock>& blocks, bool savedForm = true)
{
    ByteFixture f;
    if (version >= 1095)
        f.raw(flatFileBytes("out.blk")).raw(flatFileBytes("in.blk"));
    // The three trailing numbers are the discretisation 2, 3, 4 that configure sets, after the
    // block sizes 10, 10 and -5.
    f.i32(1).i32(0).f64(10).f64(10).f64(-5).i32(2).i32(3).i32(4);
    // Origin, then the extents: the centres of the first and the last block.
    f.f64(100).f64(200).f64(300).f64(100).f64(200).f64(300).f64(110).f64(210).f64(290);
    // Smallest column, row and bench, then the largest: 0, 0, 0 to 1, 1, 2.
    f.i32(0).i32(0).i32(0).i32(1).i32(1).i32(2);
    // The same six indices again, each preceded by the view limit of its axis. The fifth number is
    // the lower bench limit 1, followed by the grid's own smallest bench 0.
    f.i32(0).i32(0).i32(0).i32(0).i32(1).i32(0).i32(1).i32(1).i32(1).i32(1).i32(2).i32(2);
    // 2 x 2 x 3 gives 12 blocks; then come the seam entry count and the reserved value.
    f.i32(12).i32(1).i32(77);
    fixedValueFields(f);
    // A loaded variable takes three consecutive fields: value, error and sample count. They start
    // right after the five fixed ones, so the 40, 8, 3 here are what configure puts at index 5 of
    // valueFields.
    field(f, "Cu", 40, 8, 3);
    field(f, "Error Cu", 0, 0, 2);
    field(f, "#Samples Cu", 0, 0, 2);
    earlyBlockFields(f);
    field(f, "Eq", 0, 0, 2);
    f.i32(static_cast<std::int32_t>(blocks.size()));
    for (const StoredBlock& b : blocks) {
        // Indices are followed by the block centre. For block (1, 0, 2) that is 110, 200 and 300 -
        // 5 * 2 = 290.
        f.i32(b.ix).i32(b.iy).i32(b.iz).f64(100 + 10.0 * b.ix).f64(200 + 10.0 * b.iy).f64(300 - 5.0 * b.iz);
        // The class goes before the status, the reverse of their order in StoredBlock.
        f.i32(b.classIndex).i32(b.status);
        // What a saved record carries whatever the block showed.
        f.i32(savedForm ? -1 : 5).f32(savedForm ? 1.0f : 0.5f);
        f.f32(b.value).f32(b.value / 10).f32(b.value / 100).i32(b.samples);
        f.f32(savedForm ? 1.0f : 0.25f);
    }
    // The envelope list is stored as its count 2 and then its entries 2 and 0. The surfaces 1, 2,
    // 3 follow, and the last number is the empty-blocks flag.
    if (version >= 538)
        f.i32(2).i32(2).i32(0).i32(1).i32(2).i32(3).i32(0).i32(1);
    if (version >= 544)
        f.i32(2);
    // Slices flag and slice kind, then a from and to pair for each of the three directions: 1 to
    // 2, 1 to 2 and 1 to 3.
    if (version >= 1075)
        f.i32(1).i32(2).i32(1).i32(2).i32(1).i32(2).i32(1).i32(3);
    if (version >= 1076) {
        field(f, "X Coordinate", 65, 10, 2);
        field(f, "Y Coordinate", 75, 10, 2);
        field(f, "Z Coordinate", 85, 10, 2);
    }
    if (version >= 1081)
        f.i32(0);
    if (version >= 1082)
        rotation(f, 30, 1, 5);
    return f.bytes();
}

class BlockModelRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        theProjectSettings().m_bIgnoreSeams = 1;
    }

    // The test model, blocks put in the order given.
    void configure(BlockModel& m, const std::vector<StoredBlock>& blocks)
    {
        // Variables and the seam entry count are set before the grid, and blocks go in last,
        // because the Block objects below are sized for one loaded variable, one calculated
        // variable and one seam entry. ASSERT_TRUE returns without a value, so this helper has to
        // stay void.
        defineVariables(m, {{"Cu"}, {0.0}, {-1.0}, {{"Eq", "cu * 2"}}, {0.0}});
        m.seamEntryCount = 1;
        ASSERT_TRUE(m.SetUpGrid(10, 10, -5, 100, 200, 300, 0, 0, 0, 1, 1, 2));
        m.discretisationX = 2;
        m.discretisationY = 3;
        m.discretisationZ = 4;
        // Raising the lower limit to 1 puts bench 0, and with it the second test block, outside
        // the view.
        m.visibleMinIndexZ = 1;
        m.reserved = 77;
        m.valueFields.starts[5] = 40;
        m.valueFields.widths[5] = 8;
        m.valueFields.decimals[5] = 3;
        m.exportFile->setFullPath("out.blk");
        m.importFile->setFullPath("in.blk");
        m.exportEnvelopes = {2, 0};
        m.exportTopSurface = 1;
        m.exportBottomSurface = 2;
        m.exportOverburdenSurface = 3;
        m.exportEmptyBlocks = 1;
        m.exportOrder = 2;
        m.exportBySlices = 1;
        m.exportSliceKind = 2;
        m.exportEastWestFrom = m.exportNorthSouthFrom = m.exportPlanFrom = 1;
        m.exportEastWestTo = m.exportNorthSouthTo = 2;
        m.exportPlanTo = 3;
        m.exportRotation.SetAngles(30, 0, 0);
        m.exportRotation.SetCentre(DPoint3D(5, 0, 0));
        for (const StoredBlock& s : blocks) {
            Block b(1, 1, 1);
            b.status = s.status;
            b.classIndex = s.classIndex;
            b.values[0][0] = s.value;
            b.errors[0][0] = s.value / 10;
            b.extraValues[0][0] = s.value / 100;
            b.sampleCounts[0][0] = s.samples;
            ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(s.ix, s.iy, s.iz), b));
        }
    }

    // Each stored block's list, in store order, by number.
    static std::vector<std::pair<std::int32_t, std::string>> storeContents(BlockModel& m)
    {
        // Flattens each block's values to text, so that two stores can be compared with one
        // equality and a mismatch prints readably. Type, integer slot and real slot all take part,
        // and store order counts too.
        std::vector<std::pair<std::int32_t, std::string>> lists;
        GeoGridValues& store = m.Store();
        store.resetIterator();
        std::int32_t key = 0;
        // getNext moves to the next stored block and hands back its number; getValues then reads
        // the block the iterator stands on, so the two calls must stay in this order.
        while (store.getNext(&key)) {
            std::vector<GeoValue> values;
            store.getValues(&values);
            std::string text;
            for (const GeoValue& v : values)
                text += std::to_string(v.getValueType()) + ":" + std::to_string(v.longSlot()) + ":"
                    + std::to_string(static_cast<float>(v.doubleSlot())) + " ";
            lists.emplace_back(key, text);
        }
        return lists;
    }

    ProcessWideGuard guard;
    BlockModel model;
};

// The size is 44 bytes of header, 72 for nine doubles, 76 for nineteen integers, 8 for seam
// entries and reserved value, 254 for eleven fields, 4 for the block count, 24 + 4 + 32 for the
// export settings, 75 for the coordinate fields, 4 for the classified flag and 52 for the
// rotation: 649 in all.
TEST_F(BlockModelRecordTest, NewModelRecordIs649BytesAfterItsColumnFormats)
{
    // Without this reset, variables left in the composite model would add fields of their own
    // between the fixed and the early ones.
    theCompositeModel().Reset();
    BlockModel fresh;
    ByteFixture f;
    f.raw(flatFileBytes("")).raw(flatFileBytes(""));
    // The formats' own length is measured and subtracted, so a change in the flat file record does
    // not disturb the 649.
    const std::size_t formats = f.bytes().size();
    f.i32(0).i32(0).f64(1).f64(1).f64(1).i32(1).i32(1).i32(1);
    for (int i = 0; i < 9; ++i)
        f.f64(0);
    // Six grid indices, twelve indices with their view limits, and the total block count, all
    // zero.
    for (int i = 0; i < 6 + 12 + 1; ++i)
        f.i32(0);
    f.i32(1).i32(0);
    fixedValueFields(f);
    earlyBlockFields(f);
    f.i32(0);
    f.i32(0).i32(-1).i32(-1).i32(-1).i32(0).i32(0);
    f.i32(0);
    f.i32(0).i32(0).i32(1).i32(1).i32(1).i32(1).i32(1).i32(1);
    field(f, "X Coordinate", 65, 10, 2);
    field(f, "Y Coordinate", 75, 10, 2);
    field(f, "Z Coordinate", 85, 10, 2);
    f.i32(0);
    rotation(f, 0, 1, 0);
    const std::string record = storedBytes(fresh);
    EXPECT_EQ(record.size() - formats, 649u);
    EXPECT_EQ(record, f.bytes());

    // Read back: no blocks.
    SettingsVersionGuard version(1095);
    // Reading replaces the fixture's model, and saving it again must give back identical bytes.
    readRecord(model, record);
    EXPECT_EQ(model.storedBlockCount, 0);
    EXPECT_TRUE(model.Store().isEmpty());
    EXPECT_EQ(storedBytes(model), record);
}

TEST_F(BlockModelRecordTest, SavedRecordMatchesTheFixtureAndBlocksCarryNoDerivedParts)
{
    configure(model, {std::begin(kBlocks), std::end(kBlocks)});
    // Whatever the blocks showed before: an envelope holding every block.
    theEnvelopeSet().count = 1;
    theEnvelopeSet().envelopes.resize(1);
    // Three benches of two rows, each with one run from column 0 to 1, so all 12 blocks lie inside
    // envelope 0.
    theEnvelopeSet().envelopes[0].blockRuns.assign(3, BlockRuns::value_type(2, {0, 1}));
    Block b(1, 1, 1);
    // This read fills in the envelope on the local copy, which is not put back. The assertion
    // after it proves that the envelope would be found, so the -1 in the saved record is not there
    // merely for lack of one.
    ASSERT_TRUE(model.GetBlock(model.GetBlockNumber(1, 0, 2), b, false, true, true, true, 5));
    ASSERT_EQ(b.envelope, 0);
    EXPECT_EQ(storedBytes(model), modelRecord(1095, {std::begin(kBlocks), std::end(kBlocks)}));
}

TEST_F(BlockModelRecordTest, SaveAndLoadGiveTheSameStoreAndFields)
{
    // Every block of the grid, put in a scrambled order, some rewritten.
    configure(model, {});
    const std::int64_t count = model.BlockCount();
    for (std::int64_t k = 0; k < count; ++k) {
        // 7 and 12 share no factor, so k * 7 modulo 12 reaches every number once, in the order 0,
        // 7, 2, 9 and so on.
        const std::int64_t number = (k * 7) % count;
        Block b = numberedBlock(model, static_cast<float>(number), number % 3 == 0 ? 0 : 8,
                                static_cast<std::int32_t>(number % 4) - 1);
        ASSERT_TRUE(model.PutBlock(number, b));
    }
    Block b = numberedBlock(model, 99.0f, 4, 2);
    // Block 5 is already stored. Putting it again must replace it, as the loaded count is still
    // expected to be 12.
    ASSERT_TRUE(model.PutBlock(5, b));
    // "Outside All Seams" comes back as itself, not as "Entire Model".
    model.exportSeam = BlockModel::kExportOutsideAllSeams;
    const std::string record = storedBytes(model);

    SettingsVersionGuard version(1095);
    BlockModel loaded;
    readRecord(loaded, record);
    EXPECT_EQ(loaded.storedBlockCount, count);
    EXPECT_EQ(storeContents(loaded), storeContents(model));
    EXPECT_EQ(storedBytes(loaded), record);
    EXPECT_EQ(std::make_tuple(loaded.columnCount, loaded.rowCount, loaded.benchCount), std::make_tuple(2, 2, 3));
    EXPECT_EQ(loaded.exportEnvelopes, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(loaded.exportRotation.GetTheta(), 30.0);
    EXPECT_EQ(loaded.exportSeam, BlockModel::kExportOutsideAllSeams);
}

TEST_F(BlockModelRecordTest, VersionGatesChooseTheRowsThatAreRead)
{
    const std::vector<StoredBlock> blocks{kBlocks[0]};
    BlockModel written;
    configure(written, blocks);
    // The list holds each gate together with the version just below it, such as 1095 and 1094, so
    // a gate that is off by one shows up. A new gate needs its own pair here.
    for (const std::int32_t v : {1095, 1094, 1082, 1081, 1080, 1076, 1075, 1074, 544, 543, 538, 537}) {
        SCOPED_TRACE(v);
        // Values no fixture holds in every field a version may leave alone.
        BlockModel m;
        m.exportFile->setFullPath("mine.blk");
        m.exportEnvelopes = {9};
        m.exportOrder = 9;
        m.exportSliceKind = 9;
        m.blockFields.names[6] = "My X";
        // The record holds 0 for this flag too, so the 1 expected below version 1081 can come only
        // from the rule for older files.
        m.classified = 0;
        m.exportRotation.SetAngles(9, 0, 0);
        SettingsVersionGuard version(v);
        readRecord(m, modelRecord(v, blocks));
        EXPECT_EQ(m.exportFile->getFullPath(), v >= 1095 ? "out.blk" : "mine.blk");
        const std::vector<std::int32_t> envelopes = v >= 538 ? std::vector<std::int32_t>{2, 0} : std::vector<std::int32_t>{9};
        EXPECT_EQ(m.exportEnvelopes, envelopes);
        EXPECT_EQ(m.exportOrder, v >= 544 ? 2 : 9);
        EXPECT_EQ(m.exportSliceKind, v >= 1075 ? 2 : 9);
        EXPECT_EQ(m.blockFields.names[6], v >= 1076 ? "X Coordinate" : "My X");
        // Files older than 1081 were classified.
        EXPECT_EQ(m.classified, v >= 1081 ? 0 : 1);
        EXPECT_EQ(m.exportRotation.GetTheta(), v >= 1082 ? 30.0 : 9.0);
        // The grid header and the blocks in every version.
        EXPECT_EQ(m.reserved, 77);
        EXPECT_EQ(m.discretisationZ, 4);
        EXPECT_EQ(m.valueFields.starts[5], 40);
        EXPECT_EQ(storeContents(m), storeContents(written));
    }
}

TEST_F(BlockModelRecordTest, ProgressCountsDownEveryThirdBlockOf120)
{
    defineVariables(model, {{"Cu"}, {}, {}, {}, {}});
    // Largest indices 11, 9 and 0 give 12 x 10 x 1 = 120 blocks.
    ASSERT_TRUE(model.SetUpGrid(1, 1, 1, 0, 0, 0, 0, 0, 0, 11, 9, 0));
    for (std::int64_t n = 0; n < 120; ++n)
        ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 1.0f)));
    std::string record;
    {
        // The inner scope ends this capture before the one for loading is created, so the two sets
        // of texts stay apart.
        ProgressTexts saving;
        record = storedBytes(model);
        ASSERT_EQ(saving.texts.size(), 40u);
        EXPECT_EQ(saving.texts[0], std::make_pair(std::string("Saving Blocks"), std::string("3 of 120 Blocks Saved")));
        EXPECT_EQ(saving.texts[39].second, "120 of 120 Blocks Saved");
    }
    SettingsVersionGuard version(1095);
    ProgressTexts loading;
    BlockModel loaded;
    readRecord(loaded, record);
    // One text for setting up the grid, then 40 for the blocks. Text k, from 1 on, reports 120 - 3
    // * (k - 1) left, which ends at 3 and not at 0.
    ASSERT_EQ(loading.texts.size(), 41u);
    EXPECT_EQ(loading.texts[0], std::make_pair(std::string("Loading Blocks"), std::string("Initializing Block Grid")));
    EXPECT_EQ(loading.texts[1].second, "120 Blocks Left to Retrieve");
    EXPECT_EQ(loading.texts[2].second, "117 Blocks Left to Retrieve");
    EXPECT_EQ(loading.texts[3].second, "114 Blocks Left to Retrieve");
    EXPECT_EQ(loading.texts[40].second, "3 Blocks Left to Retrieve");
}

TEST_F(BlockModelRecordTest, LoadDrawsOnlyVisibleBlocksWithTheirDerivedParts)
{
    // The colour bins read the process-wide model's names.
    ProcessBlockModelGuard processModel;
    // Hides the fixture's own model: from here on the name means the process-wide one.
    BlockModel& model = theBlockModel();
    InstallModelSources();
    // A bin for Eq from 2 to 4 in table 0.
    CColorTable& colours = theColorTable();
    std::strcpy(colours.Bin(0, 3).m_szVariable, "Eq");
    colours.Bin(0, 3).m_dLow = 2;
    colours.Bin(0, 3).m_dHigh = 4;
    theProjectSettings().m_nColourTable = 0;
    configure(model, {});
    BuildTestScene();
    ViewSettings& view = theViewSettings();
    view.blockDisplayMode = 2;
    SettingsVersionGuard version(1095);
    // Colours, scene and display mode must be in place before this call, since loading itself
    // draws the blocks. The false asks for derived parts that differ from the saved form.
    readRecord(model, modelRecord(1095, {std::begin(kBlocks), std::end(kBlocks)}, false));
    EXPECT_EQ(model.storedBlockCount, 3);
    const auto bins = BlockBins();
    // Of the three blocks, one lies on bench 0, below the view limit, and one has status 0, which
    // leaves block (1, 0, 2).
    ASSERT_EQ(bins.size(), 1u);
    EXPECT_EQ(bins.begin()->first, model.GetBlockNumber(1, 0, 2));
    // Cu 1.5 gives Eq 3.
    EXPECT_EQ(bins.begin()->second, 3);
    EXPECT_EQ(BlockItems().begin()->second.kind, scene::ItemKind::Shell);
    EXPECT_GT(theEnvelopeSet().limitComputations, 0);
}

TEST_F(BlockModelRecordTest, RecordCutShortLeavesModelStoreAndSceneAsTheyWere)
{
    configure(model, {kBlocks[0], kBlocks[1]});
    const std::string record = modelRecord(1095, {std::begin(kBlocks), std::end(kBlocks)});
    BuildTestScene();
    // Gives the scene something to lose: had a failed read cleared or redrawn it, this marker
    // would be missing from the comparison below.
    theViewSettings().InsertBlockMarker(999, Block(1, 1, 1));
    const auto drawn = BlockBins();
    const auto contents = storeContents(model);
    SettingsVersionGuard version(1095);
    expectEveryCutRefused(model, record);
    EXPECT_EQ(storeContents(model), contents);
    EXPECT_EQ(model.storedBlockCount, 2);
    EXPECT_EQ(BlockBins(), drawn);
}

TEST_F(BlockModelRecordTest, DamagedRecordIsRefusedAndBlocksOutsideTheGridAreLeftOut)
{
    configure(model, {kBlocks[0]});
    const std::string record = modelRecord(1095, {std::begin(kBlocks), std::end(kBlocks)});
    const std::size_t header = flatFileBytes("out.blk").size() + flatFileBytes("in.blk").size();
    // Offsets are added up from the layout in modelRecord: 8 bytes, three block sizes, three
    // discretisation numbers and nine doubles come before the first index. A change to the layout
    // has to be carried over here.
    const std::size_t minIndexX = header + 8 + 24 + 12 + 72;
    // Skips the 24 bytes of plain indices, the 48 bytes of indices with view limits and the total
    // block count.
    const std::size_t seamEntries = minIndexX + 24 + 48 + 4;
    ByteFixture fields;
    fixedValueFields(fields);
    field(fields, "Cu", 40, 8, 3);
    field(fields, "Error Cu", 0, 0, 2);
    field(fields, "#Samples Cu", 0, 0, 2);
    earlyBlockFields(fields);
    field(fields, "Eq", 0, 0, 2);
    // The 8 bytes are the seam entry count and the reserved value.
    const std::size_t blockCount = seamEntries + 8 + fields.bytes().size();
    SettingsVersionGuard version(1095);
    // The block count sits where this test expects it.
    ASSERT_EQ(record.substr(blockCount, 4), std::string("\x03\x00\x00\x00", 4));
    expectHugeCountRefused(model, record, blockCount);
    const std::string before = storedBytes(model);
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    } cases[] = {
        {"no column", minIndexX + 12, -1},          // largest column before the smallest (both rows 10 and 11)
        {"2^32 blocks", minIndexX + 12, 65535},
        {"no seam entry", seamEntries, 0},
        {"too many seam entries", seamEntries, 256},
    };
    for (const Case& c : cases) {
        std::string damaged = patchedInt32(record, c.offset, c.value);
        // The largest indices are stored twice, so both copies are patched to agree. With 65535
        // for column and row the grid has 65536 * 65536 = 2^32 blocks on each bench; with -1 the
        // row keeps its value of 1.
        if (c.offset == minIndexX + 12) {
            damaged = patchedInt32(damaged, minIndexX + 16, c.value == 65535 ? 65535 : 1);
            damaged = patchedInt32(damaged, minIndexX + 24 + 28, c.value);
            damaged = patchedInt32(damaged, minIndexX + 24 + 36, c.value == 65535 ? 65535 : 1);
        }
        platform::CArchive in(damaged);
        EXPECT_THROW(model.Serialize(in), platform::CArchiveException) << c.what;
        // Saving again and comparing bytes shows that the refused read changed none of the stored
        // fields or blocks.
        EXPECT_EQ(storedBytes(model), before) << c.what;
    }
    // Indices that span the whole 32-bit range along two axes: the block
    // count passes 2^63 and must not wrap round into a small one; an index
    // at the top of the range leaves no room for its 1-based form.
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    const std::size_t second = minIndexX + 24;  // the indices as read the second time
    const struct {
        const char* what;
        std::vector<std::pair<std::size_t, std::int32_t>> patches;
    } ranges[] = {
        {"2^64 blocks", {{second + 4, kLowest}, {second + 12, kLowest}, {second + 28, kHighest - 1},
                         {second + 36, kHighest - 1}}},
        {"a bench at the top of the range", {{second + 20, kHighest}, {second + 44, kHighest}}},
    };
    for (const auto& c : ranges) {
        std::string damaged = record;
        for (const auto& [offset, value] : c.patches)
            damaged = patchedInt32(damaged, offset, value);
        platform::CArchive in(damaged);
        EXPECT_THROW(model.Serialize(in), platform::CArchiveException) << c.what;
        EXPECT_EQ(storedBytes(model), before) << c.what;
    }
    // A block whose bench lies past the grid is left out.
    const std::size_t firstBlock = blockCount + 4;
    // A block starts with its column, row and bench, so the bench is 8 bytes in. The grid ends at
    // bench 2, and 3 is the first value past it.
    platform::CArchive in(patchedInt32(record, firstBlock + 8, 3));
    model.Serialize(in);
    EXPECT_EQ(model.storedBlockCount, 2);
    // The model held this very block before the load, so its absence also shows that the old store
    // was replaced.
    EXPECT_FALSE(model.BlockExists(model.GetBlockNumber(1, 0, 2)));
    EXPECT_TRUE(model.BlockExists(model.GetBlockNumber(0, 1, 0)));
}

} // namespace
