// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFile.h"

#include "platform/SafeFileWriter.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

QString qtPath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// A new empty file in the temporary folder, for the library to write.
fs::path makeScratch()
{
    std::string pattern = (fs::temp_directory_path() / "quarrix-settings-XXXXXX.ini").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    return fs::path(name.data());
}

void removeScratch(const fs::path& path)
{
    if (path.empty())
        return;
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(path.string() + ".lock", ec);
}

void copyValues(QSettings& from, QSettings& to)
{
    for (const QString& key : from.allKeys())
        to.setValue(key, from.value(key));
}

// True when the text the library wrote reads back as the values it holds.
// The library keeps what it wrote for each file name, so the text is read
// from a copy under a new name, written and checked here.
bool readsBackAs(const std::string& text, QSettings& values)
{
    const fs::path copy = makeScratch();
    if (copy.empty())
        return false;
    struct Remove {
        const fs::path& path;
        ~Remove() { removeScratch(path); }
    } remove{copy};
    {
        // A scratch copy: checked, not synced.
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out)
            return false;
    }
    QSettings check(qtPath(copy), QSettings::IniFormat);
    if (check.status() != QSettings::NoError)
        return false;
    QStringList keys = values.allKeys();
    QStringList found = check.allKeys();
    keys.sort();
    found.sort();
    if (keys != found)
        return false;
    // The file keeps text: a number reads back as its digits.
    for (const QString& key : keys)
        if (values.value(key).toByteArray() != check.value(key).toByteArray())
            return false;
    return true;
}

} // namespace

SettingsFile::SettingsFile(fs::path file) : m_file(std::move(file)), m_scratch(makeScratch())
{
    // The live values sit on a scratch file the library may write whenever
    // it likes; only save() touches the real one.
    m_settings = std::make_unique<QSettings>(qtPath(m_scratch.empty() ? fs::path("/nonexistent") : m_scratch),
                                             QSettings::IniFormat);
    QSettings stored(qtPath(m_file), QSettings::IniFormat);
    copyValues(stored, *m_settings);
}

SettingsFile::~SettingsFile()
{
    m_settings.reset();
    removeScratch(m_scratch);
}

bool SettingsFile::save()
{
    // A fresh scratch file each time: one cut by an earlier failure is not
    // trusted again.
    const fs::path out = makeScratch();
    if (out.empty())
        return false;
    bool ok = false;
    {
        QSettings written(qtPath(out), QSettings::IniFormat);
        written.clear();
        copyValues(*m_settings, written);
        written.sync();
        ok = written.status() == QSettings::NoError;
    }
    std::string bytes;
    if (ok) {
        std::ifstream in(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ok = !in.bad() && readsBackAs(bytes, *m_settings);
    }
    removeScratch(out);
    if (!ok)
        return false;
    try {
        std::error_code ec;
        fs::create_directories(m_file.parent_path(), ec);
        writeFileAtomically(m_file, bytes);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

} // namespace platform
