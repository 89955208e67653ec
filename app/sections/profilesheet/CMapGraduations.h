// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <array>
#include <cstdint>
#include <string>

// "Graduations": per axis (East, North, Elevation) whether a map is
// graduated, the interval, the value one graduation passes through and the
// notations either side of it.
class CMapGraduations : public ExchangePage {
    Q_OBJECT
public:
    // Per axis East, North, Elevation.
    static constexpr std::array<int, 3> kMode{1140, 1143, 1144};
    static constexpr std::array<int, 3> kInterval{1141, 1145, 1146};
    static constexpr std::array<int, 3> kValue{1147, 1148, 1149};
    static constexpr std::array<int, 3> kPositive{1142, 1150, 1151};
    static constexpr std::array<int, 3> kNegative{1152, 1153, 1154};
    static constexpr int kElevationHeading = 1401;

    CMapGraduations();
    void OnInitDialog() override;
    bool UpdateData(bool save = true) override;

    std::array<std::int32_t, 3> m_nMode{0, 0, 0}; // 0 no, 1 yes, 2 isolines
    std::array<double, 3> m_dInterval{100.0, 100.0, 100.0};
    std::array<double, 3> m_dValue{0.0, 0.0, 0.0};
    std::array<std::string, 3> m_strPositive{"E", "N", "Z"};
    std::array<std::string, 3> m_strNegative{"W", "S", "Z"};

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;
};
