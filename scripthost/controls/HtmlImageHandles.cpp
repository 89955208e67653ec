// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/HtmlImageHandles.h"

#include <QPixmap>

#include <map>
#include <mutex>

namespace scriptel {

namespace {

// Keeps icons and images in one process-wide table under numeric handles and gives either form
// back. Registering fills one half of an entry and leaves the other null; the getters convert when
// just the other half is there. The mutex covers table access, while conversion works on a copy
// after the lock is released.
struct Entry {
    QIcon icon;
    QImage image;
};

struct Table {
    std::mutex mutex;
    std::map<uint32_t, Entry> entries;
    uint32_t next = 0x100;
};

Table& table()
{
    static Table t;
    return t;
}

uint32_t add(Entry entry)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Handles count upwards from 0x100, and removing one does not make its number available again.
    const uint32_t handle = t.next++;
    t.entries.emplace(handle, std::move(entry));
    return handle;
}

} // namespace

uint32_t HtmlImageHandles::Register(const QIcon& icon)
{
    return add({icon, QImage()});
}

uint32_t HtmlImageHandles::Register(const QImage& image)
{
    return add({QIcon(), image});
}

void HtmlImageHandles::Remove(uint32_t handle)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.entries.erase(handle);
}

namespace {

// Returns a copy, so a later Remove cannot invalidate it. An unknown handle gives an entry with
// both halves null.
Entry find(uint32_t handle)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.entries.find(handle);
    return it == t.entries.end() ? Entry() : it->second;
}

} // namespace

QIcon HtmlImageHandles::Icon(uint32_t handle)
{
    const Entry entry = find(handle);
    if (!entry.icon.isNull() || entry.image.isNull())
        return entry.icon;
    return QIcon(QPixmap::fromImage(entry.image));
}

QImage HtmlImageHandles::Image(uint32_t handle)
{
    const Entry entry = find(handle);
    if (!entry.image.isNull() || entry.icon.isNull())
        return entry.image;
    const QList<QSize> sizes = entry.icon.availableSizes();
    const QSize size = sizes.isEmpty() ? QSize(32, 32) : sizes.front();
    return entry.icon.pixmap(size).toImage();
}

} // namespace scriptel
