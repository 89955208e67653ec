// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>

class CProjectSettings;
class FigureSet;
class QCheckBox;
class QComboBox;
class QLabel;

// "Block Calculation" of the "Settings" sheet: the three surfaces that
// bound block calculations (0 "None", n surface n - 1) and the flags of
// block queries, seams and dilution. The opening command fills the members
// and stores them back after OK.
class COptionsBlockCalculationPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    static constexpr const char* kSurfaceClash =
        "The overburden surface must be different from the top and bottom surfaces.\n"
        "Please correct the surface settings.";

    COptionsBlockCalculationPage();

    // The stored surfaces (-1 none) are shown + 1 and go back - 1.
    void LoadFrom(const CProjectSettings& settings, const FigureSet& figures);
    void StoreTo(CProjectSettings& settings, FigureSet& figures) const;

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // Selection change of the topography list.
    void OnTopography();

    std::int32_t m_bFullBlockQuery = 0;
    std::int32_t m_bIgnoreSeams = 0;
    std::int32_t m_nBottomSurface = 0;
    std::int32_t m_nOverburdenSurface = 0;
    std::int32_t m_nTopSurface = 0;
    std::int32_t m_bUseDilution = 0;

    QComboBox* m_top = nullptr;           // 1163
    QComboBox* m_overburden = nullptr;    // 1165
    QLabel* m_overburdenLabel = nullptr;  // 1292
    QComboBox* m_bottom = nullptr;        // 1164
    QCheckBox* m_fullQuery = nullptr;     // 1478
    QCheckBox* m_ignoreSeams = nullptr;   // 1479
    QCheckBox* m_dilution = nullptr;      // 1255
};
