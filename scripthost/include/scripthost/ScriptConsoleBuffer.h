// SPDX-License-Identifier: GPL-3.0-or-later
// The screen buffer of the script console: character cells with the text
// attributes of a text console (bits 0-2 foreground blue, green, red, bit 3
// bright foreground, bits 4-6 background, bit 7 bright background).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scriptel {

struct ConsoleCell {
    char32_t ch = U' ';
    uint16_t attributes = 0x07;
};

class ScriptConsoleBuffer {
public:
    static constexpr uint16_t kDefaultAttributes = 0x07;

    ScriptConsoleBuffer(int16_t width = 80, int16_t height = 300);

    int16_t width() const { return m_width; }
    int16_t height() const { return m_height; }
    uint16_t attributes() const { return m_attributes; }
    void setAttributes(uint16_t attributes) { m_attributes = attributes; }
    int cursorX() const { return m_cursorX; }
    int cursorY() const { return m_cursorY; }
    const ConsoleCell& cell(int x, int y) const { return m_cells[static_cast<size_t>(y) * m_width + x]; }

    // Writes UTF-8 text at the cursor with the current attributes. Line feed
    // and carriage return move to the start of the next or the same row, tab
    // to the next multiple of 8, backspace one cell left; text past the last
    // row scrolls the buffer up.
    void write(const std::string& text);
    void putChar(char32_t ch);
    // Blanks every cell with the current attributes; cursor to the top left.
    void clear();
    // Foreground f and background b, as the console's colour operation does.
    void setColors(int foreground, int background);
    void setBright(bool foreground, bool background);
    // Bright off, grey (7) on black (0).
    void reset();
    // Moves the cursor; false (and no move) outside the buffer.
    bool setCursor(int x, int y);

    // The row's text as UTF-8 without trailing blanks (for display checks).
    std::string rowText(int y) const;
    // Grows with every change, so that a view knows when to repaint.
    uint64_t revision() const { return m_revision; }

private:
    void newLine();

    int16_t m_width;
    int16_t m_height;
    uint16_t m_attributes = kDefaultAttributes;
    int m_cursorX = 0;
    int m_cursorY = 0;
    std::vector<ConsoleCell> m_cells;
    uint64_t m_revision = 0;
};

} // namespace scriptel
