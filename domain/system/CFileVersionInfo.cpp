// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/system/CFileVersionInfo.h"

#include "platform/ClassicFormat.h"
#include "platform/VersionResource.h"

#include <cstring>

namespace {

// The string values, in the order of the fields ("OriginalFileName" is
// asked for with a capital N).
const char* const kStringNames[12] = {"CompanyName",   "FileDescription", "FileVersion",    "InternalName",
                                      "LegalCopyright", "OriginalFileName", "ProductName",   "ProductVersion",
                                      "Comments",       "LegalTrademarks", "PrivateBuild",   "SpecialBuild"};

// Builds the value byte by byte, so neither the alignment of p nor the byte order of the machine
// matters: the bytes 09 04 E4 04 give 0x04E40409.
std::uint32_t dword(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Index 3 is the most significant part and 0 the least. With most 0x00010002 and least 0x00030004,
// the indexes 3, 2, 1 and 0 give 1, 2, 3 and 4.
std::uint16_t part(std::uint32_t most, std::uint32_t least, int index)
{
    switch (index) {
    case 3: return static_cast<std::uint16_t>(most >> 16);
    case 2: return static_cast<std::uint16_t>(most & 0xFFFF);
    case 1: return static_cast<std::uint16_t>(least >> 16);
    case 0: return static_cast<std::uint16_t>(least & 0xFFFF);
    default: return 0;
    }
}

} // namespace

CFileVersionInfo::CFileVersionInfo()
{
    Reset();
}

CFileVersionInfo::~CFileVersionInfo() = default;

void CFileVersionInfo::Reset()
{
    m_fixed = VS_FIXEDFILEINFO{};
    for (std::string& s : m_strings)
        s.clear();
}

int CFileVersionInfo::Create(const char* fileName)
{
    // Runs before the checks, so a failed call leaves zeros and empty strings, not the data of the
    // previous file.
    Reset();
    platform::VersionResource resource;
    if (!fileName || !resource.load(fileName))
        return 0;
    const std::string* root = resource.query("\\");
    // 52 bytes are the 13 fields of 4 bytes copied below. A block of another size leaves m_fixed
    // at zero, but the strings are still looked up.
    if (root && root->size() == 52) {
        const auto* p = reinterpret_cast<const unsigned char*>(root->data());
        // The order here is the order in the block: field i is read at byte 4 * i.
        std::uint32_t* fields[13] = {&m_fixed.dwSignature,       &m_fixed.dwStrucVersion,    &m_fixed.dwFileVersionMS,
                                     &m_fixed.dwFileVersionLS,   &m_fixed.dwProductVersionMS,
                                     &m_fixed.dwProductVersionLS, &m_fixed.dwFileFlagsMask,  &m_fixed.dwFileFlags,
                                     &m_fixed.dwFileOS,          &m_fixed.dwFileType,        &m_fixed.dwFileSubtype,
                                     &m_fixed.dwFileDateMS,      &m_fixed.dwFileDateLS};
        for (int i = 0; i < 13; ++i)
            *fields[i] = dword(p + 4 * i);
    }
    const std::string* table = resource.query("\\VarFileInfo\\Translation");
    if (!table || table->size() < 4)
        return 1; // no translation: the strings stay empty
    const unsigned size = static_cast<unsigned>(table->size() / 4 * 4);
    const auto* entries = reinterpret_cast<const unsigned char*>(table->data());
    const std::uint16_t user = platform::userDefaultLanguageId();
    std::uint32_t id = 0;
    bool found = false;
    // An entry keeps its language in the low 16 bits and its code page in the high 16 bits. The
    // first entry with exactly the user's language wins.
    for (unsigned i = 0; i + 4 <= size && !found; i += 4) {
        if ((dword(entries + i) & 0xFFFF) == user) {
            id = dword(entries + i);
            found = true;
        }
    }
    // The calls stop at the first match: a language related to the user's, then language 0, then
    // language 9.
    if (!found)
        found = GetTranslationId(entries, size, user, id, true) || GetTranslationId(entries, size, 0, id, true)
            || GetTranslationId(entries, size, 9, id, true);
    // The first entry exists, because tables shorter than 4 bytes have already returned.
    if (!found)
        id = dword(entries);
    // The language comes first, then the code page: id 0x04E40409 gives \StringFileInfo\040904E4\.
    const std::string block =
        platform::formatClassic("\\StringFileInfo\\%04X%04X\\", static_cast<unsigned>(id & 0xFFFF),
                                static_cast<unsigned>(id >> 16));
    // The index ties kStringNames to m_strings. A name the block lacks leaves its string empty.
    for (int i = 0; i < 12; ++i)
        if (const std::string* value = resource.query(block + kStringNames[i]))
            m_strings[i] = *value;
    return 1;
}

int CFileVersionInfo::Create(HINSTANCE module)
{
    const std::string file = platform::moduleFileName(module);
    // The other overload is not reached here, so the old data must be cleared on this path too.
    if (file.empty()) {
        Reset();
        return 0;
    }
    return Create(file.c_str());
}

// Takes the first entry with the same 16-bit language; only when there is none, and primaryEnough
// is set, the first with the same low byte. So 0x0807 accepts an entry for 0x0407. Without a match
// id keeps its value.
int CFileVersionInfo::GetTranslationId(const void* table, unsigned size, std::uint16_t languageId, std::uint32_t& id,
                                       bool primaryEnough) const
{
    const auto* entries = static_cast<const unsigned char*>(table);
    for (unsigned i = 0; i + 4 <= size; i += 4) {
        if ((dword(entries + i) & 0xFFFF) == languageId) {
            id = dword(entries + i);
            return 1;
        }
    }
    if (!primaryEnough)
        return 0;
    for (unsigned i = 0; i + 4 <= size; i += 4) {
        if ((dword(entries + i) & 0xFF) == (languageId & 0xFFu)) {
            id = dword(entries + i);
            return 1;
        }
    }
    return 0;
}

std::uint16_t CFileVersionInfo::GetFileVersion(int index) const
{
    return part(m_fixed.dwFileVersionMS, m_fixed.dwFileVersionLS, index);
}

std::uint16_t CFileVersionInfo::GetProductVersion(int index) const
{
    return part(m_fixed.dwProductVersionMS, m_fixed.dwProductVersionLS, index);
}

std::time_t CFileVersionInfo::GetFileDate() const
{
    // A file time counts 100 ns from 1601; 1900 and 1970 in those units.
    constexpr std::uint64_t k1900 = 94354848000000000ull;
    constexpr std::uint64_t k1970 = 116444736000000000ull;
    const std::uint64_t fileTime = (static_cast<std::uint64_t>(m_fixed.dwFileDateMS) << 32) | m_fixed.dwFileDateLS;
    // Also catches the zero date left by Reset.
    if (fileTime < k1900)
        return 0;
    // The difference is signed, as dates from 1900 up to 1970 give negative seconds. Ten million
    // units of 100 ns make one second.
    return static_cast<std::time_t>((static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(k1970))
                                    / 10000000);
}
