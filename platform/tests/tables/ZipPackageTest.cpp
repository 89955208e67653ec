// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixtures.h"

#include "platform/tables/TableFile.h"
#include "platform/tables/ZipPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>

using namespace platform::tables;
using table_fixtures::ScratchDir;

namespace {

void put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A zip of stored (not deflated) members, laid out by hand from the format:
// local headers with their data, the central directory, its end record.
struct StoredMember {
    std::string name;
    std::string data;
    std::uint32_t crc;
};

std::string storedZip(const std::vector<StoredMember>& members)
{
    std::string out;
    std::string directory;
    for (const StoredMember& m : members) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        put16(out, 10); // version needed
        put16(out, 0);  // flags
        put16(out, 0);  // stored
        put32(out, 0);  // time and date
        put32(out, m.crc);
        put32(out, static_cast<std::uint32_t>(m.data.size()));
        put32(out, static_cast<std::uint32_t>(m.data.size()));
        put16(out, static_cast<std::uint32_t>(m.name.size()));
        put16(out, 0);
        out += m.name + m.data;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, m.crc);
        put32(directory, static_cast<std::uint32_t>(m.data.size()));
        put32(directory, static_cast<std::uint32_t>(m.data.size()));
        put16(directory, static_cast<std::uint32_t>(m.name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += m.name;
    }
    const auto start = static_cast<std::uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(members.size()));
    put16(out, static_cast<std::uint32_t>(members.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

// "123456789" is CRC-32's published check value; an empty member's CRC is 0.
const std::vector<StoredMember> kMembers = {
    {"a.txt", "123456789", 0xCBF43926u},
    {"b/c.txt", "", 0u},
};

} // namespace

// Every member read is checked against its CRC-32 and size: a damaged byte
// refuses the archive with the member's name instead of reading other text.
TEST(ZipPackageTest, membersAreCheckedAgainstTheirCrcAndSize)
{
    ScratchDir dir("zip-crc");
    const std::string good = storedZip(kMembers);
    const std::size_t dataAt = 30 + 5; // first local header and name
    struct Case {
        const char* what;
        std::size_t at;
        char value;
        const char* member; // nullptr: read right
    };
    const std::size_t directory = good.find(std::string("PK\x01\x02", 4));
    const Case cases[] = {
        {"as written", 0, 'P', nullptr},
        {"a data byte", dataAt + 3, '5', "a.txt"},
        {"the directory's CRC", directory + 16, '\x27', "a.txt"},
        {"the directory's size", directory + 24, '\x08', "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        bytes[c.at] = c.value;
        const auto path = dir.file("stored.zip");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        try {
            const ZipEntries entries = readZip(path);
            EXPECT_EQ(c.member, nullptr);
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"a.txt", "123456789"}));
            EXPECT_EQ(entries[1].first, "b/c.txt");
        } catch (const TableError& e) {
            ASSERT_NE(c.member, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("entry ") + c.member), std::string::npos) << e.what();
        }
    }
}

// A written workbook with single bits flipped all through it: each read
// either refuses the file or gives every member it names as it was written.
TEST(ZipPackageTest, flippedBitsAreRefusedOrReadRight)
{
    ScratchDir dir("zip-flips");
    const auto source = dir.file("good.xlsx");
    writeZip(source, table_fixtures::handMadeWorkbookParts());
    std::map<std::string, std::string> written;
    for (auto& [name, bytes] : readZip(source))
        written[name] = bytes;
    std::ifstream in(source, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto path = dir.file("flipped.xlsx");
    int refused = 0;
    // A spread of some five hundred offsets over the whole file.
    const std::size_t step = std::max<std::size_t>(1, good.size() / 500);
    for (std::size_t at = 0; at < good.size(); at += step) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        try {
            for (auto& [name, data] : readZip(path)) {
                const auto was = written.find(name);
                // A name is not covered by any check; its data is.
                if (was != written.end()) {
                    EXPECT_EQ(data, was->second) << "flip at " << at << " in " << name;
                }
            }
        } catch (const TableError&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}
