// SPDX-License-Identifier: GPL-3.0-or-later
// The loader's tests run with an offscreen application, for its dialogs and
// its tool tip; the loads answer through silent prompts unless a test
// installs its own.
#include "drillholes/LoaderPrompts.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    bindora::LoaderPrompts silent;
    bindora::LoaderPrompts::install(&silent);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    bindora::LoaderPrompts::install(nullptr);
    return result;
}
