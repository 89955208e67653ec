// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/system/CFileVersionInfo.h"

#include "platform/VersionResource.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Sets LC_ALL for the length of a test, as the user's language.
class UserLanguage {
public:
    explicit UserLanguage(const char* locale)
    {
        const char* previous = std::getenv("LC_ALL");
        m_had = previous != nullptr;
        // The text is copied because the pointer from getenv may no longer be valid once setenv
        // has changed the variable. m_had tells an unset variable from one set to an empty string.
        m_previous = previous ? previous : "";
        ::setenv("LC_ALL", locale, 1);
    }
    // Restores the variable exactly: one that was unset before is removed again, not left behind
    // as an empty string.
    ~UserLanguage()
    {
        if (m_had)
            ::setenv("LC_ALL", m_previous.c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
    // A copy would restore the environment a second time, perhaps after another object had set a
    // new locale.
    UserLanguage(const UserLanguage&) = delete;
    UserLanguage& operator=(const UserLanguage&) = delete;

private:
    bool m_had = false;
    std::string m_previous;
};

void expectEmpty(const CFileVersionInfo& info)
{
    // Index 4 lies past the four version parts and must answer 0 as well.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(info.GetFileVersion(i), 0);
    EXPECT_EQ(info.GetFileType(), 0u);
    EXPECT_EQ(info.GetCompanyName(), "");
    EXPECT_EQ(info.GetFileDescription(), "");
    EXPECT_EQ(info.GetProductName(), "");
}

} // namespace

TEST(CFileVersionInfoTest, theBuiltVersionIsReadPartByPart)
{
    UserLanguage french("fr_FR.UTF-8");
    CFileVersionInfo info;
    ASSERT_NE(info.Create(VERSION_PROBE_FRENCH), 0);
    const int expected[5] = {0, 1, 2, 3, 0};
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(info.GetFileVersion(index), expected[index]) << index;
        EXPECT_EQ(info.GetProductVersion(index), expected[index]) << index;
    }
    EXPECT_EQ(info.GetFileType(), 2u);
    EXPECT_EQ(info.GetFileFlagsMask(), 63u);
    EXPECT_EQ(info.GetFileDate(), 0);
    EXPECT_EQ(info.GetCompanyName(), "Corvane Inc.");
    EXPECT_EQ(info.GetFileVersion(), "3.2.1.0");
    EXPECT_EQ(info.GetOriginalFileName(), "libVersionProbeFrench.so");
    EXPECT_EQ(info.GetComments(), "") << "not in the block";
    CFileVersionInfo copy = info;
    // The literal is split after \xA7 because a hexadecimal escape takes every hex digit that
    // follows, and the 'a' of "aise" is one. The bytes C3 A7 are the UTF-8 form of the c with
    // cedilla.
    EXPECT_EQ(copy.GetFileDescription(), "Sonde fran\xC3\xA7" "aise");
}

TEST(CFileVersionInfoTest, theTranslationFollowsTheUsersLanguage)
{
    struct Case {
        const char* locale;
        const char* file;
        const char* description;
    };
    // A language the file lacks falls back to English where there is an English entry, as for
    // es_ES, and to the first entry where there is none, as for ja_JP. The probe file in each case
    // matters as much as the locale.
    const Case cases[] = {
        {"fr_CA.UTF-8", VERSION_PROBE_FRENCH, "Sonde fran\xC3\xA7" "aise"},    // by the primary language
        {"es_ES.UTF-8", VERSION_PROBE_GERMAN_ENGLISH, "English probe"},       // English before the first
        {"de_AT.UTF-8", VERSION_PROBE_GERMAN_ENGLISH, "Deutsche Sonde"},      // German by its primary language
        {"en_US", VERSION_PROBE_GERMAN_ENGLISH, "English probe"},             // exact
        {"ja_JP.UTF-8", VERSION_PROBE_FRENCH, "Sonde fran\xC3\xA7" "aise"},   // otherwise the first entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Built inside the loop, so the earlier LC_ALL is back before the next case sets its own.
        UserLanguage language(c.locale);
        CFileVersionInfo info;
        ASSERT_NE(info.Create(c.file), 0);
        EXPECT_EQ(info.GetFileDescription(), c.description);
    }
    UserLanguage german("de_DE");
    CFileVersionInfo info;
    ASSERT_NE(info.Create(VERSION_PROBE_GERMAN_ENGLISH), 0);
    // The line break and the single backslash must both survive in the value read from the block.
    EXPECT_EQ(info.GetComments(), "Zeile eins\nZeile \\zwei");
    EXPECT_EQ(info.GetFileVersion(3), 4);
}

