// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/BlockLoader.h"
#include "shell/loaders/ColumnSet.h"

#include "model/ModelSources.h"
#include "model/NamesInUse.h"
#include "objects/SeamSet.h"

#include "DialectText.h"
#include "LineEnds.h"
#include "LoaderFixture.h"
#include "RealNames.h"
#include "../NameForms.h"

#include "platform/ClassicFormat.h"
#include "platform/CodePage1252.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

namespace {

constexpr const char* kHeader = "IX (Column),IY (Row),IZ (Bench),Au,Cu,Classification\n";

// The stored block, its envelope found from the envelopes' runs.
Block StoredBlock(std::int64_t number)
{
    const CompositeModel& c = theCompositeModel();
    Block b(c.loadedCount, c.calculatedCount, theBlockModel().seamEntryCount);
    EXPECT_TRUE(theBlockModel().GetBlock(number, b, false, true, false, false, 0));
    return b;
}

// The 10 x 10 x 2 blocks of the named-envelope files: Au ix + 0.25, Cu
// iy + iz + 0.5, envelope 0 up to column 7, then one a column.
void ExpectTheNamedEnvelopeBlocks()
{
    for (int iz = 1; iz <= 2; ++iz)
        for (int ix = 1; ix <= 10; ++ix)
            for (int iy = 1; iy <= 10; ++iy) {
                const Block b = StoredBlock(theBlockModel().GetBlockNumber(ix - 1, iy - 1, iz - 1));
                EXPECT_EQ(b.values[0], (std::vector<float>{ix + 0.25f, iy + iz + 0.5f})) << ix << "," << iy << "," << iz;
                EXPECT_EQ(b.envelope, ix < 8 ? 0 : ix - 7) << ix << "," << iy << "," << iz;
            }
}

using BlockLoader = LoaderTest;

// The bytes of the store's paging file, its pending appends written first.
std::string StoreFileBytes()
{
    GeoGridValues& store = theBlockModel().Store();
    EXPECT_TRUE(store.flush());
    std::ifstream in(store.getFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Mode 2 rewrites in runs again when the test ends.
struct RunsBack {
    ~RunsBack() { SetOverwriteInRuns(std::int64_t{1} << 20); }
};

// IX, IY, IZ, Au, Cu and the class ten characters wide from column 1,
// without titles.
void TenWide(GeoUserFlatFile& f)
{
    DialectText::TenWideColumns(f);
    f.setHeader(false);
}

// What the load tells of a file refused at a line: the line its reason
// names, where it names one.
std::string RefusedAt(int line)
{
    return "An Error Occured At Line #" + std::to_string(line) + " While Trying To Load From Specified File";
}

// The same with the field that could not be read: its line in the file,
// where it stands and why.
std::string RefusedAt(int line, const std::string& field)
{
    return RefusedAt(line) + "\n\n" + field;
}

// A load of the delimited block file that file writes from a text, described
// as given, blocks appended without envelopes: whether it loaded, what it
// told, the blocks stored and blocks (1, 1, 1), (2, 1, 1) and (3, 2, 1).
std::function<std::string(const std::string&, const std::function<void(GeoUserFlatFile&)>&)>
DelimitedBlockLoad(ScriptedLoaderUi& ui, const std::function<std::string(const std::string&)>& file)
{
    return [&ui, file](const std::string& text, const std::function<void(GeoUserFlatFile&)>& describe) {
        BlockModel& model = theBlockModel();
        model.InitializeBlocks();
        ui.messages.clear();
        ui.describeFile = describe;
        ui.importPath = file(text);
        ui.blocks = BlockLoadChoice{1, 2, ""};
        std::ostringstream told;
        told << (LoadBlocks() == LoadResult::Loaded ? "loaded" : "not loaded");
        for (const auto& [message, icon] : ui.messages)
            told << "\n" << message << " (" << static_cast<int>(icon) << ")";
        told << "\n" << model.storedBlockCount << " blocks";
        const CompositeModel& c = theCompositeModel();
        for (const std::int32_t ix : {0, 1, 2}) {
            Block b(c.loadedCount, c.calculatedCount, model.seamEntryCount);
            if (!model.GetBlock(model.GetBlockNumber(ix, ix == 2 ? 1 : 0, 0), b, false, true, false, false, 0))
                continue;
            told << "\n" << ix << ": " << b.values[0][0] << " " << b.values[0][1] << " class " << b.classIndex;
        }
        return told.str();
    };
}

// The one class of the block tests, labelled "Measured".
void SelectMeasuredClass()
{
    BlockClassification measured;
    measured.name = "m";
    measured.classLabel = "Measured";
    theClassificationSettings().selectedClasses = {measured};
}

// A row of those columns: block (ix, 1, 1), Au, Cu 2.
std::string TenWideRow(const char* ix, const char* au)
{
    return platform::formatClassic("%10s%10s%10s%10s%10s\n", ix, "1", "1", au, "2");
}

} // namespace

TEST_F(BlockLoader, ColumnSetFollowsTheModelAndThePage)
{
    theProjectSettings().m_aShowErrors = {1, 0};
    theProjectSettings().m_aShowSamples = {1, 1};
    EXPECT_EQ(BlockColumns(true).names,
              (std::vector<std::string>{"IX (Column)", "IY (Row)", "IZ (Bench)", "Envelope", "Au", "Error Au",
                                        "#Samples Au", "Cu", "#Samples Cu", "Classification"}));
    EXPECT_EQ(BlockColumns(true).types, (std::vector<long>{2, 2, 2, 1, 3, 3, 2, 3, 2, 1}));
    theProjectSettings().m_nModelType = 1;
    EXPECT_EQ(BlockColumns(false).names,
              (std::vector<std::string>{"IX (Column)", "IY (Row)", "Au", "Error Au", "#Samples Au", "Cu",
                                        "#Samples Cu", "Classification"}));
    for (double d : BlockColumns(false).defaults)
        EXPECT_EQ(d, -999.0);
}

TEST_F(BlockLoader, DuplicatesPerLoadMode)
{
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(1, 2, 3);
    m_ui.importPath = File("dup.csv", std::string(kHeader) + "2,3,4,1.5,2.5,\n2,3,4,7.5,8.5,\n");

    // Clear all: the second row is stored, one duplicate is reported.
    m_ui.blocks = BlockLoadChoice{0, 2, ""};
    EXPECT_EQ(LoadBlocks(), LoadResult::Loaded);
    EXPECT_EQ(model.storedBlockCount, 1);
    EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 7.5f);
    EXPECT_EQ(StoredBlock(n).status & Block::kLoaded, Block::kLoaded);
    ASSERT_EQ(m_ui.messages.size(), 2u);
    EXPECT_EQ(m_ui.messages[0].first, "1 duplicated blocks in file.\n2 blocks in file, only 1 are unique.");
    EXPECT_EQ(m_ui.messages[1].first, "Block Set Loaded.\n0 Blocks were outside of the defined block model");
    EXPECT_EQ(theProjectSettings().m_bBlocksLoaded, 1);
    EXPECT_EQ(theProjectSettings().m_strBlockFile, m_ui.importPath);

    // Append without modifying: the stored block stays, no duplicate message.
    m_ui.messages.clear();
    m_ui.importPath = File("again.csv", std::string(kHeader) + "2,3,4,9,9,\n3,3,4,4,4,\n");
    m_ui.blocks = BlockLoadChoice{1, 2, ""};
    EXPECT_EQ(LoadBlocks(), LoadResult::Loaded);
    EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 7.5f);
    EXPECT_FLOAT_EQ(StoredBlock(model.GetBlockNumber(2, 2, 3)).values[0][0], 4.0f);
    EXPECT_EQ(model.storedBlockCount, 2);
    ASSERT_EQ(m_ui.messages.size(), 1u);
}

TEST_F(BlockLoader, OverwriteKeepsWhatTheRowDoesNotCarry)
{
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(0, 0, 0);
    Block stored = numberedBlock(model, 1.0f, Block::kEstimated);
    ASSERT_TRUE(model.PutBlock(n, stored));
    // Errors are not shown, so the file carries none: the stored ones stay.
    m_ui.importPath = File("over.csv", std::string(kHeader) + "1,1,1,5,6,\n");
    m_ui.blocks = BlockLoadChoice{2, 2, ""};
    EXPECT_EQ(LoadBlocks(), LoadResult::Loaded);
    const Block b = StoredBlock(n);
    EXPECT_FLOAT_EQ(b.values[0][0], 5.0f);
    EXPECT_FLOAT_EQ(b.values[0][1], 6.0f);
    EXPECT_FLOAT_EQ(b.errors[0][0], stored.errors[0][0]);
    EXPECT_EQ(b.sampleCounts[0][1], stored.sampleCounts[0][1]);
    EXPECT_EQ(b.status, Block::kEstimated | Block::kLoaded);
}

TEST_F(BlockLoader, OverwriteGivesOneStoreWhateverTheOrderOfTheRows)
{
    BlockModel& model = theBlockModel();
    const std::int64_t total = static_cast<std::int64_t>(model.columnCount) * model.rowCount * model.benchCount;
    // Every third block stored, the last first, so that the paging file
    // holds them in an order of its own.
    const auto prepare = [&] {
        model.InitializeBlocks();
        for (std::int64_t n = total - 1; n >= 0; --n)
            if (n % 3 == 0) {
                ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, static_cast<float>(n))));
            }
    };
    struct Row {
        std::int64_t number;
        float au, cu;
    };
    const auto text = [&](const std::vector<Row>& rows) {
        std::string t = kHeader;
        for (const Row& r : rows) {
            std::int32_t ix = 0, iy = 0, iz = 0;
            model.BlockNumberToIndices(r.number, ix, iy, iz);
            t += std::to_string(ix + 1) + "," + std::to_string(iy + 1) + "," + std::to_string(iz + 1) + ","
                 + platform::formatClassic("%g,%g,\n", r.au, r.cu);
        }
        return t;
    };
    std::vector<Row> inOrder;
    for (std::int64_t n = 0; n < total; n += 2)
        inOrder.push_back({n, static_cast<float>(n) + 0.5f, static_cast<float>(n) + 0.25f});
    std::vector<Row> reversed(inOrder.rbegin(), inOrder.rend());
    std::vector<Row> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    // Blocks met twice and three times: the later row wins.
    std::vector<Row> repeated = shuffled;
    for (std::size_t i = 0; i < 60; ++i)
        repeated.push_back({inOrder[i % 40].number, 1000.0f + static_cast<float>(i), -static_cast<float>(i)});
    const struct {
        const char* name;
        const std::vector<Row>& rows;
    } cases[] = {{"in order", inOrder}, {"reversed", reversed}, {"random", shuffled}, {"repeated", repeated}};

    const CompositeModel& c = theCompositeModel();
    for (const auto& kase : cases) {
        prepare();
        m_ui.messages.clear();
        m_ui.importPath = File("over.csv", text(kase.rows));
        m_ui.blocks = BlockLoadChoice{2, 2, ""};
        ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << kase.name;
        std::map<std::int64_t, Row> last;
        for (const Row& r : kase.rows)
            last[r.number] = r;
        std::int64_t stored = 0;
        for (std::int64_t n = 0; n < total; ++n) {
            Block b(c.loadedCount, c.calculatedCount, model.seamEntryCount);
            const bool present = model.GetBlock(n, b, false, false, false, false, 0);
            const auto row = last.find(n);
            const Block before = numberedBlock(model, static_cast<float>(n));
            stored += present ? 1 : 0;
            if (row == last.end()) {
                ASSERT_EQ(present, n % 3 == 0) << kase.name << " block " << n;
                if (present) {
                    EXPECT_EQ(b.values, before.values) << kase.name << " block " << n;
                }
                continue;
            }
            ASSERT_TRUE(present) << kase.name << " block " << n;
            EXPECT_EQ(b.values[0], (std::vector<float>{row->second.au, row->second.cu})) << kase.name << " block " << n;
            EXPECT_EQ(b.status, n % 3 == 0 ? Block::kEstimated | Block::kLoaded : Block::kLoaded) << kase.name;
            // What the row does not carry stays as it was.
            EXPECT_EQ(b.errors, n % 3 == 0 ? before.errors : Block(c.loadedCount, c.calculatedCount,
                                                                    model.seamEntryCount).errors)
                << kase.name << " block " << n;
        }
        EXPECT_EQ(model.storedBlockCount, stored) << kase.name;
    }

    // A bad row at the end: the load fails and no block has changed.
    prepare();
    m_ui.messages.clear();
    m_ui.importPath = File("bad.csv", text(shuffled) + "1,1,x,1,1,\n");
    m_ui.blocks = BlockLoadChoice{2, 2, ""};
    EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first,
              RefusedAt(static_cast<int>(shuffled.size() + 2),
                        "Line " + std::to_string(shuffled.size() + 2) + ", field 3 (IZ (Bench)): \"x\" is not a number."));
    for (std::int64_t n = 0; n < total; ++n) {
        Block b(c.loadedCount, c.calculatedCount, model.seamEntryCount);
        ASSERT_EQ(model.GetBlock(n, b, false, false, false, false, 0), n % 3 == 0) << n;
        if (n % 3 == 0) {
            EXPECT_EQ(b.values, numberedBlock(model, static_cast<float>(n)).values) << n;
        }
    }
}

TEST_F(BlockLoader, OverwriteInRunsGivesTheStoreOfTheRecordAtATimePath)
{
    BlockModel& model = theBlockModel();
    const std::int64_t total = static_cast<std::int64_t>(model.columnCount) * model.rowCount * model.benchCount;
    RunsBack runsBack;
    // Stores: every third block, the last first, written out or still among
    // the pending appends; every block in number order with every seventh
    // deleted (free places between records), one holding a text in place of
    // its class and one a value more (records the block model did not write
    // so), written out; none at all (a block met twice is stored by its
    // first row and rewritten by the second).
    enum Kind { kThirds, kPending, kHoles, kEmpty };
    const auto prepare = [&](Kind kind) {
        model.InitializeBlocks();
        if (kind == kHoles) {
            GeoGridValues& store = model.Store();
            for (std::int64_t n = 0; n < total; ++n)
                ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, static_cast<float>(n))));
            for (std::int32_t n = 3; n < total; n += 7)
                ASSERT_TRUE(store.deleteBlock(n));
            ASSERT_TRUE(store.getBlock(20));
            ASSERT_TRUE(store.setValue(2, GeoValue(std::string("x"))));
            store.putBlock(20);
            ASSERT_TRUE(store.getBlock(41));
            ASSERT_TRUE(store.pushValue(GeoValue(std::int32_t{5})));
            store.putBlock(41);
            ASSERT_FALSE(store.hasError());
        } else if (kind != kEmpty) {
            for (std::int64_t n = total - 1; n >= 0; --n)
                if (n % 3 == 0) {
                    ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, static_cast<float>(n))));
                }
        }
        if (kind != kPending) {
            ASSERT_TRUE(model.Store().flush());
        }
    };
    const auto text = [&](const std::vector<std::int64_t>& rows) {
        std::string t = kHeader;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::int32_t ix = 0, iy = 0, iz = 0;
            model.BlockNumberToIndices(rows[i], ix, iy, iz);
            t += std::to_string(ix + 1) + "," + std::to_string(iy + 1) + "," + std::to_string(iz + 1) + ","
                + platform::formatClassic("%g,%g,%s\n", static_cast<double>(rows[i]) + 0.5, 1000.0 + static_cast<double>(i),
                                          i % 5 == 0 ? "Measured" : "");
        }
        return t;
    };
    BlockClassification measured;
    measured.name = "m";
    measured.classLabel = "Measured";
    theClassificationSettings().selectedClasses = {measured};
    std::vector<std::int64_t> inOrder;
    for (std::int64_t n = 0; n < total; n += 2)
        inOrder.push_back(n);
    std::vector<std::int64_t> reversed(inOrder.rbegin(), inOrder.rend());
    std::vector<std::int64_t> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    std::vector<std::int64_t> repeated = shuffled;
    for (std::size_t i = 0; i < 90; ++i)
        repeated.push_back(inOrder[(i * 7) % 50]);
    const struct {
        const char* name;
        std::string text;
        LoadResult result;
    } cases[] = {
        {"in order", text(inOrder), LoadResult::Loaded},
        {"reversed", text(reversed), LoadResult::Loaded},
        {"random", text(shuffled), LoadResult::Loaded},
        {"duplicates", text(repeated), LoadResult::Loaded},
        {"bad row at the end", text(shuffled) + "1,1,x,1,1,\n", LoadResult::Failed},
    };
    // Runs of the default size hold the whole store; runs of 300 bytes hold
    // four or five records and skip at most one.
    for (const std::int64_t runBytes : {std::int64_t{1} << 20, std::int64_t{300}}) {
        for (const Kind kind : {kThirds, kPending, kHoles, kEmpty}) {
            for (const auto& kase : cases) {
                SCOPED_TRACE(testing::Message() << kase.name << ", store " << kind << ", runs of " << runBytes);
                m_ui.importPath = File("over.csv", kase.text);
                m_ui.blocks = BlockLoadChoice{2, 2, ""};
                std::string bytes[2];
                std::vector<std::pair<std::string, LoaderUi::Icon>> messages[2];
                std::int32_t stored[2] = {};
                // The store as prepared, written out.
                prepare(kind);
                const std::string before = StoreFileBytes();
                for (int path = 0; path < 2; ++path) {
                    prepare(kind);
                    m_ui.messages.clear();
                    SetOverwriteInRuns(path == 0 ? 0 : runBytes);
                    ASSERT_EQ(LoadBlocks(), kase.result);
                    bytes[path] = StoreFileBytes();
                    messages[path] = m_ui.messages;
                    stored[path] = model.storedBlockCount;
                    if (kase.result == LoadResult::Failed)
                        EXPECT_EQ(bytes[path], before);
                    else
                        EXPECT_NE(bytes[path], before);
                }
                EXPECT_EQ(bytes[1], bytes[0]);
                EXPECT_EQ(messages[1], messages[0]);
                EXPECT_EQ(stored[1], stored[0]);
            }
        }
    }
}

