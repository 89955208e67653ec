// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CMainFrame.h"

#include <QLabel>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quarrix"));
    // The 3-D view takes this place once it exists.
    auto* placeholder = new QLabel(this);
    placeholder->setObjectName(QStringLiteral("viewPlaceholder"));
    setCentralWidget(placeholder);
    resize(1024, 768);
}
