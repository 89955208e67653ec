// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrameworkAssays.h"

#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

void SetLoadedAssays(GeoEstimationAlgorithm& estimator, bool selectFirst)
{
    const CompositeModel& composites = theCompositeModel();
    estimator.clearAssay();
    const std::size_t first = CompositeModel::kFixedFields;
    const std::size_t end = first + static_cast<std::size_t>(composites.loadedCount);
    for (std::size_t i = first; i < end && i < composites.fieldNames.size(); ++i)
        estimator.addAssay(composites.fieldNames[i]);
    if (selectFirst && estimator.getAssayToEstimate() == -1 && composites.loadedCount > 0
        && composites.fieldNames.size() > first)
        estimator.setAssayToEstimate(composites.fieldNames[first]);
}

namespace {

// One estimator's assays follow their variables; true when a choice its
// sheet shows named one that went.
bool followAssays(GeoEstimationAlgorithm& estimator, const ListChange& loaded, bool gravityAndRecoveryShown)
{
    const std::vector<std::string> assays = estimator.getAssayNames();
    estimator.clearAssay();
    for (const std::string& name : assays)
        if (const std::string now = loaded.FollowName(name); !now.empty())
            estimator.addAssay(now);

    bool cleared = false;
    const auto follow = [&loaded, &cleared](const std::string& name, bool shown, auto set) {
        if (name.empty())
            return;
        const std::string now = loaded.FollowName(name);
        cleared = cleared || (shown && now.empty());
        set(now);
    };
    follow(estimator.getAssayToEstimateName(), true,
           [&estimator](const std::string& now) { estimator.setAssayToEstimate(now); });
    follow(estimator.getAssayDensityName(), gravityAndRecoveryShown,
           [&estimator](const std::string& now) { estimator.setAssayDensity(now); });
    follow(estimator.getAssayRecoveryName(), gravityAndRecoveryShown,
           [&estimator](const std::string& now) { estimator.setAssayRecovery(now); });
    return cleared;
}

} // namespace

ClearedChoices FollowFrameworkAssays(const ListChange& loaded)
{
    ClearedChoices cleared;
    // The kriging sheet neither shows nor uses a gravity or recovery assay:
    // those follow untold.
    if (followAssays(theKrigingObject(), loaded, false))
        cleared.Add("Krige Settings");
    if (followAssays(theEstimationByScript(), loaded, true))
        cleared.Add("Estimation By Script Settings");
    if (followAssays(theClassificationByScript(), loaded, true))
        cleared.Add("Classification By Script Settings");
    return cleared;
}
