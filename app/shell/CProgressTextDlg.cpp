// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProgressTextDlg.h"

// Only passes on the message line's object name; CProgressWindow does the rest.
CProgressTextDlg::CProgressTextDlg(QWidget* parent) : CProgressWindow(QStringLiteral("1150"), parent)
{
}
