// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppSettings.h"

#include "platform/SettingsStore.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace {

// Opens the settings store with a handler that reports a failed save once, and works out the owner
// name to use. All stores share one FailureReport, so the first failure silences later ones until
// SetSettingsFailureReporter resets it.
struct FailureReport {
    std::function<void(const std::string&)> reporter;
    bool told = false;
};

FailureReport& failureReport()
{
    static FailureReport report;
    return report;
}

void tellOnce(const std::string& text)
{
    FailureReport& report = failureReport();
    // Every store of a run writes the same file: one message says it all.
    if (report.told)
        return;
    // Set before reporting: the message box runs an event loop, and another failure during it must
    // not open a second box.
    report.told = true;
    if (report.reporter) {
        report.reporter(text);
        return;
    }
    QMessageBox::warning(QApplication::activeWindow(), QCoreApplication::applicationName(),
                         QString::fromStdString(text));
}

} // namespace

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::unique_ptr<platform::SettingsStore> OpenAppSettings()
{
    auto store = std::make_unique<platform::SettingsStore>(QCoreApplication::organizationName().toStdString(),
                                                           QCoreApplication::applicationName().toStdString());
    store->setFailureHandler(tellOnce);
    return store;
}

void SetSettingsFailureReporter(std::function<void(const std::string&)> reporter)
{
    FailureReport& report = failureReport();
    report.reporter = std::move(reporter);
    report.told = false;
}

std::string RegisteredOwner(const platform::SettingsStore& settings)
{
    const std::string registered = settings.getProfileString("Registration", "Organization");
    // An entry of blanks and tabs counts as unset; any other is returned as it stands, outer
    // blanks included.
    if (registered.find_first_not_of(" \t") != std::string::npos)
        return registered;
    if (const passwd* account = ::getpwuid(::getuid())) {
        // The full name is the first part of the account's comment field.
        const std::string gecos = account->pw_gecos ? account->pw_gecos : "";
        // "Site Office,Room 5" gives "Site Office"; without a comma, find returns npos and the
        // whole field is taken.
        const std::string full = gecos.substr(0, gecos.find(','));
        if (full.find_first_not_of(' ') != std::string::npos)
            return full;
        if (account->pw_name && *account->pw_name)
            return account->pw_name;
    }
    // Reached when there is no account record or it holds no usable name; the result may be empty.
    const char* user = std::getenv("USER");
    return user ? user : "";
}
