// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>

// Declares a page that keeps plain values beside the Qt widgets for them. The widget pointers
// start null, and the mode members start at -1.
class CWhittlePropertySheet;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Costs": the mining cost (fixed or per envelope, optionally by bench) and
// the processing cost (fixed, by formula or per envelope).
class CWhittleCostsPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    explicit CWhittleCostsPage(CWhittlePropertySheet* sheet);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    // Called without an argument, it takes the save direction.
    bool UpdateData(bool save = true) override;

    void ApplyEnabling();
    void OnBenchCosts();
    void OnFormula();
    void OnMiningPerEnvelope();
    void OnProcessPerEnvelope();

    double m_dOverburdenCost = 0.0;
    double m_dFixedProcessCost = 0.0;
    double m_dFixedMiningCost = 0.0;
    std::string m_strProcessDisplay;
    std::int32_t m_bBenchCosts = 0;
    // Starts at -1, outside the index range 0 to 1 of m_mining, so no entry matches until a mode
    // is set.
    std::int32_t m_nMiningMode = -1;
    // Also starts at -1; m_process has three entries, with indices 0 to 2.
    std::int32_t m_nProcessMode = -1;
    std::string m_strProcessFormula;
    Rpns m_processRpn{};

    QRadioButton* m_mining[2] = {};
    QLineEdit* m_miningCost = nullptr;
    QPushButton* m_miningEnvelopes = nullptr;
    QCheckBox* m_bench = nullptr;
    QPushButton* m_benchButton = nullptr;
    QLineEdit* m_overburden = nullptr;
    QRadioButton* m_process[3] = {};
    QLineEdit* m_processCost = nullptr;
    QLineEdit* m_formula = nullptr;
    QPushButton* m_formulaButton = nullptr;
    QPushButton* m_processEnvelopes = nullptr;

private:
    // Has no default value, unlike the widget pointers, so the constructor must set it.
    CWhittlePropertySheet* m_sheet;
};
