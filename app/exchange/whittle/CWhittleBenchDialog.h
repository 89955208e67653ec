// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

// "Incremental Bench Costs": the mining cost added per bench above and
// below a reference bench.
class CWhittleBenchDialog : public QDialog {
    Q_OBJECT
public:
    explicit CWhittleBenchDialog(QWidget* parent = nullptr);

    int DoModal();

    double m_dBelow = 0.0;
    std::int32_t m_nReferenceBench = 0;
    double m_dAbove = 0.0;

    QLineEdit* m_reference = nullptr;
    QLineEdit* m_above = nullptr;
    QLineEdit* m_below = nullptr;

protected:
    void accept() override;
};
