// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelMessage.h"

#include <QApplication>
#include <QMessageBox>

// Shows a modal warning and holds its caller until it is dismissed, provided the application
// object is a QApplication.
void ShowModelMessage(const std::string& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Quarrix"), QString::fromStdString(text));
}
