// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CPersistentWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <cstdint>
#include <mutex>

namespace {

// Shows a wait cursor for as long as an object lives and counts the live objects of all threads.
// The constructor raises the count and the destructor lowers it, both under one mutex, so
// isActive() can be asked from any thread. The cursor itself changes only for objects constructed
// on the user-interface thread of a GUI application.
std::mutex g_lock;
std::int32_t g_count = 0;

bool onUserInterfaceThread()
{
    auto* app = QCoreApplication::instance();
    return app && qobject_cast<QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}

} // namespace

CPersistentWaitCursor::CPersistentWaitCursor() : m_cursorShown(onUserInterfaceThread())
{
    if (m_cursorShown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    std::lock_guard lock(g_lock);
    ++g_count;
}

CPersistentWaitCursor::~CPersistentWaitCursor()
{
    {
        std::lock_guard lock(g_lock);
        --g_count;
    }
    // Override cursors form a stack, so an object that pushed none must pop none.
    if (m_cursorShown && QCoreApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

bool CPersistentWaitCursor::isActive()
{
    std::lock_guard lock(g_lock);
    return g_count > 0;
}
