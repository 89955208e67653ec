// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Load DXF objects" (Import, "&DXF Objects"): the import through the
// program's own dialogs, beside the current project file.
bool OnLoadDxfObjects();
