// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppSettings.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>

std::unique_ptr<platform::SettingsStore> OpenAppSettings()
{
    return std::make_unique<platform::SettingsStore>(QCoreApplication::organizationName().toStdString(),
                                                     QCoreApplication::applicationName().toStdString());
}
