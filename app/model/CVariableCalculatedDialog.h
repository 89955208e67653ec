// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class CFormulaDialog;
class QLineEdit;

// "Calculated Variable Properties": one calculated variable's name and
// formula, entered through the Formula dialog.
class CVariableCalculatedDialog : public QDialog {
    Q_OBJECT
public:
    explicit CVariableCalculatedDialog(QWidget* parent = nullptr);

    int DoModal();
    void OnEnterFormula();

    std::string m_name;
    std::string m_displayFormula;
    std::string m_formulaText;
    Rpns m_record{};
    std::vector<std::string> m_names;
    std::vector<bool> m_skip;

    QLineEdit* m_nameEdit = nullptr;    // 1005
    QLineEdit* m_formulaShown = nullptr; // 1015

    // Runs the Formula dialog; tests replace it.
    std::function<bool(CFormulaDialog&)> m_runFormula;

protected:
    void accept() override;
};
