// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EllipsoidFollowers.h"

#include "model/BlockClassification.h"
#include "model/CEstimationSettings.h"
#include "model/Ellipsoid.h"

// Carries references to ellipsoids over a change of their list. Class rules refer by name and the
// estimation settings by index, so each kind goes through its own ListChange call and the result
// is written back in place. The old value is compared with the new one to tell a choice that was
// lost from one that was never made.
std::vector<std::string> EllipsoidNames(const std::vector<Ellipsoid>& ellipsoids)
{
    std::vector<std::string> names;
    names.reserve(ellipsoids.size());
    for (const Ellipsoid& e : ellipsoids)
        names.push_back(e.name);
    return names;
}

ClearedChoices FollowEllipsoidList(const ListChange& change)
{
    ClearedChoices cleared;
    BlockClassificationSettings& classes = theClassificationSettings();
    // The selected copies are the defined rules: each rule is told once.
    for (std::vector<BlockClassification>* rules : {&classes.definedClasses, &classes.selectedClasses})
        for (BlockClassification& rule : *rules) {
            const std::string now = change.FollowName(rule.ellipsoidName);
            // A rule that had no ellipsoid before also gets an empty name here, but it lost
            // nothing and is not reported.
            if (now.empty() && !rule.ellipsoidName.empty())
                cleared.Add("Classification Rule \"" + rule.name + "\"");
            rule.ellipsoidName = now;
        }

    CEstimationSettings& estimation = theEstimationSettings();
    // The old index is kept because the next line overwrites it; an estimation that already had no
    // ellipsoid (negative) is not reported as cleared.
    const std::int32_t current = estimation.m_ellipsoidIndex;
    estimation.m_ellipsoidIndex = change.Follow(current);
    if (current >= 0 && estimation.m_ellipsoidIndex == ListChange::kGone)
        cleared.Add("Estimation Settings");
    return cleared;
}
