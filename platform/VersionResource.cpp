// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VersionResource.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace platform {

namespace {

// Finds a version block stored as text in a named ELF section, turns it into values looked up by
// Windows-style sub-block paths, and also works out a default language id and a module's file
// name. Loading runs in one direction: readSection checks the ELF identification, findSection
// walks the section headers to the text, and parse fills m_values, which query then reads. Nothing
// can be queried until a parse has succeeded, because each load or parse empties the map first.
// The language id and file name helpers share no state with this.
const char kSectionName[] = ".quarrix_version";
const char kMagic[] = "QUARRIX VERSION 1";
// A version block is small; anything larger is not one of ours.
constexpr std::uint64_t kMaxBlock = 64 * 1024;
constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStructVersion = 0x00010000;

// Keys go through this both when parse stores them and when query looks them up, which is what
// makes lookups ignore case.
std::string lower(std::string text)
{
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes past ASCII become where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool readAt(std::ifstream& in, std::uint64_t offset, void* out, std::size_t size)
{
    // A short read leaves the stream failed, and then seekg would not move; clearing first makes
    // each read independent of the last one.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

// One body serves 32-bit and 64-bit files, whose headers differ in field widths. It returns false
// when the section is absent and also as soon as a header proves inconsistent.
template <typename Ehdr, typename Shdr>
bool findSection(std::ifstream& in, std::uint64_t fileSize, std::string* text)
{
    Ehdr header{};
    if (!readAt(in, 0, &header, sizeof header) || header.e_shentsize != sizeof(Shdr) || header.e_shoff == 0)
        return false;
    auto sectionHeader = [&](std::uint64_t index, Shdr* out) {
        const std::uint64_t at = header.e_shoff + index * sizeof(Shdr);
        return at >= header.e_shoff && at + sizeof(Shdr) <= fileSize && readAt(in, at, out, sizeof(Shdr));
    };
    std::uint64_t count = header.e_shnum;
    std::uint64_t names = header.e_shstrndx;
    if (count == 0 || names == SHN_XINDEX) {
        // Extended numbering: the real values sit in section 0.
        Shdr first{};
        if (!sectionHeader(0, &first))
            return false;
        if (count == 0)
            count = first.sh_size;
        if (names == SHN_XINDEX)
            names = first.sh_link;
    }
    // Bounds the walk by what the file could hold: 6400 bytes have room for at most 100 headers of
    // 64 bytes. A count still 0 here fails too, since names cannot be below it.
    if (count > fileSize / sizeof(Shdr) || names >= count)
        return false;
    Shdr nameTable{};
    // The offset is compared first so that the subtraction after it cannot wrap below zero.
    if (!sectionHeader(names, &nameTable) || nameTable.sh_offset > fileSize
        || nameTable.sh_size > fileSize - nameTable.sh_offset)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        Shdr section{};
        if (!sectionHeader(i, &section))
            return false;
        if (section.sh_name >= nameTable.sh_size)
            continue;
        char name[sizeof kSectionName] = {};
        // The name buffer holds 17 bytes, the 16 characters and the terminator. Near the end of
        // the name table fewer remain, and reading is cut to those.
        const std::uint64_t room = std::min<std::uint64_t>(sizeof name, nameTable.sh_size - section.sh_name);
        if (!readAt(in, nameTable.sh_offset + section.sh_name, name, static_cast<std::size_t>(room)))
            return false;
        // The terminator is compared as well, so a longer name that merely begins the same does
        // not match. With less room than 17 bytes the full name cannot be there.
        if (std::memcmp(name, kSectionName, std::min<std::uint64_t>(room, sizeof kSectionName)) != 0
            || room < sizeof kSectionName)
            continue;
        // The first section with the right name decides: if its data is unusable the search ends
        // instead of trying later ones. SHT_NOBITS sections occupy no bytes in the file.
        if (section.sh_type == SHT_NOBITS || section.sh_size == 0 || section.sh_size > kMaxBlock
            || section.sh_offset > fileSize || section.sh_size > fileSize - section.sh_offset)
            return false;
        std::string bytes(static_cast<std::size_t>(section.sh_size), '\0');
        if (!readAt(in, section.sh_offset, bytes.data(), bytes.size()))
            return false;
        // The block is a C string: it ends at its terminator.
        *text = bytes.substr(0, bytes.find('\0'));
        return true;
    }
    return false;
}

bool parseVersion(const std::string& text, std::uint32_t* most, std::uint32_t* least)
{
    unsigned parts[4] = {0, 0, 0, 0};
    std::istringstream in(text);
    for (int i = 0; i < 4; ++i) {
        std::string part;
        // Five digits at most keeps std::stoul from overflowing; 70000 still passes here and is
        // stopped by the 0xFFFF check.
        if (!std::getline(in, part, '.') || part.empty() || part.size() > 5
            || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        parts[i] = static_cast<unsigned>(std::stoul(part));
        if (parts[i] > 0xFFFF)
            return false;
    }
    std::string rest;
    // Text left after the fourth part, such as the 5 of "1.2.3.4.5", is refused.
    if (std::getline(in, rest))
        return false;
    *most = (parts[0] << 16) | parts[1];
    *least = (parts[2] << 16) | parts[3];
    return true;
}

bool parseNumber(const std::string& text, int base, std::uint32_t* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // A number too large for strtoull comes back as its maximum, so the 32-bit limit below catches
    // overflow as well.
    const unsigned long long v = std::strtoull(text.c_str(), &end, base);
    if (*end || v > 0xFFFFFFFFull)
        return false;
    *value = static_cast<std::uint32_t>(v);
    return true;
}

// Appends the low byte first whatever the host's byte order: 0x04E40409 becomes 09 04 E4 04.
void putDword(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Values sit on one line each, so a line break inside one is written as \n and a backslash as \\.
// The flag is only ever set to false here; the caller must start it as true.
std::string unescape(const std::string& value, bool* ok)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i >= value.size()) {
            *ok = false;
            return {};
        }
        if (value[i] == 'n')
            out += '\n';
        else if (value[i] == '\\')
            out += '\\';
        else
            *ok = false;
    }
    return out;
}

} // namespace

