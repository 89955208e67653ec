// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CRetagCompositesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

// Runs a modal choice of a target tag, with the public members as its input and output. The caller
// sets them before exec, which fills the controls from them; accept copies the texts back, while
// Cancel leaves the members untouched.
CRetagCompositesDialog::CRetagCompositesDialog(QWidget* parent)
    : QDialog(parent), m_source(new QLineEdit(this)), m_target(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Retag Composites"));
    m_source->setReadOnly(true);
    m_target->setEditable(true);
    // Enter in an editable combo would otherwise add the typed text to the list.
    m_target->setInsertPolicy(QComboBox::NoInsert);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Retag Composites from"), m_source);
    form->addRow(QStringLiteral("To"), m_target);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRetagCompositesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRetagCompositesDialog::reject);
}

void CRetagCompositesDialog::OnInitDialog()
{
    // A second exec would otherwise list the names twice.
    m_target->clear();
    m_target->addItem(QStringLiteral("<None>"));
    for (const std::string& name : m_aNames)
        m_target->addItem(QString::fromStdString(name));
    m_source->setText(QString::fromStdString(m_strSource));
    // The item that starts with the text is selected; otherwise the text is typed in.
    const int match = m_target->findText(QString::fromStdString(m_strTarget),
                                         Qt::MatchStartsWith);
    // An empty target is a prefix of every item and would match the first one, so it is left as
    // empty text instead.
    if (match >= 0 && !m_strTarget.empty())
        m_target->setCurrentIndex(match);
    else
        m_target->setCurrentText(QString::fromStdString(m_strTarget));
}

int CRetagCompositesDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CRetagCompositesDialog::accept()
{
    m_strTarget = m_target->currentText().toStdString();
    m_strSource = m_source->text().toStdString();
    QDialog::accept();
}
