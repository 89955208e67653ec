// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppSettings.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::unique_ptr<platform::SettingsStore> OpenAppSettings()
{
    return std::make_unique<platform::SettingsStore>(QCoreApplication::organizationName().toStdString(),
                                                     QCoreApplication::applicationName().toStdString());
}

std::string RegisteredOwner(const platform::SettingsStore& settings)
{
    const std::string registered = settings.getProfileString("Registration", "Organization");
    if (registered.find_first_not_of(" \t") != std::string::npos)
        return registered;
    if (const passwd* account = ::getpwuid(::getuid())) {
        // The full name is the first part of the account's comment field.
        const std::string gecos = account->pw_gecos ? account->pw_gecos : "";
        const std::string full = gecos.substr(0, gecos.find(','));
        if (full.find_first_not_of(' ') != std::string::npos)
            return full;
        if (account->pw_name && *account->pw_name)
            return account->pw_name;
    }
    const char* user = std::getenv("USER");
    return user ? user : "";
}
