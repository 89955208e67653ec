// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform { class SettingsStore; }

// The program's settings store, under the key "Corvane Inc.". A save of it
// that fails (recent files, script-trust answers, the bar layout) is told
// once a run, with the file and the reason.
std::unique_ptr<platform::SettingsStore> OpenAppSettings();

// The organisation the settings are registered to, section "Registration",
// entry "Organization"; the user's own name when none is set there (the
// full name of the account, else its login name). The section maps print
// it in their title blocks.
std::string RegisteredOwner(const platform::SettingsStore& settings);

// Who tells a failed save (a message box unless replaced; tests answer it).
// Replacing it also lets the next failure be told again.
void SetSettingsFailureReporter(std::function<void(const std::string&)> reporter);
