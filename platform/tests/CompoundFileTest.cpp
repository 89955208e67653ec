// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CompoundFile.h"

#include "FileSizeLimit.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::CompoundFileError;
using platform::CompoundStorage;

namespace {

using TempDir = platform_test::TestFolder;

CompoundStorage sampleProject()
{
    CompoundStorage root;
    root.streams[platform::kContentsStreamName] = std::string("\x47\x04\x00\x00", 4) + std::string(10000, 'p');
    CompoundStorage& item = root.storages["Embedding 1"];
    item.streams["\x01" "CompObj"] = "object";
    item.streams["Contents"] = std::string(5000, '\0');
    item.storages["Nested"].streams["Data"] = "x";
    return root;
}

// The tree without its names: each storage as its streams and its storages'
// shapes, in order; a stream as the sectors it takes and the bytes of all
// but its last sector. A flipped bit in a name, or in a size that stays
// within the stream's last sector, cannot be told from a real one; a stream
// moved, cut, lengthened or read from other sectors changes the shape.
std::string shapeOf(const CompoundStorage& storage)
{
    std::vector<std::string> parts;
    for (const auto& [name, bytes] : storage.streams) {
        const std::size_t sector = bytes.size() < 4096 ? 64 : 512;
        const std::size_t sectors = (bytes.size() + sector - 1) / sector;
        const std::string whole = bytes.substr(0, sectors == 0 ? 0 : (sectors - 1) * sector);
        parts.push_back("s" + std::to_string(sectors) + ":" + std::to_string(std::hash<std::string>{}(whole)));
    }
    for (const auto& [name, sub] : storage.storages)
        parts.push_back("d(" + shapeOf(sub) + ")");
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (const std::string& part : parts)
        out += part + ";";
    return out;
}

// A write the disk refused, told with the system's reason.
const std::string kFull = "project.qrd: the data could not be written (File too large)";

// A write that must fail under the file-size limit with an error naming
// the message: the old file stays as it was and no temporary is left.
template <typename Write>
void expectFailedWriteKeeps(const TempDir& dir, const fs::path& file, const CompoundStorage& before, rlim_t limit,
                            const std::string& message, Write write)
{
    try {
        quarrix_test::FileSizeLimit full(limit);
        write();
        ADD_FAILURE() << "no error";
    } catch (const CompoundFileError& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    EXPECT_EQ(platform::readCompoundFile(file), before);
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), "project.qrd");
}

} // namespace

TEST(CompoundFileTest, streamsAndStoragesReadBackUnchanged)
{
    TempDir dir;
    const fs::path file = dir.path / "project.qrd";
    const CompoundStorage root = sampleProject();
    platform::writeCompoundFile(file, root);
    EXPECT_TRUE(platform::isCompoundFile(file));
    EXPECT_EQ(platform::readCompoundFile(file), root);
}

