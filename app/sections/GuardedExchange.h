// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/ValidationMessage.h"
#include "platform/DataExchange.h"

// Reads a dialog's edits back with the standard messages. A refusal's
// message box takes the focus from the edit being left, and that second
// leave must not check again: while one read is under way, another is
// refused at once.
inline bool guardedExchange(QWidget* dialog, platform::DataExchange& exchange, bool& busy)
{
    if (busy)
        return false;
    busy = true;
    const bool ok = dialtrix::exchangeData(dialog, exchange, true);
    busy = false;
    return ok;
}
