// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

// "Surfaces": a top, a bottom and a bottom-of-overburden surface among the
// project's surfaces. The owner fills the names (entry 0 "None" by the
// sheets' convention), the three chosen entries and m_startAtNone, and
// reads the entries (and names) back after OK.
class CEstimateSurfacePage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    CEstimateSurfacePage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnKillActive() override;

    void OnTopChanged();

    std::int32_t m_bottom = -1;
    std::int32_t m_top = -1;
    std::int32_t m_overburden = -1;
    std::vector<std::string> m_names;
    std::string m_topName, m_bottomName, m_overburdenName;
    std::int32_t m_startAtNone = 0;

    QComboBox* m_bottomList = nullptr;     // 1164
    QComboBox* m_topList = nullptr;        // 1163
    QComboBox* m_overburdenList = nullptr; // 1165
    QLabel* m_overburdenLabel = nullptr;   // 1292

private:
    void EnableOverburden(bool on);
};
