// SPDX-License-Identifier: GPL-3.0-or-later
// An offscreen application for the readers that measure text, paint or
// answer dialogs.
#pragma once

#include <QApplication>

namespace fuzz {

// The application object of a reader that needs one, offscreen.
inline void application()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's warnings about the offscreen platform say nothing of the input.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Kept until the process ends and never destroyed: destroyed among
        // the exit handlers, it would outlive Qt's own thread storage.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
}

} // namespace fuzz
