// SPDX-License-Identifier: GPL-3.0-or-later
// The keys that end an in-place edit of the editable list: Enter, and
// Escape, which also cancels it.
#pragma once

#include <QKeyEvent>

namespace dialtrix {

inline bool endsInPlaceEdit(QKeyEvent* event, bool& cancelled)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelled = true;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace dialtrix
