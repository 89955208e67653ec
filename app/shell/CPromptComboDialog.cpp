// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CPromptComboDialog.h"

#include "controls/TrimmedName.h"

#include "controls/OfferText.h"
#include "shell/PromptLayout.h"

#include <QComboBox>
#include <QLabel>

// Asks for one text, picked or typed: DoModal loads the caller's public members into the controls,
// and accept writes the answer back.
CPromptComboDialog::CPromptComboDialog(QWidget* parent) : QDialog(parent)
{
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("1546"));
    m_ctlCombo = new QComboBox(this);
    m_ctlCombo->setObjectName(QStringLiteral("1545"));
    m_ctlCombo->setEditable(true);
    m_ctlCombo->setInsertPolicy(QComboBox::NoInsert);
    layOutPrompt(this, m_prompt, m_ctlCombo);
}

int CPromptComboDialog::DoModal()
{
    m_prompt->setText(m_strPrompt);
    m_ctlCombo->clear();
    m_ctlCombo->addItems(m_aItems);
    // Must follow addItems: filling an emptied combo box selects its first item, which would
    // overwrite the offered text.
    offerText(m_ctlCombo->lineEdit(), m_strValue);
    return exec();
}

void CPromptComboDialog::accept()
{
    // Rejecting skips this, so m_strValue then keeps the caller's text.
    m_strValue = TrimmedName(m_ctlCombo->currentText());
    QDialog::accept();
}
