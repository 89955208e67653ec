// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A warning of the model's operations in a message box over the active
// window (OK button); nothing without widgets.
void ShowModelMessage(const std::string& text);
