// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProgressTextDlg.h"

#include "shell/UserBreak.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

CProgressTextDlg::CProgressTextDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Progress"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("1150"));
    m_text->setMinimumWidth(440);
    layout->addWidget(m_text);
}

void CProgressTextDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate)
        m_strMessage = m_text->text();
    else
        m_text->setText(m_strMessage);
}

void CProgressTextDlg::DestroyWindow()
{
    // The object goes with its window; the caller drops its pointer.
    hide();
    deleteLater();
}

void CProgressTextDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        g_bUserBreak = 1;
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CProgressTextDlg::reject()
{
}
