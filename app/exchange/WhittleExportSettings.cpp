// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/WhittleExportSettings.h"

WhittleExportSettings& theWhittleExportSettings()
{
    static WhittleExportSettings settings;
    return settings;
}
