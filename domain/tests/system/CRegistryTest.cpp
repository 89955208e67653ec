// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/system/CRegistry.h"

#include "platform/RegistryHive.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Checks registry access that is kept in files: values are assigned through CRegistry entries,
// then compared through a second CRegistry, through the hive itself or in the text of the file.
// The fixture points XDG_CONFIG_HOME at a temporary folder before each test and restores it
// afterwards, so the tests don't share stored values. An open CRegistry normally answers from the
// entries it holds in memory, so a check of what was really stored has to reopen the key or use
// stored().
const std::string kKey = "Software\\Corvane Inc.\\Test";

// Every test keeps its registry files in a configuration folder of its own.
class CRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        // Copied before setenv runs, since changing the variable may invalidate the pointer that
        // getenv returned.
        m_previous = previous ? previous : "";
        m_hadPrevious = previous != nullptr;
        ::setenv("XDG_CONFIG_HOME", m_folder.dir().c_str(), 1);
    }
    // A variable that was not set before is removed again, so later tests don't see an empty one.
    void TearDown() override
    {
        if (m_hadPrevious)
            ::setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // The stored values of the key, straight from the hive.
    std::vector<platform::RegistryHive::Value> stored(const std::string& path = kKey)
    {
        std::vector<platform::RegistryHive::Value> values;
        std::string found;
        // findKey fills found with the path that is then used to read the values. A missing key
        // gives an empty list, the same as a key without values.
        if (platform::RegistryHive::findKey("HKEY_CURRENT_USER", path, &found))
            platform::RegistryHive::values("HKEY_CURRENT_USER", found, &values);
        return values;
    }

    TempFolder m_folder;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace

TEST_F(CRegistryTest, theCreateBitMakesAMissingKey)
{
    // Flags of 0 leave out REG_CREATE, so Open fails on a missing key and doesn't leave one
    // behind. The default constructor used below does create it.
    CRegistry plain(0);
    EXPECT_FALSE(plain.Open(kKey, HKEY_CURRENT_USER));
    EXPECT_FALSE(CRegistry::KeyExists(kKey, HKEY_CURRENT_USER));
    CRegistry creating;
    EXPECT_TRUE(creating.Open(kKey, HKEY_CURRENT_USER));
    EXPECT_TRUE(CRegistry::KeyExists(kKey, HKEY_CURRENT_USER));
    // Creating the key also made its parents, and the lookup ignores case.
    EXPECT_TRUE(CRegistry::KeyExists("software\\CORVANE INC.", HKEY_CURRENT_USER));
    EXPECT_FALSE(CRegistry::KeyExists(kKey, HKEY_LOCAL_MACHINE));
    // The object whose Open failed above can be used again once the key exists.
    EXPECT_TRUE(plain.Open(kKey, HKEY_CURRENT_USER));
}

TEST_F(CRegistryTest, assignmentsStoreTheirTypeAndTextAndConvertBack)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kKey, HKEY_CURRENT_USER));
    reg["Ratio"] = 1.5;
    reg["Flag"] = true;
    reg["Big"] = std::int64_t{-9000000000};
    // An unsigned int is stored as the text of the signed 32-bit number with the same bits:
    // 4000000000 - 4294967296 = -294967296.
    reg["Unsigned"] = 4000000000u;
    // unsigned long is the type that is stored as a DWORD; the other numbers here become text.
    // 4294967295 is the largest value that 32 bits hold.
    reg["Mask"] = 4294967295UL;
    // The string has ten characters, but the stored text ends at the zero byte, leaving "left".
    reg["Name"] = std::string("left\0right", 10);

    struct Case {
        const char* name;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {"Ratio", CRegEntry::kString, "1.500000"}, {"Flag", CRegEntry::kString, "1"},
        {"Big", CRegEntry::kString, "-9000000000"}, {"Unsigned", CRegEntry::kString, "-294967296"},
        {"Mask", CRegEntry::kDword, "4294967295"},  {"Name", CRegEntry::kString, "left"},
    };
    // A new object has to load the values from the store; reg would answer from its own entries.
    CRegistry reread;
    ASSERT_TRUE(reread.Open(kKey, HKEY_CURRENT_USER));
    EXPECT_EQ(reread.Count(), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegEntry& entry = reread[c.name];
        EXPECT_TRUE(entry.IsStored());
        EXPECT_EQ(entry.IsDWORD(), c.type == CRegEntry::kDword);
        EXPECT_EQ(entry.IsString(), c.type == CRegEntry::kString);
        EXPECT_STREQ(static_cast<char*>(entry), c.text);
    }
    // The text "1.500000" loses its fraction as an int but keeps it as a double.
    EXPECT_EQ(static_cast<int>(reread["Ratio"]), 1);
    EXPECT_EQ(static_cast<double>(reread["Ratio"]), 1.5);
    EXPECT_TRUE(static_cast<bool>(reread["Flag"]));
    EXPECT_EQ(static_cast<std::int64_t>(reread["Big"]), -9000000000);
    // The full 32-bit value must stay positive in the wider types; read as signed it would be -1.
    CRegEntry& mask = reread["Mask"];
    EXPECT_EQ(static_cast<double>(mask), 4294967295.0);
    EXPECT_EQ(static_cast<std::int64_t>(mask), 4294967295);
    EXPECT_EQ(static_cast<std::string>(mask), "4294967295");
    EXPECT_EQ(static_cast<unsigned long>(mask), 4294967295UL);
}

