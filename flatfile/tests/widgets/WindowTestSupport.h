// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Screenshots for the dialog tests; modal windows are answered by the
// program tests' ModalAnswerer.

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "ModalHelper.h"

namespace tabulix_test {

// Saves a picture of the window under "screenshots" in the working folder,
// for a person to look at.
inline bool screenshot(QWidget* window, const QString& name)
{
    window->show();
    window->adjustSize();
    QApplication::processEvents();
    QDir().mkpath("screenshots");
    return window->grab().save("screenshots/" + name + ".png");
}

} // namespace tabulix_test
