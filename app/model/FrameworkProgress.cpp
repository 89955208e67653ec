// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrameworkProgress.h"

#include "dialogs/CThreadedProgressText.h"

#include <QApplication>

namespace {

// Decides which progress window a run gets and ties the program's own window to a progress block.
// Make asks the installed factory first and falls back to the threaded window when the factory is
// empty.
FrameworkProgress::Factory& factory()
{
    static FrameworkProgress::Factory installed;
    return installed;
}

} // namespace

std::unique_ptr<FrameworkProgress> FrameworkProgress::Make()
{
    if (factory())
        return factory()();
    return std::make_unique<ThreadedFrameworkProgress>();
}

void FrameworkProgress::SetFactory(Factory made)
{
    factory() = std::move(made);
}

ThreadedFrameworkProgress::~ThreadedFrameworkProgress()
{
    Close();
}

void ThreadedFrameworkProgress::Open(GeoProgressBlock& block)
{
    Close();
    // The cast fails without an application object and also for a plain QCoreApplication; m_window
    // then stays null and Close has nothing to do.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The window clears the break flag and frees itself once destroyed.
    m_window = new CThreadedProgressText(&block);
    m_window->Start();
    m_window->Show(true);
}

void ThreadedFrameworkProgress::Close()
{
    if (!m_window)
        return;
    m_window->Destroy();
    // The destroyed window frees itself, so the pointer is dropped here; a second Close, or the
    // destructor after it, then does nothing.
    m_window = nullptr;
}
