// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QuarrixApplication.h"

#include "shell/CMainFrame.h"

#include "platform/NumericLocale.h"

QuarrixApplication::QuarrixApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Must follow the QApplication constructor, which sets LC_NUMERIC from
    // the user's environment.
    platform::useClassicNumericLocale();
    setOrganizationName(QStringLiteral("Corvane Inc."));
    setApplicationName(QStringLiteral("Quarrix"));
    m_mainFrame = std::make_unique<CMainFrame>();
}

QuarrixApplication::~QuarrixApplication() = default;

int QuarrixApplication::run()
{
    m_mainFrame->show();
    return exec();
}
