// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CQuarrixApp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

// Widget tests share one application object, made the way the program makes it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A user locale with a decimal comma must not reach number text (where
    // the machine has that locale; elsewhere the check still holds).
    ::setenv("LC_ALL", "de_DE.UTF-8", 0);
    // The settings store of the tests lives in a folder of its own.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // So does the data folder an untitled project logs into.
    QTemporaryDir data;
    ::setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    CQuarrixApp app(argc, argv);
    return RUN_ALL_TESTS();
}
