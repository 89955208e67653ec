// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CPromptDlg.h"

#include "controls/OfferText.h"
#include "shell/PromptLayout.h"

#include <QLabel>
#include <QLineEdit>

// Asks for one text in a line edit; DoModal copies the members into the controls on each call, so
// callers set them first.
CPromptDlg::CPromptDlg(QWidget* parent) : QDialog(parent)
{
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("1019"));
    m_ctlValue = new QLineEdit(this);
    m_ctlValue->setObjectName(QStringLiteral("1020"));
    layOutPrompt(this, m_prompt, m_ctlValue);
}

int CPromptDlg::DoModal()
{
    m_prompt->setText(m_strPrompt);
    offerText(m_ctlValue, m_strValue);
    return exec();
}

void CPromptDlg::accept()
{
    // Stored before the base call closes the dialog; a cancel leaves m_strValue as it was.
    m_strValue = m_ctlValue->text();
    QDialog::accept();
}
