// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <chrono>
#include <functional>

namespace platform {

// The desktop's opener ("xdg-open" on the path), which shows a page or a file
// in the program the desktop has for it. Qt's own desktop service reports
// success as soon as the opener has started, though it may then find no
// program ("no method available"); here its exit status says.
class DesktopOpener {
public:
    enum class Result {
        Shown,    // the opener ended well
        HandedOn, // still running at the end of the wait: some run the program until it closes
        NotShown, // no opener, or it ended with a failure or a signal
    };

    // How long the opener is waited for: it hands the page on and ends at
    // once, or fails at once where there is nothing to show it.
    static constexpr std::chrono::milliseconds kWait{2000};
    // How long after its start an opener that outlived the wait may still
    // end with a failure that means nothing was shown: xdg-open looks up the
    // file's type and its program first, which on a busy desktop takes
    // longer than the wait, and then fails ("x-terminal-emulator: not
    // found"). Past this, the program it started was showing the page, and
    // how that program ends is its own affair.
    static constexpr std::chrono::seconds kLateFailure{30};

    explicit DesktopOpener(std::chrono::milliseconds wait = kWait) : m_wait(wait) {}

    // Runs the opener with the page as its one argument (never a shell's
    // text): a local file as its absolute path, anything else as the
    // encoded address, which must carry its scheme. For an opener handed
    // on, failedLater, when given, is called from the event loop of the
    // calling thread if it then ends with a failure within kLateFailure of
    // its start. That is whatever loop or event pump runs then, often inside
    // another command: failedLater must not wait for the user (no modal box).
    Result open(const QUrl& url, std::function<void()> failedLater = {}) const;

    // Shown or handed on: what the caller may take as shown.
    static bool shown(Result result) { return result != Result::NotShown; }

private:
    std::chrono::milliseconds m_wait;
};

} // namespace platform
