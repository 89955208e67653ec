// SPDX-License-Identifier: GPL-3.0-or-later
// "Search": the search ellipsoid and the global, per-drillhole and octant
// search parameters.
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <cstdint>

class DialogKrigeEllipsoid : public ExchangePage {
    Q_OBJECT
public:
    DialogKrigeEllipsoid();

    double majorAxis = 1.0;
    double intermediateAxis = 1.0;
    double minorAxis = 1.0;
    double azimuth = 0.0;
    double dip = 0.0;
    double spin = 0.0;
    std::int32_t maxSamplesPerBlock = 1;
    std::int32_t minSamplesPerBlock = 1;
    std::int32_t samplesPerDrillhole = 1;
    bool limitPerDrillhole = false;
    // 0 regular, 1 octant, -1 none chosen.
    std::int32_t searchType = -1;
    std::int32_t minOctants = 1;
    std::int32_t maxPerOctant = 1;

    void OnInitDialog() override;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;

private:
    void applyEnabling();
};
