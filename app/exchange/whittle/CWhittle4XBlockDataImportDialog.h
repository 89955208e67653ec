// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

// "Whittle Block Data Import": how many model blocks make one Whittle block
// along each axis, and the variable that receives the mining year.
class CWhittle4XBlockDataImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit CWhittle4XBlockDataImportDialog(QWidget* parent = nullptr);

    int DoModal();

    std::int32_t m_nYearVariable = 0;
    // Bound in order to the edits 1460 to 1465.
    std::array<std::int32_t, 6> m_nFactors{1, 1, 1, 1, 1, 1};
    std::vector<std::string> m_variables;

    QComboBox* m_year = nullptr;
    std::array<QLineEdit*, 6> m_edits{};

protected:
    void accept() override;
};
