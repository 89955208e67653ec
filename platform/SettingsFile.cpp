// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFile.h"

#include "platform/ProcessScratch.h"
#include "platform/SafeFileWriter.h"

#include "WriteProbe.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstring>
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

// Scratch files are named after the process that writes them, so that a
// later start can tell which ones a killed process left behind.
const ScratchNames kScratch{"quarrix-settings-", '-'};

// A new empty file in the temporary folder, for the library to write.
fs::path makeScratch(std::string* reason = nullptr)
{
    std::string pattern =
        (fs::temp_directory_path() / (scratchNameStart(kScratch) + "XXXXXX.ini")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) {
        if (reason)
            *reason = "no scratch file could be made in " + fs::temp_directory_path().string() + ": " +
                std::strerror(errno);
        return {};
    }
    ::close(fd);
    return fs::path(name.data());
}

// A name in no folder that exists or can be made (below a device): the
// library can neither read nor write a file there, so the values it holds
// stay in memory.
QString memoryOnlyName()
{
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("/dev/null/quarrix-settings-%1-%2.ini").arg(::getpid()).arg(++counter);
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

SettingsFile::SettingsFile(fs::path file) : m_file(std::move(file))
{
    m_settings = std::make_unique<QSettings>(memoryOnlyName(), QSettings::IniFormat);
    QSettings stored(qtPath(m_file), QSettings::IniFormat);
    copyValues(stored, *m_settings);
}

SettingsFile::~SettingsFile() = default;

bool SettingsFile::save(std::string* reason)
{
    std::string why;
    const auto fail = [&](const std::string& text) {
        if (reason)
            *reason = text;
        return false;
    };
    // A fresh scratch file each time, gone before the save ends.
    const fs::path out = makeScratch(&why);
    if (out.empty())
        return fail(why);
    struct Remove {
        const fs::path& path;
        ~Remove() { removeScratch(path); }
    } remove{out};
    // The library does not say why a write failed: a write of the same size
    // to the scratch file learns what the system says.
    const auto systemReason = [&] {
        std::uint64_t size = 0;
        for (const QString& key : m_settings->allKeys())
            size += static_cast<std::uint64_t>(key.size() + m_settings->value(key).toByteArray().size()) + 4;
        const int error = probeWrite(out, size);
        return error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string();
    };
    bool ok = false;
    {
        QSettings written(qtPath(out), QSettings::IniFormat);
        written.clear();
        copyValues(*m_settings, written);
        written.sync();
        ok = written.status() == QSettings::NoError;
    }
    if (!ok)
        return fail("the settings could not be written to " + out.string() + systemReason());
    std::string bytes;
    {
        std::ifstream in(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad() || !readsBackAs(bytes, *m_settings))
            return fail("the settings written to " + out.string() + " did not read back whole" + systemReason());
    }
    try {
        std::error_code ec;
        fs::create_directories(m_file.parent_path(), ec);
        writeFileAtomically(m_file, bytes);
    } catch (const std::runtime_error& e) {
        return fail(e.what());
    }
    return true;
}

int SettingsFile::removeLeftScratchFiles()
{
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    return ec ? 0 : removeDeadProcessScratch(folder, kScratch);
}

} // namespace platform