TEST_F(BlockLoader, ClearAllGivesEachBlockItsLastRowWhateverTheOrder)
{
    BlockModel& model = theBlockModel();
    const std::int64_t total = static_cast<std::int64_t>(model.columnCount) * model.rowCount * model.benchCount;
    struct Row {
        std::int64_t number;
        float au;
    };
    std::vector<Row> inOrder;
    for (std::int64_t n = 1; n < total; n += 3)
        inOrder.push_back({n, static_cast<float>(n) + 0.5f});
    std::vector<Row> reversed(inOrder.rbegin(), inOrder.rend());
    std::vector<Row> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(9));
    // Blocks met two and three times, the repeats spread through the file.
    std::vector<Row> repeated = shuffled;
    for (std::size_t i = 0; i < 50; ++i)
        repeated.insert(repeated.begin() + static_cast<std::ptrdiff_t>(i * 3),
                        {inOrder[i % 20].number, 500.0f + static_cast<float>(i)});
    const struct {
        const char* name;
        const std::vector<Row>& rows;
        std::size_t duplicates;
    } cases[] = {{"in order", inOrder, 0}, {"reversed", reversed, 0}, {"random", shuffled, 0},
                 {"repeated", repeated, 50}};

    const CompositeModel& c = theCompositeModel();
    for (const auto& kase : cases) {
        // A block stored before the load goes with the rest.
        ASSERT_TRUE(model.PutBlock(0, numberedBlock(model, 3.0f)));
        std::string text = kHeader;
        std::map<std::int64_t, float> last;
        for (const Row& r : kase.rows) {
            std::int32_t ix = 0, iy = 0, iz = 0;
            model.BlockNumberToIndices(r.number, ix, iy, iz);
            text += std::to_string(ix + 1) + "," + std::to_string(iy + 1) + "," + std::to_string(iz + 1) + ","
                + platform::formatClassic("%g,%g,\n", r.au, -r.au);
            last[r.number] = r.au;
        }
        m_ui.messages.clear();
        m_ui.importPath = File("clear.csv", text);
        m_ui.blocks = BlockLoadChoice{0, 2, ""};
        ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << kase.name;
        ASSERT_EQ(m_ui.messages.size(), kase.duplicates > 0 ? 2u : 1u) << kase.name;
        if (kase.duplicates > 0) {
            EXPECT_EQ(m_ui.messages[0].first,
                      platform::formatClassic("%zu duplicated blocks in file.\n%zu blocks in file, only %zu are unique.",
                                              kase.duplicates, kase.rows.size(), last.size()))
                << kase.name;
        }
        EXPECT_EQ(model.storedBlockCount, static_cast<std::int64_t>(last.size())) << kase.name;
        for (std::int64_t n = 0; n < total; ++n) {
            Block b(c.loadedCount, c.calculatedCount, model.seamEntryCount);
            const bool present = model.GetBlock(n, b, false, false, false, false, 0);
            const auto row = last.find(n);
            ASSERT_EQ(present, row != last.end()) << kase.name << " block " << n;
            if (!present)
                continue;
            EXPECT_EQ(b.values[0], (std::vector<float>{row->second, -row->second})) << kase.name << " block " << n;
            EXPECT_EQ(b.status, Block::kLoaded) << kase.name << " block " << n;
        }
        // The store's walk meets every block once.
        GeoGridValues& store = model.Store();
        std::int32_t key = 0;
        std::size_t walked = 0;
        store.resetIterator();
        while (store.getNext(&key)) {
            EXPECT_EQ(last.count(key), 1u) << kase.name << " key " << key;
            ++walked;
        }
        EXPECT_EQ(walked, last.size()) << kase.name;
    }
}

TEST_F(BlockLoader, ClearAllOverALargeGridStoresTheLastRowsInNumberOrder)
{
    // Block numbers of up to 23 bits, in random order with repeats: each
    // block holds its last row and the store meets the blocks by number.
    BlockModel& model = theBlockModel();
    ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 299, 299, 49));
    const std::int64_t total = model.BlockCount();
    ASSERT_GT(total, std::int64_t{1} << 22);
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int64_t> anyBlock(0, total - 1);
    std::vector<std::int64_t> numbers;
    for (int i = 0; i < 3000; ++i)
        numbers.push_back(i % 7 == 0 && i > 0 ? numbers[static_cast<std::size_t>(i / 2)] : anyBlock(random));
    numbers.push_back(0);
    numbers.push_back(total - 1);
    std::string text = kHeader;
    std::map<std::int64_t, float> last;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::int32_t ix = 0, iy = 0, iz = 0;
        model.BlockNumberToIndices(numbers[i], ix, iy, iz);
        const float au = static_cast<float>(i) + 0.5f;
        text += std::to_string(ix + 1) + "," + std::to_string(iy + 1) + "," + std::to_string(iz + 1) + ","
            + platform::formatClassic("%g,%g,\n", au, -au);
        last[numbers[i]] = au;
    }
    m_ui.importPath = File("large.csv", text);
    m_ui.blocks = BlockLoadChoice{0, 2, ""};
    ASSERT_EQ(LoadBlocks(), LoadResult::Loaded);
    EXPECT_EQ(model.storedBlockCount, static_cast<std::int64_t>(last.size()));
    GeoGridValues& store = model.Store();
    std::vector<std::int64_t> walked;
    std::int32_t key = 0;
    store.resetIterator();
    while (store.getNext(&key))
        walked.push_back(key);
    std::vector<std::int64_t> expected;
    for (const auto& [number, au] : last)
        expected.push_back(number);
    EXPECT_EQ(walked, expected);
    const CompositeModel& c = theCompositeModel();
    for (const auto& [number, au] : last) {
        Block b(c.loadedCount, c.calculatedCount, model.seamEntryCount);
        ASSERT_TRUE(model.GetBlock(number, b, false, false, false, false, 0)) << number;
        EXPECT_EQ(b.values[0], (std::vector<float>{au, -au})) << number;
    }
}

TEST_F(BlockLoader, OutsideRowsAreCountedAndSkipped)
{
    m_ui.importPath = File("out.csv", std::string(kHeader) + "0,1,1,1,1,\n11,1,1,1,1,\n1,1,6,1,1,\n1,1,1,1,1,\n");
    GeoUserFlatFile& file = *theBlockModel().importFile;
    BlockColumns(false).DescribeOn(file);
    ASSERT_TRUE(m_ui.ImportFile(file, "blk", "Blocks File"));
    EXPECT_EQ(ReadBlockFile(0, 2, ""), 3);
    EXPECT_EQ(theBlockModel().storedBlockCount, 1);
}

TEST_F(BlockLoader, ProgressCountsTheRowsRead)
{
    // 250 rows over the 10 x 10 x 5 grid: the first hundredth row is shown.
    std::string text = kHeader;
    for (int n = 0; n < 250; ++n)
        text += std::to_string(n % 10 + 1) + "," + std::to_string(n / 10 % 10 + 1) + "," + std::to_string(n / 100 + 1)
            + ",1,2,\n";
    m_ui.importPath = File("many.csv", text);
    m_ui.blocks = BlockLoadChoice{0, 2, ""};
    EXPECT_EQ(LoadBlocks(), LoadResult::Loaded);
    EXPECT_EQ(theBlockModel().storedBlockCount, 250);
    ASSERT_FALSE(m_ui.progress.empty());
    EXPECT_EQ(m_ui.progress.front(), "99 Blocks Loaded");
}

TEST_F(BlockLoader, EnvelopesFromTheFileFormRunsOfTheirColumns)
{
    theProjectSettings().m_dDefaultSG = 2.7;
    m_ui.importPath = File("env.csv", "IX (Column),IY (Row),IZ (Bench),Envelope,Au,Cu,Classification\n"
                                      "1,1,1, ore ,1,1,\n2,1,1,waste,1,1,\n3,1,1,ore,1,1,\n4,1,1,ore,1,1,\n"
                                      "7,1,1,ore,1,1,\n5,2,3,ore,1,1,\n");
    m_ui.blocks = BlockLoadChoice{0, 0, ""};
    EXPECT_EQ(LoadBlocks(), LoadResult::Loaded);
    EXPECT_EQ(theProjectSettings().m_bTagsFromFile, 1);
    const EnvelopeSet& set = theEnvelopeSet();
    ASSERT_EQ(set.envelopes.size(), 2u);
    EXPECT_EQ(set.count, 2);
    const Envelope& ore = set.envelopes[0];
    EXPECT_EQ(ore.name, "ore");
    EXPECT_FLOAT_EQ(ore.density, 2.7f);
    EXPECT_EQ(ore.blockRuns[0][0], (std::vector<std::int32_t>{0, 0, 2, 3, 6, 6}));
    EXPECT_EQ(ore.blockRuns[2][1], (std::vector<std::int32_t>{4, 4}));
    EXPECT_TRUE(ore.blockRuns[1][0].empty());
    EXPECT_EQ(set.envelopes[1].blockRuns[0][0], (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(StoredBlock(theBlockModel().GetBlockNumber(1, 0, 0)).envelope, 1);
    EXPECT_EQ(StoredBlock(theBlockModel().GetBlockNumber(6, 0, 0)).envelope, 0);
    // The properties dialog is shown once per new envelope, in creation order.
    ASSERT_EQ(m_ui.envelopeDialogs.size(), 2u);
    EXPECT_EQ(m_ui.envelopeDialogs[0].first, "ore");
    EXPECT_EQ(m_ui.envelopeDialogs[1].first, "waste");
}

// An envelope name is one name in every form a file holds it: what a user
// cannot see at its ends (a no-break space a spreadsheet typed, in UTF-8 or
// in a Windows file's code page) makes no second envelope that looks the
// same; a no-break space inside a name is kept.
TEST_F(BlockLoader, EveryFormOfAnEnvelopeNameLoadsIntoOneEnvelope)
{
    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "code page 1252" : "UTF-8");
        std::string text = "IX (Column),IY (Row),IZ (Bench),Envelope,Au,Cu,Classification\n";
        int column = 0;
        for (const NameForm& form : NameForms("ore")) {
            std::size_t lost = 0;
            platform::utf8ToCp1252(form.text, &lost);
            if (windows && lost > 0)
                continue; // not in the code page
            text += std::to_string(++column) + ",1,1," + form.text + ",1,1,\n";
        }
        text += std::to_string(++column) + ",1,1,o\xC2\xA0re,1,1,\n";
        theBlockModel().InitializeBlocks();
        theEnvelopeSet().Reset();
        m_ui.importPath = File("forms.csv", windows ? platform::utf8ToCp1252(text) : text);
        m_ui.blocks = BlockLoadChoice{0, 0, ""};
        ASSERT_EQ(LoadBlocks(), LoadResult::Loaded);
        EXPECT_EQ(theEnvelopeSet().Names(), (std::vector<std::string>{"ore", "o\xC2\xA0re"}));
        for (int ix = 0; ix < column - 1; ++ix)
            EXPECT_EQ(StoredBlock(theBlockModel().GetBlockNumber(ix, 0, 0)).envelope, 0) << ix;
    }
}

// "None", which the block export writes for a block without envelope, loads
// as no envelope, with its blanks, quoted or not, as an empty field does;
// where an envelope of the project has that name, the rows that name it are
// loaded into a new envelope of a free name and that is told with their
// blocks, whole or in parts. Another spelling is an envelope's name.
// The file's envelope names are looked up among the envelopes the load
// makes; one that an envelope, a seam or a user tag of the project holds
// makes a new envelope of a free name, told with its blocks, so that no two
// envelopes share a name and a tag. A name the properties dialog gives is
// checked the same way.
TEST_F(BlockLoader, ANameTheProjectHoldsLoadsIntoANewEnvelopeOfAFreeName)
{
    const std::string text = "IX (Column),IY (Row),IZ (Bench),Envelope,Au,Cu,Classification\n"
                             "1,1,1,B,5,2,\n2,1,1,T2,5,2,\n3,1,1,S1,5,2,\n4,1,1,ore,5,2,\n5,1,1,B 2,5,2,\n"
                             "6,1,1,B,5,2,\n";
    const std::string loaded = "Block Set Loaded.\n0 Blocks were outside of the defined block model\n\n";
    const auto line = [](const char* name, const char* blocks, const char* given) {
        return std::string("The envelope name \"") + name + "\" of " + blocks
             + " is the name of an envelope, seam or tag of the project too: "
             + (std::string(blocks) == "1 block" ? "that block was" : "those blocks were")
             + " loaded into a new envelope \"" + given + "\".";
    };
    const struct {
        const char* what;
        std::vector<std::string> given; // by the properties dialogs, in turn
        std::vector<std::string> envelopes;
        std::vector<std::string> messages;
    } cases[] = {
        {"the names of the file",
         {},
         {"A", "B", "B 3", "T2 2", "S1 2", "ore", "B 2"},
         {loaded + line("B", "2 blocks", "B 3") + "\n" + line("T2", "1 block", "T2 2") + "\n"
          + line("S1", "1 block", "S1 2")}},
        {"a name the dialog gives that the project holds, then a free one",
         {"A", "Main"},
         {"A", "B", "Main", "T2 2", "S1 2", "ore", "B 2"},
         {kObjectNameTaken, loaded + line("B", "2 blocks", "Main") + "\n" + line("T2", "1 block", "T2 2") + "\n"
                                + line("S1", "1 block", "S1 2")}},
    };
    // The tags follow the envelopes and seams as in the program.
    InstallModelSources();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theBlockModel().InitializeBlocks();
        EnvelopeSet& set = theEnvelopeSet();
        set.Reset();
        for (const char* name : {"A", "B"}) {
            Envelope envelope;
            envelope.name = name;
            set.envelopes.push_back(envelope);
        }
        set.count = 2;
        theSeamSet().Reset();
        Seam seam;
        seam.name = "S1";
        theSeamSet().seams.push_back(seam);
        CompositeTagSet& tags = theCompositeTags();
        tags.Reset();
        tags.m_aTags.emplace_back("T2", Tag::kManual);
        tags.SyncTags();
        tags.m_aTags.at(static_cast<std::size_t>(tags.Find("B"))).m_nReserved3 = 1; // B's composites exported
        m_ui.messages.clear();
        m_ui.propertyNames = c.given;
        m_ui.importPath = File("e.csv", text);
        m_ui.blocks = BlockLoadChoice{0, 0, ""};
        ASSERT_EQ(LoadBlocks(), LoadResult::Loaded);
        EXPECT_EQ(set.Names(), c.envelopes);
        std::vector<std::string> messages;
        for (const auto& [message, icon] : m_ui.messages)
            messages.push_back(message);
        EXPECT_EQ(messages, c.messages);
        // Each envelope has a tag of its own; only the project's B is
        // chosen for the export.
        tags.SyncTags();
        std::vector<std::string> chosen;
        for (const std::string& name : c.envelopes) {
            const int tag = tags.Find(name);
            ASSERT_GE(tag, 0) << name;
            EXPECT_EQ(tags.m_aTags[static_cast<std::size_t>(tag)].m_nKind, Tag::kEnvelope) << name;
            if (tags.m_aTags[static_cast<std::size_t>(tag)].SelectedForExport())
                chosen.push_back(name);
        }
        EXPECT_EQ(chosen, std::vector<std::string>{"B"});
        EXPECT_EQ(tags.m_aTags.size(), c.envelopes.size() + 2); // and S1's, T2's
        // The blocks of the file's first B went to the new envelope.
        EXPECT_EQ(set.envelopes.at(2).blockRuns.at(0).at(0), (std::vector<std::int32_t>{0, 0, 5, 5}));
    }
}

