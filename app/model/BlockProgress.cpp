// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockProgress.h"

#include "shell/CProgressBar.h"

#include <QApplication>
#include <QProgressBar>

#include <algorithm>

namespace {

BlockProgress::Observer& observer()
{
    static BlockProgress::Observer o;
    return o;
}

bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void BlockProgress::SetObserver(Observer o)
{
    observer() = std::move(o);
}

BlockProgress::BlockProgress(const std::string& title, std::int64_t itemCount)
    : m_title(title), m_interval(std::max<std::int64_t>(0, itemCount) / 50 + 1)
{
    if (!haveWidgets())
        return;
    m_window = new CProgressBar;
    m_window->setWindowTitle(QString::fromStdString(title));
    m_window->m_ctlProgress->setRange(0, 51);
    m_window->m_ctlProgress->setValue(0);
    m_window->show();
    // The window is mapped before the walk takes the store's current block;
    // afterwards it is repainted directly, never through the event loop,
    // which could run other work on the blocks in the middle of the walk.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BlockProgress::~BlockProgress()
{
    if (m_window)
        m_window->DestroyWindow();
}

void BlockProgress::SetItemCount(std::int64_t itemCount)
{
    m_interval = std::max<std::int64_t>(0, itemCount) / 50 + 1;
}

void BlockProgress::StepIt()
{
    if (m_window)
        m_window->m_ctlProgress->setValue(std::min(m_window->m_ctlProgress->value() + 1, 51));
}

void BlockProgress::SetText(const std::string& text)
{
    if (observer())
        observer()(m_title, text);
    if (!m_window)
        return;
    m_window->m_strMessage = QString::fromStdString(text);
    m_window->UpdateData(false);
    m_window->repaint();
}
