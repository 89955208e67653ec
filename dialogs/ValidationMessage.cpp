// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ValidationMessage.h"

#include "platform/DataExchange.h"

#include <QApplication>
#include <QMessageBox>

namespace dialtrix {

void showValidationMessage(QWidget* parent, const std::string& message)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), QString::fromStdString(message));
}

bool exchangeData(QWidget* dialog, platform::DataExchange& exchange, bool save)
{
    if (!save) {
        exchange.toControls();
        return true;
    }
    std::string message;
    if (exchange.fromControls(message))
        return true;
    showValidationMessage(dialog, message);
    return false;
}

} // namespace dialtrix
