// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class CProjectSettings;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

// "Variables" of the "Settings" sheet: the specific gravities, the variable
// that holds a block's specific gravity, the recovery and, in a 2-D model,
// the thickness variable of an existing project. It edits its members; the
// opening command fills them and stores them back after OK.
class CSpecGravDialog : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    static constexpr double kMaxSG = 1000000.0;

    CSpecGravDialog();

    // The members from the project settings and the variable names (loaded
    // first, then calculated), and back after OK: the SG variable only with
    // variable SG on, else -1.
    void LoadFrom(const CProjectSettings& settings, const std::vector<std::string>& names);
    void StoreTo(CProjectSettings& settings) const;

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // Check 1304 and the three recovery radios.
    void OnVariableSG();
    void OnRecoveryMode();

    double m_dDefaultSG = 0.0;
    double m_dOverburdenSG = 0.0;
    std::int32_t m_bVariableSG = 0;
    std::int32_t m_nSGVariable = -1;
    std::int32_t m_nRecoveryMode = 0; // 0 none, 1 fixed, 2 variable
    double m_dFixedRecovery = 0.0;
    std::int32_t m_nRecoveryVariable = -1;
    std::int32_t m_nThicknessVariable = -1;
    std::vector<std::string> m_aNames;

    QLineEdit* m_defaultSG = nullptr;     // 1151
    QLineEdit* m_overburdenSG = nullptr;  // 1152
    QCheckBox* m_variableSG = nullptr;    // 1304
    QComboBox* m_sgVariable = nullptr;    // 1093
    QButtonGroup* m_recovery = nullptr;   // 1393, 1391, 1392
    QLineEdit* m_fixedRecovery = nullptr; // 1394
    QComboBox* m_recoveryVariable = nullptr; // 1095
    QGroupBox* m_thicknessGroup = nullptr;   // 1432
    QComboBox* m_thickness = nullptr;        // 1384

private:
    void EnableRecovery();
    // Selects the index in a list, or nothing when it names no entry.
    static void Select(QComboBox* list, std::int32_t index);
};
