// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scripthost/DesktopPage.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace quarrix_test {

// The words of the boxes shown now that tell a failure of the desktop's
// opener after its wait; the boxes are closed.
inline QStringList TakeNotShownLaterBoxes()
{
    QStringList words;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible() || box->objectName() != QLatin1String(scriptel::kNotShownLaterBox))
            continue;
        words << box->text();
        box->close();
    }
    return words;
}

} // namespace quarrix_test
