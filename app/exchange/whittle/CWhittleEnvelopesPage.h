// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class CWhittlePropertySheet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// One value per envelope, each optionally a formula, with an optional value
// outside all envelopes; opened in a small sheet of its own by the
// Commodities and Costs pages, which fill the tables and take them back.
class CWhittleEnvelopesPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    // The outside value that means the page has none.
    static constexpr double kNoOutsideValue = -999.0;

    explicit CWhittleEnvelopesPage(CWhittlePropertySheet* sheet);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool UpdateData(bool save = true) override;

    void LoadEnvelope();
    void OnUseFormula();
    void OnFormula();
    void OnUpdate();
    void FillList();

    std::int32_t m_bUseFormula = 0;
    std::string m_strFormulaDisplay;
    std::int32_t m_nEnvelope = 0;
    double m_dValue = 0.0;
    double m_dOutside = kNoOutsideValue;
    std::string m_strValueTitle;
    std::string m_strOutsideLabel;
    std::vector<std::int32_t> m_useFormula;
    std::vector<double> m_values;
    std::vector<std::string> m_formulas;
    std::vector<std::string> m_displays;
    std::vector<Rpns> m_rpns;
    std::string m_strFormula;
    Rpns m_rpn{};
    std::string m_strCaption;
    std::int32_t m_bValuesOnly = 0;

    QTreeWidget* m_list = nullptr;
    QComboBox* m_envelopes = nullptr;
    QLabel* m_valueLabel = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_outsideLabel = nullptr;
    QLineEdit* m_outside = nullptr;
    QCheckBox* m_useFormulaBox = nullptr;
    QLineEdit* m_formula = nullptr;
    QPushButton* m_formulaButton = nullptr;

private:
    // Every table as long as the envelope list.
    void SizeTables();
    CWhittlePropertySheet* m_sheet;
};
