// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;

// "Meshing" (dialog 137): the y and z block sizes of a raster meshing, each
// 1 to 100, checked when the dialog is shown and on OK.
class DialogEnvelopeMeshing : public QDialog {
public:
    DialogEnvelopeMeshing(double dy, double dz, QWidget* parent = nullptr);

    // Exchanges the members with the edits; false after a refused value.
    bool UpdateData(bool save);
    void accept() override;

    double m_dy;
    double m_dz;

    QLineEdit* dyEdit() const { return m_dyEdit; }
    QLineEdit* dzEdit() const { return m_dzEdit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_dyEdit;
    QLineEdit* m_dzEdit;
    bool m_shown = false;
};
