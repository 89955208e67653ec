// SPDX-License-Identifier: GPL-3.0-or-later
// A device-independent bitmap in one buffer: the 40-byte header, the
// palette and the pixel rows, bottom-up, each row padded to four bytes.
// The draw manager renders its background patterns into one.
#pragma once

#include <cstdint>
#include <vector>

class QPainter;

namespace scriptel {

class CDib {
public:
    static constexpr int kHeaderBytes = 40;

    CDib() = default;
    virtual ~CDib() = default;

    // Releases the old content and allocates width x height at the bit
    // depth; null when the size cannot be allocated.
    uint8_t* Allocate(int width, int height, int bitsPerPixel);
    void Release();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bits; }
    int PaletteCount() const { return m_paletteCount; }
    int RowBytes() const { return m_rowBytes; }
    // The buffer: header, palette (blue, green, red, 0 per entry), rows.
    const std::vector<uint8_t>& Buffer() const { return m_buffer; }
    // The first (bottom) pixel row, or null.
    uint8_t* PixelData();

    void FillBits(uint8_t value);
    // y counts from the top; outside the bitmap nothing happens.
    void PutIndex(int x, int y, uint8_t index);
    void PutPaletteEntry(int entry, int red, int green, int blue);
    // Each palette channel moves toward the colour (Windows RGB) by the
    // percent, at most 100.
    void TintPalette(uint32_t colour, int percent);
    // Paints the bitmap with its top-left corner at (x, y).
    void BlitTo(QPainter& painter, int x, int y) const;

private:
    std::vector<uint8_t> m_buffer;
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_paletteCount = 0;
    int m_rowBytes = 0;
};

} // namespace scriptel
