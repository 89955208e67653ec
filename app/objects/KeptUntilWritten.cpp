// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/KeptUntilWritten.h"

// Runs the restores in reverse, so a value kept twice ends as first kept.
KeptUntilWritten::~KeptUntilWritten()
{
    for (auto back = m_back.rbegin(); back != m_back.rend(); ++back)
        (*back)();
}
