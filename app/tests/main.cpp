// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QuarrixApplication.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

// Widget tests share one application object, made the way the program makes it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A user locale with a decimal comma must not reach number text (where
    // the machine has that locale; elsewhere the check still holds).
    ::setenv("LC_ALL", "de_DE.UTF-8", 0);
    QuarrixApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
