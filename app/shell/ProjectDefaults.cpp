// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProjectDefaults.h"

#include "project/CompositeTagSet.h"

#include "exchange/DxfSet.h"
#include "exchange/WhittleExportSettings.h"
#include "model/FrameworkObjects.h"
#include "objects/ConeSet.h"
#include "sections/MapProfileDef.h"

namespace {

void resetGatedRecords()
{
    theWhittleExportSettings() = WhittleExportSettings{};
    MapProfiles().clear();
    CurrentMapProfile() = MapProfileDef{};
}

} // namespace

void ResetProjectExtras()
{
    ResetFrameworkObjects();
    theDxfSet().objects.clear();
    resetGatedRecords();
}

void ResetBeforeReading()
{
    resetGatedRecords();
    theCompositeTags().Reset();
    theConeSet().Reset();
}
