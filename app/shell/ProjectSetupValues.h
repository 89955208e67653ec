// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the "Project Setup" wizard hands back on Finish.
struct ProjectSetupValues {
    // "Data Fields", one entry per row in each list: a row without a
    // formula is a loaded variable, one with a formula a calculated one.
    std::vector<std::string> fieldNames;
    std::vector<double> fieldDefaults;
    std::vector<double> fieldMissing;
    std::vector<std::string> fieldFormulas;
    std::vector<Rpns> fieldCompiled;
    std::vector<std::int32_t> fieldShowErrors;
    std::vector<std::int32_t> fieldShowSamples;
    // "Model Parameters".
    double defaultSG = 2.5;
    double overburdenSG = 2.5;
    std::int32_t variableSG = 0;
    std::int32_t sgVariable = -1;
    std::int32_t modelType = 0; // 1 = "2D Model"
    std::int32_t thicknessVariable = -1;
    std::int32_t gradeThickness = 0;
    std::int32_t recoveryMode = 0; // 0 none, 1 fixed, 2 variable
    double fixedRecovery = 1.0;
    std::int32_t recoveryVariable = -1;
    std::int32_t seams = 0;
    // "Model Extents".
    std::array<double, 3> minimum{0.0, 0.0, 0.0};
    std::array<double, 3> maximum{0.0, 0.0, 0.0};
    std::int32_t originFixed = 0;
};
