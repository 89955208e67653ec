// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the view benchmarks that draw share: the one application of the
// run (offscreen without a display), and the skip of a benchmark that
// needs frames when there is no display.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

inline bool haveDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

inline QApplication* benchApplication(const char* program)
{
    static int argc = 1;
    static char name[64] = {};
    static char* argv[] = {name, nullptr};
    if (!haveDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [program] {
        std::snprintf(name, sizeof name, "%s", program);
        return new QApplication(argc, argv);
    }();
    return app;
}

inline bool skipWithoutDisplay(benchmark::State& state)
{
    if (haveDisplay())
        return false;
    state.SkipWithError("the view needs a display: run under xvfb-run -a");
    return true;
}
