// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and registry files: the first byte chooses the file, the
// rest is it. The program's settings file is read as start-up, the main
// frame and the message boxes read it (recent files, owner, bar layout,
// remembered answers, script trust), then one value is changed and the file
// saved. A registry root's file is walked key by key as the registry class
// reads it, every value taken in each of its forms, then one value is set.
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "shell/AppSettings.h"
#include "shell/CRecentFileList.h"

#include "domain/system/CRegistry.h"
#include "platform/RegistryHive.h"
#include "platform/SettingsStore.h"
#include "scripthost/controls/MessageBoxAnswers.h"

#include <QMainWindow>
#include <QToolBar>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

// A new file name for every input: the settings library keeps what it read
// of a file by its name.
std::string nextName(const char* stem)
{
    static unsigned counter = 0;
    return std::string(stem) + "-" + std::to_string(++counter);
}

void programSettings(const std::string& bytes)
{
    static std::filesystem::path last;
    std::error_code ec;
    std::filesystem::remove(last, ec);
    last = fuzz::file(nextName("settings") + ".ini", bytes);
    const std::filesystem::path path = last;
    scriptel::MessageBoxAnswers::SetStoreFactory(
        [path](const std::string&, const std::string&) { return std::make_unique<platform::SettingsStore>(path); });

    platform::SettingsStore store(path);
    CRecentFileList recent;
    recent.ReadList(store);
    (void)RegisteredOwner(store);
    (void)store.getProfileString("Settings", "UpdateCheckAddress");
    (void)store.getProfileString("Trusted Project Scripts", "0123456789abcdef");
    (void)scriptel::MessageBoxAnswers::Read("Ruvo-Corvane", "Scriptel", 1);
    // The bar layout goes back into a window as the main frame's does.
    static QMainWindow* frame = [] {
        auto* made = new QMainWindow;
        made->addToolBar(QStringLiteral("Standard"))->setObjectName(QStringLiteral("Standard"));
        return made;
    }();
    frame->restoreState(QByteArray::fromStdString(store.getProfileBinary("Settings", "BarState")));

    recent.Add(QStringLiteral("/projects/pit.qrd"));
    recent.WriteList(store);
    (void)store.sync();
}

// Every key below the path, to a depth and a number of keys.
void walk(const std::string& path, int depth, int& keys)
{
    if (depth > 4 || ++keys > 64)
        return;
    CRegistry key(0);
    if (key.Open(path, HKEY_CURRENT_USER, KEY_READ)) {
        for (int i = 0; i < key.Count(); ++i) {
            CRegEntry& entry = *key.GetAt(static_cast<unsigned>(i));
            (void)static_cast<std::string>(entry);
            (void)static_cast<unsigned long>(entry);
            (void)static_cast<double>(entry);
            (void)static_cast<bool>(entry);
            (void)static_cast<tagRECT>(entry);
            char buffer[64];
            (void)entry.GetBinary(buffer, sizeof buffer);
            (void)entry.GetMulti(buffer, sizeof buffer);
            for (int s = 0; s < entry.MultiCount() && s < 8; ++s)
                (void)entry.MultiGetAt(s);
        }
    }
    std::string stored;
    if (!platform::RegistryHive::findKey("HKEY_CURRENT_USER", path, &stored))
        return;
    std::vector<std::string> children;
    platform::RegistryHive::subKeys("HKEY_CURRENT_USER", stored, &children);
    for (const std::string& child : children)
        walk(path.empty() ? child : path + "\\" + child, depth + 1, keys);
}

void registryRoot(const std::string& bytes)
{
    // The registry's files live in the configuration folder, one a root.
    static std::filesystem::path last;
    std::error_code ec;
    std::filesystem::remove_all(last, ec);
    last = fuzz::scratch() / nextName("config");
    ::setenv("XDG_CONFIG_HOME", last.c_str(), 1);
    const std::filesystem::path file = platform::RegistryHive::file("HKEY_CURRENT_USER");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    int keys = 0;
    walk("", 0, keys);
    CRegistry key(REG_CREATE);
    if (key.Open("Software\\Corvane\\Quarrix", HKEY_CURRENT_USER))
        key["Checked"] = static_cast<unsigned long>(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    if (size == 0)
        return 0;
    const std::string rest = fuzz::text(data + 1, size - 1);
    if (data[0] % 2 == 0)
        programSettings(rest);
    else
        registryRoot(rest);
    return 0;
}
