// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CUpdateCheck.h"

#include "shell/AppSettings.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"

#include "platform/SettingsStore.h"

#include "FakeDesktopOpener.h"
#include "FirstModelRoad.h"
#include "RecordingBrowser.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// A one-file web server on the loopback interface. It answers every request
// with the given status and body, or not at all when silent. With a
// declared length above the body's it sends the body and then nothing more,
// keeping the connection open.
class LoopbackServer {
public:
    // Listening without a port number lets the system choose a free one, which url() then reports.
    // The handlers copy the body and the other parameters, since they run long after the
    // constructor has returned.
    LoopbackServer(QByteArray body, int status = 200, bool silent = false, int declaredLength = -1)
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this, body, status, silent, declaredLength] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                sockets.emplace_back(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, [socket, body, status, silent, declaredLength] {
                    requests.append(socket->readAll());
                    if (silent)
                        return;
                    // The default of -1 gives way to the body's own size. A larger declared length
                    // is announced as it is, and the connection then stays open below, as the
                    // promised bytes never come.
                    const qsizetype length = std::max<qsizetype>(declaredLength, body.size());
                    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) +
                                       (status == 200 ? " OK" : " Not Found") +
                                       "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                                       QByteArray::number(length) + "\r\n\r\n" + body;
                    socket->write(reply);
                    socket->flush();
                    if (length == body.size())
                        socket->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/quarrix.txt").arg(server.serverPort()); }

    QTcpServer server;
    // The server is the Qt parent of its sockets. Declared after it, this list is destroyed first
    // and the sockets leave their parent; in the other order the server would delete them and the
    // list would delete them again.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    // Shared by all servers, so the requests can still be examined after the server that received
    // them is gone.
    static inline QByteArray requests;
};

// Notes the messages the check would show, answering Yes to questions.
struct MessageLog {
    MessageLog()
    {
        // The sink returns yesNo itself, so a question gets Yes and a plain message gets false.
        CUpdateCheck::setMessageSink([this](const QString& text, bool yesNo) {
            messages << text;
            return yesNo;
        });
    }
    // The sink holds a pointer to this object and has to be removed with it. There is one sink for
    // the program, so of two logs alive together only the later one would receive messages.
    ~MessageLog() { CUpdateCheck::setMessageSink({}); }
    QStringList messages;
};

QByteArray answer(int major, int minor, int release, const char* info = "http://example.com/news.html")
{
    return QByteArray::number(major) + "|" + QByteArray::number(minor) + "|" + info + "|" +
           QByteArray::number(release);
}

// Major goes into the upper 16 bits and minor into the lower: ms(5, 2) is 0x00050002.
std::uint32_t ms(int major, int minor)
{
    return static_cast<std::uint32_t>(major) << 16 | static_cast<std::uint32_t>(minor);
}

// Packed the same way from release and build: ls(3, 7) is 0x00030007.
std::uint32_t ls(int release, int build)
{
    return static_cast<std::uint32_t>(release) << 16 | static_cast<std::uint32_t>(build);
}

} // namespace

// Major and minor decide first, and the release counts only when both are equal. The build number
// plays no part: release 3 with build 7 has no update when the server names release 3.
TEST(CUpdateCheckTest, comparesTheAnswerWithTheOwnVersion)
{
    struct Case {
        std::uint32_t ms, ls;
        QByteArray body;
        CUpdateCheck::Outcome::Kind kind;
        QString text;
    };
    // Missing fields are tolerated: "6|0" is enough to announce a new version, and text without
    // numbers counts as no update.
    const Case cases[] = {
        {ms(5, 2), ls(3, 0), "5|2|http://x|3", CUpdateCheck::Outcome::NoUpdate, {}},
        {ms(5, 2), ls(3, 0), "5|3|http://x|0", CUpdateCheck::Outcome::NewVersion, "Version 5.3 Is Now Available!"},
        {ms(5, 2), ls(3, 7), "5|2|http://x|4", CUpdateCheck::Outcome::NewRelease,
         "Free Update (release 4) Is Available!"},
        {ms(5, 2), ls(3, 7), "5|2|http://x|3", CUpdateCheck::Outcome::NoUpdate, {}},
        // A higher release of an older version is no update.
        {ms(5, 2), ls(3, 0), "5|1|http://x|9", CUpdateCheck::Outcome::NoUpdate, {}},
        {ms(5, 2), ls(3, 0), "4|9|http://x|9", CUpdateCheck::Outcome::NoUpdate, {}},
        {ms(5, 2), ls(3, 0), "6|0", CUpdateCheck::Outcome::NewVersion, "Version 6.0 Is Now Available!"},
        {ms(5, 2), ls(3, 0), "not a version at all", CUpdateCheck::Outcome::NoUpdate, {}},
        // Only the first 512 bytes count: the release lies beyond them.
        {ms(5, 2), ls(3, 0), "5|2|" + QByteArray(600, 'a') + "|9", CUpdateCheck::Outcome::NoUpdate, {}},
    };
    for (const Case& c : cases) {
        const auto out = CUpdateCheck::Compare(c.ms, c.ls, c.body);
        // Only the start of the body is printed on failure, as one case is more than 600 bytes
        // long.
        EXPECT_EQ(out.kind, c.kind) << c.body.left(40).toStdString();
        EXPECT_EQ(out.text, c.text) << c.body.left(40).toStdString();
    }
    EXPECT_EQ(CUpdateCheck::Compare(ms(5, 2), 0, "5|3|https://example.com/q|0").infoAddress,
              QStringLiteral("https://example.com/q"));
}

