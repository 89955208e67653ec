// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CUpdateCheck.h"

#include "shell/AppSettings.h"
#include "shell/HelpCommands.h"
#include "shell/ProgramVersion.h"

#include "platform/SettingsStore.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cctype>
#include <cstdlib>

namespace {

// Fetches a short version answer over HTTP, compares it with the program's own version, and tells
// the user or returns the result as text. Check gets the address and runs the request in a local
// event loop, Compare turns the answer into an Outcome, and the Msg methods put the matching
// message up and may lead on to GotoURL. Their messages go through showMessage and so through the
// one sink kept here, which setMessageSink replaces for the whole process.
CUpdateCheck::MessageSink& messageSink()
{
    static CUpdateCheck::MessageSink sink;
    return sink;
}

bool showMessage(const QString& text, bool yesNo)
{
    if (messageSink())
        return messageSink()(text, yesNo);
    if (yesNo)
        return QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Quarrix"), text,
                                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Quarrix"), text, QMessageBox::Ok);
    return true;
}

// atoi: leading blanks, a sign, then digits; nothing numeric reads 0.
std::int32_t leadingInteger(const QByteArray& field)
{
    return static_cast<std::int32_t>(std::strtol(field.constData(), nullptr, 10));
}

bool isWebAddress(const QUrl& url)
{
    // An address without a host is refused too, and so is an empty one, which is how an unset
    // address ends a check.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

class WaitCursor {
public:
    // Override cursors stack, so each set needs its restore; the destructor gives it on every way
    // out of the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void CUpdateCheck::setMessageSink(MessageSink sink)
{
    messageSink() = std::move(sink);
}

QString CUpdateCheck::UpdateAddress()
{
    return QString::fromStdString(OpenAppSettings()->getProfileString("Settings", "UpdateCheckAddress"));
}

bool CUpdateCheck::GetFileVersion(std::uint32_t& ms, std::uint32_t& ls)
{
    const ProgramVersion v = ProgramVersion::current();
    ms = (static_cast<std::uint32_t>(v.major) << 16) | (static_cast<std::uint32_t>(v.minor) & 0xFFFFu);
    // The low half stays 0, so Compare in effect sets one release number against the other.
    ls = static_cast<std::uint32_t>(v.release) << 16;
    return true;
}

CUpdateCheck::Outcome CUpdateCheck::Compare(std::uint32_t ms, std::uint32_t ls, const QByteArray& answer)
{
    const QList<QByteArray> fields = answer.left(kMaxAnswerBytes).split('|');
    // A missing field reads as empty and then as 0, so a short answer such as 3 alone means
    // version 3.0, release 0.
    auto field = [&fields](int i) { return i < fields.size() ? fields[i] : QByteArray(); };

    Outcome out;
    const auto major = static_cast<std::uint32_t>(leadingInteger(field(0)));
    const auto minor = static_cast<std::uint32_t>(leadingInteger(field(1)));
    const auto release = static_cast<std::uint32_t>(leadingInteger(field(3)));
    out.infoAddress = QString::fromLatin1(field(2)).trimmed();
    const std::uint32_t newMs = (major << 16) | (minor & 0xFFFFu);
    // Major and minor are compared as one number. With own version 3.2 release 5, the answer
    // 4|0|address|1 is a new version (0x00040000 above 0x00030002), 3|2|address|7 a new release (7
    // << 16 above 5 << 16), and 3|1|address|9 neither.
    if (ms < newMs) {
        out.kind = Outcome::NewVersion;
        out.newMs = newMs;
        out.text = QStringLiteral("Version %1.%2 Is Now Available!")
                       .arg(static_cast<int>(newMs >> 16))
                       .arg(static_cast<int>(newMs & 0xFFFFu));
    } else if (ms == newMs && ls < (release << 16)) {
        // An older major.minor with a higher release number is no update.
        out.kind = Outcome::NewRelease;
        out.newMs = newMs;
        out.newLs = release << 16;
        out.text = QStringLiteral("Free Update (release %1) Is Available!").arg(static_cast<int>(release & 0xFFFFu));
    }
    return out;
}

QString CUpdateCheck::Check(bool report, bool ask)
{
    return Check(UpdateAddress(), report, ask);
}

QString CUpdateCheck::Check(const QString& address, bool report, bool ask)
{
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
    if (!GetFileVersion(ms, ls))
        return {};
    const QUrl url(address.trimmed());
    if (!isWebAddress(url)) {
        if (report)
            MsgUpdateNoCheck(ms, ls);
        return {};
    }

    QByteArray answer;
    bool ok = false;
    {
        // The block ends before a message is shown, so the message doesn't appear under the wait
        // cursor.
        WaitCursor wait;
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Update search"));
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // This limit counts time without progress; the timer below bounds the whole wait, so a
        // server that trickles bytes can't stretch it.
        request.setTransferTimeout(kTimeoutMs);
        QPointer<QNetworkReply> reply = manager.get(request);
        // Only the first 512 bytes are read: a longer answer is neither held
        // in memory nor waited for.
        reply->setReadBufferSize(kMaxAnswerBytes);
        // An error page or a redirect can fill the buffer too, so size counts only with a 2xx
        // status and no error.
        auto haveEnough = [&reply] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
                   reply->bytesAvailable() >= kMaxAnswerBytes;
        };

        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // With the read buffer full, a longer answer may not signal finished, so a full buffer
        // ends the wait as well.
        QObject::connect(reply.data(), &QNetworkReply::readyRead, &loop, [&loop, &haveEnough] {
            if (haveEnough())
                loop.quit();
        });
        timer.start(kTimeoutMs);
        // Input events are held back until the loop ends, so the user can't start another command,
        // or a second check, in the middle of this one.
        if (!reply->isFinished() && !haveEnough())
            loop.exec(QEventLoop::ExcludeUserInputEvents);

        // After a time-out with a partial answer both tests fail, so that answer is not compared.
        const bool finished = reply && reply->isFinished() && reply->error() == QNetworkReply::NoError;
        if (reply && (finished || haveEnough())) {
            answer = reply->read(kMaxAnswerBytes);
            ok = true;
        }
        if (reply && !reply->isFinished())
            reply->abort(); // time-out, failure or the rest of a long answer: dropped
        delete reply.data();
    }

    // An empty body counts as a failed check, since Compare would read it as version 0.0 and
    // report no update.
    if (!ok || answer.isEmpty()) {
        if (report)
            MsgUpdateNoCheck(ms, ls);
        return {};
    }

    const Outcome out = Compare(ms, ls, answer);
    // The flags steer only the messages; the text goes back to the caller either way, so a check
    // with both off is silent but still tells its result.
    switch (out.kind) {
    case Outcome::NewVersion:
        // MsgUpdateAvailable names no release, hence the 0.
        if (ask)
            MsgUpdateAvailable(ms, ls, out.newMs, 0, out.infoAddress);
        break;
    case Outcome::NewRelease:
        if (ask)
            MsgReleaseAvailable(ms, ls, out.newMs, out.newLs, out.infoAddress);
        break;
    case Outcome::NoUpdate:
        if (report)
            MsgUpdateNotAvailable(ms, ls);
        break;
    }
    return out.text;
}

bool CUpdateCheck::GotoURL(const QString& address)
{
    // Strict parsing refuses a malformed address, where the tolerant default used in Check would
    // try to repair it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        return false;
    const QString told = QStringLiteral("The page %1 could not be shown: the desktop has no browser for it.")
                             .arg(url.toString(QUrl::FullyEncoded));
    if (DesktopBrowser::Current().Open(url, told))
        return true;
    showMessage(told, false);
    return false;
}

void CUpdateCheck::MsgUpdateAvailable(std::uint32_t ms, std::uint32_t, std::uint32_t newMs, std::uint32_t,
                                      const QString& url)
{
    const QString text = QStringLiteral("You currently use version %1.%2 of this program.\n"
                                        "The newer version %3.%4 is available online.\n"
                                        "Do you want to see more information?")
                             .arg(ms >> 16).arg(ms & 0xFFFFu).arg(newMs >> 16).arg(newMs & 0xFFFFu);
    if (showMessage(text, true))
        GotoURL(url);
}

void CUpdateCheck::MsgReleaseAvailable(std::uint32_t ms, std::uint32_t ls, std::uint32_t newMs, std::uint32_t newLs,
                                       const QString& url)
{
    // The halves are unpacked for display: ms 0x00030002 with ls 0x00050000 reads 3.2.5.
    const QString text = QStringLiteral("You currently use release %1.%2.%3 of this program.\n"
                                        "The newer release %4.%5.%6 is freely available online.\n"
                                        "Do you want to download now?")
                             .arg(ms >> 16).arg(ms & 0xFFFFu).arg(ls >> 16)
                             .arg(newMs >> 16).arg(newMs & 0xFFFFu).arg(newLs >> 16);
    if (showMessage(text, true))
        GotoURL(url);
}

void CUpdateCheck::MsgUpdateNotAvailable(std::uint32_t, std::uint32_t)
{
    showMessage(QStringLiteral("No Updates available."), false);
}

void CUpdateCheck::MsgUpdateNoCheck(std::uint32_t, std::uint32_t)
{
    showMessage(QStringLiteral("Unable to check for updates."), false);
}
