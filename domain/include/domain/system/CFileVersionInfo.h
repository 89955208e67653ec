// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The fixed part of a module's version information.
struct VS_FIXEDFILEINFO {
    std::uint32_t dwSignature = 0;
    std::uint32_t dwStrucVersion = 0;
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0;
    std::uint32_t dwFileFlags = 0;
    std::uint32_t dwFileOS = 0;
    std::uint32_t dwFileType = 0;
    std::uint32_t dwFileSubtype = 0;
    std::uint32_t dwFileDateMS = 0;
    std::uint32_t dwFileDateLS = 0;
};

// A loaded module, as dlopen answers it; null stands for the running program.
struct ModuleInstance;
using HINSTANCE = ModuleInstance*;

// The version information of a module file (a library or the program): its
// file and product versions, flags, type and date, and its twelve standard
// strings in the translation that suits the user's language best.
class CFileVersionInfo {
public:
    CFileVersionInfo();
    CFileVersionInfo(const CFileVersionInfo&) = default;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = default;
    virtual ~CFileVersionInfo();

    // Non-zero when the file's version information was read; else 0, and
    // everything stays empty.
    int Create(const char* fileName);
    // The module's file (the running program for a null handle).
    int Create(HINSTANCE module);

    // Index 3 the major number, 2 the minor, 1 the release, 0 the build; 0
    // for any other index.
    std::uint16_t GetFileVersion(int index) const;
    std::uint16_t GetProductVersion(int index) const;
    std::uint32_t GetFileFlagsMask() const { return m_fixed.dwFileFlagsMask; }
    std::uint32_t GetFileFlags() const { return m_fixed.dwFileFlags; }
    std::uint32_t GetFileOs() const { return m_fixed.dwFileOS; }
    std::uint32_t GetFileType() const { return m_fixed.dwFileType; }
    std::uint32_t GetFileSubtype() const { return m_fixed.dwFileSubtype; }
    // The file date as a time; 0 for a date before 1900 (the zero date most
    // modules carry).
    std::time_t GetFileDate() const;

    std::string GetCompanyName() const { return m_strings[0]; }
    std::string GetFileDescription() const { return m_strings[1]; }
    std::string GetFileVersion() const { return m_strings[2]; }
    std::string GetInternalName() const { return m_strings[3]; }
    std::string GetLegalCopyright() const { return m_strings[4]; }
    std::string GetOriginalFileName() const { return m_strings[5]; }
    std::string GetProductName() const { return m_strings[6]; }
    std::string GetProductVersion() const { return m_strings[7]; }
    std::string GetComments() const { return m_strings[8]; }
    std::string GetLegalTrademarks() const { return m_strings[9]; }
    std::string GetPrivateBuild() const { return m_strings[10]; }
    std::string GetSpecialBuild() const { return m_strings[11]; }

protected:
    virtual void Reset();
    // The first translation entry of the user's language id, or with
    // primaryEnough of its primary language; 1 when found, else 0.
    int GetTranslationId(const void* table, unsigned size, std::uint16_t languageId, std::uint32_t& id,
                         bool primaryEnough) const;

private:
    VS_FIXEDFILEINFO m_fixed;
    std::string m_strings[12];
};
