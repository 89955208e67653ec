// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace scriptel {

// Shows a page or a file in the desktop's program for it, with the wait
// cursor while the desktop's opener is waited for; false when the desktop
// could not show it.
bool ShowOnDesktop(const QUrl& url);
// The same, the opener waited for as long as given. An opener still
// running at the end of the wait has handed the page on (true); when it
// then ends with a failure, having shown nothing (platform::DesktopOpener),
// failedLater, when given, is told in a message box that stops nothing
// (not modal, named kNotShownLaterBox): it comes from whatever event loop
// runs then, often inside another command (a save, an export, a run),
// which a modal box would hold half-way.
bool ShowOnDesktopWithin(const QUrl& url, std::chrono::milliseconds wait, const QString& failedLater = {});

// The object name of the box that tells a failure after the wait.
inline constexpr const char* kNotShownLaterBox = "desktopNotShown";

} // namespace scriptel
