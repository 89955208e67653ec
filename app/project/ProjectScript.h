// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The text of the project's script: stored in the project file, edited by the
// script window and the formula dialog, compiled by the document's engine.
std::string& theProjectScript();
