// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DataExchange.h"

#include <QDialog>

class QLineEdit;

// "Snap to Coordinate": a point typed in place of a click. The box of the
// coordinate across the view plane is disabled; the three start at the
// view section's centre.
class CSnapCoordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSnapCoordDlg(QWidget* parent = nullptr);

    int DoModal();
    // The view centre shown, the box across the view plane disabled.
    void OnInitDialog();

    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;

    QLineEdit* m_editX = nullptr; // 1099
    QLineEdit* m_editY = nullptr; // 1100
    QLineEdit* m_editZ = nullptr; // 1101

    // OK: the three read back; a box that is no number keeps the window.
    void accept() override;

protected:
    // Leaving a box reads all three back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ReadBack();

    platform::DataExchange m_exchange;
};
