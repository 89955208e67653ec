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

// Who tells a failed save (a message box unless replaced; tests answer it).
// Replacing it also lets the next failure be told again.
void SetSettingsFailureReporter(std::function<void(const std::string&)> reporter);
