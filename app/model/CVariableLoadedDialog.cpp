// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CVariableLoadedDialog.h"

#include "model/PageControls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLabel>

// Edits the properties of one loaded variable. DoModal shows the members through ShowMembers, and
// accept reads them back through TakeMembers before it closes the dialog. Callers fill the members
// first and read them once the dialog was accepted.
CVariableLoadedDialog::CVariableLoadedDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Defined Variable Properties"));
    setObjectName(QStringLiteral("254"));
    auto* form = new QFormLayout(this);
    m_nameEdit = MakePageEdit(this, 1005);
    // QLineEdit applies the limit to text set from code too, so a longer m_name is shown, and
    // taken back, cut to 32 characters.
    m_nameEdit->setMaxLength(32);
    form->addRow(MakePageLabel(this, "Field Name"), m_nameEdit);
    m_defaultEdit = MakePageEdit(this, 1151);
    form->addRow(MakePageLabel(this, "Default Value"), m_defaultEdit);
    m_missingEdit = MakePageEdit(this, 1152);
    form->addRow(MakePageLabel(this, "Missing Value"), m_missingEdit);
    m_errorsCheck = MakePageCheck(this, "Display Calculated Errors For This Field", 1199);
    m_samplesCheck = MakePageCheck(this, "Display Number of Samples Used In Estimating", 1200);
    form->addRow(m_errorsCheck);
    form->addRow(m_samplesCheck);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CVariableLoadedDialog::ShowMembers()
{
    m_nameEdit->setText(QString::fromStdString(m_name));
    platform::DataExchange exchange;
    // The bindings match those in TakeMembers, so each number is read from the edit it was shown
    // in.
    exchange.bind(platform::editControl(m_defaultEdit), m_default);
    exchange.bind(platform::editControl(m_missingEdit), m_missing);
    exchange.toControls();
    m_errorsCheck->setChecked(m_showErrors != 0);
    m_samplesCheck->setChecked(m_showSamples != 0);
}

bool CVariableLoadedDialog::TakeMembers()
{
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_defaultEdit), m_default);
    exchange.bind(platform::editControl(m_missingEdit), m_missing);
    // The numbers go first because their exchange can fail; the name and the flags are then left
    // as they were.
    if (!ExchangeFromControls(this, exchange))
        return false;
    m_name = m_nameEdit->text().toStdString();
    // A flag comes back as 0 or 1, even if it held another nonzero value when shown.
    m_showErrors = m_errorsCheck->isChecked() ? 1 : 0;
    m_showSamples = m_samplesCheck->isChecked() ? 1 : 0;
    return true;
}

int CVariableLoadedDialog::DoModal()
{
    ShowMembers();
    return exec();
}

void CVariableLoadedDialog::accept()
{
    // Without the base call the dialog stays open, so the entries can be corrected.
    if (TakeMembers())
        QDialog::accept();
}
