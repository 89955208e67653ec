// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramVersion.h"

#include <gtest/gtest.h>

// The test program carries a version block of 7.3.9.2 (see CMakeLists.txt),
// unlike the build's own numbers: what the program shows comes from the file.
TEST(ProgramVersionTest, isReadFromTheRunningProgramsVersionBlock)
{
    const ProgramVersion version = ProgramVersion::current();
    EXPECT_EQ(version.major, 7);
    EXPECT_EQ(version.minor, 3);
    EXPECT_EQ(version.release, 9);
    EXPECT_EQ(version.text(), QStringLiteral("7.3"));
}
