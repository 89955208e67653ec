// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppSettings.h"

#include "platform/SettingsStore.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace {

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
    report.told = true;
    if (report.reporter) {
        report.reporter(text);
        return;
    }
    QMessageBox::warning(QApplication::activeWindow(), QCoreApplication::applicationName(),
                         QString::fromStdString(text));
}

} // namespace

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
