// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

#include "../ByteFixture.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// One (seam entry, loaded variable) part of a stored block; the extra value
// as its bits, so that a signalling NaN reaches the bytes as it is.
struct Part {
    float value, error;
    std::uint32_t extraBits;
    std::int32_t count;
};

constexpr std::uint32_t kSignallingNaN = 0x7F800001u;
constexpr std::uint32_t kQuietNaN = 0x7FC00001u;

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float floatOf(std::uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A live record of the paging file, from its description: state byte,
// key, value count (16 bits), then per value its type (2 long, 3 double)
// and four bytes; the block's number, status and class, then the parts.
std::string recordBytes(std::int32_t number, std::int32_t status, std::int32_t classIndex,
                        const std::vector<Part>& parts)
{
    const auto count = static_cast<std::uint16_t>(3 + 4 * parts.size());
    ByteFixture f;
    f.u8(0).i32(number).u8(count & 0xFF).u8(count >> 8);
    f.u8(2).i32(number).u8(2).i32(status).u8(2).i32(classIndex);
    for (const Part& p : parts)
        f.u8(3).f32(p.value).u8(3).f32(p.error).u8(3).i32(static_cast<std::int32_t>(p.extraBits)).u8(2).i32(p.count);
    return f.bytes();
}

// Parts of `seams` entries of two variables: value 1.5 + 10 s + v, error
// 0.25 + v, extra 7 (a signalling NaN for the second variable), count 11 +
// v + 100 s.
std::vector<Part> baseParts(int seams)
{
    std::vector<Part> parts;
    for (int s = 0; s < seams; ++s)
        for (int v = 0; v < 2; ++v)
            parts.push_back({1.5f + 10.0f * s + v, 0.25f + v, v == 1 ? kSignallingNaN : bitsOf(7.0f), 11 + v + 100 * s});
    return parts;
}

Block blockOf(int seams, std::int32_t status, std::int32_t classIndex, const std::vector<Part>& parts)
{
    Block b(2, 0, seams);
    b.status = status;
    b.classIndex = classIndex;
    for (int s = 0; s < seams; ++s)
        for (int v = 0; v < 2; ++v) {
            const Part& p = parts[static_cast<std::size_t>(2 * s + v)];
            b.values[s][v] = p.value;
            b.errors[s][v] = p.error;
            b.extraValues[s][v] = floatOf(p.extraBits);
            b.sampleCounts[s][v] = p.count;
        }
    return b;
}

// The rows of a file and the block each must leave, for a model of Cu and
// Au over a grid of 4 x 3 x 5 blocks.
class BlockFileRowTest : public ::testing::Test {
protected:
    void SetUp() override { defineVariables(model, {{"Cu", "Au"}, {}, {}, {}, {}}); }

    std::string pagingBytes()
    {
        GeoGridValues& store = model.Store();
        EXPECT_TRUE(store.flush());
        std::ifstream in(store.getFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ProcessWideGuard guard;
    BlockModel model;
};

TEST_F(BlockFileRowTest, RowGivesTheRecordAndTheBlockTheSameBytes)
{
    constexpr std::int32_t kNumber = 17;
    const std::vector<float> values{3.0f, 4.0f};
    const std::vector<float> twoErrors{0.5f, 0.75f};
    const std::vector<float> oneError{0.5f};
    const std::vector<std::int32_t> oneCount{7};
    const std::vector<std::size_t> first{0}, second{1}, both{0, 1}, none;
    struct Case {
        const char* name;
        int seams;
        std::int32_t status, statusAfter;
        BlockModel::FileRow row;
    } cases[] = {
        {"values and class", 1, Block::kEstimated, Block::kEstimated | Block::kLoaded, {5, values, none, {}, none, {}}},
        {"listed error and count", 1, Block::kLoaded | Block::kDefaultUsed, Block::kLoaded | Block::kDefaultUsed,
         {-1, values, second, oneError, first, oneCount}},
        {"second seam entry", 2, 0, Block::kLoaded, {2, values, both, twoErrors, none, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.seamEntryCount = c.seams;
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 3, 2, 4));
        const std::vector<Part> before = baseParts(c.seams);
        // A float through a double comes back the same, but for a
        // signalling NaN, which comes back quiet.
        std::vector<Part> quiet = before;
        for (Part& p : quiet)
            if (p.extraBits == kSignallingNaN)
                p.extraBits = kQuietNaN;
        // What the row changes, written out: the first entry's values and
        // the listed errors and counts.
        std::vector<Part> after = quiet;
        for (std::size_t v = 0; v < 2; ++v)
            after[v].value = c.row.values[v];
        for (std::size_t e = 0; e < c.row.errorVariables.size(); ++e)
            after[c.row.errorVariables[e]].error = c.row.errors[e];
        for (std::size_t s = 0; s < c.row.sampleVariables.size(); ++s)
            after[c.row.sampleVariables[s]].count = c.row.sampleCounts[s];
        const std::string expected = recordBytes(kNumber, c.statusAfter, c.row.classIndex, after);

        std::string record = recordBytes(kNumber, c.status, 2, before);
        ASSERT_TRUE(BlockModel::TakeFileRow(record.data(), static_cast<std::uint32_t>(record.size()), kNumber,
                                            c.seams, c.row));
        EXPECT_EQ(record, expected);

        // The block of those parts, changed and put into an emptied store,
        // gives the same record.
        Block block = blockOf(c.seams, c.status, 2, before);
        ASSERT_TRUE(model.PutBlock(kNumber, block));
        ASSERT_EQ(pagingBytes(), recordBytes(kNumber, c.status, 2, quiet)) << "the block put before the row";
        BlockModel::TakeFileRow(block, c.row);
        model.InitializeBlocks();
        ASSERT_TRUE(model.PutBlock(kNumber, block));
        EXPECT_EQ(pagingBytes(), expected);
    }
}

TEST_F(BlockFileRowTest, RecordOfAnotherBlockOrLayoutIsLeftAsItWas)
{
    const std::vector<float> two{3.0f, 4.0f}, three{3.0f, 4.0f, 5.0f};
    const std::vector<std::size_t> none;
    std::string otherType = recordBytes(17, 0, -1, baseParts(1));
    otherType[7 + 6 * 5] = 3; // the first count written as a double
    struct Case {
        const char* name;
        std::string record;
        std::int64_t number;
        int seams;
        std::span<const float> values;
    } cases[] = {
        {"another block", recordBytes(18, 0, -1, baseParts(1)), 17, 1, two},
        {"more seam entries", recordBytes(17, 0, -1, baseParts(1)), 17, 2, two},
        {"more loaded variables", recordBytes(17, 0, -1, baseParts(1)), 17, 1, three},
        {"a value of another type", otherType, 17, 1, two},
        {"cut short", recordBytes(17, 0, -1, baseParts(1)).substr(0, 40), 17, 1, two},
    };
    for (Case& c : cases) {
        const std::string before = c.record;
        const BlockModel::FileRow row{1, c.values, none, {}, none, {}};
        EXPECT_FALSE(BlockModel::TakeFileRow(c.record.data(), static_cast<std::uint32_t>(c.record.size()), c.number,
                                             c.seams, row))
            << c.name;
        EXPECT_EQ(c.record, before) << c.name;
    }
}

TEST_F(BlockFileRowTest, RowListingAVariableItDoesNotLoadIsRefusedBeforeAnythingChanges)
{
    const std::vector<float> two{3.0f, 4.0f}, three{3.0f, 4.0f, 5.0f}, oneError{0.5f};
    const std::vector<std::int32_t> oneCount{7};
    const std::vector<std::size_t> outside{2}, first{0}, none;
    const struct Case {
        const char* name;
        BlockModel::FileRow row;
    } cases[] = {
        {"error of a third variable", {1, two, outside, oneError, none, {}}},
        {"count of a third variable", {1, two, none, {}, outside, oneCount}},
        {"error listed without its value", {1, two, first, {}, none, {}}},
        {"count listed without its value", {1, two, none, {}, first, {}}},
        {"more values than the block", {1, three, none, {}, none, {}}},
    };
    const std::string before = recordBytes(17, 0, -1, baseParts(1));
    for (const Case& c : cases) {
        Block block = blockOf(1, 0, -1, baseParts(1));
        const Block unchanged = block;
        EXPECT_THROW(BlockModel::TakeFileRow(block, c.row), std::out_of_range) << c.name;
        EXPECT_EQ(block.values, unchanged.values) << c.name;
        EXPECT_EQ(block.status, unchanged.status) << c.name;
        if (c.row.values.size() == 2) {
            std::string record = before;
            EXPECT_THROW(BlockModel::TakeFileRow(record.data(), static_cast<std::uint32_t>(record.size()), 17, 1,
                                                 c.row),
                         std::out_of_range)
                << c.name;
            EXPECT_EQ(record, before) << c.name;
        }
    }
}

} // namespace
