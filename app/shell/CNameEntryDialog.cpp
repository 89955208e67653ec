// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CNameEntryDialog.h"

#include "controls/TrimmedName.h"
#include "controls/OfferText.h"
#include "shell/PromptLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

CNameEntryDialog::CNameEntryDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Name"));
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("1019"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1020"));
    layOutPrompt(this, m_prompt, m_name);
}

int CNameEntryDialog::DoModal()
{
    m_prompt->setText(m_strPrompt);
    offerText(m_name, m_strName);
    return exec();
}

void CNameEntryDialog::accept()
{
    // A name is made without blanks at its ends, and compared so: " Pit"
    // beside "Pit" would be two names that every trimmed match takes as one.
    m_strName = TrimmedName(m_name->text());
    // Case-sensitive on purpose: "Pit" and "pit" are different names.
    if (IndexOfName(m_aNamesInUse, m_strName) >= 0) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             QStringLiteral("That name is in use already.\nPlease choose another."),
                             QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}
