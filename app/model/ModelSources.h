// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Installs what the shell's colour bins, project extents and composite tags
// read of the models and the object collections (the process-wide
// instances); the document does it once, when it is made.
void InstallModelSources();
