// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class GeoClassificationByScript;
class GeoEstimationByScript;
class GeoKrigingThreaded;

// The framework's estimators that the project keeps: the kriging object with
// the kriging settings, the script estimator and the script classifier. They
// live for the process, like the models, and keep their settings between
// commands.
GeoKrigingThreaded& theKriging();
GeoEstimationByScript& theEstimationByScript();
GeoClassificationByScript& theClassificationByScript();