TEST(CFileVersionInfoTest, aModuleHandleNamesItsFile)
{
    // The handle has to stay open until Create has found the file behind it, so dlclose comes
    // after the checks.
    void* library = ::dlopen(VERSION_PROBE_GERMAN_ENGLISH, RTLD_NOW);
    ASSERT_NE(library, nullptr);
    CFileVersionInfo info;
    EXPECT_NE(info.Create(static_cast<HINSTANCE>(library)), 0);
    EXPECT_EQ(info.GetFileVersion(0), 7);
    ::dlclose(library);

    // The running program (this test) carries a block of its own.
    CFileVersionInfo self;
    // A null handle stands for the running program itself.
    EXPECT_NE(self.Create(HINSTANCE{}), 0);
    EXPECT_EQ(self.GetFileVersion(3), 9);
    EXPECT_EQ(self.GetFileType(), 1u);
}

TEST(CFileVersionInfoTest, aFileWithoutAUsableBlockAnswersZeroAndResets)
{
    TempFolder folder;
    const std::string library = readAll(VERSION_PROBE_FRENCH);
    const std::size_t block = library.find("QUARRIX VERSION 1");
    // The position is used below to change one byte of the marker; without a match that index
    // would lie outside the string.
    ASSERT_NE(block, std::string::npos);

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string damaged = library;
    // Both texts are 12 characters long, so the rest of the library keeps its offsets and the bad
    // version part is the one difference.
    damaged.replace(library.find("file 3.2.1.0"), 12, "file 3.x.1.0");
    std::string noMagic = library;
    noMagic[block] = 'q';
    const Case cases[] = {
        {"text", "no module at all"},
        {"empty", ""},
        {"truncated", library.substr(0, library.size() / 2)},
        {"header only", library.substr(0, 64)},
        {"damaged version", damaged},
        {"damaged magic", noMagic},
    };
    CFileVersionInfo info;
    // info is filled first so that the first failing Create has real values to clear; a new object
    // would pass expectEmpty without any reset.
    ASSERT_NE(info.Create(VERSION_PROBE_FRENCH), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        writeAll(path, c.bytes);
        EXPECT_EQ(info.Create(path.c_str()), 0);
        expectEmpty(info);
    }
    EXPECT_EQ(info.Create(folder.file("missing").c_str()), 0);
    // Create is also called with a module handle, so the cast picks the path form for the null
    // pointer.
    EXPECT_EQ(info.Create(static_cast<const char*>(nullptr)), 0);
    // A library built without a block.
    EXPECT_EQ(info.Create("/lib/x86_64-linux-gnu/libc.so.6"), 0);
    expectEmpty(info);
}

TEST(CFileVersionInfoTest, theUsersLanguageIdComesFromTheLocale)
{
    struct Case {
        const char* locale;
        std::uint16_t id;
    };
    // In a Windows language id the low ten bits are the primary language and the bits above them
    // the regional variant: 0x0C0C and 0x040C share 0x00C, French, with variants 3 and 1. The
    // encoding and an @ suffix don't affect the result, and C and POSIX count as U.S. English.
    for (const Case c : {Case{"fr_CA.UTF-8", 0x0C0C}, Case{"fr_FR", 0x040C}, Case{"es_ES.UTF-8@euro", 0x0C0A},
                         Case{"de_DE.UTF-8", 0x0407}, Case{"en_GB", 0x0809}, Case{"C", 0x0409},
                         Case{"POSIX", 0x0409}, Case{"pt_BR.UTF-8", 0x0416}}) {
        UserLanguage language(c.locale);
        EXPECT_EQ(platform::userDefaultLanguageId(), c.id) << c.locale;
    }
}