TEST_F(BlockLoader, TheExportsWordForNoEnvelopeLoadsAsNoneUnlessAnEnvelopeHasThatName)
{
    const auto rows = [](const std::vector<std::string>& envelopes) {
        std::string text = "IX (Column),IY (Row),IZ (Bench),Envelope,Au,Cu,Classification\n";
        for (std::size_t r = 0; r < envelopes.size(); ++r)
            text += std::to_string(r + 1) + ",1,1," + envelopes[r] + ",5,2,\n";
        return text;
    };
    const std::string told = "Block Set Loaded.\n0 Blocks were outside of the defined block model";
    const std::string word = "\n\nThe envelope name \"None\" of ";
    const std::string named = " is the block export's word for a block without envelope and the name of an envelope "
                              "of the project too: ";
    // Runs of (bench 1, row 1): the columns of the blocks each new envelope
    // holds.
    using Runs = std::vector<std::vector<std::int32_t>>;
    const struct {
        const char* what;
        std::vector<std::string> projectEnvelopes;
        std::string text;
        std::vector<std::string> envelopes; // of the project after the load
        Runs runs;                          // of the envelopes the load made
        std::string message;
    } cases[] = {
        {"no envelope of that name", {},
         rows({"ore", "None", " None ", "\"None\"", "", "\"\"", "\" None\"", "NONE"}), {"ore", "NONE"},
         {{0, 0}, {7, 7}}, told},
        {"an envelope named so, stored with a blank", {" None"}, rows({"ore", "None", "", "\"None \"", "ore"}),
         {"None", "ore", "None 2"}, {{0, 0, 4, 4}, {1, 1, 3, 3}},
         told + word + "2 blocks" + named + "those blocks were loaded into a new envelope \"None 2\"."},
        {"one block so named", {"None"}, rows({"None", "ore"}), {"None", "None 2", "ore"}, {{0, 0}, {1, 1}},
         told + word + "1 block" + named + "that block was loaded into a new envelope \"None 2\"."},
    };
    BlockModel& model = theBlockModel();
    for (const auto& c : cases)
        for (const bool inParts : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inParts ? ", in parts" : ", whole"));
            SetBlockFileReading(inParts ? 64 : 0, inParts ? 4 : 1);
            model.InitializeBlocks();
            EnvelopeSet& set = theEnvelopeSet();
            set.envelopes.clear();
            for (const std::string& name : c.projectEnvelopes) {
                Envelope envelope;
                envelope.name = name;
                set.envelopes.push_back(envelope);
            }
            set.count = static_cast<std::int32_t>(set.envelopes.size());
            m_ui.messages.clear();
            m_ui.envelopeDialogs.clear();
            m_ui.importPath = File("e.csv", c.text);
            m_ui.blocks = BlockLoadChoice{0, 0, ""};
            ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, c.message);
            EXPECT_EQ(m_ui.messages[0].second,
                      c.message == told ? LoaderUi::Icon::Information : LoaderUi::Icon::Exclamation);
            std::vector<std::string> names;
            for (const Envelope& envelope : set.envelopes)
                names.push_back(envelope.name);
            EXPECT_EQ(names, c.envelopes);
            Runs runs;
            for (std::size_t e = c.projectEnvelopes.size(); e < set.envelopes.size(); ++e)
                runs.push_back(set.envelopes[e].blockRuns.at(0).at(0));
            EXPECT_EQ(runs, c.runs);
            EXPECT_EQ(m_ui.envelopeDialogs.size(), c.runs.size());
            EXPECT_EQ(model.storedBlockCount, static_cast<std::int32_t>(std::count(c.text.begin(), c.text.end(), '\n') - 1));
        }
    SetBlockFileReading(0, 0);
}

TEST_F(BlockLoader, TagEnvelopeAndClasses)
{
    BlockClassification measured;
    measured.name = "m";
    measured.classLabel = "Measured";
    theClassificationSettings().selectedClasses = {measured};
    m_ui.importPath = File("tag.csv", std::string(kHeader) + "1,1,1,1,1,Measured\n2,1,1,1,1,Unknown\n");
    BlockLoadChoice choice{1, 1, " lens "};
    EXPECT_EQ(BlockTagNameRefusal(choice), "");
    m_ui.blocks = choice;
    EXPECT_EQ(LoadBlocks(), LoadResult::Loaded);
    ASSERT_EQ(theEnvelopeSet().envelopes.size(), 1u);
    EXPECT_EQ(theEnvelopeSet().envelopes[0].name, "lens");
    EXPECT_EQ(theEnvelopeSet().envelopes[0].blockRuns[0][0], (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(StoredBlock(theBlockModel().GetBlockNumber(0, 0, 0)).classIndex, 0);
    EXPECT_EQ(StoredBlock(theBlockModel().GetBlockNumber(1, 0, 0)).classIndex, -1);

    EXPECT_EQ(BlockTagNameRefusal(choice), "That name is in use already.\nPlease choose another.");
    EXPECT_EQ(BlockTagNameRefusal({1, 1, "  "}), "You must enter a name for the Tag.");
    EXPECT_EQ(BlockTagNameRefusal({1, 2, ""}), "");
}

// A class name matches a class of the project without blanks at its ends,
// quoted or not, in fixed columns or delimited, whichever end of the label
// (one stored so by an earlier version) or of the field holds them; a name
// that is no class of the project loads its blocks without class, told once
// a name with its blocks and the line of the first, after "Block Set
// Loaded". A row skipped in "Append New Blocks Without Modifying" loads no
// block.
TEST_F(BlockLoader, AClassNameIsMatchedWithoutItsBlanksOrToldOnceWhenNoClassOfTheProject)
{
    BlockClassification measured, indicated, inferred;
    measured.name = "m";
    measured.classLabel = "Measured";
    indicated.name = "i";
    indicated.classLabel = "Indicated";
    inferred.name = "f";
    inferred.classLabel = " Inferred ";
    theClassificationSettings().selectedClasses = {measured, indicated, inferred};
    // Row r holds block (r % 10 + 1, r / 10 % 10 + 1, r / 100 + 1), Au 5,
    // Cu 2, in ten-wide columns or delimited under the titles.
    const auto delimited = [](const std::vector<std::string>& classes, const char* end) {
        std::string text = std::string("IX (Column),IY (Row),IZ (Bench),Au,Cu,Classification") + end;
        for (std::size_t r = 0; r < classes.size(); ++r)
            text += std::to_string(r % 10 + 1) + "," + std::to_string(r / 10 % 10 + 1) + ","
                  + std::to_string(r / 100 + 1) + ",5,2," + classes[r] + end;
        return text;
    };
    const auto tenWide = [](const std::vector<std::string>& classes) {
        DialectText::Rows rows;
        for (std::size_t r = 0; r < classes.size(); ++r)
            rows.push_back({std::to_string(r + 1), "1", "1", "5", "2", classes[r]});
        return DialectText::TenWide(rows);
    };
    const std::string told = "Block Set Loaded.\n0 Blocks were outside of the defined block model";
    const std::string without = " is not a class of the project: ";
    // A name first met in a later part of the file (parts of 4 KB).
    std::vector<std::string> later(450, "Measured");
    later[300] = later[420] = "Probable";
    std::vector<std::string> twelve;
    for (int k = 1; k <= 12; ++k)
        twelve.push_back("C" + std::to_string(k));
    twelve.push_back("C12");
    std::string twelveTold = told + "\n";
    for (int k = 1; k <= 10; ++k)
        twelveTold += "\nThe class \"C" + std::to_string(k) + "\" of the block at line " + std::to_string(k + 1)
                    + " of c.csv" + without + "that block was loaded without class.";
    twelveTold += "\nThe 2 other class names of 3 blocks (the first at line 12 of c.csv) are not classes of the "
                  "project either: those blocks were loaded without class.";
    const struct {
        const char* what;
        std::string text;
        bool fixed;
        std::int32_t mode;
        std::vector<std::int32_t> classes; // of blocks 1, 2, ... of row 1
        std::string message;
    } cases[] = {
        {"blanks at either end, unquoted", delimited({" Measured ", "Indicated\t", " Inferred"}, "\n"), false, 0,
         {0, 1, 2}, told},
        {"blanks kept by quotes", delimited({"\"Measured \"", "\" Indicated\"", "\"Inferred \""}, "\n"), false, 0,
         {0, 1, 2}, told},
        {"blanks kept by quotes, CR LF", delimited({"\" Indicated \"", "\"Measured\"", "Inferred"}, "\r\n"), false,
         0, {1, 0, 2}, told},
        {"fixed columns", tenWide({" Measured", "Indicated", "Inferred"}), true, 0, {0, 1, 2}, told},
        {"a blank class, and the dash the exports write for none",
         delimited({"Measured", "  ", "\"\"", "-", "\" - \""}, "\n"), false, 0, {0, -1, -1, -1, -1}, told},
        {"a name that is no class", delimited({"Measured", "Probable"}, "\n"), false, 0, {0, -1},
         told + "\n\nThe class \"Probable\" of the block at line 3 of c.csv" + without
             + "that block was loaded without class."},
        {"its blocks counted, quoted with blanks, CR LF",
         delimited({"\"Probable \"", "Measured", "Probable", "\" Probable\""}, "\r\n"), false, 0, {-1, 0, -1, -1},
         told + "\n\nThe class \"Probable\" of 3 blocks (the first at line 2 of c.csv)" + without
             + "those blocks were loaded without class."},
        {"several names, in the order first met", delimited({"Waste", "Probable", "Measured", "Waste"}, "\n"), false,
         0, {-1, -1, 0, -1},
         told + "\n\nThe class \"Waste\" of 2 blocks (the first at line 2 of c.csv)" + without
             + "those blocks were loaded without class.\nThe class \"Probable\" of the block at line 3 of c.csv"
             + without + "that block was loaded without class."},
        {"fixed columns, no titles", tenWide({"Measured", "Probable", "Probable"}), true, 0, {0, -1, -1},
         told + "\n\nThe class \"Probable\" of 2 blocks (the first at line 2 of c.csv)" + without
             + "those blocks were loaded without class."},
        {"a row skipped loads no block",
         delimited({"Probable", "Measured"}, "\n") + "1,1,1,5,2,Waste\n3,1,1,5,2,Waste\n", false, 1, {-1, 0, -1},
         told + "\n\nThe class \"Probable\" of the block at line 2 of c.csv" + without
             + "that block was loaded without class.\nThe class \"Waste\" of the block at line 5 of c.csv" + without
             + "that block was loaded without class."},
        {"first met in a later part", delimited(later, "\n"), false, 0, std::vector<std::int32_t>(10, 0),
         told + "\n\nThe class \"Probable\" of 2 blocks (the first at line 302 of c.csv)" + without
             + "those blocks were loaded without class."},
        {"beyond ten names, the others together", delimited(twelve, "\n"), false, 0, std::vector<std::int32_t>(10, -1),
         twelveTold},
    };
    BlockModel& model = theBlockModel();
    for (const auto& c : cases)
        for (const bool inParts : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inParts ? ", in parts" : ", whole"));
            SetBlockFileReading(inParts ? 4096 : 0, inParts ? 4 : 1);
            model.InitializeBlocks();
            m_ui.messages.clear();
            m_ui.describeFile = [&c](GeoUserFlatFile& f) {
                if (c.fixed)
                    TenWide(f);
            };
            m_ui.importPath = File("c.csv", c.text);
            m_ui.blocks = BlockLoadChoice{c.mode, 2, ""};
            ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, c.message);
            EXPECT_EQ(m_ui.messages[0].second,
                      c.message == told ? LoaderUi::Icon::Information : LoaderUi::Icon::Exclamation);
            for (std::size_t b = 0; b < c.classes.size(); ++b)
                EXPECT_EQ(StoredBlock(model.GetBlockNumber(static_cast<std::int32_t>(b), 0, 0)).classIndex,
                          c.classes[b])
                    << "block " << b + 1;
        }
    m_ui.describeFile = nullptr;
    SetBlockFileReading(0, 0);
}

TEST_F(BlockLoader, BadRowLeavesTheProjectAsItWas)
{
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(0, 0, 0);
    ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 3.0f)));
    theProjectSettings().m_bBlocksLoaded = 1;
    const std::string beyond = "is beyond the range of the stored values (-3.40282e+38 to 3.40282e+38).";
    const struct {
        const char* text;
        int line;
        std::string told; // the field, on its line of the file
    } cases[] = {
        // a bench that is no integer
        {"1,1,1,ore,1,1,\n2,1,x,ore,1,1,\n", 3, "Line 3, field 3 (IZ (Bench)): \"x\" is not a number."},
        // nor is 1.5
        {"1,1,1,ore,1,1,\n2,1,1.5,ore,1,1,\n", 3, "Line 3, field 3 (IZ (Bench)): \"1.5\" is not a whole number."},
        // a value that is no number
        {"1,1,1,ore,1,1,\n2,1,1,ore,1,1,\n3,1,1,ore,abc,1,\n", 4, "Line 4, field 5 (Au): \"abc\" is not a number."},
        // beyond what a block value holds
        {"1,1,1,ore,1,1,\n2,1,1,ore,1e39,1,\n", 3, "Line 3, field 5 (Au): \"1e39\" " + beyond},
        {"1,1,1,ore,1,1,\n2,1,1,ore,1,-1e39,\n", 3, "Line 3, field 6 (Cu): \"-1e39\" " + beyond},
        // a file cut short
        {"1,1,1,ore,1,1,\n2,1", 3, "Line 3, field 3 (IZ (Bench)): the field is missing, the row ends before it."},
    };
    for (const auto& c : cases) {
        m_ui.messages.clear();
        m_ui.importPath =
            File("bad.csv", std::string("IX (Column),IY (Row),IZ (Bench),Envelope,Au,Cu,Classification\n") + c.text);
        m_ui.blocks = BlockLoadChoice{0, 0, ""};
        EXPECT_EQ(LoadBlocks(), LoadResult::Failed) << c.text;
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, RefusedAt(c.line, c.told));
        EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Error);
        // Mode 0 has not emptied the store; no envelope was made.
        EXPECT_EQ(model.storedBlockCount, 1);
        EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 3.0f);
        EXPECT_TRUE(theEnvelopeSet().envelopes.empty());
        EXPECT_EQ(theProjectSettings().m_bBlocksLoaded, 1);
    }
}

