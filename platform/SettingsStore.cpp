// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"

#include "SettingsFile.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace platform {

// Holds integers, strings and raw bytes under a section and an entry, working on the values a
// SettingsFile keeps in memory. Reads never touch the disk. The write methods and remove set the
// changed flag and alter the memory; sync, which the destructor also calls, passes them to
// SettingsFile::save. The file member must stay declared before settings, because the constructor
// takes the pointer from it.
struct SettingsStore::Impl {
    explicit Impl(const std::filesystem::path& file) : file(file), settings(&this->file.settings()) {}
    SettingsFile file;
    QSettings* settings;
    bool changed = false;
    std::string error;
    std::function<void(const std::string&)> failed;
};

namespace {
// Section "View" and entry "Zoom" give "View/Zoom", which the library stores as Zoom in the group
// View.
QString key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry);
}
} // namespace

SettingsStore::SettingsStore(const std::string& organization, const std::string& application)
{
    // The user's file where the library keeps it, in the library's format.
    const QSettings native(QString::fromStdString(organization), QString::fromStdString(application));
    // The native object serves just to name the file; the values are read by SettingsFile.
    m_impl = std::make_unique<Impl>(std::filesystem::path(native.fileName().toStdString()));
}

SettingsStore::SettingsStore(const std::filesystem::path& iniFile) : m_impl(std::make_unique<Impl>(iniFile)) {}

// A failure here can still call the failure handler, so whatever the handler captures must outlive
// the store, or the handler must be replaced with an empty one first.
SettingsStore::~SettingsStore()
{
    // Changes not yet written go now, as the library did on its own.
    sync();
}

std::int32_t SettingsStore::getProfileInt(const std::string& section, const std::string& entry,
                                          std::int32_t defaultValue) const
{
    bool ok = false;
    const int value = m_impl->settings->value(key(section, entry), defaultValue).toInt(&ok);
    // Text that is no number, such as "12abc", leaves ok false and gives the default, as a missing
    // entry does.
    return ok ? static_cast<std::int32_t>(value) : defaultValue;
}

void SettingsStore::writeProfileInt(const std::string& section, const std::string& entry, std::int32_t value)
{
    m_impl->changed = true;
    m_impl->settings->setValue(key(section, entry), static_cast<int>(value));
}

std::string SettingsStore::getProfileString(const std::string& section, const std::string& entry,
                                            const std::string& defaultValue) const
{
    const QVariant v = m_impl->settings->value(key(section, entry));
    // An entry that holds an empty string is valid and comes back empty; the default stands in for
    // a missing entry.
    return v.isValid() ? v.toString().toStdString() : defaultValue;
}

void SettingsStore::writeProfileString(const std::string& section, const std::string& entry,
                                       const std::string& value)
{
    m_impl->changed = true;
    m_impl->settings->setValue(key(section, entry), QString::fromStdString(value));
}

std::string SettingsStore::getProfileBinary(const std::string& section, const std::string& entry) const
{
    // A missing entry also gives no bytes, so a caller that must tell it from an empty one asks
    // contains().
    const QByteArray bytes = m_impl->settings->value(key(section, entry)).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SettingsStore::writeProfileBinary(const std::string& section, const std::string& entry,
                                       const std::string& bytes)
{
    m_impl->changed = true;
    m_impl->settings->setValue(key(section, entry), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool SettingsStore::contains(const std::string& section, const std::string& entry) const
{
    return m_impl->settings->contains(key(section, entry));
}

void SettingsStore::remove(const std::string& section, const std::string& entry)
{
    m_impl->changed = true;
    // The library removes entries nested below this key as well.
    m_impl->settings->remove(key(section, entry));
}

bool SettingsStore::sync()
{
    if (!m_impl->changed)
        return true;
    std::string reason;
    if (!m_impl->file.save(&reason)) {
        m_impl->error = "The settings could not be saved to " + m_impl->file.file().string() + ": " + reason;
        // The error is stored before the call, so a handler may read lastError().
        if (m_impl->failed)
            m_impl->failed(m_impl->error);
        return false;
    }
    m_impl->error.clear();
    // Cleared after a successful save alone: a failed one leaves the flag set, and the next sync
    // or the destructor tries again.
    m_impl->changed = false;
    return true;
}

const std::string& SettingsStore::lastError() const
{
    return m_impl->error;
}

void SettingsStore::setFailureHandler(std::function<void(const std::string&)> handler)
{
    m_impl->failed = std::move(handler);
}

int SettingsStore::removeLeftScratchFiles()
{
    return SettingsFile::removeLeftScratchFiles();
}

} // namespace platform
