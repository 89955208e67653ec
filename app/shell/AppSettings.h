// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace platform { class SettingsStore; }

// The program's settings store, under the key "Corvane Inc.".
std::unique_ptr<platform::SettingsStore> OpenAppSettings();
