// SPDX-License-Identifier: GPL-3.0-or-later
// The standard message boxes of the script host, captioned with the
// application's title. A handler can stand in for them (tests, batch runs).
#pragma once

#include <functional>
#include <string>

namespace scriptel {

enum class MessageIcon { Information, Warning, Error, Question };

// Shows the text with OK, or with Yes and No for the question icon; returns
// true for OK or Yes.
bool showScriptMessage(const std::string& text, MessageIcon icon);

using MessageHandler = std::function<bool(const std::string& text, MessageIcon icon)>;
// Replaces the boxes with the handler; an empty handler restores them.
void setScriptMessageHandler(MessageHandler handler);

} // namespace scriptel
