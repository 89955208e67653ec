// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace platform { class SettingsStore; }

// The recent-file list of the File menu: at most kSize project files, the
// newest first, kept in the settings section "Recent File List" as
// "File1".."File4".
class CRecentFileList {
public:
    static constexpr int kSize = 4;

    void ReadList(const platform::SettingsStore& store);
    void WriteList(platform::SettingsStore& store) const;
    // Puts a file first (once), dropping the oldest beyond kSize.
    void Add(const QString& path);
    void Remove(int index);
    const QStringList& files() const { return m_files; }

private:
    QStringList m_files;
};
