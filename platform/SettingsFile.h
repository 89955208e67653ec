// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class QSettings;

namespace platform {

// An INI settings file edited in memory and written through the safe writer.
// The settings library writes its files in place of the old one and reports
// success even when the disk took only part of them; here it writes only a
// private scratch copy, during a save, which is read back whole before its
// bytes replace the file. The file itself is read with the library's own
// parser. The live values are held where the library can write nothing.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path file);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // The values, read from the file when it was opened.
    QSettings& settings() { return *m_settings; }
    // Writes every value to the file: false, with the file as it was and the
    // reason in *reason, when the text could not be written whole.
    bool save(std::string* reason = nullptr);
    const std::filesystem::path& file() const { return m_file; }

    // Removes the scratch files of saves that a process no longer running
    // left in the temporary folder; the number removed.
    static int removeLeftScratchFiles();

private:
    std::filesystem::path m_file;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
