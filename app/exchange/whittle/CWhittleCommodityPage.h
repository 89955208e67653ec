// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>

class CWhittlePropertySheet;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// "Commodities": per variable whether it is sold, its unit price and its
// recovery (fixed, by formula or per envelope). Edits reach the working
// copy only through "Apply Changes"; formulas go in at once.
class CWhittleCommodityPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    explicit CWhittleCommodityPage(CWhittlePropertySheet* sheet);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool UpdateData(bool save = true) override;

    void LoadVariable();
    void ApplyRecoveryRule();
    void OnApplyChanges();
    void OnFormula();
    void OnEnvelopeSettings();
    void FillList();

    std::int32_t m_bUseAsCommodity = 0;
    double m_dFixedRecovery = 0.0;
    std::string m_strRecoveryDisplay;
    double m_dUnitPrice = 0.0;
    std::int32_t m_nVariable = 0;
    std::int32_t m_nRecoveryMode = -1;
    std::string m_strRecoveryFormula;
    Rpns m_recoveryRpn{};

    QTreeWidget* m_list = nullptr;
    QComboBox* m_variables = nullptr;
    QCheckBox* m_commodity = nullptr;
    QLineEdit* m_price = nullptr;
    QRadioButton* m_modes[3] = {};
    QLineEdit* m_fixedRecovery = nullptr;
    QLineEdit* m_formula = nullptr;
    QPushButton* m_formulaButton = nullptr;
    QPushButton* m_envelopeButton = nullptr;

private:
    bool VariableChosen() const;
    CWhittlePropertySheet* m_sheet;
};
