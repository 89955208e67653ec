// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>

class QSettings;

namespace platform {

// An INI settings file edited in memory and written through the safe writer.
// The settings library writes its files in place of the old one and reports
// success even when the disk took only part of them; here it writes only a
// private scratch copy, which is read back whole before its bytes replace the
// file. The file itself is read with the library's own parser.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path file);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // The values, read from the file when it was opened.
    QSettings& settings() { return *m_settings; }
    // Writes every value to the file: false, with the file as it was, when
    // the text could not be written whole.
    bool save();

private:
    std::filesystem::path m_file;
    std::filesystem::path m_scratch;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
