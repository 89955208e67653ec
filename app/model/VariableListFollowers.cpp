// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/VariableListFollowers.h"

#include "exchange/WhittleExportSettings.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/FrameworkAssays.h"
#include "model/ResourceReport.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "sections/MapProfileDef.h"

#include <algorithm>

namespace {

// A variable of the value order (the loaded, then the calculated ones)
// chosen in settings: it follows its variable, none when that one went.
void followChoice(std::int32_t& variable, const ListChange& all, const char* settings, ClearedChoices& cleared)
{
    // A negative place means no variable is chosen, so there is nothing to lose and nothing to
    // tell.
    if (variable < 0)
        return;
    // With place 4 chosen and the variable at place 1 removed, the choice becomes 3 and nothing is
    // told.
    const std::int32_t now = all.Follow(variable);
    if (now == ListChange::kGone)
        cleared.Add(settings);
    variable = now;
}

} // namespace

// Each change may be passed through here only once: the holders store places, and a second call
// would move places that have already moved.
ClearedChoices FollowVariableLists(const ListChange& loaded, const ListChange& calculated)
{
    ClearedChoices cleared;
    // Some holders keep one place in the joined order, others a place in each list. With 3 loaded
    // variables, the first calculated one is place 3 here, and becomes 2 when a loaded one goes.
    const ListChange all = ListChange::Joined(loaded, calculated);

    theCompositeModel().FollowVariableLists(loaded, calculated);

    // The estimation's assays are loaded variables by place, in the order
    // chosen.
    CEstimationSettings& estimation = theEstimationSettings();
    const bool lost = loaded.FollowAll(estimation.m_assays);
    // The count is stored beside the list, so it is set again whenever the list may have become
    // shorter.
    estimation.m_assayCount = static_cast<std::int32_t>(estimation.m_assays.size());
    // The second argument tells settings that still hold another choice from those left with none.
    if (lost)
        cleared.Add("Estimation Settings", ChoiceLeftHolding(!estimation.m_assays.empty()));
    // The framework's estimators hold loaded variables by name.
    cleared.Add(FollowFrameworkAssays(loaded));

    theBlockModel().FollowVariableFields(loaded, calculated);
    theFigureSet().FollowVariables(loaded, calculated);
    theConeSet().FollowVariables(loaded, calculated);
    if (theColorTable().FollowVariables(loaded, calculated))
        cleared.Add("Colour Tables", ChoiceLeftHolding(theColorTable().AnyBinInUse()));

    CProjectSettings& ps = theProjectSettings();
    // These three follow even while their setting is switched off, so that the stored place still
    // means the same variable when it is switched on again.
    followChoice(ps.m_nSGVariable, all, "Specific Gravity Settings", cleared);
    followChoice(ps.m_nRecoveryVariable, all, "Proportion of Recovery Settings", cleared);
    followChoice(ps.m_nThicknessVariable, all, "Model Thickness Settings", cleared);

    ResourceReport& report = theResourceReport();
    if (report.FollowVariables(loaded, calculated)) {
        // The lists hold a 1 for each chosen variable, not its place, so looking for a 1 shows
        // whether a choice is left; a list without one need not be empty.
        const auto chosen = [](const std::vector<std::int32_t>& selected) {
            return std::find(selected.begin(), selected.end(), 1) != selected.end();
        };
        cleared.Add("Resource Report Settings",
                    ChoiceLeftHolding(chosen(report.loadedSelected) || chosen(report.calculatedSelected)));
    }
    WhittleExportSettings& whittle = theWhittleExportSettings();
    if (whittle.FollowVariables(all))
        cleared.Add("Whittle Export Settings");
    // The year variable follows the loaded list alone, unlike the other Whittle choices, which
    // follow the joined order.
    if (whittle.FollowYearVariable(loaded))
        cleared.Add("Whittle Block Data Import");

    cleared.Add(FollowMapProfiles(
        [&](MapProfileDef& profile) { return profile.FollowVariables(loaded, calculated); }));
    return cleared;
}

std::string ClearedVariableChoicesText(const ClearedChoices& cleared, const ClearedChoices& scripts)
{
    std::string text = cleared.Told("Variables", "removed");
    const std::vector<std::string>& names = cleared.Names();
    // The settings are recognised by the exact words FollowVariableLists adds, so the two texts
    // have to be changed together.
    if (std::find(names.begin(), names.end(), "Whittle Export Settings") != names.end())
        text += "\nA Whittle formula that named one of them is back to its default.";
    // The line break is left out when the scripts are all there is to tell.
    if (!scripts.Empty())
        text += std::string(text.empty() ? "" : "\n")
                + "The scripts of these settings name a variable by a name it no longer has, and were not changed: "
                + scripts.Joined() + ".";
    return text;
}
