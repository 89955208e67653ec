// SPDX-License-Identifier: GPL-3.0-or-later
// The property grid's drop-down list: a self-drawn popup of lines below a
// row. A click or Enter reports the current line to the grid; Escape or a
// click elsewhere closes it without a result.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CPropertyGrid;

class CPropertyGridCombo : public QWidget {
    Q_OBJECT

public:
    // rect: in the grid's client coordinates.
    CPropertyGridCombo(CPropertyGrid* grid, const QRect& rect);

    // Windows RGB values.
    void SetColours(uint32_t background, uint32_t text, uint32_t highlight, uint32_t highlightText);
    void AddLine(const std::string& text);
    void SetCurrentLine(int line);
    int GetCurrentLine() const { return m_current; }
    int GetLineHeight() const { return m_lineHeight; }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    // Fits the height to the lines, shows the list and takes the focus.
    void Open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int clamped(int line) const;
    void report();

    CPropertyGrid* m_grid;
    std::vector<std::string> m_lines;
    int m_current = -1;
    bool m_tracking = false;
    int m_lineHeight = 0;
    uint32_t m_background;
    uint32_t m_text;
    uint32_t m_highlight;
    uint32_t m_highlightText;
};
