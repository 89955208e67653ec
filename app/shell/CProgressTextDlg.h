// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/CProgressWindow.h"

// Modeless progress window with one message line; the text-only companion
// of CProgressBar.
class CProgressTextDlg : public CProgressWindow {
    Q_OBJECT
public:
    explicit CProgressTextDlg(QWidget* parent = nullptr);
};
