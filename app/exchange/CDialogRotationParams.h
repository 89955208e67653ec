// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class CParamsRotation;
class QCheckBox;
class QLineEdit;

// "Rotation Parameters": the angles, the centre and the inverse switch of a
// coordinate rotation, for importers and exporters alike. The caller copies
// a rotation in and, on OK, writes the values back.
class CDialogRotationParams : public QDialog {
    Q_OBJECT
public:
    explicit CDialogRotationParams(QWidget* parent = nullptr);

    // Fills the members from the rotation, and back through its setters
    // (inverse, then the angles, then the centre).
    void FromRotation(const CParamsRotation& rotation);
    void ToRotation(CParamsRotation& rotation) const;
    int DoModal();

    std::int32_t m_bInverse = 0;
    double m_dCentreX = 0.0, m_dCentreY = 0.0, m_dCentreZ = 0.0;
    double m_dPhi = 0.0, m_dPsi = 0.0, m_dTheta = 0.0;

    QLineEdit* m_edits[6] = {}; // Theta, Phi, Psi, X, Y, Z
    QCheckBox* m_inverse = nullptr;

    // OK: reads the entries (angles -360 to 360 degrees); false, with the
    // standard message, while one is refused.
    bool OnOK();

protected:
    void accept() override;
};
