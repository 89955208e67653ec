// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the script console: draws the character cells of the
// console's buffer in the 16 console colours and passes keys to the console.
// It has no close button and ignores requests to close.
#pragma once

#include <QAbstractScrollArea>

#include <functional>

namespace scriptel {

class ScriptConsoleBuffer;

class ScriptConsoleWindow : public QAbstractScrollArea {
public:
    explicit ScriptConsoleWindow(ScriptConsoleBuffer& buffer, int16_t windowRows);

    // The colour of console colour index 0-15.
    static QColor consoleColor(int index);

    void setKeyHandler(std::function<void(QKeyEvent*)> handler) { m_keyHandler = std::move(handler); }
    // Repaints after the buffer changed and keeps the cursor in view.
    void refresh();
    QSize cellSize() const { return m_cell; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollRange();
    int visibleRows() const;

    ScriptConsoleBuffer& m_buffer;
    int16_t m_windowRows;
    QSize m_cell;
    std::function<void(QKeyEvent*)> m_keyHandler;
};

} // namespace scriptel
