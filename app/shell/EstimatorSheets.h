// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>

class GeoClassificationByScript;
class GeoEstimationByScript;
class GeoKriging;

// The parameter sheets of the framework's estimators, which the shared
// dialogs show on the object: the flags say what a sheet writes back on OK
// besides the settings it always writes; each answers true on OK. A sheet
// that is not installed leaves its settings command disabled.
struct EstimatorSheets {
    // Block grid, search ellipsoid, envelope set, estimation and screening
    // envelopes, a further kriging setting, the selected assay.
    using KrigingFlags = std::array<bool, 6>;
    // Block grid, search ellipsoid, estimation and screening envelopes, the
    // selected, gravity and recovery assays.
    using ScriptFlags = std::array<bool, 4>;

    std::function<bool(GeoKriging&, const KrigingFlags&)> kriging;
    std::function<bool(GeoEstimationByScript&, const ScriptFlags&)> estimation;
    std::function<bool(GeoClassificationByScript&, const ScriptFlags&)> classification;
};

// The process-wide sheets.
EstimatorSheets& theEstimatorSheets();

// Installs the shared dialogs' sheets; each answers true when OK changed
// the object's stored settings. The application does it at start-up.
void InstallEstimatorSheets();