// The expected texts are built from the program's own version, so the test holds whatever that
// version is. With version 5.2, for example, the first case offers 5.3.
TEST(CUpdateCheckTest, asksALoopbackServerAndReportsTheResult)
{
    std::uint32_t own = 0, ownLs = 0;
    ASSERT_TRUE(CUpdateCheck::GetFileVersion(own, ownLs));
    const int major = static_cast<int>(own >> 16);
    const int minor = static_cast<int>(own & 0xFFFF);
    const int release = static_cast<int>(ownLs >> 16);
    struct Case {
        QByteArray body;
        int status;
        QString result;
        QString reported;
    };
    // A readable answer that offers nothing newer, even a malformed one, is reported as no
    // updates. An empty body or a status of 404 is reported as a failed check, although the 404
    // carries a newer version.
    const Case cases[] = {
        {answer(major, minor + 1, 0), 200, QStringLiteral("Version %1.%2 Is Now Available!").arg(major).arg(minor + 1),
         {}},
        {answer(major, minor, release + 1), 200,
         QStringLiteral("Free Update (release %1) Is Available!").arg(release + 1), {}},
        {answer(major, minor, release), 200, {}, QStringLiteral("No Updates available.")},
        {answer(major > 0 ? major - 1 : 0, 0, release + 5), 200, {}, QStringLiteral("No Updates available.")},
        {"<html>malformed</html>", 200, {}, QStringLiteral("No Updates available.")},
        {"", 200, {}, QStringLiteral("Unable to check for updates.")},
        {answer(major + 1, 0, 0), 404, {}, QStringLiteral("Unable to check for updates.")},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.body, c.status);
        {
            // This log lives in its own block so that it ends before the next one is made;
            // otherwise its destructor would remove the sink of the second.
            MessageLog silent;
            // With both flags off the result is only returned and nothing is shown, not even a
            // failure.
            EXPECT_EQ(CUpdateCheck().Check(server.url(), false, false), c.result) << c.body.toStdString();
            EXPECT_TRUE(silent.messages.isEmpty()) << "a silent check showed a message";
        }
        MessageLog shown;
        RecordingBrowser browser;
        EXPECT_EQ(CUpdateCheck().Check(server.url(), true, true), c.result);
        if (c.result.isEmpty()) {
            ASSERT_EQ(shown.messages.size(), 1);
            EXPECT_EQ(shown.messages.first(), c.reported);
            EXPECT_TRUE(browser.asked.isEmpty());
        } else {
            // The question was answered Yes: the information address opens.
            ASSERT_EQ(browser.asked.size(), 1);
            EXPECT_EQ(browser.asked.first(), QUrl(QStringLiteral("http://example.com/news.html")));
        }
    }
    // The requests of all the servers above were gathered in the static buffer. These checks cover
    // the headers: the agent name and the demand for an uncached answer.
    EXPECT_TRUE(LoopbackServer::requests.contains("User-Agent: Update search"));
    EXPECT_TRUE(LoopbackServer::requests.contains("no-cache"));
}

// The server accepts the connection and reads the request but sends nothing, so the test takes
// about the whole time limit. The bounds leave 500 ms below and 5000 ms above it for inexact
// timers and slow machines.
TEST(CUpdateCheckTest, aServerThatNeverAnswersIsAbandonedAfterTheTimeLimit)
{
    LoopbackServer server("", 200, true);
    MessageLog shown;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(CUpdateCheck().Check(server.url(), true, false).isEmpty());
    EXPECT_GE(clock.elapsed(), CUpdateCheck::kTimeoutMs - 500);
    EXPECT_LT(clock.elapsed(), CUpdateCheck::kTimeoutMs + 5000);
    EXPECT_EQ(shown.messages, QStringList{QStringLiteral("Unable to check for updates.")});
}

