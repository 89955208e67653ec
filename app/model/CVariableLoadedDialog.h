// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;

// "Defined Variable Properties": one loaded variable's name, default and
// missing values and which of its estimation results are shown.
class CVariableLoadedDialog : public QDialog {
    Q_OBJECT
public:
    explicit CVariableLoadedDialog(QWidget* parent = nullptr);

    int DoModal();
    // The members into the controls, and back (false when refused).
    void ShowMembers();
    bool TakeMembers();

    std::string m_name;
    double m_default = 0.0;
    double m_missing = -1.0;
    std::int32_t m_showErrors = 0;
    std::int32_t m_showSamples = 0;

    QLineEdit* m_nameEdit = nullptr;    // 1005
    QLineEdit* m_defaultEdit = nullptr; // 1151
    QLineEdit* m_missingEdit = nullptr; // 1152
    QCheckBox* m_errorsCheck = nullptr; // 1199
    QCheckBox* m_samplesCheck = nullptr; // 1200

protected:
    void accept() override;
};
