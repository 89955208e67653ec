// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrameworkAssays.h"

#include "model/CompositeModel.h"

#include "domain/estimation/GeoEstimationAlgorithm.h"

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
