// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace platform {

// What stands in for the version resources of Windows modules. ELF files
// have none, so the build writes a version block of our own into a section
// (".quarrix_version") of each of our libraries and the program
// (cmake/QuarrixVersion.cmake). The block is text, one item a line:
//
//   QUARRIX VERSION 1
//   file 1.0.0.0                      file version
//   product 1.0.0.0                   product version
//   flags 63 0                        flags mask, flags
//   os 0
//   type 2 0                          type (1 program, 2 library), subtype
//   date 0 0                          date, most and least significant half
//   translation 0409 04B0             language id, code page (hexadecimal)
//   string 040904B0 CompanyName=Corvane Inc.
//
// ("\" and a line break in a string value are written "\\" and "\n"). It is
// answered by sub-block as the Windows version API answers: "\" the 52-byte
// fixed record, "\VarFileInfo\Translation" the 32-bit translation entries,
// "\StringFileInfo\040904B0\CompanyName" a string.
class VersionResource {
public:
    // Reads the block of a module file; false (and nothing kept) when the
    // file cannot be read, is no ELF file, has no block or a damaged one.
    bool load(const std::filesystem::path& file);
    // The value of a sub-block (without regard to case); null when missing.
    const std::string* query(const std::string& subBlock) const;

    // Parses a block's text; false when it is damaged.
    bool parse(const std::string& text);
    // The block's text from a module file's section; false when none.
    static bool readSection(const std::filesystem::path& file, std::string* text);

private:
    std::map<std::string, std::string> m_values;
};

// The user's language as a Windows language id (primary language in the low
// 10 bits, sublanguage above), from LC_ALL, LC_MESSAGES or LANG; US English
// for the C locale or a language we do not know.
std::uint16_t userDefaultLanguageId();

// The file of a module handle (as dlopen gives it); the running program for
// a null handle. Empty when the handle names no module.
std::string moduleFileName(void* handle);

} // namespace platform
