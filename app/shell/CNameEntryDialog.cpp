// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CNameEntryDialog.h"

#include "shell/PromptLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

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
    m_strName = m_name->text().trimmed();
    // Case-sensitive on purpose: "Pit" and "pit" are different names.
    const bool inUse = std::any_of(m_aNamesInUse.begin(), m_aNamesInUse.end(),
                                   [this](const QString& used) { return used.trimmed() == m_strName; });
    if (inUse) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             QStringLiteral("That name is in use already.\nPlease choose another."),
                             QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}
