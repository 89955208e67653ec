// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CMessageDlg.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

// Shows itself on construction and then serves as a message line: the caller sets m_strMessage,
// and UpdateData(false) copies it to the label and runs pending events except user input, so the
// text is painted while the caller stays busy.
CMessageDlg::CMessageDlg(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("1016"));
    m_text->setMinimumWidth(360);
    layout->addWidget(m_text);
    show();
}

void CMessageDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_strMessage = m_text->text();
    } else {
        m_text->setText(m_strMessage);
        // Callers show messages from inside long work.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
