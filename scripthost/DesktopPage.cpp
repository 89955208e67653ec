// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/DesktopPage.h"

#include "platform/DesktopOpener.h"

#include <QCursor>
#include <QGuiApplication>

namespace scriptel {

bool ShowOnDesktop(const QUrl& url)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const platform::DesktopOpener::Result result = platform::DesktopOpener().open(url);
    QGuiApplication::restoreOverrideCursor();
    return platform::DesktopOpener::shown(result);
}

} // namespace scriptel
