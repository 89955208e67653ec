// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProgressBar.h"

#include <QProgressBar>
#include <QVBoxLayout>

// Adds a bar from 0 to 100 below the message line that the base class has already laid out;
// callers move it through m_ctlProgress.
CProgressBar::CProgressBar(QWidget* parent) : CProgressWindow(QStringLiteral("1041"), parent)
{
    m_ctlProgress = new QProgressBar(this);
    m_ctlProgress->setObjectName(QStringLiteral("1040"));
    m_ctlProgress->setRange(0, 100);
    m_ctlProgress->setValue(0);
    windowLayout()->addWidget(m_ctlProgress);
}