TEST_F(BlockLoader, CancelAndMissingFile)
{
    m_ui.blocks.reset();
    EXPECT_EQ(LoadBlocks(), LoadResult::Cancelled);
    EXPECT_TRUE(m_ui.imports.empty());
    m_ui.blocks = BlockLoadChoice{};
    EXPECT_EQ(LoadBlocks(), LoadResult::Cancelled); // the file dialog cancelled
    ASSERT_EQ(m_ui.imports.size(), 1u);
    EXPECT_EQ(m_ui.imports[0], (std::pair<std::string, std::string>("blk", "Blocks File")));
    m_ui.importPath = m_temp.file("missing.csv");
    EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
    EXPECT_EQ(m_ui.messages.back().first, "Unable To Open The Specified File");
    EXPECT_TRUE(m_ui.messages.size() == 1u);
}

TEST_F(BlockLoader, TwoDimensionalRowsUseTheOnlyBench)
{
    theProjectSettings().m_nModelType = 1;
    BlockModel& model = theBlockModel();
    ASSERT_TRUE(model.SetUpGrid(10, 10, 1, 0, 0, 0, 0, 0, 0, 9, 9, 0));
    m_ui.importPath = File("flat.csv", "IX (Column),IY (Row),Au,Cu,Classification\n3,4,1,2,\n");
    m_ui.blocks = BlockLoadChoice{0, 2, ""};
    EXPECT_EQ(LoadBlocks(), LoadResult::Loaded);
    EXPECT_FLOAT_EQ(StoredBlock(model.GetBlockNumber(2, 3, 0)).values[0][1], 2.0f);
}

TEST_F(BlockLoader, PartsReadOnWorkersGiveWhatTheWholeFileGives)
{
    BlockModel& model = theBlockModel();
    const std::int64_t total = static_cast<std::int64_t>(model.columnCount) * model.rowCount * model.benchCount;
    BlockClassification measured;
    measured.name = "m";
    measured.classLabel = "Measured";
    theClassificationSettings().selectedClasses = {measured};
    enum Kind { ByName, InOrder, Fixed };
    struct Line {
        std::int64_t number;
        std::string envelope;
        std::string au;
    };
    // Rows over every block at random, most blocks met two or three times,
    // spread over many parts of 4096 bytes.
    std::mt19937 random(11);
    std::vector<Line> rows;
    for (int i = 0; i < 1500; ++i) {
        const auto n = static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(total));
        rows.push_back({n, "env" + std::to_string(random() % 4), std::to_string(i) + ".25"});
    }
    const auto text = [&](Kind kind, const std::vector<Line>& lines, const char* end) {
        std::string t;
        if (kind != Fixed)
            t = std::string("IX (Column),IY (Row),IZ (Bench),Envelope,Au,Cu,Classification") + end;
        for (const Line& r : lines) {
            std::int32_t ix = 0, iy = 0, iz = 0;
            model.BlockNumberToIndices(r.number, ix, iy, iz);
            // Names that are no class of the project, told with their
            // blocks and the line of the first wherever the parts cut.
            const std::string cls = r.number % 5 == 0 ? "Measured"
                : r.number % 7 == 0                   ? "Probable"
                : r.number % 11 == 0                  ? "Waste"
                                                      : "";
            if (kind == Fixed)
                t += platform::formatClassic("%10d%10d%10d%-10s%10s%10d%-10s", ix + 1, iy + 1, iz + 1,
                                             r.envelope.c_str(), r.au.c_str(), -ix, cls.c_str());
            else
                t += std::to_string(ix + 1) + "," + std::to_string(iy + 1) + "," + std::to_string(iz + 1) + ","
                    + r.envelope + "," + r.au + "," + std::to_string(-ix) + "," + cls;
            t += end;
        }
        return t;
    };
    const auto withRow = [&](std::vector<Line> lines, std::size_t at, Line line) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
        return lines;
    };
    const std::string plain = text(ByName, rows, "\n");
    // A row the load refuses, late in the file; in mode 1 the same row on a
    // block met before is skipped unread.
    const std::string badValue = text(ByName, withRow(rows, 1200, {rows[3].number, "env1", "x"}), "\n");
    const std::size_t cut = plain.rfind('\n', plain.size() - 200) + 1;
    const std::string badIndex = plain.substr(0, cut) + "1,2,x,env1,1,1,\n" + plain.substr(cut);
    const int badIndexLine = static_cast<int>(std::count(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(cut), '\n'));
    // An empty line ends a delimited table: the parts after it, and the bad
    // row at the end, are never read.
    const std::size_t middle = plain.rfind('\n', plain.size() / 3) + 1;
    const std::string endsEarly = plain.substr(0, middle) + "\n" + plain.substr(middle) + "1,1,x,env1,1,1,\n";
    const std::string crlf = "\xEF\xBB\xBF" + text(ByName, rows, "\r\n");
    // A quoted field, which may hold a line end, late in the file.
    const std::string quoted = plain + "1,1,1,\"env 2\",7,7,\n";
    const std::string lastUnended = plain + "3,3,3,env9,4.5,6,";
    const std::string fixed = text(Fixed, rows, "\n");
    const std::string loneCr = text(ByName, rows, "\r");
    const std::string outside = text(ByName, withRow(rows, 900, {0, "env1", "1"}), "\n") + "11,1,1,env1,1,1,\n";
    // A blank line in a later part, with rows in many more parts after it
    // than the workers read ahead, blank lines, a row of bare delimiters and
    // a bad row among them: its line and the lines not read come from the
    // parts.
    std::vector<Line> many;
    for (int k = 0; k < 4; ++k)
        many.insert(many.end(), rows.begin(), rows.end());
    const auto cutLate = [](const std::string& t, const char* end) {
        const std::size_t at = t.rfind('\n', t.size() / 5) + 1;
        const std::size_t then = t.rfind('\n', t.size() * 4 / 5) + 1;
        return t.substr(0, at) + end + t.substr(at, then - at) + end + end + ",,,,,," + end + "1,1,x,env1,1,1,"
            + end + t.substr(then) + end + end;
    };
    const std::string endsLate = cutLate(text(ByName, many, "\n"), "\n");
    const std::string endsLateCrlf = "\xEF\xBB\xBF" + cutLate(text(InOrder, many, "\r\n"), "\r\n");
    const struct {
        const char* name;
        Kind kind;
        std::int32_t mode;
        std::int32_t envelopes;
        const std::string& text;
        int expected; // the answer, when known beforehand (else 0)
        bool fails;
    } cases[] = {
        {"mode 0 by name", ByName, 0, 0, plain, 0, false},
        {"mode 1 by name", ByName, 1, 0, plain, 0, false},
        {"mode 2 by name", ByName, 2, 2, plain, 0, false},
        {"tag envelope", ByName, 0, 1, plain, 0, false},
        {"columns in order", InOrder, 0, 0, plain, 0, false},
        {"fixed width", Fixed, 2, 0, fixed, 0, false},
        {"bad value", ByName, 0, 0, badValue, -1201, true},
        {"bad value on a block met before, mode 1", ByName, 1, 0, badValue, 0, false},
        {"bad index", ByName, 2, 0, badIndex, -badIndexLine, true},
        {"empty line", ByName, 0, 0, endsEarly, 0, false},
        {"CR LF and byte-order mark", ByName, 0, 0, crlf, 0, false},
        {"quoted field", ByName, 0, 0, quoted, 0, false},
        {"last line without its end", ByName, 0, 0, lastUnended, 0, false},
        {"lone CR", ByName, 0, 0, loneCr, 0, false},
        {"outside", ByName, 0, 0, outside, 1, false},
        {"empty line in a later part", ByName, 0, 0, endsLate, 0, false},
        {"empty line in a later part, in order, CR LF and a mark", InOrder, 0, 0, endsLateCrlf, 0, false},
    };
    const CompositeModel& c = theCompositeModel();
    // What a load leaves: its answer, messages, every block and envelope.
    const auto load = [&](const auto& kase) {
        model.InitializeBlocks();
        for (std::int64_t n = 0; n < total; n += 3)
            EXPECT_TRUE(model.PutBlock(n, numberedBlock(model, static_cast<float>(n))));
        theEnvelopeSet().Reset();
        m_ui.messages.clear();
        m_ui.questions.clear();
        m_ui.answers = {true}; // clear all for a file a blank line cut short
        m_ui.progress.clear();
        m_ui.envelopeDialogs.clear();
        GeoUserFlatFile& file = *model.importFile;
        BlockColumns(kase.envelopes == 0).DescribeOn(file);
        file.setFullPath(File("parts.txt", kase.text));
        file.setFileType(kase.kind == Fixed ? GeoUserFlatFile::TypeFixedWidth : GeoUserFlatFile::TypeDelimited);
        file.setHeader(kase.kind != Fixed);
        file.setLoadType(kase.kind == ByName ? 1 : 0);
        for (long i = 0; i < file.getColumnCount(); ++i) {
            file.column(i)->peer = file.column(i)->name;
            file.setFieldFormat(i, 10, 2);
        }
        std::ostringstream out;
        BlockFileTold told;
        out << ReadBlockFile(kase.mode, kase.envelopes, "lens", &told) << '\n' << told.unknownClasses << '\n';
        for (const auto& [message, icon] : m_ui.messages)
            out << message << ' ' << static_cast<int>(icon) << '\n';
        for (const std::string& question : m_ui.questions)
            out << question << '\n';
        out << (m_ui.progress.empty() ? "" : m_ui.progress.front()) << '\n';
        for (const auto& [name, density] : m_ui.envelopeDialogs)
            out << name << ' ' << density << '\n';
        for (const Envelope& envelope : theEnvelopeSet().envelopes) {
            out << envelope.name;
            for (const auto& bench : envelope.blockRuns)
                for (const auto& runs : bench)
                    for (std::int32_t column : runs)
                        out << ' ' << column;
            out << '\n';
        }
        out << model.storedBlockCount << '\n';
        for (std::int64_t n = 0; n < total; ++n) {
            Block b(c.loadedCount, c.calculatedCount, model.seamEntryCount);
            if (!model.GetBlock(n, b, false, true, false, false, 0))
                continue;
            out << n << ' ' << b.status << ' ' << b.classIndex << ' ' << b.envelope;
            for (std::size_t v = 0; v < b.blockValues.size(); ++v)
                out << ' ' << b.values[0][v] << ' ' << b.errors[0][v] << ' ' << b.sampleCounts[0][v];
            out << '\n';
        }
        return out.str();
    };
    for (const auto& kase : cases) {
        SetBlockFileReading(4096, 4);
        const std::string parts = load(kase);
        SetBlockFileReading(0, 1);
        const std::string whole = load(kase);
        // The first line that differs, rather than both texts whole.
        const auto differs = std::mismatch(parts.begin(), parts.end(), whole.begin(), whole.end());
        const auto lineOf = [](const std::string& t, std::string::const_iterator at) {
            const auto from = t.rfind('\n', static_cast<std::size_t>(at - t.begin()) - (at == t.begin() ? 0 : 1));
            const std::size_t begin = from == std::string::npos || at == t.begin() ? 0 : from + 1;
            return t.substr(begin, t.find('\n', begin) - begin);
        };
        EXPECT_TRUE(differs.first == parts.end() && differs.second == whole.end())
            << kase.name << ": \"" << lineOf(parts, differs.first) << "\" where the whole file gives \""
            << lineOf(whole, differs.second) << '"';
        const int answer = std::stoi(whole.substr(0, whole.find('\n')));
        EXPECT_EQ(answer < 0, kase.fails) << kase.name;
        if (kase.expected != 0) {
            EXPECT_EQ(answer, kase.expected) << kase.name;
        }
        if (!kase.fails) {
            EXPECT_NE(whole.find("\nThe class \"Probable\" of "), std::string::npos) << kase.name;
        }
    }
    SetBlockFileReading(0, 0);
}

// One file of four blocks written in every dialect stores the same blocks,
// read whole or in parts on workers; a blank line in the middle of the file
// ends its table, and "Block Set Loaded" says where and how many lines were
// not read. Blank lines at the end lose nothing and are not told.
TEST_F(BlockLoader, EveryDialectLoadsTheSameBlocksOrTellsWhatWasNotRead)
{
    using Rows = DialectText::Rows;
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Au", "Cu", "Classification"};
    const Rows plain = {{"1", "1", "1", "1.5", "2", ""},
                        {"2", "1", "1", "3", "4", ""},
                        {"3", "2", "1", "5", "6", ""},
                        {"4", "3", "2", "0.25", "150", ""}};
    const Rows exponents = {{"1", "1", "1", "1.5e+00", "2.0E+00", ""},
                            {"2", "1", "1", "3.0e+00", "4.0E+00", ""},
                            {"3", "2", "1", "5.0e+00", "6.0E+00", ""},
                            {"4", "3", "2", "2.5e-01", "1.5E+02", ""}};
    const auto text = [&titles](const DialectText& w) { return w.Write(titles); };
    const std::string whole = "Block Set Loaded.\n0 Blocks were outside of the defined block model";
    const std::string cut = whole + "\n\nThe table ends at the blank line 4 of dialect.csv: the 2 lines after it "
                                    "were not read.";
    const struct {
        const char* what;
        std::string text;
        std::size_t blocks;
        const std::string& message;
    } cases[] = {
        {"plain", text({plain}), 4, whole},
        {"CR LF", text({plain, "", "\r\n"}), 4, whole},
        {"byte-order mark", text({plain, "", "\n", true}), 4, whole},
        {"every field quoted", text({plain, "\""}), 4, whole},
        {"quoted, CR LF and a mark", text({plain, "\"", "\r\n", true}), 4, whole},
        {"numbers with e+", text({exponents}), 4, whole},
        {"blank lines at the end", text({plain, "", "\n", false, 0, 3}), 4, whole},
        {"a blank line", text({plain, "", "\n", false, 2}), 2, cut},
        {"a blank line, CR LF", text({plain, "", "\r\n", false, 2}), 2, cut},
        {"a blank line after a mark", text({plain, "", "\n", true, 2}), 2, cut},
        {"a blank line, quoted", text({plain, "\"", "\n", false, 2}), 2, cut},
        {"a blank line and blank lines at the end", text({plain, "", "\r\n", true, 2, 3}), 2, cut},
    };
    struct ReadingBack {
        ~ReadingBack() { SetBlockFileReading(0, 0); }
    } readingBack;
    BlockModel& model = theBlockModel();
    const std::vector<std::pair<std::int64_t, std::vector<float>>> expected = {
        {model.GetBlockNumber(0, 0, 0), {1.5f, 2.0f}},
        {model.GetBlockNumber(1, 0, 0), {3.0f, 4.0f}},
        {model.GetBlockNumber(2, 1, 0), {5.0f, 6.0f}},
        {model.GetBlockNumber(3, 2, 1), {0.25f, 150.0f}}};
    for (const auto& c : cases)
        for (const bool inParts : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inParts ? ", in parts" : ", whole"));
            // Parts of a line or two, so that the blank line falls inside the file's parts.
            SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
            model.InitializeBlocks();
            m_ui.messages.clear();
            m_ui.questions.clear();
            m_ui.importPath = File("dialect.csv", c.text);
            m_ui.blocks = BlockLoadChoice{1, 2, ""};
            ASSERT_EQ(LoadBlocks(), LoadResult::Loaded);
            EXPECT_EQ(model.storedBlockCount, static_cast<std::int32_t>(c.blocks));
            for (std::size_t b = 0; b < c.blocks; ++b)
                EXPECT_EQ(StoredBlock(expected[b].first).values[0], expected[b].second) << b;
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, c.message);
            EXPECT_EQ(m_ui.messages[0].second,
                      c.blocks == 4 ? LoaderUi::Icon::Information : LoaderUi::Icon::Exclamation);
            EXPECT_TRUE(m_ui.questions.empty()); // appending loses nothing
        }
}

