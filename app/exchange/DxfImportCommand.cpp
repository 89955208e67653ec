// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/DxfImportCommand.h"

#include "exchange/DxfLoadPrompts.h"
#include "exchange/DxfSet.h"
#include "project/CProjectSettings.h"

// Runs the DXF import with the Qt dialogs as its prompts and returns its result.
bool OnLoadDxfObjects()
{
    QtDxfLoadPrompts prompts;
    return theDxfSet().ImportDxf(theProjectSettings().m_strProjectFile, prompts);
}
