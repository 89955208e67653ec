// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/CProgressWindow.h"

class QProgressBar;

// Modeless progress window with a message line and a bar.
class CProgressBar : public CProgressWindow {
    Q_OBJECT
public:
    explicit CProgressBar(QWidget* parent = nullptr);

    QProgressBar* m_ctlProgress = nullptr;
};
