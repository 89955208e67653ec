// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrameworkEstimators.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

// Each accessor builds its object on the first call and returns a reference to that same object
// ever after, so settings made by one caller are seen by the next.
GeoKrigingThreaded& theKriging()
{
    static GeoKrigingThreaded kriging;
    return kriging;
}

GeoEstimationByScript& theEstimationByScript()
{
    static GeoEstimationByScript estimator;
    return estimator;
}

GeoClassificationByScript& theClassificationByScript()
{
    static GeoClassificationByScript classifier;
    return classifier;
}