bool VersionResource::readSection(const std::filesystem::path& file, std::string* text)
{
    std::error_code ec;
    // The error_code overload turns a missing file into a false return instead of an exception.
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return false;
    std::ifstream in(file, std::ios::binary);
    unsigned char ident[EI_NIDENT] = {};
    // Headers are later copied straight into structs without swapping bytes, hence the demand for
    // little-endian files.
    if (!in || !readAt(in, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0
        || ident[EI_DATA] != ELFDATA2LSB)
        return false;
    if (ident[EI_CLASS] == ELFCLASS64)
        return findSection<Elf64_Ehdr, Elf64_Shdr>(in, size, text);
    if (ident[EI_CLASS] == ELFCLASS32)
        return findSection<Elf32_Ehdr, Elf32_Shdr>(in, size, text);
    return false;
}

bool VersionResource::parse(const std::string& text)
{
    // Old values go first and new ones are gathered in a local map, so a refused text leaves
    // nothing to query, not half of a block.
    m_values.clear();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kMagic)
        return false;
    // Slots by index: 2-3 file version, 4-5 product version, 6-7 flags, 8 os, 9-10 type, 11-12
    // date. A slot whose line is absent stays 0.
    std::uint32_t fixed[13] = {kFixedSignature, kFixedStructVersion};
    std::string translations;
    std::map<std::string, std::string> values;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string key, a, b;
        words >> key;
        bool ok = true;
        if (key == "file" || key == "product") {
            words >> a;
            const int at = key == "file" ? 2 : 4;
            ok = parseVersion(a, &fixed[at], &fixed[at + 1]);
        } else if (key == "flags" || key == "type" || key == "date") {
            words >> a >> b;
            const int at = key == "flags" ? 6 : key == "type" ? 9 : 11;
            ok = parseNumber(a, 10, &fixed[at]) && parseNumber(b, 10, &fixed[at + 1]);
        } else if (key == "os") {
            words >> a;
            ok = parseNumber(a, 10, &fixed[8]);
        } else if (key == "translation") {
            words >> a >> b;
            std::uint32_t language = 0, codePage = 0;
            ok = a.size() == 4 && b.size() == 4 && parseNumber(a, 16, &language) && parseNumber(b, 16, &codePage);
            // The language takes the low half so that it comes first in the bytes: "0409 04e4"
            // gives 0x04E40409. Several translation lines append one dword each, in order.
            putDword(translations, language | (codePage << 16));
        } else if (key == "string") {
            words >> a;
            // The item is cut from the raw line, not read as words, so spaces inside names and
            // values survive.
            const std::size_t start = line.find(' ', line.find(a) + a.size());
            const std::string item = start == std::string::npos ? std::string() : line.substr(start + 1);
            const std::size_t equals = item.find('=');
            std::uint32_t id = 0;
            ok = a.size() == 8 && parseNumber(a, 16, &id) && equals != std::string::npos && equals > 0;
            if (ok) {
                const std::string value = unescape(item.substr(equals + 1), &ok);
                // Two strings whose paths differ only in case share one key, and the later line
                // wins.
                values[lower("\\StringFileInfo\\" + a + "\\" + item.substr(0, equals))] = value;
            }
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    std::string fixedBytes;
    for (const std::uint32_t v : fixed)
        putDword(fixedBytes, v);
    // The root path holds the 13 dwords as 52 raw bytes, and is present after every successful
    // parse.
    values["\\"] = fixedBytes;
    if (!translations.empty())
        values[lower("\\VarFileInfo\\Translation")] = translations;
    m_values = std::move(values);
    return true;
}

bool VersionResource::load(const std::filesystem::path& file)
{
    // parse clears the map too, but is not reached when readSection fails; without this the
    // previous file's values would remain.
    m_values.clear();
    std::string text;
    return readSection(file, &text) && parse(text);
}

// The pointer refers into the map, so it must not be used after the next load or parse. Null means
// no such path.
const std::string* VersionResource::query(const std::string& subBlock) const
{
    const auto it = m_values.find(lower(subBlock));
    return it == m_values.end() ? nullptr : &it->second;
}

namespace {

struct Language {
    const char* code;
    std::uint16_t primary;
};

// ISO 639 language codes and the Windows primary language ids.
constexpr Language kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
    {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E},
    {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14},
    {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B},
    {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"id", 0x21}, {"uk", 0x22}, {"sl", 0x24},
    {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"vi", 0x2A},
};

struct Territory {
    const char* locale;
    std::uint16_t sublanguage;
};

// Territories whose sublanguage is not the default (1).
constexpr Territory kTerritories[] = {
    {"en_GB", 2}, {"en_AU", 3}, {"en_CA", 4}, {"en_NZ", 5}, {"en_IE", 6}, {"en_ZA", 7},  {"fr_BE", 2},
    {"fr_CA", 3}, {"fr_CH", 4}, {"fr_LU", 5}, {"de_CH", 2}, {"de_AT", 3}, {"de_LU", 4},  {"es_ES", 3},
    {"es_MX", 2}, {"es_AR", 11}, {"es_CL", 13}, {"es_CO", 9}, {"es_PE", 10}, {"pt_PT", 2}, {"it_CH", 2},
    {"nl_BE", 2}, {"sv_FI", 2}, {"zh_CN", 2}, {"zh_HK", 3}, {"zh_SG", 4},
};

} // namespace

// Puts the sublanguage above the 10 bits of the primary id: "de_AT.UTF-8" is cut to de_AT, giving
// (3 << 10) | 7 = 0x0C07. An unlisted language, "C" or no setting at all gives US English.
std::uint16_t userDefaultLanguageId()
{
    constexpr std::uint16_t kUsEnglish = 0x0409;
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value && *value) {
            locale = value;
            break;
        }
    }
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::string language = locale.substr(0, locale.find('_'));
    for (const Language& l : kLanguages) {
        if (language != l.code)
            continue;
        // A bare language or an unlisted territory keeps 1, so "de" and "de_DE" both give 0x0407.
        std::uint16_t sublanguage = 1;
        for (const Territory& t : kTerritories)
            if (locale == t.locale)
                sublanguage = t.sublanguage;
        return static_cast<std::uint16_t>((sublanguage << 10) | l.primary);
    }
    return kUsEnglish;
}

// A null handle asks for the running program. The result is empty when the lookup fails.
std::string moduleFileName(void* handle)
{
    if (handle) {
        link_map* map = nullptr;
        if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
            return {};
        if (map->l_name && *map->l_name)
            return map->l_name;
    }
    // The program itself has an empty name in the link map.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

} // namespace platform
