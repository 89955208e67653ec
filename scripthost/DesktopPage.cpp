// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/DesktopPage.h"

#include "platform/DesktopOpener.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMessageBox>

#include <functional>

namespace scriptel {

namespace {

// The program's main window shown, if any: the box goes with it, and does
// not keep the program open once it is closed.
QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// Shown and left to the user: nothing waits for its answer.
void tellWithoutStopping(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                                mainWindow());
    box->setObjectName(QString::fromLatin1(kNotShownLaterBox));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

bool ShowOnDesktop(const QUrl& url)
{
    return ShowOnDesktopWithin(url, platform::DesktopOpener::kWait);
}

bool ShowOnDesktopWithin(const QUrl& url, std::chrono::milliseconds wait, const QString& failedLater)
{
    std::function<void()> told;
    if (!failedLater.isEmpty())
        told = [failedLater] { tellWithoutStopping(failedLater); };
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const platform::DesktopOpener::Result result = platform::DesktopOpener(wait).open(url, std::move(told));
    QGuiApplication::restoreOverrideCursor();
    return platform::DesktopOpener::shown(result);
}

} // namespace scriptel
