// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ValidationMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace dialtrix {

void showValidationMessage(QWidget* parent, const std::string& message)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), QString::fromStdString(message));
}

} // namespace dialtrix
