// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QWidget;

namespace dialtrix {

// A refused entry's message, as the dialogs of the library show it.
void showValidationMessage(QWidget* parent, const std::string& message);

} // namespace dialtrix
