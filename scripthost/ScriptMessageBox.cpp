// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace scriptel {

namespace {
// Holds the one handler that the two functions below share. It is built on first use and stays
// empty until setScriptMessageHandler fills it.
MessageHandler& handlerSlot()
{
    static MessageHandler handler;
    return handler;
}
} // namespace

void setScriptMessageHandler(MessageHandler handler)
{
    handlerSlot() = std::move(handler);
}

bool showScriptMessage(const std::string& text, MessageIcon icon)
{
    // An installed handler replaces the Qt box entirely, and its answer is returned unchanged.
    if (handlerSlot())
        return handlerSlot()(text, icon);
    const QString caption = QApplication::applicationDisplayName();
    const QString message = QString::fromStdString(text);
    QWidget* parent = QApplication::activeWindow();
    switch (icon) {
    case MessageIcon::Question:
        // Closing the box without choosing Yes counts as a refusal and gives false.
        return QMessageBox::question(parent, caption, message, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    case MessageIcon::Information:
        QMessageBox::information(parent, caption, message);
        break;
    case MessageIcon::Warning:
        QMessageBox::warning(parent, caption, message);
        break;
    case MessageIcon::Error:
        QMessageBox::critical(parent, caption, message);
        break;
    }
    // The other icons ask nothing, so true here carries no answer.
    return true;
}

} // namespace scriptel
