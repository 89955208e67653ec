// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The per-user settings store (what the Windows program keeps in the
// registry), with the profile calls of the original: a section and an entry.
class SettingsStore {
public:
    // The user's store of an organisation and application.
    SettingsStore(const std::string& organization, const std::string& application);
    // A store in one INI file (tests, portable set-ups).
    explicit SettingsStore(const std::filesystem::path& iniFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::int32_t getProfileInt(const std::string& section, const std::string& entry, std::int32_t defaultValue) const;
    void writeProfileInt(const std::string& section, const std::string& entry, std::int32_t value);
    std::string getProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = {}) const;
    void writeProfileString(const std::string& section, const std::string& entry, const std::string& value);
    // Binary values (window layouts and the like); empty when missing.
    std::string getProfileBinary(const std::string& section, const std::string& entry) const;
    void writeProfileBinary(const std::string& section, const std::string& entry, const std::string& bytes);

    bool contains(const std::string& section, const std::string& entry) const;
    void remove(const std::string& section, const std::string& entry);
    // Writes pending changes; false when the store could not be written,
    // the reason then in lastError() and told to the failure handler.
    bool sync();
    // The file and the reason of the last failed write; empty after a good one.
    const std::string& lastError() const;
    // Called with lastError() whenever a write fails, the one made when the
    // store goes with changes not yet written included.
    void setFailureHandler(std::function<void(const std::string&)> handler);

    // Removes the scratch files that saves of processes no longer running
    // left in the temporary folder (a save killed part-way); the number removed.
    static int removeLeftScratchFiles();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
