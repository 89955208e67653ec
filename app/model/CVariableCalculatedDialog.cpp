// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CVariableCalculatedDialog.h"

#include "model/CFormulaDialog.h"
#include "model/PageControls.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

// Edits the name and formula of one calculated variable. DoModal shows the members, OnEnterFormula
// hands copies of the formula to CFormulaDialog, and accept takes the name. Callers fill the
// members before DoModal and use them only after it was accepted, because OnEnterFormula already
// changes them while this dialog is open.
CVariableCalculatedDialog::CVariableCalculatedDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Calculated Variable Properties"));
    setObjectName(QStringLiteral("253"));
    auto* form = new QFormLayout(this);
    m_nameEdit = MakePageEdit(this, 1005);
    m_nameEdit->setMaxLength(32);
    form->addRow(MakePageLabel(this, "Field Name"), m_nameEdit);
    m_formulaShown = MakePageEdit(this, 1015, true);
    QPushButton* enter = MakePageButton(this, "Enter Formula", 1198);
    form->addRow(enter, m_formulaShown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    connect(enter, &QPushButton::clicked, this, [this] { OnEnterFormula(); });
}

int CVariableCalculatedDialog::DoModal()
{
    m_nameEdit->setText(QString::fromStdString(m_name));
    m_formulaShown->setText(QString::fromStdString(m_displayFormula));
    return exec();
}

void CVariableCalculatedDialog::OnEnterFormula()
{
    // The name may have been typed since DoModal, so it is read before it goes to the formula
    // dialog. It stays in m_name even if that dialog is cancelled.
    m_name = m_nameEdit->text().toStdString();
    CFormulaDialog dialog(this);
    dialog.m_strVariable = m_name;
    dialog.m_names = m_names;
    dialog.m_skip = m_skip;
    dialog.m_strFormula = m_formulaText;
    dialog.m_record = m_record;
    const bool accepted = m_runFormula ? m_runFormula(dialog) : dialog.DoModal() == QDialog::Accepted;
    if (!accepted)
        return;
    // Text and record are replaced together, so the record keeps matching its text; a cancel
    // leaves both unchanged.
    m_formulaText = dialog.m_strFormula;
    m_record = dialog.m_record;
    m_displayFormula = m_formulaText;
    m_formulaShown->setText(QString::fromStdString(m_displayFormula));
}

void CVariableCalculatedDialog::accept()
{
    m_name = m_nameEdit->text().toStdString();
    QDialog::accept();
}
