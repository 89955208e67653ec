// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Asks a web address for a short text file naming the newest version and
// release of the program ("major|minor|information address|release") and
// compares it with the program's own version. The request runs through Qt
// Network on the calling (user-interface) thread and is abandoned after
// kTimeoutMs; no check ever blocks longer.
class CUpdateCheck {
public:
    static constexpr int kTimeoutMs = 3000;
    static constexpr int kMaxAnswerBytes = 512;

    // The comparison of an answer with the own version.
    struct Outcome {
        enum Kind { NoUpdate, NewVersion, NewRelease };
        Kind kind = NoUpdate;
        QString text;          // the result text of Check, empty for NoUpdate
        std::uint32_t newMs = 0;
        std::uint32_t newLs = 0;
        QString infoAddress;   // field 2 of the answer
    };

    // Message boxes of the check go through this when set (tests); the
    // answer is true for Yes. Unset: the real message boxes.
    using MessageSink = std::function<bool(const QString& text, bool yesNo)>;
    static void setMessageSink(MessageSink sink);

    CUpdateCheck() = default;
    virtual ~CUpdateCheck() = default;

    // Checks the address; report shows the outcome, ask offers to open the
    // information address. Returns "Version %i.%i Is Now Available!",
    // "Free Update (release %i) Is Available!" or an empty text.
    virtual QString Check(const QString& url, bool report, bool ask);
    // The same with the address of the settings store (UpdateAddress).
    virtual QString Check(bool report, bool ask);

    // The configured address: settings section "Settings", entry
    // "UpdateCheckAddress". Empty means the program does not check.
    static QString UpdateAddress();

    // The program's own version: ms = major << 16 | minor, ls = release << 16 | build.
    static bool GetFileVersion(std::uint32_t& ms, std::uint32_t& ls);

    // Splits an answer (at most its first 512 bytes) and compares it. A newer
    // release counts only when major and minor are the same as the own ones.
    static Outcome Compare(std::uint32_t ms, std::uint32_t ls, const QByteArray& answer);

    // Opens an http or https address in the user's browser; anything else is
    // refused (false) and never handed to a shell. When the desktop could not
    // show the page, the user is told so with the address (false).
    static bool GotoURL(const QString& url);

    static void MsgUpdateAvailable(std::uint32_t ms, std::uint32_t ls, std::uint32_t newMs, std::uint32_t newLs,
                                   const QString& url);
    static void MsgReleaseAvailable(std::uint32_t ms, std::uint32_t ls, std::uint32_t newMs, std::uint32_t newLs,
                                    const QString& url);
    static void MsgUpdateNotAvailable(std::uint32_t ms, std::uint32_t ls);
    static void MsgUpdateNoCheck(std::uint32_t ms, std::uint32_t ls);
};
