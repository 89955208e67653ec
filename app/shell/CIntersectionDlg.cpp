// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CIntersectionDlg.h"

#include "project/TagSyncSource.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

// Lets the user pick one envelope from a combo box. The constructor collects the names, exec fills
// the box from them through OnInitDialog, and accept copies the current text to m_strEnvelope
// before the dialog closes, so m_aEnvelopeNames may be changed until exec.
CIntersectionDlg::CIntersectionDlg(QWidget* parent) : QDialog(parent), m_list(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Select Envelope"));
    if (const TagSyncSource* collections = GetTagSyncSource())
        m_aEnvelopeNames = collections->EnvelopeNames();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Envelope Name:"), m_list);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIntersectionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIntersectionDlg::reject);
}

void CIntersectionDlg::OnInitDialog()
{
    m_list->clear();
    for (const std::string& name : m_aEnvelopeNames)
        m_list->addItem(QString::fromStdString(name));
    // -1 means no selection, so OK on an empty list leaves m_strEnvelope empty.
    m_list->setCurrentIndex(m_list->count() > 0 ? 0 : -1);
}

int CIntersectionDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CIntersectionDlg::accept()
{
    m_strEnvelope = m_list->currentText().toStdString();
    QDialog::accept();
}
