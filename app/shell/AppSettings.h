// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace platform { class SettingsStore; }

// The program's settings store, under the key "Corvane Inc.".
std::unique_ptr<platform::SettingsStore> OpenAppSettings();

// The organisation the settings are registered to, section "Registration",
// entry "Organization"; the user's own name when none is set there (the
// full name of the account, else its login name). The section maps print
// it in their title blocks.
std::string RegisteredOwner(const platform::SettingsStore& settings);
