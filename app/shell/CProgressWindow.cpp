// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProgressWindow.h"

#include "project/UserBreak.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

CProgressWindow::CProgressWindow(const QString& textId, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Progress"));
    setModal(false);
    m_layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(textId);
    m_text->setMinimumWidth(440);
    m_layout->addWidget(m_text);
}

void CProgressWindow::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate)
        m_strMessage = m_text->text();
    else
        m_text->setText(m_strMessage);
}

void CProgressWindow::DestroyWindow()
{
    // The object goes with its window; the caller drops its pointer.
    hide();
    deleteLater();
}

void CProgressWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        g_bUserBreak = 1;
        event->accept();
        return; // the window stays until its caller ends it
    }
    QDialog::keyPressEvent(event);
}

void CProgressWindow::reject()
{
    // Only the caller ends a progress window.
}
