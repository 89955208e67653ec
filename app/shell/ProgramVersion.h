// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's own version (major, minor, release); the build number is 0.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int release = 0;

    static ProgramVersion current();
    // "%i.%i" of major and minor.
    QString text() const;
};
