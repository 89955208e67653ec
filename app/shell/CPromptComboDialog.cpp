// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CPromptComboDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

CPromptComboDialog::CPromptComboDialog(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QGridLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("1546"));
    m_prompt->setWordWrap(true);
    m_ctlCombo = new QComboBox(this);
    m_ctlCombo->setObjectName(QStringLiteral("1545"));
    m_ctlCombo->setEditable(true);
    m_ctlCombo->setInsertPolicy(QComboBox::NoInsert);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_prompt, 0, 0);
    layout->addWidget(m_ctlCombo, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
}

int CPromptComboDialog::DoModal()
{
    m_prompt->setText(m_strPrompt);
    m_ctlCombo->clear();
    m_ctlCombo->addItems(m_aItems);
    m_ctlCombo->setEditText(m_strValue);
    return exec();
}

void CPromptComboDialog::accept()
{
    m_strValue = m_ctlCombo->currentText().trimmed();
    QDialog::accept();
}