// "Clear All Existing Blocks" for a file that a blank line cuts short asks
// first: a No leaves the stored blocks as they were.
TEST_F(BlockLoader, ClearAllWithAFileCutShortByABlankLineAsksFirst)
{
    BlockModel& model = theBlockModel();
    const std::int64_t stored = model.GetBlockNumber(5, 5, 4);
    const std::int64_t read = model.GetBlockNumber(0, 0, 0);
    const std::string file = File("cut.csv", std::string(kHeader) + "1,1,1,1,2,\n2,1,1,3,4,\n\n3,1,1,5,6,\n");
    const std::string question = "The table ends at the blank line 4 of cut.csv: the 1 line after it was not "
                                 "read.\n\nClear the 1 blocks of the project and load the 2 rows read?";
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        model.InitializeBlocks();
        ASSERT_TRUE(model.PutBlock(stored, numberedBlock(model, 9.0f)));
        theProjectSettings().m_bBlocksLoaded = 1;
        m_ui.messages.clear();
        m_ui.questions.clear();
        m_ui.answers = {yes};
        m_ui.importPath = file;
        m_ui.blocks = BlockLoadChoice{0, 2, ""};
        EXPECT_EQ(LoadBlocks(), yes ? LoadResult::Loaded : LoadResult::Cancelled);
        EXPECT_EQ(m_ui.questions, std::vector<std::string>{question});
        EXPECT_EQ(model.BlockExists(stored), !yes);
        EXPECT_EQ(model.BlockExists(read), yes);
        EXPECT_EQ(model.storedBlockCount, yes ? 2 : 1);
        EXPECT_EQ(m_ui.messages.size(), yes ? 1u : 0u);
    }
}

// The fixed-width reader takes a blank field for 0: a blank line holds no
// block and is passed over, as a row of bare delimiters is; a blank index or
// value in a row that holds others is refused at its line, as in a delimited
// file, never stored as 0 or counted outside the model. A blank is a blank
// however the file writes it: empty, blanks, two quotes around nothing or
// blanks.
TEST_F(BlockLoader, BlankLinesHoldNoBlockAndABlankFieldIsRefused)
{
    const std::string loaded = "Block Set Loaded.\n0 Blocks were outside of the defined block model";
    const struct {
        const char* what;
        bool fixedWidth;
        std::string text;
        std::int32_t blocks; // stored, or -1: refused
        std::string message;
    } cases[] = {
        {"fixed blank lines in the middle and at the end", true,
         TenWideRow("1", "5") + "\n" + std::string(50, ' ') + "\n" + TenWideRow("2", "6") + "\n\n", 2, loaded},
        {"a blank fixed value", true, TenWideRow("1", "5") + TenWideRow("2", ""), -1,
         RefusedAt(2, "Line 2, columns 31 to 40 (Au): the field is empty.")},
        {"a blank fixed index beside values", true, TenWideRow("", "5"), -1,
         RefusedAt(1, "Line 1, columns 1 to 10 (IX (Column)): the field is empty.")},
        {"bare delimiters", false, std::string(kHeader) + "1,1,1,5,2,\n,,,,,\n2,1,1,6,2,\n", 2, loaded},
        {"a row of blanks and quoted blanks", false,
         std::string(kHeader) + "1,1,1,5,2,\n   ,\"\",\"  \",\t,\"\",\n2,1,1,6,2,\n", 2, loaded},
        {"a fully quoted row of blanks", false,
         std::string(kHeader) + "\"1\",\"1\",\"1\",\"5\",\"2\",\"\"\n\"\",\" \",\"\",\"  \",\"\",\"\"\n"
             + "\"2\",\"1\",\"1\",\"6\",\"2\",\"\"\n",
         2, loaded},
        {"a value of blanks", false, std::string(kHeader) + "1,1,1,5,2,\n2,1,1,   ,2,\n", -1,
         RefusedAt(3, "Line 3, field 4 (Au): the field is empty.")},
        {"a quoted blank value", false, std::string(kHeader) + "1,1,1,5,2,\n2,1,1,\"  \",2,\n", -1,
         RefusedAt(3, "Line 3, field 4 (Au): the field is empty.")},
        {"a quoted blank index, fully quoted", false,
         std::string(kHeader) + "\"\",\"1\",\"1\",\"5\",\"2\",\"\"\n", -1,
         RefusedAt(2, "Line 2, field 1 (IX (Column)): the field is empty.")},
        {"two quotes in a fixed value", true, TenWideRow("1", "5") + TenWideRow("2", "\"\""), -1,
         RefusedAt(2, "Line 2, columns 31 to 40 (Au): the field is empty.")},
        {"a fixed last line without its line end", true,
         TenWideRow("1", "5") + TenWideRow("2", "6").substr(0, 50), 2, loaded},
        // The last line stops inside its last value: 2345 would load as 23.
        {"a fixed last line cut inside its last value", true,
         TenWideRow("1", "5") + platform::formatClassic("%10s%10s%10s%10s%10s", "2", "1", "1", "6", "2345").substr(0, 48),
         -1,
         RefusedAt(2) + "\n\nLine 2 of blanks.txt ends after column 48, before column 50 where its fields end: the "
                      "file is cut short."},
    };
    for (const auto& c : cases)
        for (const bool inParts : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inParts ? ", in parts" : ", whole"));
            SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
            theBlockModel().InitializeBlocks();
            m_ui.messages.clear();
            m_ui.describeFile = c.fixedWidth ? std::function<void(GeoUserFlatFile&)>(TenWide) : nullptr;
            m_ui.importPath = File("blanks.txt", c.text);
            m_ui.blocks = BlockLoadChoice{1, 2, ""};
            EXPECT_EQ(LoadBlocks(), c.blocks < 0 ? LoadResult::Failed : LoadResult::Loaded);
            EXPECT_EQ(theBlockModel().storedBlockCount, std::max(0, c.blocks));
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, c.message);
            if (c.blocks > 0) {
                EXPECT_EQ(StoredBlock(theBlockModel().GetBlockNumber(1, 0, 0)).values[0],
                          (std::vector<float>{6.0f, 2.0f}));
            }
        }
    SetBlockFileReading(0, 0);
}

// One fixed-width block file whose envelope names hold "ñ", "Ã" and "é"
// before the right-aligned grades, padded by characters as an editor pads
// them: in UTF-8 and in Latin-1 (code page 1252), in each line dialect,
// whole or in parts on several threads, it stores the same grades in the
// same envelopes, named alike in UTF-8. IX, IY, IZ, envelope, Au,
// Cu and the class ten characters wide; more rows than one part holds, the
// first name that is not ASCII late in the file.
TEST_F(BlockLoader, AFixedWidthFileWithAccentedNamesLoadsTheSameInUtf8AndLatin1)
{
    const char* const names[] = {"waste", "Pe\xC3\xB1" "a", "S\xC3\x83O", "F\xC3\xA9" "b\xC3\xA9"};
    DialectText::Rows rows;
    for (int iz = 1; iz <= 2; ++iz)
        for (int ix = 1; ix <= 10; ++ix)
            for (int iy = 1; iy <= 10; ++iy)
                rows.push_back({std::to_string(ix), std::to_string(iy), std::to_string(iz),
                                names[ix < 8 ? 0 : ix - 7],
                                platform::formatClassic("%10d.25", ix).substr(3),
                                platform::formatClassic("%10d.5", iy + iz).substr(2), ""});
    const std::string utf8 = DialectText::TenWide(rows);
    m_ui.describeFile = DialectText::TenWideColumns;
    m_ui.blocks = BlockLoadChoice{0, 0, ""};
    struct ReadingBack {
        ~ReadingBack() { SetBlockFileReading(0, 0); }
    } readingBack;
    for (const bool latin1 : {false, true})
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects)
            for (const bool inParts : {false, true}) {
                SCOPED_TRACE(std::string(latin1 ? "Latin-1, " : "UTF-8, ") + dialect.name +
                             (inParts ? ", in parts" : ", whole"));
                SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
                theEnvelopeSet().Reset();
                m_ui.messages.clear();
                m_ui.importPath = File("blocks.dat",
                                       quarrix_test::inDialect(latin1 ? platform::utf8ToCp1252(utf8) : utf8, dialect));
                ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
                std::vector<std::string> stored;
                for (const Envelope& e : theEnvelopeSet().envelopes)
                    stored.push_back(e.name);
                // Held in UTF-8 whichever encoding the file was written in.
                EXPECT_EQ(stored, std::vector<std::string>(std::begin(names), std::end(names)));
                ExpectTheNamedEnvelopeBlocks();
            }
}

// A name read from a Windows file (code page 1252) is the name read from a
// UTF-8 file, blanks at its ends aside, delimited or in fixed columns: the
// project's "Zoné" holds it, so the load puts its blocks into a new
// envelope of a free name and tells it, never into a second "Zoné" held in
// other bytes that the name check would take for another name.
TEST_F(BlockLoader, ANameFromAWindowsFileIsTheNameFromAUtf8File)
{
    const std::string zone = "Zon\xC3\xA9";
    const DialectText::Rows rows = {{"1", "1", "1", zone, "5", "2", ""}, {"2", "1", "1", " " + zone + " ", "5", "2", ""}};
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Envelope", "Au", "Cu",
                                             "Classification"};
    const std::string told = "Block Set Loaded.\n0 Blocks were outside of the defined block model\n\nThe envelope "
                             "name \"" + zone + "\" of 2 blocks is the name of an envelope, seam or tag of the "
                             "project too: those blocks were loaded into a new envelope \"" + zone + " 2\".";
    InstallModelSources();
    for (const bool fixed : {false, true})
        for (const bool windows : {false, true}) {
            SCOPED_TRACE(std::string(fixed ? "fixed columns, " : "delimited, ") +
                         (windows ? "code page 1252" : "UTF-8"));
            theBlockModel().InitializeBlocks();
            EnvelopeSet& set = theEnvelopeSet();
            set.Reset();
            Envelope held;
            held.name = zone;
            set.envelopes.push_back(held);
            set.count = 1;
            theSeamSet().Reset();
            theCompositeTags().Reset();
            theCompositeTags().SyncTags();
            std::string text = fixed ? DialectText::TenWide(rows) : DialectText{rows}.Write(titles);
            if (windows)
                text = platform::utf8ToCp1252(text);
            m_ui.describeFile = fixed ? std::function<void(GeoUserFlatFile&)>(TenWide) : nullptr;
            m_ui.messages.clear();
            m_ui.envelopeDialogs.clear();
            m_ui.importPath = File(fixed ? "zone.dat" : "zone.csv", text);
            m_ui.blocks = BlockLoadChoice{0, 0, ""};
            ASSERT_EQ(LoadBlocks(), LoadResult::Loaded);
            EXPECT_EQ(set.Names(), (std::vector<std::string>{zone, zone + " 2"}));
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, told);
            EXPECT_EQ(set.envelopes.at(1).blockRuns.at(0).at(0), (std::vector<std::int32_t>{0, 1}));
        }
}

// A fixed-width last line without its line end that stops before the end
// of its columns is read whole where the file's other lines stop in the
// same column (left-aligned values whose blanks an editor trimmed, a last
// column described wider than the lines), and refused as cut where they
// reach past it, whole or in parts, in every line dialect. IX, IY, IZ, Au
// and Cu ten characters wide from column 1, no class.
TEST_F(BlockLoader, AWholeLastLineIsReadWholeAndACutOneRefused)
{
    const std::string padded = TenWideRow("1", "5");
    const std::string trimmed = "1         1         1         5         2.25\n"
                                "3         1         1         5         2\n";
    const struct {
        const char* what;
        std::string text; // LF
        long cuLength;
        std::string message; // "" when loaded
    } cases[] = {
        {"left-aligned values trimmed, the last one too", trimmed + "2         1         1         6         2.5", 10,
         ""},
        {"the last column described wider than every line", padded + platform::formatClassic("%10s%10s%10s%10s%10s", "2", "1", "1", "6", "2.5"), 20, ""},
        {"others padded, the last value cut", padded + platform::formatClassic("%10s%10s%10s%10s%10s", "2", "1", "1", "6", "2.5").substr(0, 49), 10,
         RefusedAt(2) + "\n\nLine 2 of blocks.dat ends after column 49, before column 50 where its fields end: the "
                        "file is cut short."},
        // Its Cu blank, the row is refused for it first.
        {"others trimmed in their last value, the last line cut in Au", trimmed + "2         1         1         6", 10,
         RefusedAt(3, "Line 3, columns 41 to 50 (Cu): the field is empty.")},
    };
    struct ReadingBack {
        ~ReadingBack() { SetBlockFileReading(0, 0); }
    } readingBack;
    for (const auto& c : cases)
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects)
            for (const bool inParts : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", " + dialect.name + (inParts ? ", in parts" : ", whole"));
                SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
                theBlockModel().InitializeBlocks();
                m_ui.messages.clear();
                const long cuLength = c.cuLength;
                m_ui.describeFile = [cuLength](GeoUserFlatFile& f) {
                    TenWide(f);
                    f.column(4)->length = cuLength;
                };
                m_ui.importPath = File("blocks.dat", quarrix_test::inDialect(c.text, dialect));
                m_ui.blocks = BlockLoadChoice{1, 2, ""};
                const bool loaded = c.message.empty();
                EXPECT_EQ(LoadBlocks(), loaded ? LoadResult::Loaded : LoadResult::Failed);
                ASSERT_EQ(m_ui.messages.size(), 1u);
                if (!loaded) {
                    EXPECT_EQ(m_ui.messages[0].first, c.message);
                    EXPECT_EQ(theBlockModel().storedBlockCount, 0);
                    continue;
                }
                EXPECT_EQ(StoredBlock(theBlockModel().GetBlockNumber(1, 0, 0)).values[0],
                          (std::vector<float>{6.0f, 2.5f}));
            }
}

