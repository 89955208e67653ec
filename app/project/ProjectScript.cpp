// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectScript.h"

// Keeps one script text for the whole process, empty at first and changed through the returned
// reference.
std::string& theProjectScript()
{
    static std::string text;
    return text;
}
