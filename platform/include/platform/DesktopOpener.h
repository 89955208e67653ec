// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <chrono>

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

    explicit DesktopOpener(std::chrono::milliseconds wait = kWait) : m_wait(wait) {}

    // Runs the opener with the page as its one argument (never a shell's
    // text): a local file as its absolute path, anything else as the
    // encoded address, which must carry its scheme.
    Result open(const QUrl& url) const;

    // Shown or handed on: what the caller may take as shown.
    static bool shown(Result result) { return result != Result::NotShown; }

private:
    std::chrono::milliseconds m_wait;
};

} // namespace platform
