// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptConsoleWindow.h"

#include "scripthost/ScriptConsoleBuffer.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace scriptel {

// Paints a ScriptConsoleBuffer as a scrolling grid of equal cells and passes key presses to a
// handler. The buffer is held by reference and must outlive the window's use of it. The window
// does not notice changes by itself: refresh() must follow them, to adjust the scroll range, bring
// the cursor into view and request a repaint. The scroll bar counts in rows, and its value is the
// first row that paintEvent() draws.
ScriptConsoleWindow::ScriptConsoleWindow(ScriptConsoleBuffer& buffer, int16_t windowRows)
    : QAbstractScrollArea(nullptr), m_buffer(buffer), m_windowRows(windowRows)
{
    // A window with a title but without a close button, as the console whose
    // Close command is removed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    const QFontMetrics metrics(font);
    // At least one pixel each way, because visibleRows() divides by the cell height.
    m_cell = QSize(std::max(1, metrics.horizontalAdvance(QLatin1Char('M'))), std::max(1, metrics.height()));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // Only possible now, as sizeHint() multiplies by m_cell.
    resize(sizeHint());
    updateScrollRange();
}

QColor ScriptConsoleWindow::consoleColor(int index)
{
    // Bit 0 blue, bit 1 green, bit 2 red, bit 3 bright.
    static const QColor colors[16] = {
        QColor(0, 0, 0),       QColor(0, 0, 128),     QColor(0, 128, 0),     QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128),   QColor(128, 128, 0),   QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),     QColor(0, 255, 0),     QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255),   QColor(255, 255, 0),   QColor(255, 255, 255)};
    // The mask keeps any index within the table.
    return colors[index & 0x0F];
}

QSize ScriptConsoleWindow::sizeHint() const
{
    const int scrollWidth = verticalScrollBar()->sizeHint().width();
    // Wide enough for all columns, as there is no horizontal scrolling, but only m_windowRows
    // high.
    return QSize(m_cell.width() * m_buffer.width() + scrollWidth + 2 * frameWidth(),
                 m_cell.height() * m_windowRows + 2 * frameWidth());
}

int ScriptConsoleWindow::visibleRows() const
{
    return std::max(1, viewport()->height() / m_cell.height());
}

void ScriptConsoleWindow::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    // With 300 rows and 25 visible, the last possible first row is 275.
    bar->setRange(0, std::max(0, m_buffer.height() - visibleRows()));
    bar->setPageStep(visibleRows());
}

void ScriptConsoleWindow::refresh()
{
    updateScrollRange();
    QScrollBar* bar = verticalScrollBar();
    const int cursorRow = m_buffer.cursorY();
    // Scrolls no further than needed: with 25 visible rows from row 0, a cursor in row 30 gives 30
    // - 25 + 1 = 6, so rows 6 to 30 show.
    if (cursorRow < bar->value())
        bar->setValue(cursorRow);
    else if (cursorRow >= bar->value() + visibleRows())
        bar->setValue(cursorRow - visibleRows() + 1);
    viewport()->update();
}

void ScriptConsoleWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // Also covers the area beside and below the cells.
    painter.fillRect(viewport()->rect(), consoleColor(0));
    painter.setFont(font());
    const int first = verticalScrollBar()->value();
    const int ascent = QFontMetrics(font()).ascent();
    // visibleRows() counts whole rows; the <= adds the one that may be partly visible at the
    // bottom.
    for (int row = 0; row <= visibleRows() && first + row < m_buffer.height(); ++row) {
        const int y = first + row;
        for (int x = 0; x < m_buffer.width(); ++x) {
            const ConsoleCell& cell = m_buffer.cell(x, y);
            const QRect box(x * m_cell.width(), row * m_cell.height(), m_cell.width(), m_cell.height());
            painter.fillRect(box, consoleColor((cell.attributes >> 4) & 0x0F));
            // A blank needs no text, its background is already filled.
            if (cell.ch != U' ') {
                painter.setPen(consoleColor(cell.attributes & 0x0F));
                // drawText() takes the y of the baseline, hence the ascent.
                painter.drawText(box.left(), box.top() + ascent, QString::fromUcs4(&cell.ch, 1));
            }
        }
    }
    // The cursor: a bar under its cell.
    const int cursorRow = m_buffer.cursorY() - first;
    if (cursorRow >= 0 && cursorRow <= visibleRows()) {
        const QRect box(m_buffer.cursorX() * m_cell.width(), cursorRow * m_cell.height() + m_cell.height() - 2,
                        m_cell.width(), 2);
        painter.fillRect(box, consoleColor(m_buffer.attributes() & 0x0F));
    }
}

void ScriptConsoleWindow::keyPressEvent(QKeyEvent* event)
{
    // The base class is not called, so cursor and page keys reach the script instead of scrolling.
    if (m_keyHandler)
        m_keyHandler(event);
    event->accept();
}

void ScriptConsoleWindow::closeEvent(QCloseEvent* event)
{
    // The user cannot close the console; it goes when its owner deletes it.
    event->ignore();
}

void ScriptConsoleWindow::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Another height shows another number of rows.
    updateScrollRange();
}

} // namespace scriptel
