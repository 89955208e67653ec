// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CDialogRotationParams.h"

#include "platform/DataExchange.h"
#include "project/CParamsRotation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

// Carries a coordinate rotation from a CParamsRotation through a form and back. FromRotation fills
// the members, DoModal copies them into the edits and runs the dialog, OnOK reads the edits into
// the members again, and ToRotation hands them on. The lists of six in the constructor, DoModal
// and OnOK must share one order, since an edit and its member are matched by index alone.
CDialogRotationParams::CDialogRotationParams(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rotation Parameters"));
    auto* layout = new QVBoxLayout(this);
    auto* angles = new QGroupBox(QStringLiteral("Rotation Angles"), this);
    auto* angleForm = new QFormLayout(angles);
    auto* centre = new QGroupBox(QStringLiteral("Centre of Rotation"), this);
    auto* centreForm = new QFormLayout(centre);
    const char* labels[6] = {"Theta (around Z)", "Phi (around rotated Y)", "Psi (around rotated X)",
                             "X Coordinate",     "Y Coordinate",           "Z Coordinate"};
    const char* ids[6] = {"1571", "1572", "1573", "1575", "1576", "1577"};
    for (int i = 0; i < 6; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(ids[i]));
        (i < 3 ? angleForm : centreForm)->addRow(QString::fromLatin1(labels[i]), edit);
        m_edits[i] = edit;
    }
    // Made after the six edits, so without the explicit tab order it would be reached only after
    // the Z coordinate.
    m_inverse = new QCheckBox(QStringLiteral("Inverse Rotation"), angles);
    m_inverse->setObjectName(QStringLiteral("1574"));
    angleForm->addRow(m_inverse);
    // The check box closes the angles' box, before the centre's fields.
    setTabOrder(m_edits[2], m_inverse);
    setTabOrder(m_inverse, m_edits[3]);
    layout->addWidget(angles);
    layout->addWidget(centre);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so the OK button lands in the override below and the dialog closes only
    // if OnOK agrees.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Cancel does not pass through OnOK, so nothing is read from the edits.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogRotationParams::FromRotation(const CParamsRotation& rotation)
{
    m_bInverse = rotation.IsInverse();
    m_dTheta = rotation.GetTheta();
    m_dPhi = rotation.GetPhi();
    m_dPsi = rotation.GetPsi();
    const DPoint3D c = rotation.GetCentre();
    m_dCentreX = c.x;
    m_dCentreY = c.y;
    m_dCentreZ = c.z;
}

void CDialogRotationParams::ToRotation(CParamsRotation& rotation) const
{
    rotation.SetInverse(m_bInverse);
    rotation.SetAngles(m_dTheta, m_dPhi, m_dPsi);
    rotation.SetCentre(DPoint3D(m_dCentreX, m_dCentreY, m_dCentreZ));
}

int CDialogRotationParams::DoModal()
{
    const double values[6] = {m_dTheta, m_dPhi, m_dPsi, m_dCentreX, m_dCentreY, m_dCentreZ};
    // Text left in the edits by an earlier run is replaced by what the members hold now.
    for (int i = 0; i < 6; ++i)
        m_edits[i]->setText(QString::fromStdString(platform::formatExchangeNumber(values[i])));
    m_inverse->setChecked(m_bInverse != 0);
    return exec();
}

bool CDialogRotationParams::OnOK()
{
    platform::DataExchange exchange;
    double* members[6] = {&m_dTheta, &m_dPhi, &m_dPsi, &m_dCentreX, &m_dCentreY, &m_dCentreZ};
    for (int i = 0; i < 6; ++i) {
        // Indices 0 to 2 are the angles, which are bound with limits; the coordinates are bound
        // without.
        if (i < 3)
            exchange.bind(platform::editControl(m_edits[i]), *members[i], -360.0, 360.0);
        else
            exchange.bind(platform::editControl(m_edits[i]), *members[i]);
    }
    std::string message;
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
        return false;
    }
    // Taken only once all six numbers have passed, so a refused entry leaves the switch's member
    // as it was.
    m_bInverse = m_inverse->isChecked() ? 1 : 0;
    return true;
}

void CDialogRotationParams::accept()
{
    if (OnOK())
        QDialog::accept();
}
