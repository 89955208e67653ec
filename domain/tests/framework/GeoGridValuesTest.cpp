// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoGridValues.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

GeoBlocksGrid smallGrid()
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 4, 3, 2);
    return grid;
}

std::string fileBytes(const GeoGridValues& store)
{
    std::ifstream in(store.getFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The key by which the block model stores block (i, j, k), 1-based: blocks
// counted from 0 in X-fastest order from the grid's first block.
std::int32_t blockModelKey(const GeoBlocksGrid& grid, std::int32_t i, std::int32_t j, std::int32_t k)
{
    return ((k - grid.getZMinGridIndex()) * grid.getYNumberOfBlocks() + (j - grid.getYMinGridIndex()))
            * grid.getXNumberOfBlocks()
        + (i - grid.getXMinGridIndex());
}

void putValues(GeoGridValues& store, std::initializer_list<GeoValue> values)
{
    store.clearValues();
    for (const GeoValue& value : values)
        ASSERT_TRUE(store.pushValue(value));
}

double firstDouble(const GeoGridValues& store)
{
    double value = -1;
    if (const GeoValue* first = store.getValueAt(0))
        first->getValue(&value);
    return value;
}

} // namespace

TEST(GeoGridValues, recordBytesMatchTheFileLayout)
{
    GeoGridValues store(smallGrid());
    putValues(store, {GeoValue(std::int32_t(-2)), GeoValue(2.5), GeoValue("ab"), GeoValue(true),
                      GeoValue()});
    EXPECT_FALSE(store.putBlock(std::int32_t(258)));
    store.flush();
    const std::string expected = std::string("\x00", 1) + std::string("\x02\x01\x00\x00", 4)
        + std::string("\x05\x00", 2) + std::string("\x02\xfe\xff\xff\xff", 5)
        + std::string("\x03\x00\x00\x20\x40", 5) + std::string("\x04" "ab\n", 4)
        + std::string("\x01\x01", 2) + std::string("\x00", 1);
    EXPECT_EQ(fileBytes(store), expected);

    // Deleting rewrites only the state byte.
    EXPECT_TRUE(store.deleteBlock(std::int32_t(258)));
    store.flush();
    EXPECT_EQ(fileBytes(store), "-" + expected.substr(1));
}

TEST(GeoGridValues, valuesComeBackWithSinglePrecision)
{
    GeoGridValues store(smallGrid());
    putValues(store, {GeoValue(std::int32_t(7)), GeoValue(2.5), GeoValue("  ab "), GeoValue(0.1),
                      GeoValue(-999.0)});
    store.putBlock(std::int32_t(3));
    store.clearValues();
    ASSERT_TRUE(store.getBlock(std::int32_t(3)));
    std::vector<GeoValue> values;
    store.getValues(&values);
    ASSERT_EQ(values.size(), 5u);
    std::int32_t l = 0;
    values[0].getValue(&l);
    EXPECT_EQ(l, 7);
    EXPECT_EQ(values[1].doubleSlot(), 2.5);
    EXPECT_EQ(values[2].stringSlot(), "ab");
    EXPECT_EQ(values[3].doubleSlot(), static_cast<double>(0.1f));
    EXPECT_EQ(values[4].doubleSlot(), -999.0);

    GeoValue popped;
    EXPECT_TRUE(store.popValue(&popped));
    EXPECT_EQ(popped.doubleSlot(), -999.0);
    EXPECT_EQ(store.getValueCount(), 4);
}

TEST(GeoGridValues, putGetDeleteAndFreedSlots)
{
    GeoGridValues store(smallGrid());
    EXPECT_TRUE(store.isEmpty());
    std::int32_t key = 0;
    EXPECT_FALSE(store.getNext(&key)); // a new store has nothing

    for (std::int32_t n = 0; n < 5; ++n) {
        putValues(store, {GeoValue(double(n))});
        EXPECT_FALSE(store.putBlock(n));
    }
    EXPECT_EQ(store.size(), 5);
    putValues(store, {GeoValue(10.0)});
    EXPECT_TRUE(store.putBlock(std::int32_t(2))); // existing key: rewritten in place
    EXPECT_EQ(store.size(), 5);
    EXPECT_TRUE(store.getBlock(std::int32_t(2)));
    EXPECT_EQ(firstDouble(store), 10.0);

    const std::int64_t position = store.getCurrentBlock().recordPosition;
    EXPECT_TRUE(store.deleteBlock(std::int32_t(2)));
    EXPECT_FALSE(store.deleteBlock(std::int32_t(2)));
    EXPECT_FALSE(store.getBlock(std::int32_t(2)));
    EXPECT_EQ(store.getValueCount(), 0);

    // Sequential reading skips the deleted record.
    std::set<std::int32_t> keys;
    store.resetIterator();
    while (store.getNext(&key))
        keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::int32_t>{0, 1, 3, 4}));

    // A new block named by its indices goes to the end, not into the freed place.
    putValues(store, {GeoValue(66.0)});
    EXPECT_FALSE(store.putBlock(4, 3, 2));
    EXPECT_GT(store.getCurrentBlock().recordPosition, position);

    // The next new key takes the freed place.
    putValues(store, {GeoValue(77.0)});
    EXPECT_FALSE(store.putBlock(std::int32_t(40)));
    EXPECT_EQ(store.getCurrentBlock().recordPosition, position);
    EXPECT_TRUE(store.getBlock(std::int32_t(40)));
    EXPECT_EQ(firstDouble(store), 77.0);
}

