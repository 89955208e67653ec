// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/DesktopPage.h"

#include "platform/DesktopOpener.h"

#include <QCursor>
#include <QGuiApplication>

namespace scriptel {

bool ShowOnDesktop(const QUrl& url)
{
    return ShowOnDesktopWithin(url, platform::DesktopOpener::kWait);
}

bool ShowOnDesktopWithin(const QUrl& url, std::chrono::milliseconds wait, std::function<void()> failedLater)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const platform::DesktopOpener::Result result = platform::DesktopOpener(wait).open(url, std::move(failedLater));
    QGuiApplication::restoreOverrideCursor();
    return platform::DesktopOpener::shown(result);
}

} // namespace scriptel
