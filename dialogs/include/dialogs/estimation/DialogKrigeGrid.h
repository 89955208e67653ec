// SPDX-License-Identifier: GPL-3.0-or-later
// "Block Grid": origin, block size, discretisation and the model extents
// as block-centre coordinates and block indices, kept in step as each
// field is left.
#pragma once

#include "dialogs/BlockGridSteps.h"
#include "dialogs/estimation/ExchangePage.h"

#include <array>
#include <cstdint>

class DialogKrigeGrid : public ExchangePage {
    Q_OBJECT
public:
    DialogKrigeGrid();

    // Origin, sizes, extents and indices.
    BlockGridSteps grid;
    std::array<std::int32_t, 3> discretization{1, 1, 1};

    void OnInitDialog() override;
    // A zero block size keeps the page shown.
    bool OnKillActive() override;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;

private:
    // Reads the controls, runs the step and shows the result.
    template <typename Step>
    void leave(Step step);
};
