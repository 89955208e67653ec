// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures need an application object and a display (xvfb-run): the
// program's own, so that its main window can be driven as a user drives it.
#include "shell/CQuarrixApp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The settings store of the tests lives in a folder of its own.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // So does the data folder an untitled project logs into.
    QTemporaryDir data;
    ::setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    CQuarrixApp app(argc, argv);
    return RUN_ALL_TESTS();
}