TEST(CompoundFileTest, badFilesGiveAClearError)
{
    TempDir dir;
    const fs::path good = dir.path / "good.qrd";
    platform::writeCompoundFile(good, sampleProject());
    const auto size = fs::file_size(good);

    const fs::path truncated = dir.path / "truncated.qrd";
    fs::copy_file(good, truncated);
    fs::resize_file(truncated, size / 3);

    const fs::path header = dir.path / "header.qrd";
    fs::copy_file(good, header);
    fs::resize_file(header, 100);

    const fs::path text = dir.path / "notes.qrd";
    std::ofstream(text) << "this is not a project\n";

    for (const fs::path& p : {truncated, header, text, dir.path / "missing.qrd"}) {
        SCOPED_TRACE(p.string());
        try {
            platform::readCompoundFile(p);
            FAIL() << "no error";
        } catch (const CompoundFileError& e) {
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
    }
}

// Damaged directory entries of a good file: the entry of the stream
// "Contents" with its size, its name length or its neighbour out of range.
TEST(CompoundFileTest, aDamagedDirectoryEntryIsAnError)
{
    TempDir dir;
    const fs::path good = dir.path / "good.qrd";
    platform::writeCompoundFile(good, sampleProject());
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The first directory sector follows the header's sector number; entries
    // are 128 bytes with the name in UTF-16 at their start.
    const std::size_t directory = (static_cast<unsigned char>(bytes[0x30]) + 1) * 512;
    const std::string name("C\0o\0n\0t\0e\0n\0t\0s\0\0\0", 18);
    std::size_t entry = std::string::npos;
    for (std::size_t at = directory; at < directory + 512; at += 128)
        if (bytes.compare(at, name.size(), name) == 0 && bytes[at + 66] == 2) {
            entry = at;
            break;
        }
    ASSERT_NE(entry, std::string::npos);
    struct Case {
        const char* what;
        std::size_t offset;
        std::string value;
    };
    const Case cases[] = {
        {"size past the file", entry + 120, std::string("\xff\xff\xff\x7f", 4)},
        {"size past its sectors", entry + 120, std::string("\x20\x4e\0\0", 4)},
        {"name length too long", entry + 64, std::string("\xc8\0", 2)},
        {"name length zero", entry + 64, std::string("\0\0", 2)},
        {"neighbour past the directory", entry + 68, std::string("\x4d\0\0\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = bytes;
        damaged.replace(c.offset, c.value.size(), c.value);
        const fs::path file = dir.path / "damaged.qrd";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        try {
            platform::readCompoundFile(file);
            ADD_FAILURE() << "read as a good file";
        } catch (const CompoundFileError& e) {
            EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
        }
    }
}

// Bits of the header, the sector table, the directory and the small sector
// table flipped one at a time (two of each byte): the file is refused as damaged or reads as the same tree (names
// aside), never as streams resized, cut or moved under another storage.
TEST(CompoundFileTest, flippedBitsAreRefusedOrReadAsTheSameTree)
{
    TempDir dir;
    const fs::path good = dir.path / "good.qrd";
    CompoundStorage sample = sampleProject();
    sample.storages["Embedding 1"].streams["Small"] = "a short stream in the small sectors";
    platform::writeCompoundFile(good, sample);
    const std::string shape = shapeOf(platform::readCompoundFile(good));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The header, then the sectors of the sector table, the directory and
    // the small sector table, as the header names them.
    std::vector<std::size_t> sectors{0};
    for (const std::size_t field : {0x4C, 0x30, 0x3C}) {
        const std::uint32_t sector = static_cast<unsigned char>(bytes[field]) |
                                     static_cast<unsigned char>(bytes[field + 1]) << 8;
        sectors.push_back((sector + 1) * 512);
    }
    const fs::path file = dir.path / "flipped.qrd";
    int refused = 0;
    for (const std::size_t start : sectors) {
        for (std::size_t at = start; at < start + 512 && at < bytes.size(); ++at) {
            // One bit of each byte, a different one from byte to byte.
            for (const int bit : {static_cast<int>((at * 3) % 8), static_cast<int>((at * 3 + 5) % 8)}) {
                std::string flipped = bytes;
                flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
                std::ofstream(file, std::ios::binary | std::ios::trunc) << flipped;
                try {
                    EXPECT_EQ(shapeOf(platform::readCompoundFile(file)), shape) << "bit " << bit << " of byte " << at;
                } catch (const CompoundFileError& e) {
                    ++refused;
                }
            }
        }
    }
    EXPECT_GT(refused, 0);
}

// A write that fails leaves the old project file as it was and no temporary
// file behind: a name the format cannot hold, a disk that fills while the
// file is written or when its end is flushed.
TEST(CompoundFileTest, failedWriteLeavesTheOldFile)
{
    TempDir dir;
    const fs::path file = dir.path / "project.qrd";
    platform::writeCompoundFile(file, sampleProject());
    const auto before = platform::readCompoundFile(file);

    CompoundStorage longName;
    longName.storages["a"].streams[std::string(32, 'n')] = "x";
    CompoundStorage small;
    small.streams[platform::kContentsStreamName] = "x";
    struct Case {
        const char* what;
        const CompoundStorage* project;
        rlim_t limit;
        std::string message;
    };
    const Case cases[] = {
        {"name of 32 characters", &longName, RLIM_INFINITY, std::string(32, 'n')},
        {"full at write", &before, 4096, kFull},
        {"full at close", &small, 1024, kFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectFailedWriteKeeps(dir, file, before, c.limit, c.message,
                               [&] { platform::writeCompoundFile(file, *c.project); });
    }
    // 31 characters is the longest name the format holds.
    CompoundStorage longest;
    longest.streams[std::string(31, 'n')] = "x";
    platform::writeCompoundFile(file, longest);
    EXPECT_EQ(platform::readCompoundFile(file), longest);
}

TEST(CompoundFileTest, theMainStreamIsOpenedToBeReadInPieces)
{
    TempDir dir;
    const fs::path file = dir.path / "project.qrd";
    CompoundStorage root = sampleProject();
    std::string contents(5 << 20, '\0');
    for (std::size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>(i * 7 % 251);
    root.streams[platform::kContentsStreamName] = contents;
    root.streams["Other"] = "beside";
    platform::writeCompoundFile(file, root);

    platform::CompoundFileInput input = platform::openCompoundFile(file, platform::kContentsStreamName);
    ASSERT_NE(input.stream, nullptr);
    EXPECT_EQ(input.stream->size(), contents.size());
    CompoundStorage rest = root;
    rest.streams.erase(platform::kContentsStreamName);
    EXPECT_EQ(input.rest, rest);
    std::string read(contents.size(), '\0');
    input.stream->read(read.data(), 1000);
    input.stream->read(read.data() + 1000, read.size() - 1000);
    EXPECT_EQ(read, contents);

    // No such stream: the rest is all there is.
    const platform::CompoundFileInput none = platform::openCompoundFile(file, "Missing");
    EXPECT_EQ(none.stream, nullptr);
    EXPECT_EQ(none.rest, root);

    // A file cut short is refused when opened or when its bytes are read,
    // naming the file either way.
    const fs::path truncated = dir.path / "truncated.qrd";
    fs::copy_file(file, truncated);
    fs::resize_file(truncated, fs::file_size(file) / 2);
    try {
        platform::CompoundFileInput cut = platform::openCompoundFile(truncated, platform::kContentsStreamName);
        ASSERT_NE(cut.stream, nullptr);
        std::string bytes(cut.stream->size(), '\0');
        cut.stream->read(bytes.data(), bytes.size());
        FAIL() << "no error";
    } catch (const CompoundFileError& e) {
        EXPECT_NE(std::string(e.what()).find(truncated.string()), std::string::npos) << e.what();
    }
}

TEST(CompoundFileTest, aProducedStreamGivesTheBytesOfTheWholeStream)
{
    TempDir dir;
    const auto bytesOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Sizes about the small-stream limit (4096) and several pieces; the
    // stream first, between and after the other names, and alone.
    struct Case {
        const char* what;
        std::string name;
        std::size_t size;
        std::size_t piece;
    };
    const Case cases[] = {
        {"empty", "Contents", 0, 1}, {"small", "Contents", 100, 7},
        {"across the small limit", "Contents", 5000, 4095}, {"large", "Contents", 300000, 65536},
        {"first name", "A", 9000, 1000}, {"last name", "zz", 9000, 1000}, {"new among kept", "Item", 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompoundStorage root = sampleProject();
        std::string stream(c.size, '\0');
        for (std::size_t i = 0; i < stream.size(); ++i)
            stream[i] = static_cast<char>(i * 7 + i / 4096);
        root.streams[c.name] = stream;
        const fs::path whole = dir.path / "whole.qrd";
        const fs::path produced = dir.path / "produced.qrd";
        platform::writeCompoundFile(whole, root);
        root.streams[c.name] = "not written";
        platform::writeCompoundFile(produced, root, c.name, [&](const platform::StreamPieceWriter& write) {
            for (std::size_t at = 0; at < stream.size(); at += c.piece)
                write(stream.data() + at, std::min(c.piece, stream.size() - at));
        });
        EXPECT_EQ(bytesOf(produced), bytesOf(whole));
    }
}

TEST(CompoundFileTest, aFailingProducerLeavesTheOldFile)
{
    TempDir dir;
    const fs::path file = dir.path / "project.qrd";
    platform::writeCompoundFile(file, sampleProject());
    const auto before = platform::readCompoundFile(file);
    const std::string piece(100000, 'q');
    struct Case {
        const char* what;
        rlim_t limit;
        bool raise;
        std::string message;
    };
    const Case cases[] = {
        {"producer raises", RLIM_INFINITY, true, "the record broke"},
        {"full at write", 65536, false, kFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectFailedWriteKeeps(dir, file, before, c.limit, c.message, [&] {
            platform::writeCompoundFile(file, before, platform::kContentsStreamName,
                                        [&](const platform::StreamPieceWriter& write) {
                                            for (int i = 0; i < 5; ++i)
                                                write(piece.data(), piece.size());
                                            if (c.raise)
                                                throw std::runtime_error("the record broke");
                                        });
        });
    }
}
