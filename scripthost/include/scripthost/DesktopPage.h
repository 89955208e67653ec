// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <chrono>
#include <functional>

namespace scriptel {

// Shows a page or a file in the desktop's program for it, with the wait
// cursor while the desktop's opener is waited for; false when the desktop
// could not show it.
bool ShowOnDesktop(const QUrl& url);
// The same, the opener waited for as long as given; failedLater, when
// given, is called from the event loop when an opener still running at the
// end of the wait then ends with a failure, having shown nothing
// (platform::DesktopOpener).
bool ShowOnDesktopWithin(const QUrl& url, std::chrono::milliseconds wait, std::function<void()> failedLater = {});

} // namespace scriptel
