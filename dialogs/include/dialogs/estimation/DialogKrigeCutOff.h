// SPDX-License-Identifier: GPL-3.0-or-later
// "Mean Indicator Cutoffs": up to 24 user cut-offs for median indicator
// kriging. Its values live as long as the "Kriging" page that opens it.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QLineEdit;

class DialogKrigeCutOff : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxCutOffs = 24;

    explicit DialogKrigeCutOff(QWidget* parent = nullptr);

    std::int32_t count = 1;
    // Value n (1 to 24) is values[n - 1].
    std::array<double, kMaxCutOffs> values{};

    // Shows the dialog modally on the values; IDOK keeps what was typed,
    // IDCANCEL the values it had.
    int DoModal();
    // OK: every entry read and checked.
    void accept() override;

    QLineEdit* countEdit() const { return m_count; }
    QLineEdit* valueEdit(int n) const;

private:
    bool exchange(bool save, bool quiet);
    void applyEnabling();

    QLineEdit* m_count = nullptr;
    std::array<QLineEdit*, kMaxCutOffs> m_values{};
    bool m_filling = false;
};
