// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopOpener.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <mutex>
#include <set>

namespace platform {

namespace {

// The opener's one argument; empty when the address cannot be handed on.
// A local file goes as its absolute path and an address with its scheme, so
// that no argument can begin with "-" and be read as an option.
QString argumentFor(const QUrl& url)
{
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    }
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

// The openers still running past their wait. A QProcess destroyed while its
// process runs kills that process, and the browser with it: each is held
// here until its process ends, then deleted. Those still running when the
// program ends stay held to the last, so the list itself is never destroyed.
// One that ends with a failure soon after its wait showed nothing: the
// caller hears of it.
class RunningOpeners {
public:
    static void hold(QProcess* process, const QElapsedTimer& started, std::function<void()> failedLater)
    {
        {
            const std::lock_guard lock(mutex());
            held().insert(process);
        }
        const auto ended = [process, started, failedLater = std::move(failedLater)](int code,
                                                                                    QProcess::ExitStatus status) {
            process->deleteLater();
            const bool failed = status != QProcess::NormalExit || code != 0;
            if (failed && failedLater &&
                started.elapsed() < std::chrono::milliseconds(DesktopOpener::kLateFailure).count())
                failedLater();
        };
        QObject::connect(process, &QProcess::finished, process, ended);
        QObject::connect(process, &QObject::destroyed, [process] {
            const std::lock_guard lock(mutex());
            held().erase(process);
        });
    }

private:
    static std::set<QProcess*>& held()
    {
        static auto* const processes = new std::set<QProcess*>;
        return *processes;
    }
    static std::mutex& mutex()
    {
        static std::mutex lock;
        return lock;
    }
};

} // namespace

DesktopOpener::Result DesktopOpener::open(const QUrl& url, std::function<void()> failedLater) const
{
    const QString argument = argumentFor(url);
    if (argument.isEmpty())
        return Result::NotShown;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return Result::NotShown;
    // Without a parent: a QProcess destroyed with its parent kills its
    // process, and one still running when the program quits would take the
    // program it started down with it. One that outlives the wait is held
    // until it ends; one still running at the quit is let go.
    auto* process = new QProcess();
    process->setProgram(opener);
    process->setArguments({argument});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process->start();
    const QDeadlineTimer deadline(m_wait);
    const bool started = process->waitForStarted(static_cast<int>(deadline.remainingTime()));
    const bool finished = started && process->waitForFinished(static_cast<int>(deadline.remainingTime()));
    if (started && !finished) {
        // Never killed, for the same reason: it ends on its own.
        RunningOpeners::hold(process, clock, std::move(failedLater));
        return Result::HandedOn;
    }
    const bool shown = finished && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return shown ? Result::Shown : Result::NotShown;
}

} // namespace platform
