// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CDib.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>

namespace scriptel {

namespace {

// Keeps a device-independent bitmap in one block of memory: a header, then a palette for 1, 4 or 8
// bits per pixel, then the pixel rows from the bottom up. Allocate lays out the block and sets the
// sizes by which the other methods find their place in it. After Release or a failed Allocate the
// buffer is empty and the sizes are 0, so the drawing methods do nothing. Header numbers are
// written low byte first, whatever the machine's own order.
void put32(std::vector<uint8_t>& buffer, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        buffer[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void put16(std::vector<uint8_t>& buffer, std::size_t at, uint16_t value)
{
    buffer[at] = static_cast<uint8_t>(value);
    buffer[at + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

uint8_t* CDib::Allocate(int width, int height, int bitsPerPixel)
{
    // Releasing first means that a refused or failed request leaves an empty bitmap, not the
    // previous one.
    Release();
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return nullptr;
    // Rows are padded to whole groups of 4 bytes: 5 pixels of 8 bits are 40 bits, (40 + 31) / 32 =
    // 2 groups, so 8 bytes.
    const long long rowBytes = ((static_cast<long long>(width) * bitsPerPixel + 31) / 32) * 4;
    const long long imageBytes = rowBytes * height;
    const int paletteCount = bitsPerPixel == 1 ? 2 : bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : 0;
    const long long total = kHeaderBytes + 4LL * paletteCount + imageBytes;
    // Tested in 64 bits before anything is stored, so that the row size fits the int it is cast to
    // below.
    if (imageBytes > 0x7FFFFFFF)
        return nullptr;
    try {
        m_buffer.assign(static_cast<std::size_t>(total), 0);
    } catch (const std::bad_alloc&) {
        m_buffer.clear();
        return nullptr;
    }
    m_width = width;
    m_height = height;
    m_bits = bitsPerPixel;
    m_paletteCount = paletteCount;
    m_rowBytes = static_cast<int>(rowBytes);
    // The BITMAPINFOHEADER, BI_RGB.
    put32(m_buffer, 0, kHeaderBytes);
    put32(m_buffer, 4, static_cast<uint32_t>(width));
    put32(m_buffer, 8, static_cast<uint32_t>(height));
    put16(m_buffer, 12, 1);
    put16(m_buffer, 14, static_cast<uint16_t>(bitsPerPixel));
    put32(m_buffer, 20, static_cast<uint32_t>(imageBytes));
    return m_buffer.data();
}

void CDib::Release()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_width = m_height = m_bits = m_paletteCount = m_rowBytes = 0;
}

uint8_t* CDib::PixelData()
{
    if (m_buffer.empty())
        return nullptr;
    return m_buffer.data() + kHeaderBytes + 4 * m_paletteCount;
}

void CDib::FillBits(uint8_t value)
{
    if (uint8_t* bits = PixelData())
        std::memset(bits, value, static_cast<std::size_t>(m_rowBytes) * static_cast<std::size_t>(m_height));
}

void CDib::PutIndex(int x, int y, uint8_t index)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_bits != 8)
        return;
    // The rows lie bottom up: with a height of 10, y = 0 goes to buffer row 9.
    PixelData()[static_cast<std::size_t>(m_height - y - 1) * static_cast<std::size_t>(m_rowBytes) +
                static_cast<std::size_t>(x)] = index;
}

void CDib::PutPaletteEntry(int entry, int red, int green, int blue)
{
    if (entry < 0 || entry >= m_paletteCount)
        return;
    const std::size_t at = kHeaderBytes + 4 * static_cast<std::size_t>(entry);
    m_buffer[at] = static_cast<uint8_t>(blue);
    m_buffer[at + 1] = static_cast<uint8_t>(green);
    m_buffer[at + 2] = static_cast<uint8_t>(red);
    m_buffer[at + 3] = 0;
}

void CDib::TintPalette(uint32_t colour, int percent)
{
    // Above 100 the old colour's weight would turn negative. At 50 percent an old value of 100 and
    // a channel of 200 give 150.
    percent = std::min(percent, 100);
    const int channel[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                            static_cast<int>(colour & 0xFF)}; // blue, green, red as stored
    for (int entry = 0; entry < m_paletteCount; ++entry) {
        const std::size_t at = kHeaderBytes + 4 * static_cast<std::size_t>(entry);
        for (int c = 0; c < 3; ++c) {
            const int old = m_buffer[at + static_cast<std::size_t>(c)];
            m_buffer[at + static_cast<std::size_t>(c)] =
                static_cast<uint8_t>((channel[c] * percent + old * (100 - percent)) / 100);
        }
    }
}

void CDib::BlitTo(QPainter& painter, int x, int y) const
{
    // The 8-bit format has 256 palette entries, which the loop below relies on.
    if (m_buffer.empty() || m_bits != 8)
        return;
    QImage image(m_width, m_height, QImage::Format_Indexed8);
    if (image.isNull())
        return;
    QList<QRgb> table(256);
    for (int entry = 0; entry < 256; ++entry) {
        const std::size_t at = kHeaderBytes + 4 * static_cast<std::size_t>(entry);
        table[entry] = qRgb(m_buffer[at + 2], m_buffer[at + 1], m_buffer[at]);
    }
    image.setColorTable(table);
    const uint8_t* rows = m_buffer.data() + kHeaderBytes + 4 * m_paletteCount;
    // Copied row by row, since the order is reversed; the padding bytes stay behind.
    for (int row = 0; row < m_height; ++row) {
        // Row 0 of the buffer is the bottom row on screen.
        std::memcpy(image.scanLine(row), rows + static_cast<std::size_t>(m_height - 1 - row) * m_rowBytes,
                    static_cast<std::size_t>(m_width));
    }
    painter.drawImage(QPoint(x, y), image);
}

} // namespace scriptel