TEST(CUpdateCheckTest, aLongAnswerIsDecidedByItsFirst512BytesWithoutWaitingForTheRest)
{
    std::uint32_t own = 0, ownLs = 0;
    ASSERT_TRUE(CUpdateCheck::GetFileVersion(own, ownLs));
    const int major = static_cast<int>(own >> 16);
    const int minor = static_cast<int>(own & 0xFFFF);
    // A newer version in the first bytes; a release number beyond byte 512
    // that must not count; then the server sends nothing more.
    const QByteArray head = answer(major, minor + 1, 0) + QByteArray(600, ' ') + "99";
    // Ten million bytes are announced but fewer than 5000 are sent, so a check that waited for the
    // end would run into the time limit. Finishing at least a second before it shows that the
    // first bytes were enough.
    LoopbackServer server(head + QByteArray(4000, '.'), 200, false, 10'000'000);
    MessageLog shown;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(CUpdateCheck().Check(server.url(), false, false),
              QStringLiteral("Version %1.%2 Is Now Available!").arg(major).arg(minor + 1));
    EXPECT_LT(clock.elapsed(), CUpdateCheck::kTimeoutMs - 1000);
    EXPECT_TRUE(shown.messages.isEmpty());
}

TEST(CUpdateCheckTest, noAddressOrOneThatIsNotAWebAddressIsNeverRequested)
{
    MessageLog shown;
    for (const char* address : {"", "file:///etc/passwd", "ftp://example.com/v.txt", "relative/v.txt"})
        EXPECT_TRUE(CUpdateCheck().Check(QString::fromLatin1(address), false, false).isEmpty()) << address;
    EXPECT_TRUE(shown.messages.isEmpty());
    // Without a configured address the program does not check at all.
    EXPECT_TRUE(CUpdateCheck::UpdateAddress().isEmpty());
    // This form takes the configured address, which is empty here, so the result is empty too.
    EXPECT_TRUE(CUpdateCheck().Check(false, false).isEmpty());
}

TEST(CUpdateCheckTest, onlyWebAddressesAreOpened)
{
    RecordingBrowser browser;
    EXPECT_TRUE(CUpdateCheck::GotoURL(QStringLiteral("https://example.com/download")));
    EXPECT_TRUE(CUpdateCheck::GotoURL(QStringLiteral("http://example.com/info")));
    for (const char* address : {"file:///bin/sh", "javascript:alert(1)", "/usr/bin/xterm", "mailto:a@b.c",
                                "http:///nohost", "calc.exe"})
        EXPECT_FALSE(CUpdateCheck::GotoURL(QString::fromLatin1(address))) << address;
    EXPECT_EQ(browser.asked.size(), 2);
}

// "Check For Update" on the program's window, a newer version offered and
// Yes answered: the information page goes to the desktop's opener as its one
// argument and, when the desktop could not show it, the user is told so with
// the address.
TEST(CUpdateCheckTest, theInformationPageTheDesktopCouldNotShowIsTold)
{
    std::uint32_t own = 0, ownLs = 0;
    ASSERT_TRUE(CUpdateCheck::GetFileVersion(own, ownLs));
    const int major = static_cast<int>(own >> 16);
    const int minor = static_cast<int>(own & 0xFFFF);
    // The address contains characters that a shell would interpret, so it arrives whole only if it
    // is passed on as a plain argument.
    const char* info = "http://example.com/news.html?from=5&to=$(id);x";
    LoopbackServer server(answer(major, minor + 1, 0, info));
    // The address configured while the test runs.
    struct Address {
        // Writes the setting for the time of the test and removes it in the destructor, which also
        // runs when an ASSERT leaves the test early. A leftover address would break the test that
        // expects none to be configured.
        explicit Address(const QString& url)
        {
            OpenAppSettings()->writeProfileString("Settings", "UpdateCheckAddress", url.toStdString());
        }
        ~Address() { OpenAppSettings()->remove("Settings", "UpdateCheckAddress"); }
    } address(server.url());
    // Makes sure that the command below will ask the loopback server.
    ASSERT_EQ(CUpdateCheck::UpdateAddress(), server.url());
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    const QString offer = QStringLiteral("You currently use version %1.%2 of this program.\n"
                                         "The newer version %3.%4 is available online.\n"
                                         "Do you want to see more information?")
                              .arg(major).arg(minor).arg(major).arg(minor + 1);
    for (const bool shows : {true, false}) {
        SCOPED_TRACE(shows ? "shown" : "not shown");
        // A new opener for each pass, so what it was given comes from that pass alone.
        quarrix_test::FakeDesktopOpener opener(shows ? quarrix_test::FakeDesktopOpener::kShows
                                                     : quarrix_test::FakeDesktopOpener::kNoBrowser);
        MessageLog said;
        EXPECT_TRUE(first_model::Run(frame, CommandIds::ID_CHECK_FOR_UPDATE));
        const std::string page = QUrl(QString::fromLatin1(info)).toString(QUrl::FullyEncoded).toStdString();
        // The opener notes the number of arguments and then the arguments, one to a line; "1"
        // shows that the address was not split.
        EXPECT_EQ(opener.given(), "1\n" + page + "\n");
        // The offer comes first in both passes; only the failed one adds the notice with the
        // address.
        QStringList expected{offer};
        if (!shows)
            expected << QStringLiteral("The page %1 could not be shown: the desktop has no browser for it.")
                            .arg(QString::fromStdString(page));
        EXPECT_EQ(said.messages.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    }
}
