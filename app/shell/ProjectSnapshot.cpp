// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProjectSnapshot.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "project/CompositeTagSet.h"
#include "project/ProjectLoadSteps.h"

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

#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"

#include "exchange/WhittleExportSettings.h"

#include "view/ViewSettings.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

// A copy of the composite model without its composites.
CompositeModel copyWithoutComposites(CompositeModel& model)
{
    std::vector<Composite> composites;
    composites.swap(model.composites);
    CompositeModel copy(model);
    composites.swap(model.composites);
    return copy;
}

} // namespace

struct ProjectSnapshot::State {
    CProjectSettings projectSettings = theProjectSettings();
    CEstimationSettings estimation = theEstimationSettings();
    BlockClassificationSettings classification = theClassificationSettings();
    ViewSettings view = theViewSettings();
    CSectionSet sections = theSectionSet();
    CColorTable colours = theColorTable();
    CompositeModel composites = copyWithoutComposites(theCompositeModel());
    std::vector<Composite> compositeList;
    bool compositesTaken = false;
    EnvelopeSet envelopes = theEnvelopeSet();
    FigureSet figures = theFigureSet();
    SurfaceSet surfaces = theSurfaceSet();
    SeamSet seams = theSeamSet();
    std::unique_ptr<BlockModel> blocks;
    ResourceReport report = theResourceReport();
    WhittleExportSettings whittle = theWhittleExportSettings();
    CompositeTagSet tags = theCompositeTags();
    ConeSet cones = theConeSet();
    std::list<MapProfileDef> profiles = MapProfiles();
    MapProfileDef currentProfile = CurrentMapProfile();
    std::string mapFolder = lastMapFolder();
    std::int32_t mapProfile = lastMapProfile();
    CookieStores cookies = theCookieStores();
    std::string script = CQuarrixDoc::ProjectScript();
    FrameworkObjectsSnapshot framework;
};

ProjectSnapshot::ProjectSnapshot() : m_state(std::make_unique<State>()) {}

ProjectSnapshot::~ProjectSnapshot() = default;

void ProjectSnapshot::TakeComposites()
{
    if (!m_state || m_state->compositesTaken)
        return;
    m_state->compositeList.swap(theCompositeModel().composites);
    m_state->compositesTaken = true;
}

void ProjectSnapshot::TakeBlocks()
{
    if (m_state && !m_state->blocks)
        m_state->blocks = theBlockModel().SetAside();
}

void ProjectSnapshot::Restore()
{
    if (!m_state)
        return;
    State& s = *m_state;
    theProjectSettings() = s.projectSettings;
    theEstimationSettings() = s.estimation;
    theClassificationSettings() = s.classification;
    theViewSettings() = std::move(s.view);
    theSectionSet() = s.sections;
    theColorTable() = s.colours;
    CompositeModel& composites = theCompositeModel();
    // Composites that were never taken are the live ones, untouched.
    if (!s.compositesTaken)
        s.compositeList.swap(composites.composites);
    composites = std::move(s.composites);
    composites.composites.swap(s.compositeList);
    theEnvelopeSet() = std::move(s.envelopes);
    theFigureSet() = std::move(s.figures);
    theSurfaceSet() = std::move(s.surfaces);
    theSeamSet() = std::move(s.seams);
    if (s.blocks)
        theBlockModel().PutBack(std::move(s.blocks));
    theResourceReport() = s.report;
    theWhittleExportSettings() = std::move(s.whittle);
    theCompositeTags() = s.tags;
    theConeSet() = std::move(s.cones);
    MapProfiles() = std::move(s.profiles);
    CurrentMapProfile() = s.currentProfile;
    lastMapFolder() = s.mapFolder;
    lastMapProfile() = s.mapProfile;
    theCookieStores() = std::move(s.cookies);
    CQuarrixDoc::ProjectScript() = s.script;
    s.framework.Restore();
    m_state.reset();
    GetProjectLoadSteps().RedrawProject();
}
