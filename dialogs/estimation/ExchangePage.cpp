// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/ExchangePage.h"

#include "dialogs/ValidationMessage.h"

bool ExchangePage::UpdateData(bool save)
{
    if (!isCreated())
        return true;
    platform::DataExchange exchange;
    if (save)
        exchangeOthers(true);
    bindNumbers(exchange);
    if (!save) {
        exchange.toControls();
        exchangeOthers(false);
        return true;
    }
    std::string message;
    if (exchange.fromControls(message))
        return true;
    if (!m_quiet) {
        dialtrix::showValidationMessage(this, message);
        // The message box took the focus: the refused field gets it back
        // with its entry selected, so the next keys replace it.
        if (auto* field = qobject_cast<QLineEdit*>(focusWidget())) {
            field->setFocus();
            field->selectAll();
        }
    }
    return false;
}

void ExchangePage::bindNumbers(platform::DataExchange&)
{
}

void ExchangePage::exchangeOthers(bool)
{
}

platform::DataExchange::Control ExchangePage::edit(int id) const
{
    auto* field = control<QLineEdit>(id);
    platform::DataExchange::Control c = platform::editControl(field);
    // A refusal names the field as its form labels it.
    if (c.name.empty())
        c.name = dialtrix::fieldLabel(field);
    return c;
}

bool ExchangePage::readQuietly()
{
    m_quiet = true;
    const bool read = UpdateData(true);
    m_quiet = false;
    return read;
}

void ExchangePage::refuse(const std::string& message, int focusId)
{
    dialtrix::showValidationMessage(this, message);
    if (QWidget* widget = control(focusId))
        widget->setFocus();
}
