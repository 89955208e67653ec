// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CRecentFileList.h"

#include "platform/SettingsStore.h"

namespace {
// Loads, reorders and saves the recent files in memory, so a change made by Add or Remove reaches
// the store only with WriteList.
const char* const kSection = "Recent File List";
std::string entryName(int i)
{
    return "File" + std::to_string(i + 1);
}
} // namespace

void CRecentFileList::ReadList(const platform::SettingsStore& store)
{
    m_files.clear();
    for (int i = 0; i < kSize; ++i) {
        const QString file = QString::fromStdString(store.getProfileString(kSection, entryName(i)));
        // Empty entries are skipped and the gap closes: File1 and File3 alone give a list of two.
        if (!file.isEmpty())
            m_files << file;
    }
}

void CRecentFileList::WriteList(platform::SettingsStore& store) const
{
    for (int i = 0; i < kSize; ++i) {
        // Slots past the end are removed, or ReadList would bring dropped files back.
        if (i < m_files.size())
            store.writeProfileString(kSection, entryName(i), m_files[i].toStdString());
        else
            store.remove(kSection, entryName(i));
    }
}

void CRecentFileList::Add(const QString& path)
{
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > kSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_files.size())
        m_files.removeAt(index);
}