TEST_F(CRegistryTest, textIsReadAsANumberInAnyBase)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kKey, HKEY_CURRENT_USER));
    struct Case {
        const char* text;
        unsigned long value;
    };
    // The prefix sets the base: 0x1F is 16 + 15 = 31, and 017 is octal, 8 + 7 = 15. Reading stops
    // at the first character that doesn't fit, so "42 px" gives 42. -1 wraps to the largest 32-bit
    // value, and a number too large is held at that same value.
    for (const Case c : {Case{"0x1F", 31}, Case{"017", 15}, Case{"42 px", 42}, Case{"-1", 4294967295UL},
                         Case{"99999999999", 4294967295UL}, Case{"none", 0}}) {
        reg["Text"] = c.text;
        EXPECT_EQ(static_cast<unsigned long>(reg["Text"]), c.value) << c.text;
    }
    // Asking for an unknown name yields an entry that reads as 0 or "" and is not stored by being
    // read.
    CRegEntry& none = reg["Never"];
    EXPECT_EQ(static_cast<int>(none), 0);
    EXPECT_EQ(static_cast<std::string>(none), "");
    EXPECT_FALSE(none.IsStored());
}

TEST_F(CRegistryTest, entriesAreFoundWithoutRegardToCase)
{
    {
        CRegistry writer;
        ASSERT_TRUE(writer.Open(kKey, HKEY_CURRENT_USER));
        writer["WIDTH"] = 640UL;
    }
    CRegistry reg;
    ASSERT_TRUE(reg.Open("SOFTWARE\\corvane inc.\\test", HKEY_CURRENT_USER));
    ASSERT_EQ(reg.Count(), 1);
    // A third spelling must lead to the entry already loaded, not to a second one; the addresses
    // are compared to prove it.
    CRegEntry& width = reg["Width"];
    EXPECT_EQ(&width, reg.GetAt(0));
    EXPECT_EQ(static_cast<unsigned long>(width), 640UL);
    width = 800UL;
    EXPECT_EQ(reg.Count(), 1);
    const auto values = stored();
    ASSERT_EQ(values.size(), 1u);
    // The assignment through "Width" replaced the value but kept the name as it was first written.
    EXPECT_EQ(values[0].name, "WIDTH");
    // Access by index throws past the end, unlike access by name, which hands back an unstored
    // entry.
    EXPECT_THROW(reg.GetAt(1), std::out_of_range);
}

TEST_F(CRegistryTest, binaryPointsAndRectanglesRoundTrip)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kKey, HKEY_CURRENT_USER));
    reg["Place"] = tagPOINT{-3, 7};
    reg["Frame"] = tagRECT{1, 2, 300, 400};
    const unsigned char raw[3] = {'5', '1', 0xFF};
    reg["Raw"].SetBinary(raw, 3);
    // A length of 0 stores nothing, so the entry is missing when the key is read again.
    reg["Empty"].SetBinary(raw, 0);
    EXPECT_FALSE(reg["Place"].Convertible());
    CRegistry reread;
    ASSERT_TRUE(reread.Open(kKey, HKEY_CURRENT_USER));
    const tagPOINT p = static_cast<tagPOINT>(reread["Place"]);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 7);
    const tagRECT r = static_cast<tagRECT>(reread["Frame"]);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 400);
    EXPECT_TRUE(reread["Raw"].IsBinary());
    EXPECT_EQ(reread["Raw"].GetBinaryLength(), 3u);
    // Binary data read as a number is taken as text: '5' and '1' give 51, and the byte 0xFF ends
    // the digits.
    EXPECT_EQ(static_cast<unsigned long>(reread["Raw"]), 51UL);
    unsigned char two[2] = {0, 0};
    // The buffer is shorter than the three-byte value, so just the first two bytes are copied.
    reread["Raw"].GetBinary(two, 2);
    EXPECT_EQ(two[1], '1');
    EXPECT_FALSE(reread["Empty"].IsStored());
}

