// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

// "Modify Values": one current value of a figure or cone variable and the
// new value the user types.
class CFigureModifyDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFigureModifyDialog(QWidget* parent = nullptr);

    // Both values rounded to 6 decimals, then shown; runs the dialog.
    int DoModal();
    // Fills the controls (called by DoModal; tests call it directly).
    void OnInitDialog();

    std::string m_strCurrentLabel = "Current Value for Assay";
    std::string m_strNewLabel = "New Value for Assay";
    double m_dCurrentValue = 0.0;
    double m_dNewValue = 0.0;

    QLabel* m_currentLabel = nullptr;
    QLabel* m_newLabel = nullptr;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_new = nullptr;

public:
    // Reads the new value; one outside -1 .. 1e38 keeps the dialog open.
    void accept() override;
};
