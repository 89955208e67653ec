// SPDX-License-Identifier: GPL-3.0-or-later
// The threaded progress window itself (dialog 145): a text line over a bar
// of 0 to 1000, no caption bar. It holds a persistent wait cursor for as
// long as it exists. Only Escape does anything: it calls the escape action.
#pragma once

#include "dialogs/CPersistentWaitCursor.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;

class CProgressText : public QDialog {
public:
    explicit CProgressText(std::function<void()> onEscape);

    void setLine(const std::string& line);
    std::string line() const;
    // Values outside 0..1000 show as the nearer end.
    void setProgress(std::int32_t value);
    QProgressBar* bar() const { return m_bar; }
    QLabel* textLine() const { return m_text; }
    // Invalidates and repaints the whole window at once.
    void redraw();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
    std::function<void()> m_onEscape;
    CPersistentWaitCursor m_wait;
};
