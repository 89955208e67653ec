// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ProjectParts.h"

class CQuarrixDoc;

// Every part of the project back at its defaults: a new project starts with
// them so, and nothing of the project before shows or is saved with it.
void ResetProjectParts(CQuarrixDoc& doc);

// The parts that reading a project file resets at that moment: before the
// first record (those an older file does not carry), or once the file has
// been read whole (those never stored).
void ResetPartsForReading(CQuarrixDoc& doc, ProjectPartReading when);