TEST(GeoGridValues, recordsRewrittenLongerOrShorterKeepTheirNeighbours)
{
    GeoGridValues store(smallGrid());
    for (std::int32_t n = 0; n < 4; ++n) {
        putValues(store, {GeoValue(std::string(20, char('a' + n)))});
        store.putBlock(n);
    }
    // Longer: moves to the end. Shorter: a filler keeps the file walkable.
    putValues(store, {GeoValue(std::string(200, 'X')), GeoValue(1.0)});
    EXPECT_TRUE(store.putBlock(std::int32_t(1)));
    putValues(store, {GeoValue("y")});
    EXPECT_TRUE(store.putBlock(std::int32_t(2)));
    putValues(store, {GeoValue("zz"), GeoValue("q")});
    EXPECT_TRUE(store.putBlock(std::int32_t(0)));

    const std::string expected[] = {"zz", std::string(200, 'X'), "y", std::string(20, 'd')};
    for (std::int32_t n = 0; n < 4; ++n) {
        ASSERT_TRUE(store.getBlock(n)) << n;
        EXPECT_EQ(store.getValueAt(0)->stringSlot(), expected[n]) << n;
    }
    std::map<std::int32_t, std::string> seen;
    std::int32_t key = 0;
    store.resetIterator();
    while (store.getNext(&key))
        seen[key] = store.getValueAt(0)->stringSlot();
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], std::string(200, 'X'));
    EXPECT_EQ(seen[2], "y");

    // A record shrunk from a megabyte leaves fillers that reading steps over.
    store.clearValues();
    for (int n = 0; n < GeoGridValues::kMaxValues; ++n)
        ASSERT_TRUE(store.pushValue(GeoValue(std::string(1000, 'w'))));
    store.putBlock(std::int32_t(3));
    putValues(store, {GeoValue(3.0)});
    EXPECT_TRUE(store.putBlock(std::int32_t(3)));
    seen.clear();
    store.resetIterator();
    while (store.getNext(&key))
        seen[key] = store.getValueAt(0)->stringSlot();
    EXPECT_EQ(seen.size(), 4u);

    // A new block too long for the most recently freed place goes to the end.
    putValues(store, {GeoValue(std::string(500, 'L'))});
    EXPECT_FALSE(store.putBlock(std::int32_t(9)));
    ASSERT_TRUE(store.getBlock(std::int32_t(9)));
    EXPECT_EQ(store.getValueAt(0)->stringSlot().size(), 500u);
}

TEST(GeoGridValues, refusesMoreThan1024ValuesAndBadStrings)
{
    GeoGridValues store(smallGrid());
    store.clearValues();
    for (int n = 0; n < GeoGridValues::kMaxValues; ++n)
        ASSERT_TRUE(store.pushValue(GeoValue(std::int32_t(n))));
    EXPECT_FALSE(store.pushValue(GeoValue(1.0)));
    EXPECT_TRUE(store.hasError());
    EXPECT_FALSE(store.setValue(1024, GeoValue(1.0)));
    EXPECT_FALSE(store.setValue(-1, GeoValue(1.0)));
    EXPECT_EQ(store.getValueCount(), 1024);
    store.putBlock(std::int32_t(1));
    store.clearValues();
    ASSERT_TRUE(store.getBlock(std::int32_t(1)));
    EXPECT_EQ(store.getValueCount(), 1024);
    EXPECT_EQ(store.getValueAt(1023)->longSlot(), 1023);

    store.clearError();
    store.clearValues();
    EXPECT_FALSE(store.pushValue(GeoValue(std::string(1024, 's'))));
    EXPECT_FALSE(store.pushValue(GeoValue("two\nlines")));
    EXPECT_TRUE(store.pushValue(GeoValue(std::string(1023, 's'))));
    EXPECT_TRUE(store.setValue(3, GeoValue(true)));
    EXPECT_EQ(store.getValueCount(), 4);
}

TEST(GeoGridValues, keysAsTheBlockModelUsesThem)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 3, 2, 5, 7, 6, 8); // 5 x 5 x 4 blocks
    GeoGridValues store(grid);

    // The encoding gives every block of the grid a key of its own.
    std::set<std::int32_t> keys;
    for (std::int32_t k = 5; k <= 8; ++k)
        for (std::int32_t j = 2; j <= 6; ++j)
            for (std::int32_t i = 3; i <= 7; ++i)
                keys.insert(store.getKeyIndex(i, j, k));
    EXPECT_EQ(keys.size(), 100u);
    EXPECT_EQ(store.getKeyIndex(4, 3, 6), 0);
    EXPECT_EQ(store.getKeyIndex(5, 3, 6), 1);
    EXPECT_EQ(store.getKeyIndex(4, 4, 6), 5);
    EXPECT_EQ(store.getKeyIndex(4, 3, 7), 25);

    // The block model stores blocks under its counting keys and reads their
    // 0-based indices back through the decoding.
    const std::int32_t blocks[][3] = {{3, 2, 5}, {7, 2, 5}, {3, 6, 5}, {4, 5, 7}, {7, 6, 8}};
    for (const auto& b : blocks) {
        putValues(store, {GeoValue(double(b[0] * 100 + b[1] * 10 + b[2]))});
        store.putBlock(blockModelKey(grid, b[0], b[1], b[2]));
    }
    store.resetIterator();
    std::int32_t i = 0, j = 0, k = 0;
    int count = 0;
    while (store.getNext(&i, &j, &k)) {
        EXPECT_EQ(firstDouble(store), double((i + 1) * 100 + (j + 1) * 10 + (k + 1)));
        ++count;
    }
    EXPECT_EQ(count, 5);
}