// A delimited row that lacks its last fields (its class) is refused at its
// line, told by the first field it lacks, read by titles or in file order,
// whole or in parts on several threads, the project left as it was; a row
// that ends with the delimiter has its last field, blank. A last row cut
// inside a quoted field is refused too, with the file's line: it would read
// as if whole.
TEST_F(BlockLoader, ARowCutShortIsRefusedAtItsLine)
{
    // Rows enough for several parts, block (ix, 1, 1) of each, the class of
    // the row given at r.
    const auto rows = [](int count, int r, const std::string& row) {
        std::string text = kHeader;
        for (int i = 1; i <= count; ++i)
            text += i == r ? row : std::to_string(i % 9 + 1) + ",1,1," + std::to_string(i) + ".5,2,Measured\n";
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        std::string message; // "": loaded
    } cases[] = {
        {"a row without its class", std::string(kHeader) + "1,1,1,5,2,Measured\n2,1,1,6,25\n3,1,1,7,3,Measured\n",
         RefusedAt(3, "Line 3, field 6 (Classification): the field is missing, the row ends before it.")},
        {"a row without its class, late in a long file", rows(900, 700, "2,1,1,6,25\n"),
         RefusedAt(701, "Line 701, field 6 (Classification): the field is missing, the row ends before it.")},
        {"a row without its last value and class", rows(900, 20, "2,1,1,6\n"),
         RefusedAt(21, "Line 21, field 5 (Cu): the field is missing, the row ends before it.")},
        {"the last row without its class and line end", rows(900, 0, "") + "2,1,1,6,25",
         RefusedAt(902, "Line 902, field 6 (Classification): the field is missing, the row ends before it.")},
        {"a blank class after the delimiter", std::string(kHeader) + "1,1,1,5,2,\n2,1,1,6,25,\n", ""},
        {"the last row whole without its line end", rows(900, 0, "") + "2,1,1,6,25,Measured", ""},
        {"fully quoted, the last row cut inside its class",
         std::string(kHeader) + "\"1\",\"1\",\"1\",\"5\",\"2\",\"Measured\"\n\"2\",\"1\",\"1\",\"6\",\"25\",\"Meas",
         RefusedAt(3) + "\n\nLine 3 of cut.csv ends inside a quoted field: the file is cut short."},
        {"fully quoted, the last row cut inside its last value",
         std::string(kHeader) + "\"1\",\"1\",\"1\",\"5\",\"2\",\"\"\n\"2\",\"1\",\"1\",\"6\",\"2",
         RefusedAt(3) + "\n\nLine 3 of cut.csv ends inside a quoted field: the file is cut short."},
    };
    SelectMeasuredClass();
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(0, 0, 0);
    for (const auto& c : cases)
        for (const long loadType : {1L, 0L})
            for (const bool inParts : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (loadType == 1 ? ", by titles" : ", in file order")
                             + (inParts ? ", in parts" : ", whole"));
                SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
                model.InitializeBlocks();
                ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 3.0f)));
                m_ui.messages.clear();
                m_ui.describeFile = [loadType](GeoUserFlatFile& f) { f.setLoadType(loadType); };
                m_ui.importPath = File("cut.csv", c.text);
                m_ui.blocks = BlockLoadChoice{2, 2, ""};
                EXPECT_EQ(LoadBlocks(), c.message.empty() ? LoadResult::Loaded : LoadResult::Failed);
                ASSERT_EQ(m_ui.messages.size(), 1u);
                if (c.message.empty()) {
                    EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Information);
                    EXPECT_EQ(StoredBlock(model.GetBlockNumber(1, 0, 0)).values[0], (std::vector<float>{6.0f, 25.0f}));
                    continue;
                }
                EXPECT_EQ(m_ui.messages[0].first, c.message);
                // The stored block the file overwrites is as it was.
                EXPECT_EQ(model.storedBlockCount, 1);
                EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 3.0f);
            }
    m_ui.describeFile = nullptr;
    SetBlockFileReading(0, 0);
}

// An index or value that is not one number ("1e+" is not 1, "1.2.3" not
// 1.2, "1.5 2.5" and "1.5D+02" not 1.5, "2    1" not block 2), or a value
// beyond the range of the numbers read or of a block's, is refused at its
// line in a fixed-width file as in a delimited one, told with the field,
// never stored as its leading part or as the column's default.
TEST_F(BlockLoader, AFieldThatIsNotOneNumberIsRefused)
{
    const auto fixedAu = [](const char* text) {
        return "Line 2, columns 31 to 40 (Au): \"" + std::string(text) + "\" is not a number.";
    };
    const auto au = [](const char* text) { return "Line 3, field 4 (Au): \"" + std::string(text) + "\" is not a number."; };
    const struct {
        const char* what;
        bool fixedWidth;
        std::string text;
        std::string told; // the field, on its line of the file
    } cases[] = {
        {"a fixed value holding two numbers", true, TenWideRow("1", "5") + TenWideRow("2", "1.5 2.5"), fixedAu("1.5 2.5")},
        {"a fixed value with a Fortran exponent", true, TenWideRow("1", "5") + TenWideRow("2", "1.5D+02"),
         fixedAu("1.5D+02")},
        {"a fixed index holding two numbers", true, TenWideRow("1", "5") + TenWideRow("2    1", "6"),
         "Line 2, columns 1 to 10 (IX (Column)): \"2    1\" is not a number."},
        {"a fixed value 1e+", true, TenWideRow("1", "5") + TenWideRow("2", "1e+"), fixedAu("1e+")},
        {"a fixed value 1.2.3", true, TenWideRow("1", "5") + TenWideRow("2", "1.2.3"), fixedAu("1.2.3")},
        {"a fixed value 1-2", true, TenWideRow("1", "5") + TenWideRow("2", "1-2"), fixedAu("1-2")},
        {"a fixed value beyond the range", true, TenWideRow("1", "5") + TenWideRow("2", "2e51"),
         "Line 2, columns 31 to 40 (Au): \"2e51\" is beyond the range of the stored values (-3.40282e+38 to "
         "3.40282e+38)."},
        {"a fixed index 1e+", true, TenWideRow("1", "5") + TenWideRow("1e+", "6"),
         "Line 2, columns 1 to 10 (IX (Column)): \"1e+\" is not a number."},
        {"a value 1e+", false, std::string(kHeader) + "1,1,1,5,2,\n2,1,1,1e+,2,\n", au("1e+")},
        {"a value 1-2", false, std::string(kHeader) + "1,1,1,5,2,\n2,1,1,1-2,2,\n", au("1-2")},
        {"a value beyond the reader's range", false, std::string(kHeader) + "1,1,1,5,2,\n2,1,1,1e60,2,\n",
         "Line 3, field 4 (Au): \"1e60\" is beyond the range of the stored values (-3.40282e+38 to 3.40282e+38)."},
        {"an index 2e+", false, std::string(kHeader) + "1,1,1,5,2,\n2e+,1,1,6,2,\n",
         "Line 3, field 1 (IX (Column)): \"2e+\" is not a number."},
        {"an index beyond 32 bits", false, std::string(kHeader) + "1,1,1,5,2,\n3000000000,1,1,6,2,\n",
         "Line 3, field 1 (IX (Column)): \"3000000000\" is beyond the range of the stored values (-2147483647 to "
         "2147483647)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theBlockModel().InitializeBlocks();
        m_ui.messages.clear();
        m_ui.describeFile = c.fixedWidth ? std::function<void(GeoUserFlatFile&)>(TenWide) : nullptr;
        m_ui.importPath = File("numbers.txt", c.text);
        m_ui.blocks = BlockLoadChoice{1, 2, ""};
        EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
        EXPECT_EQ(theBlockModel().storedBlockCount, 0);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, RefusedAt(c.fixedWidth ? 2 : 3, c.told));
    }
}

// The duplicates message and the question before clearing the blocks count
// the blocks of the file: a blank fixed-width line, or a row of bare
// delimiters, holds none.
TEST_F(BlockLoader, BlankLinesAreNotCountedAsBlocks)
{
    const std::string loaded = "Block Set Loaded.\n0 Blocks were outside of the defined block model";
    const struct {
        const char* what;
        bool fixedWidth;
        std::string text;
        std::vector<std::string> questions;
        std::vector<std::string> messages;
    } cases[] = {
        {"fixed width, a duplicate among blank lines", true,
         TenWideRow("1", "5") + "\n" + std::string(50, ' ') + "\n" + TenWideRow("2", "6") + "\n" +
             TenWideRow("1", "7") + "\n\n",
         {},
         {"1 duplicated blocks in file.\n3 blocks in file, only 2 are unique.", loaded}},
        {"bare delimiters, then a blank line that ends the table", false,
         std::string(kHeader) + "1,1,1,5,2,\n,,,,,\n,,,,,\n1,1,1,6,2,\n\n2,1,1,7,2,\n",
         {"The table ends at the blank line 6 of blanks.txt: the 1 line after it was not read.\n\nClear the 1 "
          "blocks of the project and load the 2 rows read?"},
         {"1 duplicated blocks in file.\n2 blocks in file, only 1 are unique.",
          loaded + "\n\nThe table ends at the blank line 6 of blanks.txt: the 1 line after it was not read."}},
    };
    for (const auto& c : cases)
        for (const bool inParts : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inParts ? ", in parts" : ", whole"));
            SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
            BlockModel& model = theBlockModel();
            model.InitializeBlocks();
            ASSERT_TRUE(model.PutBlock(model.GetBlockNumber(5, 5, 4), numberedBlock(model, 9.0f)));
            m_ui.messages.clear();
            m_ui.questions.clear();
            m_ui.answers = {true};
            m_ui.describeFile = c.fixedWidth ? std::function<void(GeoUserFlatFile&)>(TenWide) : nullptr;
            m_ui.importPath = File("blanks.txt", c.text);
            m_ui.blocks = BlockLoadChoice{0, 2, ""};
            EXPECT_EQ(LoadBlocks(), LoadResult::Loaded);
            EXPECT_EQ(m_ui.questions, c.questions);
            std::vector<std::string> messages;
            for (const auto& [message, icon] : m_ui.messages)
                messages.push_back(message);
            EXPECT_EQ(messages, c.messages);
        }
    SetBlockFileReading(0, 0);
}

// A delimited row with text beyond its titles (in file order without
// titles: beyond the six fields read) is refused at its line, told with the
// field, by titles or in file order, whole or in parts on several threads,
// in every dialect, the project left as it was: "4,1,2,2,4,310,I" stored Au
// 2 and Cu 4. Empty fields after the last title, a quoted field holding the
// delimiter, and the same rows without the extra field load as before.
TEST_F(BlockLoader, ARowWiderThanItsTitlesIsRefusedAtItsLine)
{
    // Rows enough for several parts, block (ix, 1, 1) of each, the row given
    // at r (of block (2, 2, 1) where it loads).
    const auto rows = [](int count, int r, const std::vector<std::string>& row) {
        DialectText::Rows lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back(i == r ? row
                                   : std::vector<std::string>{std::to_string(i % 9 + 1), "1", "1",
                                                              std::to_string(i) + ".5", "2", "Measured"});
        return lines;
    };
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Au", "Cu", "Classification"};
    const struct {
        const char* what;
        int count, at;
        std::vector<std::string> row;
        int field;        // the field told, 0: loaded
        const char* text; // what it holds
    } cases[] = {
        {"a grade with a decimal comma", 3, 2, {"4", "1", "2", "2", "4", "310", "I"}, 7, "I"},
        {"text after an empty field, late in a long file", 900, 700, {"2", "2", "1", "6", "25", "Measured", "", "x"},
         8, "x"},
        {"the last row", 900, 900, {"2", "2", "1", "6", "25", "Measured", "0"}, 7, "0"},
        {"the same row without the extra field", 3, 2, {"2", "2", "1", "6", "25", "Measured"}, 0, ""},
        {"an empty field after the class", 900, 700, {"2", "2", "1", "6", "25", "Measured", ""}, 0, ""},
        {"blanks after the class", 3, 2, {"2", "2", "1", "6", "25", "Measured", "  "}, 0, ""},
        {"a class holding the delimiter", 3, 2, {"2", "2", "1", "6", "25", "\"Meas,ured\""}, 0, ""},
    };
    SelectMeasuredClass();
    // The class of the field that holds the delimiter: a class of the
    // project, read whole.
    BlockClassification joined;
    joined.name = "j";
    joined.classLabel = "Meas,ured";
    theClassificationSettings().selectedClasses.push_back(joined);
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(0, 0, 0);
    for (const DelimitedDialect& d : kDelimitedDialects)
        for (const auto& c : cases)
            for (const bool inParts : {false, true}) {
                // A field already quoted is not quoted again.
                if (*d.quote && c.row.back().front() == '"')
                    continue;
                SCOPED_TRACE(std::string(d.what) + ", " + c.what + (inParts ? ", in parts" : ", whole"));
                SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
                model.InitializeBlocks();
                ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 3.0f)));
                m_ui.messages.clear();
                m_ui.describeFile = [&d](GeoUserFlatFile& f) { d.Describe(f); };
                const bool titled = d.Titled();
                m_ui.importPath = File("wide.csv", d.Write(rows(c.count, c.at, c.row), titles));
                m_ui.blocks = BlockLoadChoice{2, 2, ""};
                EXPECT_EQ(LoadBlocks(), c.field == 0 ? LoadResult::Loaded : LoadResult::Failed);
                ASSERT_EQ(m_ui.messages.size(), 1u);
                if (c.field == 0) {
                    EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Information);
                    EXPECT_EQ(StoredBlock(model.GetBlockNumber(1, 1, 0)).values[0], (std::vector<float>{6.0f, 25.0f}));
                    continue;
                }
                const std::string room = titled ? "its 6 titles" : "the 6 read from each row";
                EXPECT_EQ(m_ui.messages[0].first,
                          RefusedAt(c.at + (titled ? 1 : 0)) + "\n\nLine " + std::to_string(c.at + (titled ? 1 : 0))
                              + " of wide.csv holds more fields than " + room + ": field " + std::to_string(c.field)
                              + " holds \"" + c.text + "\".");
                // The stored block the file overwrites is as it was.
                EXPECT_EQ(model.storedBlockCount, 1);
                EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 3.0f);
            }
    m_ui.describeFile = nullptr;
    SetBlockFileReading(0, 0);
}

// A file that names no block (an empty fixed-width file; a delimited one of
// its title line alone, or cut inside it; blank lines alone; a table whose
// rows all follow a blank line) is refused with the file's name in every load
// mode, where "Clear All" emptied the blocks and reported a block set loaded;
// the blocks held stay.
TEST_F(BlockLoader, AFileWithoutABlockIsRefused)
{
    const std::string refused = "An Error Occured While Trying To Load From Specified File\n\n";
    const std::string none = "none.txt: no block in the file.";
    const auto delimited = [](GeoUserFlatFile& f) { f.setLoadType(0); };
    const struct {
        const char* what;
        std::function<void(GeoUserFlatFile&)> describe;
        std::string text;
        std::string told;
    } cases[] = {
        {"an empty fixed-width file", TenWide, "", none},
        {"fixed-width blank lines", TenWide, "\n" + std::string(50, ' ') + "\r\n\n", none},
        {"the title line alone, by titles", nullptr, kHeader, none},
        {"the title line alone, in file order", delimited, kHeader, none},
        {"cut after IX (Column), by titles", nullptr, "IX (Column)", none},
        {"cut after IX (Column), in file order", delimited, "IX (Column),", none},
        {"delimited blank lines", nullptr, std::string(kHeader) + "\n\n", none},
        {"every row after a blank line", nullptr, std::string(kHeader) + "\n1,1,1,5,2,\n",
         "The table ends at the blank line 2 of none.txt: the 1 line after it was not read."},
    };
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(0, 0, 0);
    for (const auto& c : cases)
        for (const std::int32_t mode : {0, 1, 2})
            for (const bool inParts : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", load mode " + std::to_string(mode)
                             + (inParts ? ", in parts" : ", whole"));
                SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
                model.InitializeBlocks();
                ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 3.0f)));
                theProjectSettings().m_bBlocksLoaded = 1;
                m_ui.messages.clear();
                m_ui.questions.clear();
                m_ui.describeFile = c.describe;
                m_ui.importPath = File("none.txt", c.text);
                m_ui.blocks = BlockLoadChoice{mode, 2, ""};
                EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
                EXPECT_TRUE(m_ui.questions.empty());
                ASSERT_EQ(m_ui.messages.size(), 1u);
                EXPECT_EQ(m_ui.messages[0].first, refused + c.told);
                EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Error);
                EXPECT_EQ(model.storedBlockCount, 1);
                EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 3.0f);
                EXPECT_EQ(theProjectSettings().m_bBlocksLoaded, 1);
            }
    m_ui.describeFile = nullptr;
    SetBlockFileReading(0, 0);
}

