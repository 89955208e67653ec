// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RunProgress.h"

#include "shell/CProgressBar.h"

#include <QApplication>
#include <QProgressBar>

namespace {

// Shows a run's progress in a modal window, or hands the calls to a replacement set through
// SetOverride. Current picks between the two, and the replacement stays the property of whoever
// set it. Open comes first: until it has made a window, the other calls on the window's progress
// do nothing.
RunProgress* g_override = nullptr;

bool haveWidgets()
{
    // The cast also gives null for a plain QCoreApplication, which cannot show widgets.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

RunProgress& RunProgress::Current()
{
    static WindowRunProgress window;
    return g_override ? *g_override : window;
}

void RunProgress::SetOverride(RunProgress* progress)
{
    g_override = progress;
}

WindowRunProgress::~WindowRunProgress()
{
    Close();
}

void WindowRunProgress::Open(const std::string& caption)
{
    Close();
    if (!haveWidgets())
        return;
    m_window = new CProgressBar;
    m_window->setWindowTitle(QString::fromStdString(caption));
    // Nothing but the progress window takes input while the run lasts.
    m_window->setWindowModality(Qt::ApplicationModal);
    // An empty range makes Qt show a busy bar until SetRange gives the real one.
    m_window->m_ctlProgress->setRange(0, 0);
    m_textPending = false;
    // Back to the clock's zero, so that the first text need not wait out an interval.
    m_textShown = {};
    m_window->show();
    QCoreApplication::processEvents();
}

void WindowRunProgress::SetRange(int range)
{
    if (!m_window)
        return;
    m_window->m_ctlProgress->setRange(0, range);
    m_window->m_ctlProgress->setValue(0);
}

void WindowRunProgress::SetText(const std::string& text)
{
    if (!m_window)
        return;
    m_text = text;
    m_textPending = true;
    if (std::chrono::steady_clock::now() - m_textShown >= kTextInterval)
        ShowText();
}

void WindowRunProgress::ShowText()
{
    // Needs an open window; both callers test for it.
    m_window->m_strMessage = QString::fromStdString(m_text);
    m_window->UpdateData(false);
    m_textPending = false;
    m_textShown = std::chrono::steady_clock::now();
}

void WindowRunProgress::StepIt()
{
    if (m_window)
        m_window->m_ctlProgress->setValue(
            std::min(m_window->m_ctlProgress->value() + 1, m_window->m_ctlProgress->maximum()));
}

void WindowRunProgress::PollRow()
{
    if (!m_window)
        return;
    // Shows a text that SetText held back, even when no newer one follows.
    if (m_textPending && std::chrono::steady_clock::now() - m_textShown >= kTextInterval)
        ShowText();
    QCoreApplication::processEvents();
}

void WindowRunProgress::Close()
{
    if (!m_window)
        return;
    m_window->DestroyWindow();
    m_window = nullptr;
}