TEST(GeoGridValues, sequentialRewriteMeetsEveryBlockOnce)
{
    GeoGridValues store(smallGrid());
    for (std::int32_t n = 0; n < 10; ++n) {
        putValues(store, {GeoValue(std::int32_t(n))});
        store.setNext(n);
    }
    std::int32_t key = 0;
    int visits = 0;
    store.resetIterator();
    while (store.getNextRW(&key)) {
        ++visits;
        // Grows every record, which moves it to the end of the file.
        store.pushValue(GeoValue("grown"));
        EXPECT_TRUE(store.putCurrentBlockRW());
    }
    EXPECT_EQ(visits, 10);
    EXPECT_EQ(store.size(), 10);
    ASSERT_TRUE(store.getBlock(std::int32_t(4)));
    EXPECT_EQ(store.getValueCount(), 2);

    // setNext of an existing key replaces the block.
    putValues(store, {GeoValue(std::int32_t(-1))});
    store.setNext(std::int32_t(4));
    EXPECT_EQ(store.size(), 10);
    visits = 0;
    store.resetIterator();
    while (store.getNext(&key))
        ++visits;
    EXPECT_EQ(visits, 10);
}

TEST(GeoGridValues, filesAreOwnedAndRemoved)
{
    std::string firstPath;
    {
        GeoGridValues first(smallGrid());
        GeoGridValues second(smallGrid());
        firstPath = first.getFilePath();
        EXPECT_NE(firstPath, second.getFilePath());
        EXPECT_TRUE(std::filesystem::exists(firstPath));
        std::unique_ptr<GeoStream> made(first.createInstance());
        auto* third = dynamic_cast<GeoGridValues*>(made.get());
        ASSERT_NE(third, nullptr);
        EXPECT_NE(third->getFilePath(), firstPath);
        EXPECT_TRUE(third->grid().equals(first.grid()));
    }
    EXPECT_FALSE(std::filesystem::exists(firstPath));

    // A name held by someone else is never opened: the store takes the next.
    GeoGridValues probe(smallGrid());
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::vector<std::filesystem::path> foreign;
    for (std::int32_t n = probe.getId() + 1; n <= probe.getId() + 40; ++n) {
        foreign.push_back(folder / ("blocksdata_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".bin"));
        if (!std::filesystem::exists(foreign.back()))
            std::ofstream(foreign.back()) << "foreign";
        else
            foreign.pop_back();
    }
    {
        GeoGridValues other(smallGrid());
        putValues(other, {GeoValue(1.0)});
        other.putBlock(std::int32_t(1));
        other.flush();
        EXPECT_FALSE(other.hasError()) << other.getError();
        for (const auto& path : foreign) {
            std::ifstream in(path);
            std::string text;
            in >> text;
            EXPECT_EQ(text, "foreign");
        }
    }
    for (const auto& path : foreign)
        std::filesystem::remove(path);
}

// The paging file has no name in the temporary folder from the moment it is
// open: a process killed while it pages leaves nothing there.
TEST(GeoGridValues, aKilledProcessLeavesNoPagingFile)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("quarrix-paging-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TMPDIR", folder.c_str(), 1);
        GeoGridValues store(smallGrid());
        putValues(store, {GeoValue(1.0)});
        store.putBlock(std::int32_t(1));
        const char done = store.flush() && std::filesystem::file_size(store.getFilePath()) > 0 ? 'y' : 'n';
        (void)!::write(ready[1], &done, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char done = 0;
    EXPECT_EQ(::read(ready[0], &done, 1), 1);
    EXPECT_EQ(done, 'y');
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    std::filesystem::remove_all(folder);
}

// A process killed between making its paging file and taking the file's
// name leaves an empty file named after that process: the next start
// removes those of processes that no longer run, and only those.
TEST(GeoGridValues, pagingFilesLeftByEndedProcessesGoAtTheNextStart)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("quarrix-left-paging-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const char* saved = std::getenv("TMPDIR");
    const std::string previous = saved ? saved : "";
    ::setenv("TMPDIR", folder.c_str(), 1);
    {
        // The name a store makes, while it is made, carries this process's id.
        GeoGridValues store(smallGrid());
        char target[256] = {};
        ASSERT_GT(::readlink(store.getFilePath().c_str(), target, sizeof target - 1), 0);
        const std::string made = std::filesystem::path(target).filename().string();
        EXPECT_EQ(made.rfind("blocksdata_" + std::to_string(::getpid()) + "_", 0), 0u) << made;
    }
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::vector<std::string> left = {"blocksdata_" + std::to_string(ended) + "_7.bin",
                                           "blocksdata_" + std::to_string(ended) + "_123456.bin"};
    const std::vector<std::string> kept = {"blocksdata_" + std::to_string(::getppid()) + "_7.bin",
                                           "blocksdata_" + std::to_string(::getpid()) + "_7.bin", "blocksdata_7.bin"};
    for (const auto& names : {left, kept})
        for (const std::string& name : names)
            std::ofstream(folder / name);
    EXPECT_EQ(GeoGridValues::removeLeftPagingFiles(), 2);
    for (const std::string& name : left)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    if (saved)
        ::setenv("TMPDIR", previous.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
}

TEST(GeoGridValues, withoutATemporaryFolderNothingIsStored)
{
    const char* saved = std::getenv("TMPDIR");
    const std::string previous = saved ? saved : "";
    ::setenv("TMPDIR", "/nonexistent-folder-for-block-values", 1);
    {
        GeoGridValues store(smallGrid());
        EXPECT_TRUE(store.hasError());
        EXPECT_FALSE(store.getError().empty());
        putValues(store, {GeoValue(1.0)});
        EXPECT_FALSE(store.putBlock(std::int32_t(1)));
        EXPECT_FALSE(store.setNext(std::int32_t(2)));
        EXPECT_EQ(store.size(), 0);
        EXPECT_FALSE(store.getBlock(std::int32_t(1)));
        std::int32_t key = 0;
        EXPECT_FALSE(store.getNext(&key));
    }
    if (saved)
        ::setenv("TMPDIR", previous.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(GeoGridValues, clearBlocksAndSetGridEmptyTheStore)
{
    GeoGridValues store(smallGrid());
    putValues(store, {GeoValue(1.0)});
    store.putBlock(std::int32_t(1));
    store.clearBlocks();
    EXPECT_TRUE(store.isEmpty());
    EXPECT_FALSE(store.getBlock(std::int32_t(1)));
    store.flush();
    EXPECT_EQ(fileBytes(store), "");

    GeoBlocksGrid other;
    other.setGridA(5, 5, 5, 1, 1, 1, 1, 1, 1, 2, 2, 2);
    putValues(store, {GeoValue(1.0)});
    store.putBlock(std::int32_t(1));
    store.setGrid(other);
    EXPECT_TRUE(store.isEmpty());
    GeoBlocksGrid copy;
    store.getGrid(&copy);
    EXPECT_TRUE(copy.equals(other));
}

TEST(GeoGridValues, declusteringAveragesIntoTheCoarserGrid)
{
    // Fine grid 4 x 2 x 1 of 10 m blocks, coarse grid 2 x 1 x 1 of 20 m blocks.
    GeoBlocksGrid fine;
    fine.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 4, 2, 1);
    GeoBlocksGrid coarse;
    coarse.setGridA(20, 20, 10, 10, 10, 5, 1, 1, 1, 2, 1, 1);
    GeoGridValues source(fine);
    const double values[2][4] = {{1, 3, 10, -999999}, {5, -999999, 20, -999999}};
    for (std::int32_t j = 1; j <= 2; ++j)
        for (std::int32_t i = 1; i <= 4; ++i) {
            putValues(source, {GeoValue(values[j - 1][i - 1])});
            source.putBlock(blockModelKey(fine, i, j, 1));
        }
    GeoGridValues target(coarse);
    source.declustSimple(target, 2);
    EXPECT_EQ(target.size(), 2);
    // Coarse block 1 takes fine blocks 1-2 of both rows: 1, 3, 5 and a missing one.
    ASSERT_TRUE(target.getBlock(blockModelKey(coarse, 1, 1, 1)));
    EXPECT_EQ(firstDouble(target), 3.0);
    // Coarse block 2: 10, 20 and two missing ones; one value alone would be too few.
    ASSERT_TRUE(target.getBlock(blockModelKey(coarse, 2, 1, 1)));
    EXPECT_EQ(firstDouble(target), 15.0);
    source.declustSimple(target, 3);
    ASSERT_TRUE(target.getBlock(blockModelKey(coarse, 2, 1, 1)));
    EXPECT_EQ(firstDouble(target), -999999.0);
}

TEST(GeoGridValues, storedFormHoldsOnlyTheObjectPart)
{
    GeoGridValues store(smallGrid());
    putValues(store, {GeoValue(1.0)});
    store.putBlock(std::int32_t(1));
    store.setSerialMode(GEO_SERIAL_TEXT);
    EXPECT_EQ(store.getStream(), "B\n*" + std::to_string(store.getId()) + " 0 0 \n");
}

namespace {

// Block n holds n / 2 and n as long, and as many more values as it grew.
void putNumbered(GeoGridValues& store, std::int32_t key, int extra = 0)
{
    putValues(store, {GeoValue(key * 0.5), GeoValue(std::int32_t(key))});
    for (int n = 0; n < extra; ++n)
        ASSERT_TRUE(store.pushValue(GeoValue(double(n))));
}

// Whether the block holds what putNumbered put, with the given extra values.
::testing::AssertionResult holdsNumbered(GeoGridValues& store, std::int32_t key, int extra = 0)
{
    if (!store.getBlock(key))
        return ::testing::AssertionFailure() << "block " << key << " not read: " << store.getError();
    if (store.getValueCount() != 2 + extra)
        return ::testing::AssertionFailure() << "block " << key << " holds " << store.getValueCount() << " values";
    if (firstDouble(store) != key * 0.5 || store.getValueAt(1)->longSlot() != key)
        return ::testing::AssertionFailure() << "block " << key << " holds other values";
    return ::testing::AssertionSuccess();
}

std::uintmax_t fileSize(const GeoGridValues& store)
{
    return std::filesystem::file_size(store.getFilePath());
}

} // namespace

// The disk fills while records are appended, or only when the last of them
// are flushed: the write answers false with the error set, the file is cut
// back to what was written whole, and every block accepted before stays
// readable and is written once the disk has room again.
TEST(GeoGridValues, aFailedWriteKeepsWhatWasAccepted)
{
    const struct {
        const char* when;
        bool setNext;
        int blocks;
        rlim_t limit;
    } cases[] = {
        {"putBlock at write", false, 200000, 256 * 1024},
        {"setNext at write", true, 200000, 256 * 1024},
        {"putBlock at close", false, 3, 16},
        {"setNext at close", true, 3, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        GeoGridValues store(smallGrid());
        std::int32_t accepted = 0;
        {
            quarrix_test::FileSizeLimit full(c.limit);
            for (; accepted < c.blocks; ++accepted) {
                putNumbered(store, accepted);
                const bool written = c.setNext ? store.setNext(accepted) : (store.putBlock(accepted), !store.hasError());
                if (!written)
                    break;
            }
            if (accepted == c.blocks) {
                EXPECT_FALSE(store.flush());
            }
            EXPECT_TRUE(store.hasError());
            EXPECT_NE(store.getError().find("cannot write"), std::string::npos) << store.getError();
            EXPECT_LE(fileSize(store), c.limit);
            EXPECT_EQ(store.size(), accepted);
            EXPECT_GT(accepted, 0);
            EXPECT_FALSE(store.getBlock(accepted));
            for (std::int32_t key = 0; key < accepted; key += std::max(1, accepted / 1000))
                ASSERT_TRUE(holdsNumbered(store, key));
        }
        store.clearError();
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(static_cast<std::int64_t>(fileSize(store)), store.fileBytes());
        std::int32_t key = 0;
        std::int32_t walked = 0;
        store.resetIterator();
        while (store.getNext(&key))
            ++walked;
        EXPECT_EQ(walked, accepted);
        for (std::int32_t n = 0; n < accepted; n += std::max(1, accepted / 1000))
            ASSERT_TRUE(holdsNumbered(store, n));
    }
}

// The index names a record by its place: a record there that holds another
// key (a damaged file) is no block.
TEST(GeoGridValues, aRecordWithAnotherKeyIsDamaged)
{
    GeoGridValues store(smallGrid());
    for (std::int32_t key = 0; key < 3; ++key) {
        putNumbered(store, key);
        store.putBlock(key);
    }
    ASSERT_TRUE(store.getBlock(std::int32_t(1)));
    const std::int64_t position = store.getCurrentBlock().recordPosition;
    ASSERT_TRUE(store.flush());
    {
        std::fstream file(store.getFilePath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(position + 1);
        file.write("\x07\x00\x00\x00", 4);
    }
    EXPECT_FALSE(store.getBlock(std::int32_t(1)));
    EXPECT_EQ(store.getValueCount(), 0);
    EXPECT_NE(store.getError().find("damaged"), std::string::npos) << store.getError();
    EXPECT_TRUE(holdsNumbered(store, 0));
    EXPECT_TRUE(holdsNumbered(store, 2));
}

// Records that grow pass after pass, by key in any order and while read in
// sequence, move into free places: the file stays within twice the bytes of
// its live records, and every block keeps its values.
TEST(GeoGridValues, growingRecordsKeepTheFileSmall)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 100, 100, 10);
    GeoGridValues store(grid);
    constexpr std::int32_t kBlocks = 20000;
    for (std::int32_t key = 0; key < kBlocks; ++key) {
        putNumbered(store, key);
        store.putBlock(key);
    }
    std::vector<std::int32_t> order(kBlocks);
    for (std::int32_t key = 0; key < kBlocks; ++key)
        order[static_cast<std::size_t>(key)] = (key * 7919) % kBlocks; // every key once, scattered
    std::vector<std::int32_t> inOrder(kBlocks);
    for (std::int32_t key = 0; key < kBlocks; ++key)
        inOrder[static_cast<std::size_t>(key)] = key;
    // Passes 1 and 3 by key (scattered, then in order), 2 and 4 in sequence.
    for (int pass = 1; pass <= 4; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const double added = pass - 1;
        if (pass % 2 == 1) {
            for (std::int32_t key : pass == 1 ? order : inOrder) {
                ASSERT_TRUE(store.getBlock(key));
                store.pushValue(GeoValue(added));
                ASSERT_TRUE(store.putBlock(key));
            }
        } else {
            std::int32_t key = 0;
            int visits = 0;
            store.resetIterator();
            while (store.getNextRW(&key)) {
                ++visits;
                store.pushValue(GeoValue(added));
                ASSERT_TRUE(store.putCurrentBlockRW());
            }
            EXPECT_EQ(visits, kBlocks);
        }
        EXPECT_LT(store.fileBytes(), 2 * store.liveBytes());
    }
    EXPECT_FALSE(store.hasError()) << store.getError();
    for (std::int32_t key = 0; key < kBlocks; ++key) {
        ASSERT_TRUE(holdsNumbered(store, key, 4));
        EXPECT_EQ(store.getValueAt(5)->doubleSlot(), 3.0);
    }
}

// A grid with more blocks than keys can name gets no store; the operations
// fail instead of dividing by zero, and no file is left behind.
TEST(GeoGridValues, aGridNoModelCanHoldIsRefused)
{
    GeoBlocksGrid huge;
    huge.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 65536, 65536, 2);
    ASSERT_FALSE(huge.isValid());
    {
        GeoGridValues store(huge);
        EXPECT_TRUE(store.hasError());
        EXPECT_NE(store.getError().find("blocks"), std::string::npos) << store.getError();
        EXPECT_EQ(store.getFilePath(), "");
        putValues(store, {GeoValue(1.0)});
        EXPECT_FALSE(store.setNext(1, 1, 1));
        EXPECT_FALSE(store.putBlock(std::int32_t(3)));
        std::int32_t i = 0, j = 0, k = 0;
        store.convertKeyIndex(70000, &i, &j, &k);
        EXPECT_FALSE(store.getNext(&i, &j, &k));
    }
    GeoGridValues store(smallGrid());
    store.setGrid(huge);
    EXPECT_TRUE(store.hasError());
    EXPECT_TRUE(store.grid().equals(smallGrid()));
    putNumbered(store, 1);
    EXPECT_FALSE(store.putBlock(std::int32_t(1)));
    EXPECT_TRUE(holdsNumbered(store, 1));
}

TEST(GeoGridValues, deletingByIndicesNamesTheBlock)
{
    GeoGridValues store(smallGrid());
    putNumbered(store, 5);
    store.putBlock(2, 3, 1);
    store.getBlock(1, 1, 1);
    EXPECT_TRUE(store.deleteBlock(2, 3, 1));
    EXPECT_EQ(store.getCurrentBlock().i, 2);
    EXPECT_EQ(store.getCurrentBlock().j, 3);
    EXPECT_EQ(store.getCurrentBlock().k, 1);
}

TEST(GeoGridValues, aReservedIndexTakesItsBlocksWithoutGrowing)
{
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 100, 100, 1);
    GeoGridValues store(grid);
    // One live block and one removed before the reserve.
    putValues(store, {GeoValue(std::int32_t{0}), GeoValue(true), GeoValue("b0")});
    ASSERT_TRUE(store.setNext(std::int32_t{0}));
    ASSERT_TRUE(store.setNext(std::int32_t{1}));
    ASSERT_TRUE(store.deleteBlock(std::int32_t{1}));
    EXPECT_TRUE(store.contains(0));
    EXPECT_FALSE(store.contains(1));

    store.reserve(5000);
    const std::size_t reserved = store.indexMemoryBytes();
    for (std::int32_t key = 1; key < 5000; ++key) {
        // Numbers, a flag and a text: records read back in one piece and on.
        putValues(store, {GeoValue(key), GeoValue(key % 2 == 0), GeoValue("b" + std::to_string(key))});
        ASSERT_TRUE(store.setNext(key));
    }
    EXPECT_EQ(store.indexMemoryBytes(), reserved);
    store.reserve(10); // fewer than it holds: nothing changes
    EXPECT_EQ(store.indexMemoryBytes(), reserved);
    EXPECT_EQ(store.size(), 5000);
    for (std::int32_t key = 0; key < 5000; ++key) {
        ASSERT_TRUE(store.getBlock(key)) << key;
        std::int32_t number = -1;
        bool flag = false;
        std::string text;
        store.getValueAt(0)->getValue(&number);
        store.getValueAt(1)->getValue(&flag);
        store.getValueAt(2)->getValue(&text);
        EXPECT_EQ(number, key);
        EXPECT_EQ(flag, key % 2 == 0);
        EXPECT_EQ(text, "b" + std::to_string(key));
    }
    EXPECT_FALSE(store.getBlock(std::int32_t{5000}));
}

// A run of records read with one call, changed in place and written with
// one call gives the bytes of rewriting them one at a time; a write stopped
// by a full disk keeps the records it wrote whole, puts back the one it
// stopped inside and leaves those after it as they were.
TEST(GeoGridValues, aRunIsRewrittenAsRecordsOneAtATimeWouldBe)
{
    const auto fill = [](GeoGridValues& store) {
        for (std::int32_t key = 0; key < 24; ++key) {
            putNumbered(store, key);
            ASSERT_TRUE(store.setNext(key));
        }
        ASSERT_TRUE(store.flush());
    };
    const auto newValue = [](std::int32_t key) { return key * 0.5 + 100.0; };
    GeoGridValues single(smallGrid());
    fill(single);
    const std::string before = fileBytes(single);
    for (std::int32_t key = 2; key < 20; ++key) {
        ASSERT_TRUE(single.getBlock(key));
        ASSERT_TRUE(single.setValue(0, GeoValue(newValue(key))));
        ASSERT_TRUE(single.setValue(1, GeoValue(std::int32_t(-key))));
        ASSERT_TRUE(single.putBlock(key));
    }
    const std::string after = fileBytes(single);

    // Blocks 2 to 19 changed in a run that holds blocks 1 and 20 as well.
    const auto rewrite = [&](GeoGridValues& store) {
        std::int64_t start = 0, last = 0;
        std::uint32_t length = 0;
        ASSERT_TRUE(store.recordPlace(1, &start, &length));
        ASSERT_TRUE(store.recordPlace(20, &last, &length));
        ASSERT_TRUE(store.readRun(start, last + length));
        EXPECT_EQ(store.runRecord(21, nullptr), nullptr);
        for (std::int32_t key = 2; key < 20; ++key) {
            char* record = store.runRecord(key, &length);
            ASSERT_NE(record, nullptr) << key;
            ASSERT_TRUE(GeoGridValues::numbersOnly(record, length));
            EXPECT_EQ(GeoGridValues::recordLong(record, 1), key);
            GeoGridValues::setRecordFloat(record, 0, static_cast<float>(newValue(key)));
            GeoGridValues::setRecordLong(record, 1, -key);
        }
    };
    GeoGridValues runs(smallGrid());
    fill(runs);
    rewrite(runs);
    ASSERT_TRUE(runs.writeRun());
    EXPECT_FALSE(runs.hasRun());
    EXPECT_EQ(fileBytes(runs), after);
    ASSERT_TRUE(runs.getBlock(5));
    EXPECT_EQ(firstDouble(runs), newValue(5));
    EXPECT_FALSE(runs.readRun(0, runs.fileBytes() + 1));

    // The disk full five bytes into the record of block 10.
    GeoGridValues full(smallGrid());
    fill(full);
    std::int64_t cut = 0;
    ASSERT_TRUE(full.recordPlace(10, &cut, nullptr));
    rewrite(full);
    {
        quarrix_test::FileSizeLimit limit(static_cast<rlim_t>(cut + 5));
        EXPECT_FALSE(full.writeRun());
    }
    EXPECT_NE(full.getError().find("cannot write"), std::string::npos) << full.getError();
    EXPECT_FALSE(full.hasRun());
    const std::string bytes = fileBytes(full);
    ASSERT_EQ(bytes.size(), before.size());
    const auto at = static_cast<std::size_t>(cut);
    EXPECT_EQ(bytes.compare(0, at, after, 0, at), 0);
    EXPECT_EQ(bytes.compare(at, std::string::npos, before, at, std::string::npos), 0);
    ASSERT_TRUE(full.getBlock(9));
    EXPECT_EQ(firstDouble(full), newValue(9));
    EXPECT_TRUE(holdsNumbered(full, 10));
    EXPECT_TRUE(holdsNumbered(full, 11));
}

TEST(GeoGridValues, aBuiltRecordIsStoredInTheBytesOfItsValueList)
{
    const float smallest = std::numeric_limits<float>::denorm_min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<GeoValue>> lists = {
        {},
        {GeoValue(std::int32_t{0})},
        {GeoValue(std::numeric_limits<std::int32_t>::min()), GeoValue(std::numeric_limits<std::int32_t>::max()),
         GeoValue(std::int32_t{-1})},
        // A missing value, signed zeros, extremes of a float and beyond
        // (stored as infinity), the smallest float, a value a float rounds.
        {GeoValue(-999999.0), GeoValue(0.0), GeoValue(-0.0), GeoValue(static_cast<double>(FLT_MAX)),
         GeoValue(-1e300), GeoValue(static_cast<double>(smallest)), GeoValue(0.1), GeoValue(nan)},
        {GeoValue(true), GeoValue(false)},
        {GeoValue(""), GeoValue("  ab "), GeoValue(std::string(GeoGridValues::kMaxStringLength, 'x'))},
        // A block model's list: number, status, class, then four a variable.
        {GeoValue(std::int32_t{17}), GeoValue(std::int32_t{8}), GeoValue(std::int32_t{-1}), GeoValue(1.5),
         GeoValue(-999999.0), GeoValue(0.0), GeoValue(std::int32_t{-1}), GeoValue("Zone A"), GeoValue(true)},
    };
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 10, 10, 1);
    GeoGridValues byList(grid);
    GeoGridValues built(grid);
    GeoGridValues::Record record;
    std::int32_t key = 0;
    for (const std::vector<GeoValue>& list : lists) {
        byList.clearValues();
        record.start(key);
        for (const GeoValue& value : list) {
            ASSERT_TRUE(byList.pushValue(value));
            if (value.isBool())
                ASSERT_TRUE(record.pushBool(value.boolSlot()));
            else if (value.isLong())
                ASSERT_TRUE(record.pushLong(value.longSlot()));
            else if (value.isDouble())
                ASSERT_TRUE(record.pushDouble(value.doubleSlot()));
            else
                ASSERT_TRUE(record.pushString(value.stringSlot()));
        }
        EXPECT_EQ(record.count(), static_cast<std::int16_t>(list.size()));
        ASSERT_TRUE(byList.setNext(key));
        ASSERT_TRUE(built.setNext(record));
        ++key;
    }
    // A block written again is replaced, as setNext replaces it.
    record.start(2);
    ASSERT_TRUE(record.pushLong(5));
    byList.clearValues();
    ASSERT_TRUE(byList.pushValue(GeoValue(std::int32_t{5})));
    ASSERT_TRUE(byList.setNext(std::int32_t{2}));
    ASSERT_TRUE(built.setNext(record));
    ASSERT_TRUE(byList.flush());
    ASSERT_TRUE(built.flush());
    EXPECT_EQ(fileBytes(built), fileBytes(byList));
    EXPECT_EQ(built.size(), byList.size());
    EXPECT_EQ(built.liveBytes(), byList.liveBytes());
    ASSERT_TRUE(built.getBlock(std::int32_t{5}));
    std::string text;
    built.getValueAt(1)->getValue(&text);
    EXPECT_EQ(text, "ab");
}

TEST(GeoGridValues, aBuiltRecordRefusesWhatTheValueListRefuses)
{
    GeoGridValues::Record record;
    record.start(3);
    EXPECT_FALSE(record.pushString("a\nb"));
    EXPECT_FALSE(record.pushString(std::string(GeoGridValues::kMaxStringLength + 1, 'x')));
    EXPECT_EQ(record.count(), 0);
    EXPECT_EQ(record.size(), 7u);
    for (std::int32_t n = 0; n < GeoGridValues::kMaxValues; ++n)
        ASSERT_TRUE(record.pushLong(n));
    const std::size_t full = record.size();
    EXPECT_FALSE(record.pushLong(1));
    EXPECT_FALSE(record.pushDouble(1.0));
    EXPECT_FALSE(record.pushBool(true));
    EXPECT_EQ(record.count(), GeoGridValues::kMaxValues);
    EXPECT_EQ(record.size(), full);
    // Started again, it holds nothing of the record before.
    record.start(4);
    EXPECT_EQ(record.count(), 0);
    EXPECT_EQ(record.size(), 7u);
}

TEST(GeoGridValues, readingThroughAViewMeetsWhatTheValueListsHold)
{
    // Records of every type, some deleted, shrunk (leaving a gap), grown
    // (moved to the end), replaced, a bad type byte and a few still pending
    // in memory: the view meets the same blocks in the same order with the
    // same values as the lists of getNext.
    GeoGridValues store(smallGrid());
    for (std::int32_t n = 0; n < 20; ++n) {
        putValues(store, {GeoValue(n), GeoValue(n * 0.5), GeoValue(std::string(static_cast<std::size_t>(n), 's')),
                          GeoValue(n % 2 == 0), GeoValue()});
        ASSERT_TRUE(store.setNext(n));
    }
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(store.deleteBlock(std::int32_t{3}));
    EXPECT_TRUE(store.deleteBlock(std::int32_t{4}));
    putValues(store, {GeoValue(std::int32_t{7})});
    EXPECT_TRUE(store.putBlock(std::int32_t{10}));
    putValues(store, {GeoValue(std::string(300, 'g')), GeoValue(-999999.0)});
    EXPECT_TRUE(store.putBlock(std::int32_t{12}));
    putValues(store, {GeoValue(1.5)});
    ASSERT_TRUE(store.setNext(std::int32_t{15}));
    putValues(store, {GeoValue(std::int32_t{99}), GeoValue(2.0)});
    ASSERT_TRUE(store.setNext(std::int32_t{21}));

    struct Seen {
        std::int32_t key;
        std::vector<unsigned char> types;
        std::vector<std::int32_t> longs;
        std::vector<double> doubles;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> byList;
    std::int32_t key = 0;
    store.resetIterator();
    while (store.getNext(&key)) {
        Seen seen{key, {}, {}, {}};
        for (std::int32_t n = 0; n <= store.getValueCount(); ++n) {
            const GeoValue* value = store.getValueAt(n);
            seen.types.push_back(value ? value->getValueType() : GEO_VALUE_NONE);
            seen.longs.push_back(value && value->isLong() ? value->longSlot() : -5);
            seen.doubles.push_back(value && value->isDouble() ? value->doubleSlot() : -6.0);
        }
        byList.push_back(seen);
    }
    std::vector<Seen> byView;
    const GeoGridValues::RecordView* view = nullptr;
    store.resetIterator();
    while (store.getNext(&key, &view)) {
        EXPECT_EQ(store.getValueCount(), 0);
        Seen seen{key, {}, {}, {}};
        for (std::int32_t n = 0; n <= view->count(); ++n) {
            seen.types.push_back(view->type(n));
            seen.longs.push_back(view->longAt(n, -5));
            seen.doubles.push_back(view->doubleAt(n, -6.0));
        }
        byView.push_back(seen);
    }
    ASSERT_EQ(byList.size(), 19u);
    EXPECT_TRUE(byView == byList);
    EXPECT_FALSE(store.hasError());

    // A record whose values do not fill its length is damaged: the reading
    // stops there with the error set.
    GeoGridValues damaged(smallGrid());
    putValues(damaged, {GeoValue(std::int32_t{1}), GeoValue(std::int32_t{2})});
    ASSERT_TRUE(damaged.setNext(std::int32_t{0}));
    ASSERT_TRUE(damaged.flush());
    {
        std::fstream file(damaged.getFilePath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(7);
        file.put(static_cast<char>(GEO_VALUE_BOOL));
    }
    damaged.resetIterator();
    EXPECT_FALSE(damaged.getNext(&key, &view));
    EXPECT_TRUE(damaged.hasError());
}
