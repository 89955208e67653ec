// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/CProjectSettings.h"

#include <cstdint>

// Sets the loaded project-file version that record readers test, and puts
// the process-wide settings back afterwards.
class SettingsVersionGuard {
public:
    explicit SettingsVersionGuard(std::int32_t version) : m_saved(theProjectSettings())
    {
        theProjectSettings().m_nFileVersion = version;
    }
    ~SettingsVersionGuard() { theProjectSettings() = m_saved; }
    SettingsVersionGuard(const SettingsVersionGuard&) = delete;
    SettingsVersionGuard& operator=(const SettingsVersionGuard&) = delete;

private:
    CProjectSettings m_saved;
};
