// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QWidget;

namespace platform {
class DataExchange;
}

namespace dialtrix {

// A refused entry's message, as the dialogs of the library show it.
void showValidationMessage(QWidget* parent, const std::string& message);

// The text of the label that names a field in its form (or whose buddy the
// field is), without its mnemonic or colon; empty when none names it.
std::string fieldLabel(const QWidget* field);

// A dialog's data exchange in one direction: into the controls, or out of
// them with a refused entry's message shown; false after a refusal.
bool exchangeData(QWidget* dialog, platform::DataExchange& exchange, bool save);

} // namespace dialtrix
