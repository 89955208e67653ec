// SPDX-License-Identifier: GPL-3.0-or-later
// The script editor's modal "Goto line" dialog: a 1-based line number.
#pragma once

#include "platform/DataExchange.h"

#include <QDialog>

#include <cstdint>

class QLineEdit;

namespace scriptel {

class CGotoLineDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGotoLineDlg(QWidget* parent = nullptr);

    void setLine(int32_t line);
    int32_t line() const { return m_line; }
    QLineEdit* lineEdit() const { return m_edit; }

    // Takes the field only when it holds an integer; otherwise says so and
    // stays open.
    void accept() override;

private:
    QLineEdit* m_edit;
    int32_t m_line = 0;
    platform::DataExchange m_exchange;
};

} // namespace scriptel
