// SPDX-License-Identifier: GPL-3.0-or-later
// The rendering tests need an application object and a display (xvfb-run).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
