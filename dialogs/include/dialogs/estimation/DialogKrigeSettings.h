// SPDX-License-Identifier: GPL-3.0-or-later
// "Kriging": the kriging variant and its options, the local mean and the
// user cut-offs ("Define ...").
#pragma once

#include "dialogs/estimation/DialogKrigeCutOff.h"
#include "dialogs/estimation/ExchangePage.h"

#include <cstdint>
#include <string>

class GeoUserFlatFile;

class DialogKrigeSettings : public ExchangePage {
    Q_OBJECT
public:
    DialogKrigeSettings();

    // 0 user defined, 1 automatic.
    std::int32_t cutOffType = 0;
    // 0 "Ordinary Kriging", 1 "Simple Kriging", 2 "Indicator Kriging",
    // 3 "Median Indicator Kriging".
    std::int32_t pageCode = 0;
    bool zeroBypass = false;
    bool fullGrid = false;
    // 0 regular, 1 nested.
    std::int32_t indicatorType = 0;
    bool removeNegativeWeights = false;
    double fixedLocalMean = 0.0;
    double indicatorCutOff = 0.0;
    // 0 from the file, 1 fixed.
    std::int32_t localMeanSource = 0;
    std::string localMeanFileName;
    bool lognormal = false;
    bool simpleKriging = false; // kept, not shown
    // The kriging object's own description, edited in place by "Browse ...".
    GeoUserFlatFile* localMeanFile = nullptr;
    DialogKrigeCutOff cutOffs;

    void OnInitDialog() override;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;

private:
    void applyEnabling();
    void browse();
};
