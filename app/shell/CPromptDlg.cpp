// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CPromptDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CPromptDlg::CPromptDlg(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QGridLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("1019"));
    m_prompt->setWordWrap(true);
    m_ctlValue = new QLineEdit(this);
    m_ctlValue->setObjectName(QStringLiteral("1020"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_prompt, 0, 0);
    layout->addWidget(m_ctlValue, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
}

int CPromptDlg::DoModal()
{
    m_prompt->setText(m_strPrompt);
    m_ctlValue->setText(m_strValue);
    return exec();
}

void CPromptDlg::accept()
{
    m_strValue = m_ctlValue->text();
    QDialog::accept();
}
