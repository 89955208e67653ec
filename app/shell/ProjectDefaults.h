// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The process-wide objects that the project set-up's own resets leave
// alone, back at their defaults: the project's envelope set and the
// framework estimators, the DXF objects, the Whittle export settings and
// the map profiles. A new project starts with them so, and nothing of the
// project before it shows or is saved with it.
void ResetProjectExtras();

// What a project file of any version replaces or leaves at the defaults:
// the Whittle settings, map profiles, composite tags and cones that an older
// file does not carry. The reading's snapshot puts them back when the file
// cannot be read.
void ResetBeforeReading();