TEST_F(CRegistryTest, multiStringsKeepTheirBlockAndWriteItWhole)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kKey, HKEY_CURRENT_USER));
    CRegEntry& list = reg["List"];
    // The length 5 includes the zero that ends the literal: a, 0, b, 0 and the zero that closes
    // the list.
    list.SetMulti("a\0b\0", 5);
    EXPECT_TRUE(list.IsMultiString());
    EXPECT_EQ(list.MultiCount(), 2);
    EXPECT_EQ(list.MultiLength(), 5u);
    EXPECT_EQ(list.MultiGetAt(1), "b");
    // An index past the last string gives "" and doesn't throw.
    EXPECT_EQ(list.MultiGetAt(2), "");
    list.MultiAdd("c");
    ASSERT_EQ(stored().size(), 1u);
    // MultiAdd writes to the store at once, and the whole block goes out again: three strings with
    // their zeros, then the closing zero, 7 bytes in all.
    EXPECT_EQ(stored()[0].data, std::string("a\0b\0c\0\0", 7));
    list.MultiSetAt(0, "first");
    // Index 1 is still "b" here, because MultiSetAt replaced "a" in place; what remains is "first"
    // and "c".
    list.MultiRemoveAt(1);
    EXPECT_EQ(stored()[0].data, std::string("first\0c\0\0", 9));

    CRegistry reread;
    ASSERT_TRUE(reread.Open(kKey, HKEY_CURRENT_USER));
    EXPECT_EQ(reread["list"].MultiCount(), 2);
    EXPECT_EQ(reread["list"].MultiGetAt(0), "first");

    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    // A size of 3 leaves room for two characters and the terminating zero.
    list.GetMulti(buffer, 3);
    EXPECT_EQ(std::string(buffer, 8), std::string("fi\0XXXXX", 8)) << "nothing beyond the buffer";
    std::memset(buffer, 'X', sizeof buffer);
    reg["Other"] = "text";
    // The entry holds a plain string, so GetMulti delivers an empty list, not the text.
    reg["Other"].GetMulti(buffer, 8);
    EXPECT_EQ(buffer[0], '\0');

    list.MultiClear();
    EXPECT_EQ(list.MultiCount(), 0);
    EXPECT_EQ(list.MultiLength(), 0u);
    // A cleared list stays in the store as two zero bytes although MultiLength() reports 0;
    // clearing is not the same as Delete().
    EXPECT_EQ(stored()[0].data, std::string("\0\0", 2));
}

TEST_F(CRegistryTest, autoOpenKeepsTheKeyClosedBetweenOperations)
{
    CRegistry reg(REG_CREATE | REG_AUTOOPEN);
    ASSERT_TRUE(reg.Open(kKey, HKEY_CURRENT_USER));
    // With REG_AUTOOPEN a successful Open still leaves the key closed; it is opened for an
    // operation and closed after it, so IsOpen() doesn't tell whether the registry can be used.
    EXPECT_FALSE(reg.IsOpen());
    reg["Gone"] = "soon";
    EXPECT_FALSE(reg.IsOpen());
    ASSERT_EQ(stored().size(), 1u);
    // Delete removes the stored value but keeps the entry object, which is why the count is still
    // 1 at the end and a second Delete returns false.
    EXPECT_TRUE(reg["Gone"].Delete());
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(reg["Gone"].IsStored());
    EXPECT_FALSE(reg["Gone"].Delete()) << "already gone";
    EXPECT_EQ(reg.Count(), 1) << "the entry stays in the cache";
}

TEST_F(CRegistryTest, noCacheSeesAValueChangedElsewhere)
{
    CRegistry fresh(REG_CREATE | REG_NOCACHE);
    CRegistry cached;
    ASSERT_TRUE(fresh.Open(kKey, HKEY_CURRENT_USER));
    fresh["Shared"] = "one";
    // The order matters: cached has to open after "one" is stored and before the block below
    // replaces it, or it would have no old value to show.
    ASSERT_TRUE(cached.Open(kKey, HKEY_CURRENT_USER));
    {
        CRegistry other;
        ASSERT_TRUE(other.Open(kKey, HKEY_CURRENT_USER));
        other["Shared"] = "changed elsewhere";
    }
    EXPECT_STREQ(static_cast<char*>(fresh["Shared"]), "changed elsewhere");
    EXPECT_STREQ(static_cast<char*>(cached["Shared"]), "one");
}

