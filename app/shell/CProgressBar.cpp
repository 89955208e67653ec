// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProgressBar.h"

#include "shell/UserBreak.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CProgressBar::CProgressBar(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Progress"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("1041"));
    m_text->setMinimumWidth(440);
    m_ctlProgress = new QProgressBar(this);
    m_ctlProgress->setObjectName(QStringLiteral("1040"));
    m_ctlProgress->setRange(0, 100);
    m_ctlProgress->setValue(0);
    layout->addWidget(m_text);
    layout->addWidget(m_ctlProgress);
}

void CProgressBar::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate)
        m_strMessage = m_text->text();
    else
        m_text->setText(m_strMessage);
}

void CProgressBar::DestroyWindow()
{
    // The object goes with its window; the caller drops its pointer.
    hide();
    deleteLater();
}

void CProgressBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        g_bUserBreak = 1;
        event->accept();
        return; // the window stays until its caller ends it
    }
    QDialog::keyPressEvent(event);
}

void CProgressBar::reject()
{
    // Only the caller ends a progress window.
}
