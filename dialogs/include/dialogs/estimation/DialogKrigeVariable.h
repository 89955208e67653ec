// SPDX-License-Identifier: GPL-3.0-or-later
// "Variable": the variable to estimate with its default, minimum and
// maximum values and, where shown, the specific-gravity and recovery
// variables.
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <cstdint>
#include <string>
#include <vector>

class DialogKrigeVariable : public ExchangePage {
    Q_OBJECT
public:
    DialogKrigeVariable();

    std::vector<std::string> names;
    std::string variable;
    std::string gravityVariable;
    std::string recoveryVariable;
    std::int32_t variableIndex = 0;
    std::int32_t gravityIndex = 0;
    std::int32_t recoveryIndex = 0;
    double defaultValue = 0.0;
    double minimumValue = 0.0;
    double maximumValue = 10000.0;
    bool showGravityAndRecovery = true;

    void OnInitDialog() override;
    bool OnSetActive() override;
    // The chosen names become those at the selections; with no names to
    // choose from they stay as they were.
    bool OnKillActive() override;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;
};