TEST_F(CRegistryTest, aKeyOpenedForReadingWritesNothing)
{
    {
        CRegistry writer;
        ASSERT_TRUE(writer.Open(kKey, HKEY_CURRENT_USER));
        writer["Kept"] = "before";
    }
    CRegistry reader(0);
    ASSERT_TRUE(reader.Open(kKey, HKEY_CURRENT_USER, KEY_READ));
    // The assignment changes the entry in memory, but the key was opened with KEY_READ, so the
    // store keeps "before". IsStored() stays true because the value did exist when it was loaded.
    reader["Kept"] = "after";
    EXPECT_TRUE(reader["Kept"].IsStored());
    EXPECT_STREQ(static_cast<char*>(reader["Kept"]), "after");
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].data, "before");
}

TEST_F(CRegistryTest, deleteKeyTakesTheSubkeysAndLeavesTheEntries)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kKey, HKEY_CURRENT_USER));
    reg["Value"] = "x";
    CRegistry child;
    // One Open creates both missing levels below the key.
    ASSERT_TRUE(child.Open(kKey + "\\Child\\Grandchild", HKEY_CURRENT_USER));
    child["Deep"] = 1UL;
    EXPECT_TRUE(reg.SubKeyExists("child"));
    EXPECT_FALSE(reg.SubKeyExists("Other"));
    // The key goes with everything below it while its parent stays. The object is closed, yet its
    // entry remains in memory, as the count shows.
    reg.DeleteKey();
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_FALSE(CRegistry::KeyExists(kKey, HKEY_CURRENT_USER));
    EXPECT_FALSE(CRegistry::KeyExists(kKey + "\\Child", HKEY_CURRENT_USER));
    EXPECT_TRUE(CRegistry::KeyExists("Software\\Corvane Inc.", HKEY_CURRENT_USER));
    EXPECT_EQ(reg.Count(), 1);
}

TEST_F(CRegistryTest, theRootFileKeepsEachValueWithItsTypeAndSkipsWhatItCannotRead)
{
    {
        CRegistry reg;
        ASSERT_TRUE(reg.Open("Software\\Test", HKEY_CURRENT_USER));
        reg["Width"] = 12UL;
        reg["Title"] = "Plan 1/2";
        reg["Key/Slash"] = "s";
    }
    const std::string file = platform::RegistryHive::file("HKEY_CURRENT_USER").string();
    EXPECT_EQ(file, (m_folder.dir() / "Quarrix" / "registry" / "HKEY_CURRENT_USER.ini").string());
    const std::string text = readAll(file);
    // The number before the colon is the value's type, and a DWORD follows as four bytes in
    // hexadecimal, lowest first: 12 is 0x0000000C, so 0c000000.
    EXPECT_NE(text.find("Width=4:0c000000"), std::string::npos) << text;
    EXPECT_NE(text.find("Title=1:Plan 1/2"), std::string::npos) << text;

    // A hand-written file: an unknown type, bad hexadecimal and a line cut
    // short are skipped; the rest is read.
    writeAll(file, "[Software]\nTest\\%25key=\nTest\\Good=1:kept\nTest\\Odd=9:what\nTest\\Hex=3:zz\n"
                   "Test\\Number=4:0a00\nTest\\Cut=3:0a0");
    // Without REG_CREATE, Open succeeds here just because the hand-written file contains the key.
    CRegistry reg(0);
    ASSERT_TRUE(reg.Open("Software\\Test", HKEY_CURRENT_USER));
    // Four of the values fall away: type 9 is unknown, zz is not hexadecimal, 0a00 has two of the
    // four bytes of a number, and 0a0 ends in half a byte. Good is left.
    ASSERT_EQ(reg.Count(), 1);
    EXPECT_EQ(*reg.GetAt(0)->GetName(), "Good");
    EXPECT_STREQ(static_cast<char*>(reg["Good"]), "kept");

    writeAll(file, std::string("\0\xFF[garbage", 10));
    // A file that makes no sense at all reads as a registry without keys, not as an error.
    EXPECT_FALSE(CRegistry::KeyExists("Software\\Test", HKEY_CURRENT_USER));
}