// A row refused far into a file is told at its line, whatever the row's
// number: the 999th row was told as a file that could not be opened.
TEST_F(BlockLoader, ARowRefusedIsToldAtItsNumberWhateverItIs)
{
    std::string text = kHeader;
    for (int i = 1; i <= 1000; ++i)
        text += i == 999 ? "9,9,4,x,2,\n" : std::to_string(i % 9 + 1) + ",1,1,5,2,\n";
    m_ui.importPath = File("late.csv", text);
    m_ui.blocks = BlockLoadChoice{0, 2, ""};
    EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first, RefusedAt(1000, "Line 1000, field 4 (Au): \"x\" is not a number."));
    EXPECT_EQ(theBlockModel().storedBlockCount, 0);
}

// A row refused for a field that holds no value is told under its first
// line (which counts the rows) with the field's line in the file, the field
// and why, as a composite file's is: a text, two numbers, a Fortran
// exponent, a fraction in a block index, a blank, a value beyond what a
// block holds; delimited by titles, in file order or without titles, and in
// fixed columns, in every line dialect, whole or in parts on several
// threads, near the start or late in a long file (its part then counts its
// own lines). The block the file would overwrite is as it was.
TEST_F(BlockLoader, ARefusedFieldIsToldWithItsLineItsFieldAndWhy)
{
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Au", "Cu", "Classification"};
    // count rows over blocks (1, 1, 1) onwards, the field-th field of the
    // row at holding text.
    const auto rows = [](int count, int at, int field, const std::string& text) {
        DialectText::Rows lines;
        for (int i = 1; i <= count; ++i) {
            lines.push_back({std::to_string((i - 1) % 10 + 1), std::to_string((i - 1) / 10 % 10 + 1), "1",
                             std::to_string(i) + ".5", "2", ""});
            if (i == at)
                lines.back()[static_cast<std::size_t>(field)] = text;
        }
        return lines;
    };
    const char* const notANumber = "is not a number.";
    const struct {
        const char* what;
        int field;
        const char* text;
        std::string why; // after the text, or the whole why when it is empty
    } fields[] = {
        {"a word", 3, "abc", notANumber},
        {"two numbers", 3, "1.5 2.5", notANumber},
        {"a Fortran exponent", 4, "1.5D+02", notANumber},
        {"a fraction in a block index", 0, "2.5", "is not a whole number."},
        {"an empty value", 3, "", "the field is empty."},
        {"a value beyond a block's", 4, "1e39", "is beyond the range of the stored values (-3.40282e+38 to 3.40282e+38)."},
    };
    struct Form {
        std::string what;
        std::function<void(GeoUserFlatFile&)> describe;
        std::function<std::string(const DialectText::Rows&)> write;
        bool titled;
        bool fixed;
    };
    std::vector<Form> forms;
    for (const DelimitedDialect& d : kDelimitedDialects)
        forms.push_back({d.what, [&d](GeoUserFlatFile& f) { d.Describe(f); },
                         [&d, &titles](const DialectText::Rows& r) { return d.Write(r, titles); }, d.Titled(), false});
    for (const quarrix_test::LineDialect& l : quarrix_test::kLineDialects)
        forms.push_back({std::string("fixed columns, ") + l.name, TenWide,
                         [&l](const DialectText::Rows& r) { return quarrix_test::inDialect(DialectText::TenWide(r), l); },
                         false, true});
    const struct {
        int count, at;
    } places[] = {{3, 2}, {900, 700}};
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(0, 0, 0);
    struct ReadingBack {
        ~ReadingBack() { SetBlockFileReading(0, 0); }
    } readingBack;
    for (const Form& form : forms)
        for (const auto& field : fields)
            for (const auto& place : places)
                for (const bool inParts : {false, true}) {
                    SCOPED_TRACE(form.what + ", " + field.what + ", row " + std::to_string(place.at) + " of "
                                 + std::to_string(place.count) + (inParts ? ", in parts" : ", whole"));
                    SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
                    model.InitializeBlocks();
                    ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 3.0f)));
                    m_ui.messages.clear();
                    m_ui.describeFile = form.describe;
                    m_ui.importPath = File("fields.txt", form.write(rows(place.count, place.at, field.field, field.text)));
                    m_ui.blocks = BlockLoadChoice{2, 2, ""};
                    EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
                    ASSERT_EQ(m_ui.messages.size(), 1u);
                    const std::string where = form.fixed ? "columns " + std::to_string(1 + 10 * field.field) + " to "
                                                               + std::to_string(10 + 10 * field.field)
                                                         : "field " + std::to_string(field.field + 1);
                    const std::string why = *field.text ? "\"" + std::string(field.text) + "\" " + field.why : field.why;
                    EXPECT_EQ(m_ui.messages[0].first,
                              RefusedAt(place.at + (form.titled ? 1 : 0)) + "\n\nLine "
                                  + std::to_string(place.at + (form.titled ? 1 : 0)) + ", "
                                  + where + " (" + titles[static_cast<std::size_t>(field.field)] + "): " + why);
                    EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Error);
                    EXPECT_EQ(model.storedBlockCount, 1);
                    EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 3.0f);
                }
    m_ui.describeFile = nullptr;
}

// A delimited block row with fewer fields than its titles (2,1,1,0.25,1
// under six titles, or a row without the column the load does not read) was
// refused with the row's number alone; it is refused with the file's line
// and the first field it lacks, by its column (or its title) and number, as
// the other refusals tell theirs. A field with text after its closing quote
// (a closing quote lost, or text after it) is refused at its line with the
// field as it stands. Every delimited dialect, the last row with or without
// its line end, blank lines after the table or none, near the start or late
// in a long file, whole or in parts; the block the file would overwrite is
// as it was.
TEST_F(BlockLoader, ARowThatLacksFieldsOrGoesOnAfterAQuoteIsToldWithItsLine)
{
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Au", "Cu", "Classification"};
    std::vector<std::string> withLen = titles;
    withLen.push_back("Len");
    const auto rows = [](int count, int at, bool len, const std::function<void(std::vector<std::string>&)>& damage) {
        DialectText::Rows lines;
        for (int i = 1; i <= count; ++i) {
            lines.push_back({std::to_string((i - 1) % 10 + 1), std::to_string((i - 1) / 10 % 10 + 1), "1",
                             std::to_string(i) + ".5", "2", ""});
            if (len)
                lines.back().push_back("9");
            if (i == at)
                damage(lines.back());
        }
        return lines;
    };
    const auto drop = [](std::size_t fields) {
        return [fields](std::vector<std::string>& row) { row.resize(row.size() - fields); };
    };
    const std::string missing = ": the field is missing, the row ends before it.";
    const struct {
        const char* what;
        bool len; // the file has a last column the load does not read (titled dialects only)
        std::function<void(std::vector<std::string>&)> damage;
        std::string told; // after "Line N"
    } cases[] = {
        {"a row without its class", false, drop(1), ", field 6 (Classification)" + missing},
        {"a row without its last value and class", false, drop(2), ", field 5 (Cu)" + missing},
        {"a row without the column not read", true, drop(1), ", field 7 (Len)" + missing},
        {"a value with text after its closing quote", false, [](std::vector<std::string>& row) { row[3] += "\"x"; },
         ""},
    };
    const struct {
        const char* what;
        int ending; // 0 as written, 1 no line end after the last row, 2 blank lines after the table
    } endings[] = {{"", 0}, {", no line end after the last row", 1}, {", blank lines after the table", 2}};
    const struct {
        int count, at;
    } places[] = {{3, 2}, {900, 700}};
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(0, 0, 0);
    struct ReadingBack {
        ~ReadingBack() { SetBlockFileReading(0, 0); }
    } readingBack;
    for (const DelimitedDialect& d : kDelimitedDialects)
        for (const auto& c : cases) {
            if (c.len && !d.Titled())
                continue;
            const bool quoted = *d.quote == '"';
            for (const auto& e : endings)
                for (const auto& place : places)
                    for (const bool inParts : {false, true}) {
                        SCOPED_TRACE(std::string(d.what) + ", " + c.what + e.what + ", row " + std::to_string(place.at)
                                     + " of " + std::to_string(place.count) + (inParts ? ", in parts" : ", whole"));
                        // An unquoted dialect's value gets its quotes with the damage.
                        const auto damage = [&c, quoted](std::vector<std::string>& row) {
                            if (c.told.empty() && !quoted)
                                row[3] = "\"" + row[3];
                            c.damage(row);
                        };
                        std::string text = d.Write(rows(place.count, place.at, c.len, damage), c.len ? withLen : titles);
                        if (e.ending == 1)
                            text.resize(text.size() - std::strlen(d.end));
                        else if (e.ending == 2)
                            text += std::string(d.end) + d.end;
                        SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
                        model.InitializeBlocks();
                        ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 3.0f)));
                        m_ui.messages.clear();
                        m_ui.describeFile = [&d](GeoUserFlatFile& f) { d.Describe(f); };
                        m_ui.importPath = File("short.csv", text);
                        m_ui.blocks = BlockLoadChoice{2, 2, ""};
                        EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
                        ASSERT_EQ(m_ui.messages.size(), 1u);
                        const std::string line = std::to_string(place.at + (d.Titled() ? 1 : 0));
                        const std::string field = "\"" + std::to_string(place.at) + ".5\"x" + (quoted ? "\"" : "");
                        EXPECT_EQ(m_ui.messages[0].first,
                                  RefusedAt(place.at + (d.Titled() ? 1 : 0)) + "\n\nLine " + line
                                      + (c.told.empty() ? " of short.csv: field 4 holds text after its closing quote ("
                                                              + field + ")."
                                                        : c.told));
                        EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Error);
                        EXPECT_EQ(model.storedBlockCount, 1);
                        EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 3.0f);
                    }
        }
    m_ui.describeFile = nullptr;
}

// A class that opens a quote its line does not close is refused on its line,
// by titles or in file order, whole or with parts asked for, in every
// dialect, the project left as it was: read on over the line ends it took the
// row after it into its class, and "Block Set Loaded" stored one block too
// few.
TEST_F(BlockLoader, AQuoteLeftOpenIsRefusedOnItsLine)
{
    const auto rows = [](int count) {
        DialectText::Rows lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back({std::to_string(i % 9 + 1), std::to_string(i % 7 + 1), "1", std::to_string(i) + ".5", "2",
                             "Measured"});
        return lines;
    };
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Au", "Cu", "Classification"};
    const struct {
        const char* what;
        int count, at; // the row whose class is left open
    } cases[] = {
        {"the first row of three", 3, 1},
        {"late in a long file", 900, 700},
    };
    SelectMeasuredClass();
    BlockModel& model = theBlockModel();
    const std::int64_t n = model.GetBlockNumber(0, 0, 0);
    for (const DelimitedDialect& d : kDelimitedDialects)
        for (const auto& c : cases)
            for (const bool inParts : {false, true}) {
                SCOPED_TRACE(std::string(d.what) + ", " + c.what + (inParts ? ", in parts" : ", whole"));
                const bool quoted = *d.quote != '\0';
                // The row's class: its closing quote lost, or an opening
                // quote before it.
                std::string text = d.Write(rows(c.count), titles);
                const std::string row = std::to_string(c.at) + ".5" + d.quote + "," + d.quote + "2" + d.quote + "," +
                                        d.quote + "Measured" + d.quote;
                const std::size_t at = text.find(row);
                ASSERT_NE(at, std::string::npos);
                text.replace(at + row.size() - (quoted ? 1 : 8), quoted ? 1 : 0, quoted ? "" : "\"");
                SetBlockFileReading(inParts ? 40 : 0, inParts ? 4 : 1);
                model.InitializeBlocks();
                ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 3.0f)));
                m_ui.messages.clear();
                m_ui.describeFile = [&d](GeoUserFlatFile& f) { d.Describe(f); };
                m_ui.importPath = File("open.csv", text);
                m_ui.blocks = BlockLoadChoice{2, 2, ""};
                EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
                ASSERT_EQ(m_ui.messages.size(), 1u);
                const int line = c.at + (d.Titled() ? 1 : 0);
                const int last = c.count + (d.Titled() ? 1 : 0);
                const std::string lines = quoted ? "line " + std::to_string(line + 1) + " as its text"
                                                 : "lines " + std::to_string(line + 1) + " to " + std::to_string(last) +
                                                       ", to the end of the file, where no quote closes it";
                EXPECT_EQ(m_ui.messages[0].first,
                          RefusedAt(line) + "\n\nLine " + std::to_string(line) +
                              " of open.csv: field 6 opens a quote that its line does not close (\"Measured): read "
                              "on, it would take in " + lines + ".");
                EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Error);
                EXPECT_EQ(model.storedBlockCount, 1);
                EXPECT_FLOAT_EQ(StoredBlock(n).values[0][0], 3.0f);
            }
    m_ui.describeFile = nullptr;
    SetBlockFileReading(0, 0);
}

// A block file written with a tab or a blank loads as the same file written
// with ";", by titles, in file order under a title line with a column after
// those read, and without titles: with a tab an empty field took the next
// column's value (the class "Measured" from the Note column where the class
// is blank), or the row was refused for a wrong reason.
TEST_F(BlockLoader, AFileLoadsAlikeWhateverItsDelimiter)
{
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Au", "Cu", "Classification",
                                             "Note"};
    const std::vector<std::string> first = {"1", "1", "1", "1.5", "2", "Measured", ""};
    const std::vector<std::string> last = {"3", "2", "1", "5", "6", "", "x"};
    // Whether each loads with ";" in every mode.
    const std::vector<EmptyFieldCase> cases = {
        {"a blank class", {"2", "1", "1", "3", "4", "", "Measured"}, true},
        {"a blank Cu and class", {"2", "1", "1", "3", "", "", "Measured"}, false},
        {"a blank first index", {"", "1", "1", "3", "4", "Measured", "7"}, false},
        {"blanks for a grade", {"2", "1", "1", "  ", "4", "Measured", "7"}, false},
        {"a quoted empty class", {"2", "1", "1", "3", "4", "\"\"", "Measured"}, true},
    };
    SelectMeasuredClass();
    // What the load told and stored.
    const auto load = DelimitedBlockLoad(m_ui, [this](const std::string& text) { return File("delimited.txt", text); });
    ExpectEveryModeLoadsAlike(titles, first, last, cases, 6, load);
    m_ui.describeFile = nullptr;
}

// A block file whose title line ends with blank titles, as a spreadsheet
// saves a column of values under a blank title cell, loads as the same file
// without them: every row was refused as wider than its titles, or as cut
// short under a second blank title.
TEST_F(BlockLoader, BlankTitlesAtTheTitleLineEndNameColumnsARowMayFillOrLeaveOut)
{
    SelectMeasuredClass();
    const auto load = DelimitedBlockLoad(m_ui, [this](const std::string& text) { return File("delimited.txt", text); });
    ExpectBlankTitlesAtTheEndLoadAlike(
        {"IX (Column)", "IY (Row)", "IZ (Bench)", "Au", "Cu", "Classification", "Note"},
        {{"1", "1", "1", "1.5", "2", "Measured", ""}, {"2", "1", "1", "3", "4", "", "Measured"},
         {"3", "2", "1", "5", "6", "Measured", "x"}},
        load);
    m_ui.describeFile = nullptr;
}

