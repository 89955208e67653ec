// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

// The one application of a benchmark that drives the program's windows,
// progress and wait cursor on an offscreen display.
//
// It lives in main's frame and ends when the benchmarks are done: a static
// application would be destroyed at exit after Qt's per-thread storage of
// the main thread, which is gone by then.
inline QApplication*& offscreenApplicationInstance()
{
    static QApplication* app = nullptr;
    return app;
}

// Kept for the benchmarks that ask for the application on first use; the
// application itself is made by the main below.
inline void offscreenApplication(const char* programName)
{
    if (QApplication::instance())
        return;
    // Reached only by a benchmark built without the main below: the
    // application is then left to the process's end, never destroyed.
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    offscreenApplicationInstance() = new QApplication(argc, argv);
}

inline int runOffscreenBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        offscreenApplicationInstance() = &app;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        offscreenApplicationInstance() = nullptr;
    }
    return result;
}

// The main of a benchmark that needs the offscreen application.
#define QUARRIX_OFFSCREEN_BENCHMARK_MAIN()                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return runOffscreenBenchmarks(argc, argv);                                                                     \
    }
