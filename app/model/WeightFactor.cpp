// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/WeightFactor.h"

#include "model/CompositeModel.h"

// Decides whether a block's factor counts towards its weight: WeighsAsFactor turns away negatives
// and NaN by its comparison, then whatever IsMissingValue matches after rounding both sides to
// float.
bool IsMissingValue(double value, std::int32_t variable)
{
    const CompositeModel& composites = theCompositeModel();
    const auto v = static_cast<std::size_t>(variable);
    return variable >= 0 && variable < composites.loadedCount && v < composites.missingValues.size()
        && static_cast<float>(value) == static_cast<float>(composites.missingValues[v]);
}

bool WeighsAsFactor(double value, std::int32_t variable)
{
    return value >= 0.0 && !IsMissingValue(value, variable);
}
