// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include <QDialog>

#include <cstdint>
#include <functional>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Formula": edits the formula of a calculated variable, inserts variable
// names, writes a script-function stub into the project script and checks
// the formula before it closes.
class CFormulaDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFormulaDialog(QWidget* parent = nullptr);

    int DoModal();
    void OnInsert();
    void OnUseScript();

    // The check of OK: the message to show, empty when the formula may be
    // taken (a text longer than a record holds never is). The record
    // follows the text.
    static std::string CheckFormula(const std::string& text, const std::vector<std::string>& names, Rpns& record);

    std::string m_strFormula;
    Rpns m_record{};
    std::string m_strVariable;
    std::vector<std::string> m_names;
    std::vector<bool> m_skip;

    QLineEdit* m_formula = nullptr;
    QComboBox* m_fields = nullptr;
    QPushButton* m_useScript = nullptr;

protected:
    void accept() override;
};

// "Add/Edit Field": one field of the project: name, default and missing
// values, whether it is calculated (with its formula) and which estimation
// results it shows.
class CAddFieldEntry : public QDialog {
    Q_OBJECT
public:
    explicit CAddFieldEntry(QWidget* parent = nullptr);

    int DoModal();
    void OnCalculate();
    void OnEnterFormula();

    std::string m_strName;
    double m_dDefault = 0.0;
    double m_dMissing = 0.0;
    std::int32_t m_bCalculate = 0;
    std::int32_t m_bShowErrors = 0;
    std::int32_t m_bShowSamples = 0;
    std::string m_strFormula;
    Rpns m_record{};
    std::vector<std::string> m_names;
    std::int32_t m_bHideEstimation = 0;
    std::int32_t m_bHideCalculation = 0;

    class QLineEdit* m_name = nullptr;
    class QDoubleSpinBox* m_default = nullptr;
    class QDoubleSpinBox* m_missing = nullptr;
    class QCheckBox* m_calculate = nullptr;
    class QCheckBox* m_errors = nullptr;
    class QCheckBox* m_samples = nullptr;
    QLineEdit* m_formulaShown = nullptr;
    QPushButton* m_enterFormula = nullptr;
    class QLabel* m_defaultLabel = nullptr;
    class QLabel* m_missingLabel = nullptr;

    // Runs the Formula dialog; tests replace it.
    std::function<bool(CFormulaDialog&)> m_runFormula;

protected:
    void accept() override;

private:
    void Take();
};
