// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <chrono>

namespace scriptel {

// Shows a page or a file in the desktop's program for it, with the wait
// cursor while the desktop's opener is waited for; false when the desktop
// could not show it.
bool ShowOnDesktop(const QUrl& url);
// The same, the opener waited for as long as given.
bool ShowOnDesktopWithin(const QUrl& url, std::chrono::milliseconds wait);

} // namespace scriptel
