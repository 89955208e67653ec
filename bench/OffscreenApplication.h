// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <string>

// The one application of a benchmark that drives the program's windows,
// progress and wait cursor on an offscreen display; made on first use.
inline void offscreenApplication(const char* programName)
{
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}
