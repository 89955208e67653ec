// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;

// "Zoom Scale": the factor of the view's zoom by a scale factor, 0.5 at
// first; any number is taken (the view ignores 0 and uses the absolute
// value).
class ZoomScale : public QDialog {
    Q_OBJECT
public:
    explicit ZoomScale(QWidget* parent = nullptr);

    double m_dScale = 0.5;

    QLineEdit* scaleEdit() const { return m_edit; }
    void accept() override;

private:
    QLineEdit* m_edit = nullptr;
};
