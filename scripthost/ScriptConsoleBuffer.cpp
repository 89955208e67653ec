// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptConsoleBuffer.h"

#include <algorithm>

namespace scriptel {

namespace {

// Decodes one UTF-8 sequence; a malformed byte stands for itself.
char32_t decodeUtf8(const std::string& text, size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t value = lead;
    // The lead byte tells how many bytes follow and holds the top bits of the value. Leads from
    // 0xF8 up also land in the 0xE0 branch, but the check below turns them away.
    if (lead >= 0xF0 && lead < 0xF8) {
        extra = 3;
        value = lead & 0x07;
    } else if (lead >= 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if (lead >= 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    }
    // The last test catches a sequence cut off by the end of the text, so a character split over
    // two write() calls is not joined.
    if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0) || i + extra >= text.size()) {
        ++i;
        return lead;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            // Moves on by one byte only, so the byte that broke the sequence is decoded afresh.
            ++i;
            return lead;
        }
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
        value = (value << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return value;
}

// The reverse of decodeUtf8(): U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

} // namespace

// At least one cell exists, so the cursor always has a cell to write to. m_cells is sized from the
// members, which must therefore be declared before it.
ScriptConsoleBuffer::ScriptConsoleBuffer(int16_t width, int16_t height)
    : m_width(std::max<int16_t>(width, 1)), m_height(std::max<int16_t>(height, 1)),
      m_cells(static_cast<size_t>(m_width) * m_height)
{
}

void ScriptConsoleBuffer::write(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
        putChar(decodeUtf8(text, i));
    ++m_revision;
}

void ScriptConsoleBuffer::putChar(char32_t ch)
{
    ++m_revision;
    switch (ch) {
    case U'\n':
        newLine();
        return;
    case U'\r':
        m_cursorX = 0;
        return;
    case U'\t':
        // Writes at least one blank: from column 3 five of them up to column 8, from column 8
        // another eight. A wrap to column 0 ends it too.
        do
            putChar(U' ');
        while (m_cursorX % 8 != 0);
        return;
    case U'\b':
        // Moves without erasing, and does not climb to the row above.
        if (m_cursorX > 0)
            --m_cursorX;
        return;
    case U'\a':
        return;
    default:
        break;
    }
    ConsoleCell& target = m_cells[static_cast<size_t>(m_cursorY) * m_width + m_cursorX];
    target.ch = ch;
    target.attributes = m_attributes;
    // Wraps as soon as the row is full, so the cursor stays inside the grid. A newline after
    // exactly 80 characters in an 80-column row thus leaves an empty row.
    if (++m_cursorX >= m_width)
        newLine();
}

void ScriptConsoleBuffer::newLine()
{
    m_cursorX = 0;
    if (m_cursorY + 1 < m_height) {
        ++m_cursorY;
        return;
    }
    // Scroll up one row; the new last row takes the current attributes.
    std::move(m_cells.begin() + m_width, m_cells.end(), m_cells.begin());
    std::fill(m_cells.end() - m_width, m_cells.end(), ConsoleCell{U' ', m_attributes});
}

void ScriptConsoleBuffer::clear()
{
    std::fill(m_cells.begin(), m_cells.end(), ConsoleCell{U' ', m_attributes});
    m_cursorX = 0;
    m_cursorY = 0;
    ++m_revision;
}

void ScriptConsoleBuffer::setColors(int foreground, int background)
{
    // Bits 0 to 2 hold the foreground, bits 4 to 6 the background; the bright bits 3 and 7 are
    // kept. Foreground 2 on background 1 turns 0x07 into 0x12. Both values must lie in 0 to 7, as
    // they are not masked.
    m_attributes = static_cast<uint16_t>((m_attributes & 0xF8) | foreground);
    m_attributes = static_cast<uint16_t>((m_attributes & 0x8F) | (background << 4));
}

void ScriptConsoleBuffer::setBright(bool foreground, bool background)
{
    m_attributes = foreground ? (m_attributes | 0x08) : (m_attributes & ~0x08);
    m_attributes = background ? (m_attributes | 0x80) : (m_attributes & ~0x80);
}

void ScriptConsoleBuffer::reset()
{
    setBright(false, false);
    setColors(7, 0);
}

bool ScriptConsoleBuffer::setCursor(int x, int y)
{
    // Positions count from 0. One outside the grid is refused, not clamped, and the cursor stays.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    m_cursorX = x;
    m_cursorY = y;
    ++m_revision;
    return true;
}

std::string ScriptConsoleBuffer::rowText(int y) const
{
    std::string out;
    if (y < 0 || y >= m_height)
        return out;
    int last = m_width - 1;
    // Trailing blanks are cut, so a blank row gives an empty string.
    while (last >= 0 && cell(last, y).ch == U' ')
        --last;
    for (int x = 0; x <= last; ++x)
        appendUtf8(out, cell(x, y).ch);
    return out;
}

} // namespace scriptel
