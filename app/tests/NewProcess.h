// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "project/ProjectScript.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/CookieStores.h"
#include "model/FrameworkObjects.h"
#include "model/ResourceReport.h"

#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "shell/StoredDialogSettings.h"

#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"

#include "exchange/WhittleExportSettings.h"

#include "view/ViewSettings.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

// Every process-wide object as a new program has it: a project opened after
// it holds only what its file gave it.
inline void freshProject()
{
    // Assigning a default-constructed value replaces the contents and leaves the object where it
    // is, so a reference taken from one of these accessors earlier still names the live object.
    // References to elements inside it, such as one envelope or figure, do not outlive the
    // assignment.
    theProjectSettings() = CProjectSettings();
    theEstimationSettings() = CEstimationSettings();
    theClassificationSettings() = BlockClassificationSettings();
    theViewSettings() = ViewSettings();
    theSectionSet() = CSectionSet();
    theColorTable() = CColorTable();
    theCompositeModel() = CompositeModel();
    theEnvelopeSet() = EnvelopeSet();
    theFigureSet() = FigureSet();
    theSurfaceSet() = SurfaceSet();
    theSeamSet() = SeamSet();
    theBlockModel().Reset();
    theResourceReport() = ResourceReport();
    theWhittleExportSettings() = WhittleExportSettings();
    theCompositeTags() = CompositeTagSet();
    theConeSet() = ConeSet();
    // The map profile state lives in four separate globals, so they go back together: a cleared
    // list beside an old folder or an old last profile would carry a trace of the previous project
    // into the next.
    MapProfiles().clear();
    CurrentMapProfile() = MapProfileDef();
    lastMapFolder().clear();
    lastMapProfile() = 0;
    theCookieStores().Clear();
    theProjectScript().clear();
    // The envelopes are emptied before the set's defaults are restored. The framework objects
    // after it get their defaults without a clear, and the dialog settings applied last supply
    // what those defaults leave out.
    theGeoEnvelopesSet().clear();
    ResetToDefaults(theGeoEnvelopesSet());
    ResetToDefaults(theKrigingObject());
    ResetToDefaults(theEstimationByScript());
    ResetToDefaults(theClassificationByScript());
    // What the framework objects' stored forms do not hold, too.
    StoredDialogSettings().Apply();
}