// In a fixed-width file an envelope name longer than the columns of
// "Envelope" is read cut to them and told with the count and the first;
// names the cut makes one keep envelopes of their own, one given a free
// name, and that is told, read whole or in parts. A name that fills the
// columns and ends there is no cut. Names that fill the columns and go on
// past a blank with a word are told, those read alike told as names that
// may be two made one: the word may be a column that is not read; so are
// names that end on a blank at the columns' end, a word right after it.
// A free name is never the text of a line that goes on past a blank with a
// number ("NORTH-00 2", loaded as "NORTH-00"). Envelope in columns 31 to
// 38, nothing read from 39 to 50.
TEST_F(BlockLoader, EnvelopeNamesLongerThanTheirColumnsAreToldAndNeverMadeOne)
{
    const auto row = [](int ix, const std::string& envelope) {
        return platform::formatClassic("%10d%10s%10s%-20s%10s%10s%10s\n", ix, "1", "1", envelope.c_str(), "5", "2",
                                       "");
    };
    const std::string loaded = "Block Set Loaded.\n0 Blocks were outside of the defined block model";
    const struct {
        const char* what;
        std::vector<std::string> envelopes; // of blocks 1, 2, ...
        std::vector<std::string> made;
        std::vector<std::int32_t> stored;
        std::string told;
    } cases[] = {
        {"two names cut alike", {"Pit north", "Pit northeast", "Pit north"}, {"Pit nort", "Pit nort 2"}, {0, 1, 0},
         loaded + "\n\n2 envelope names ran on past the columns of \"Envelope\" and were read cut to them; the first, "
                  "\"Pit north\" read as \"Pit nort\".\n1 name read as another envelope's was given a name of its "
                  "own: \"Pit northeast\" (1 block) was loaded into envelope \"Pit nort 2\"."},
        {"one name cut", {"Pit north", "Waste"}, {"Pit nort", "Waste"}, {0, 1},
         loaded + "\n\n1 envelope name ran on past the columns of \"Envelope\" and was read cut to them: \"Pit "
                  "north\" read as \"Pit nort\"."},
        {"names that fill the columns", {"Pit nort", "Waste"}, {"Pit nort", "Waste"}, {0, 1}, loaded},
        {"names cut alike at a blank", {"Pit-zone north", "Pit-zone south", "Pit-zone north", "Waste"},
         {"Pit-zone", "Waste"}, {0, 0, 0, 1},
         loaded + "\n\n2 envelope names fill the columns of \"Envelope\" and their lines go on past a blank with "
                  "text that was not read; the first, \"Pit-zone north\" read as \"Pit-zone\".\n1 name may be "
                  "another's cut alike: \"Pit-zone north\" and \"Pit-zone south\" were both loaded as "
                  "\"Pit-zone\".\nWhere that text is part of the names, widen the column and load the file again."},
        {"a number past the blank", {"Pit-zone 12", "Pit-zone 13"}, {"Pit-zone"}, {0, 0}, loaded},
        {"names cut alike ending on a blank", {"NORTHPI A", "NORTHPI B", "Waste"}, {"NORTHPI", "Waste"}, {0, 0, 1},
         loaded + "\n\n2 envelope names fill the columns of \"Envelope\" and their lines go on past a blank with "
                  "text that was not read; the first, \"NORTHPI A\" read as \"NORTHPI\".\n1 name may be "
                  "another's cut alike: \"NORTHPI A\" and \"NORTHPI B\" were both loaded as \"NORTHPI\".\nWhere "
                  "that text is part of the names, widen the column and load the file again."},
        {"a free name beside a number past the blank", {"NORTH-00 2", "NORTH-0011"}, {"NORTH-00", "NORTH-00 3"},
         {0, 1},
         loaded + "\n\n1 envelope name ran on past the columns of \"Envelope\" and was read cut to them: "
                  "\"NORTH-0011\" read as \"NORTH-00\".\n1 name read as another envelope's was given a name of its "
                  "own: \"NORTH-0011\" (1 block) was loaded into envelope \"NORTH-00 3\"."},
    };
    m_ui.blocks = BlockLoadChoice{0, 0, ""};
    m_ui.describeFile = [](GeoUserFlatFile& f) {
        TenWide(f);
        f.column(3)->length = 8;
        for (long i = 4; i < f.getColumnCount(); ++i)
            f.column(i)->position = 51 + 10 * (i - 4);
    };
    struct ReadingBack {
        ~ReadingBack() { SetBlockFileReading(0, 0); }
    } readingBack;
    for (const auto& c : cases)
        for (const bool inParts : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inParts ? ", in parts" : ", whole"));
            SetBlockFileReading(inParts ? 40 : 0, inParts ? 2 : 1);
            theEnvelopeSet().Reset();
            std::string text;
            for (std::size_t i = 0; i < c.envelopes.size(); ++i)
                text += row(static_cast<int>(i) + 1, c.envelopes[i]);
            m_ui.importPath = File("blocks.dat", text);
            ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << m_ui.messages.back().first;
            EXPECT_EQ(m_ui.messages.back().first, c.told);
            EXPECT_EQ(theEnvelopeSet().Names(), c.made);
            std::vector<std::int32_t> stored;
            for (std::int32_t i = 0; i < static_cast<std::int32_t>(c.envelopes.size()); ++i)
                stored.push_back(StoredBlock(theBlockModel().GetBlockNumber(i, 0, 0)).envelope);
            EXPECT_EQ(stored, c.stored);
        }
}

// A tab-delimited file read with the comma left from the last import: its
// title line is one title, its rows one field each. The refusal, in file
// order and by titles, says that its lines seem delimited by tabs (it said
// only that field 2 was missing, or a title not found); a comma file with a
// row cut short is told no such thing.
TEST_F(BlockLoader, AFileOfAnotherDelimiterIsToldSo)
{
    SelectMeasuredClass();
    const auto load = DelimitedBlockLoad(m_ui, [this](const std::string& text) { return File("delimited.txt", text); });
    const std::string hint = "The lines of delimited.txt seem delimited by tabs, not by the commas chosen: the "
                             "delimiter is chosen in the import dialog (\"T\" for a tab, \"S\" for a blank).";
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Au", "Cu", "Classification"};
    const DialectText::Rows rows = {{"1", "1", "1", "1.5", "2", "Measured"}, {"2", "1", "1", "3", "4", "Measured"}};
    DialectText::Rows lines = {titles};
    lines.insert(lines.end(), rows.begin(), rows.end());
    const struct {
        const char* what;
        long loadType;
        char written;
        const char* told; // "" with the hint
    } cases[] = {
        {"a tab file, in file order", 0, '\t', "Line 2, field 2 (IY (Row)): the field is missing"},
        {"a tab file, by titles", 1, '\t', "The field \"IX (Column)\" was not found"},
        {"a comma file cut short, in file order", 0, ',', "Line 3, field 6 (Classification): the field is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = tabulix_test::delimitedRows(lines, c.written);
        if (c.written == ',')
            text = text.substr(0, text.rfind(',')) + "\n";
        const std::string told = load(text, [&c](GeoUserFlatFile& f) {
            f.setDelimiter(',');
            f.setHeader(true);
            f.setLoadType(c.loadType);
        });
        EXPECT_EQ(told.rfind("not loaded", 0), 0u) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(told.find(hint) != std::string::npos, c.written == '\t') << told;
    }
    m_ui.describeFile = nullptr;
}

// A byte that is not UTF-8 in the unread tail of a line of a UTF-8
// fixed-width file moves no column of the lines with accented envelope
// names: their values are read whole (counted in bytes, "17.25" after
// "Zoné" would read 17.2), read whole or in parts, and the load names the
// byte, with its line in the file. Envelope in columns 31 to 40, Au and Cu
// in 41 to 60, the class in 61 to 70.
TEST_F(BlockLoader, AStrayByteInAUtf8FileMovesNoColumnAndIsTold)
{
    const auto row = [](int ix, const std::string& envelope, const char* au, const char* cu, const char* tail) {
        return platform::formatClassic("%10d%10s%10s", ix, "1", "1") + envelope +
               std::string(10 - platform::utf8Characters(envelope), ' ') +
               platform::formatClassic("%10s%10s%10s", au, cu, "") + tail + "\n";
    };
    const std::string text = row(1, "Zon\xC3\xA9", "17.25", "2.75", "") + row(2, "\xC3\x89T\xC3\x89", "8.25", "1.25", "") +
                             row(3, "Waste", "3.25", "4.75", " \xA0");
    const std::string third = text.substr(text.find('\n', text.find('\n') + 1) + 1);
    const std::string byte = std::to_string(third.find('\xA0') + 1);
    m_ui.blocks = BlockLoadChoice{0, 0, ""};
    m_ui.describeFile = TenWide;
    struct ReadingBack {
        ~ReadingBack() { SetBlockFileReading(0, 0); }
    } readingBack;
    for (const bool inParts : {false, true}) {
        SCOPED_TRACE(inParts ? "in parts" : "whole");
        SetBlockFileReading(inParts ? 40 : 0, inParts ? 2 : 1);
        theEnvelopeSet().Reset();
        m_ui.importPath = File("blocks.dat", text);
        ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << m_ui.messages.back().first;
        EXPECT_EQ(theEnvelopeSet().Names(), (std::vector<std::string>{"Zon\xC3\xA9", "\xC3\x89T\xC3\x89", "Waste"}));
        const float values[3][2] = {{17.25f, 2.75f}, {8.25f, 1.25f}, {3.25f, 4.75f}};
        for (std::int32_t i = 0; i < 3; ++i) {
            const Block b = StoredBlock(theBlockModel().GetBlockNumber(i, 0, 0));
            EXPECT_FLOAT_EQ(b.values[0][0], values[i][0]) << i;
            EXPECT_FLOAT_EQ(b.values[0][1], values[i][1]) << i;
        }
        EXPECT_NE(m_ui.messages.back().first.find("blocks.dat holds UTF-8 text and a byte that is not UTF-8, the "
                                                  "first 0xA0 at line 3, byte " + byte + ":"),
                  std::string::npos)
            << m_ui.messages.back().first;
    }
}

// Blocks whose envelopes are named after real places, three a language and
// three of three languages together, in fixed columns (the name 20
// characters wide, padded by characters) and delimited by titles, in UTF-8
// with and without a byte-order mark and in code page 1252 where it holds
// them, whole and in parts on several threads: each envelope named as
// written and every grade whole. Only a UTF-8 fixed-width file without a
// mark may say that a line read as UTF-8 would have read otherwise in code
// page 1252.
TEST_F(BlockLoader, EnvelopeNamesOfEveryLanguageLoadAsWritten)
{
    const std::vector<std::string> titles = {"IX (Column)", "IY (Row)", "IZ (Bench)", "Envelope", "Au", "Cu",
                                             "Classification"};
    const auto fixedColumns = [](GeoUserFlatFile& f) {
        DialectText::TenWideColumns(f);
        for (long i = 3; i < f.getColumnCount(); ++i) {
            f.column(i)->position = i == 3 ? 31 : 51 + 10 * (i - 4);
            f.column(i)->length = i == 3 ? 20 : 10;
        }
    };
    std::vector<real_names::Language> sets = real_names::languages();
    const std::vector<std::string> every = real_names::allNames();
    sets.push_back({"mixed", {every[15], every[39], every[0]}, false});
    struct ReadingBack {
        ~ReadingBack() { SetBlockFileReading(0, 0); }
    } readingBack;
    for (const real_names::Language& set : sets)
        for (const bool fixed : {false, true})
            for (int encoding = 0; encoding < 3; ++encoding) {
                if (encoding == 2 && !set.codePage)
                    continue;
                std::vector<std::string> names = {"waste"};
                names.insert(names.end(), set.names.begin(), set.names.end());
                DialectText::Rows rows;
                std::string text = encoding == 1 ? real_names::kMark : std::string();
                for (int iz = 1; iz <= 2; ++iz)
                    for (int ix = 1; ix <= 10; ++ix)
                        for (int iy = 1; iy <= 10; ++iy) {
                            const std::string& name = names[static_cast<std::size_t>(ix < 8 ? 0 : ix - 7)];
                            rows.push_back({std::to_string(ix), std::to_string(iy), std::to_string(iz), name,
                                            platform::formatClassic("%d.25", ix),
                                            platform::formatClassic("%d.5", iy + iz), ""});
                            if (fixed)
                                text += platform::formatClassic("%-10d%-10d%-10d", ix, iy, iz) +
                                        real_names::padded(name, 20) +
                                        platform::formatClassic("%10s%10s", rows.back()[4].c_str(),
                                                                rows.back()[5].c_str()) +
                                        "\n";
                        }
                if (!fixed)
                    text += DialectText{rows}.Write(titles);
                if (encoding == 2)
                    text = platform::utf8ToCp1252(text);
                for (const bool inParts : {false, true}) {
                    SCOPED_TRACE(std::string(set.language) + (fixed ? ", fixed" : ", delimited") +
                                 (encoding == 0 ? ", UTF-8" : encoding == 1 ? ", marked" : ", 1252") +
                                 (inParts ? ", in parts" : ", whole"));
                    SetBlockFileReading(inParts ? 256 : 0, inParts ? 4 : 1);
                    theBlockModel().InitializeBlocks();
                    theEnvelopeSet().Reset();
                    m_ui.messages.clear();
                    m_ui.envelopeDialogs.clear();
                    m_ui.describeFile = fixed ? std::function<void(GeoUserFlatFile&)>(fixedColumns) : nullptr;
                    m_ui.blocks = BlockLoadChoice{0, 0, ""};
                    m_ui.importPath = File(fixed ? "blocks.dat" : "blocks.csv", text);
                    ASSERT_EQ(LoadBlocks(), LoadResult::Loaded)
                        << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
                    EXPECT_EQ(theEnvelopeSet().Names(), names);
                    ExpectTheNamedEnvelopeBlocks();
                    for (const auto& message : m_ui.messages) {
                        EXPECT_EQ(message.first.find("as code page 1252 and as UTF-8 alike"), std::string::npos)
                            << message.first;
                        if (!fixed || encoding != 0) {
                            EXPECT_EQ(message.first.find("alike"), std::string::npos) << message.first;
                        }
                    }
                }
            }
}

// A code page 1252 block file whose only envelope name has "Ã" before a
// symbol ("IRMÃ–-1", the UTF-8 "IRMÖ-1"): read as UTF-8, its Au that fills
// its column is cut into no number ("12345.250-"), and the refusal says
// which line was read so and what code page 1252 would have read; after a
// line only the code page reads, the file loads, its name and grades whole.
TEST_F(BlockLoader, ALineReadTwoWaysIsToldWithTheNumberItCutOtherwise)
{
    const std::string irma = "IRM\xC3\x83\xE2\x80\x93-1"; // in UTF-8, as the project holds it
    const auto row = [](const char* ix, const std::string& name) {
        return platform::formatClassic("%-10s%-10s%-10s", ix, "1", "1") + name +
               std::string(10 - platform::utf8Characters(name), ' ') + "512345.250-9000.5000          \n";
    };
    m_ui.describeFile = TenWide;
    m_ui.blocks = BlockLoadChoice{0, 0, ""};
    theEnvelopeSet().Reset();
    m_ui.messages.clear();
    m_ui.importPath = File("alone.dat", platform::utf8ToCp1252(row("1", irma)));
    ASSERT_EQ(LoadBlocks(), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    const std::string& refused = m_ui.messages[0].first;
    EXPECT_EQ(refused.rfind(RefusedAt(1), 0), 0u) << refused;
    EXPECT_NE(refused.find("\n\nalone.dat holds a line whose bytes read as UTF-8 and as code page 1252 alike"),
              std::string::npos)
        << refused;
    EXPECT_NE(refused.find("where code page 1252 would read \"1\" | \"1\" | \"1\" | \"" + irma +
                           "\" | \"512345.250\" | \"-9000.5000\""),
              std::string::npos)
        << refused;

    theBlockModel().InitializeBlocks();
    theEnvelopeSet().Reset();
    m_ui.messages.clear();
    m_ui.envelopeDialogs.clear();
    m_ui.importPath = File("both.dat", platform::utf8ToCp1252(row("1", "Zon\xC3\xA9-0") + row("2", irma)));
    ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
    EXPECT_EQ(theEnvelopeSet().Names(), (std::vector<std::string>{"Zon\xC3\xA9-0", irma}));
    const Block b = StoredBlock(theBlockModel().GetBlockNumber(1, 0, 0));
    EXPECT_EQ(b.values[0], (std::vector<float>{512345.25f, -9000.5f}));
}
