// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/MapDrawing.h"

#include <cstdint>
#include <string>

namespace quarrix {

// What the data layers of a section map share: the text formats (every
// text passes a buffer of 128 characters, so longer ones are cut at 127),
// the colours of colour-table bins and the paper point of a world point.

// "%-*.*s": cut or padded to width.
std::string NameField(const std::string& text, int width);
// "%*.*f", or "%-*.*f" left-aligned.
std::string ValueField(double value, int width, int decimals, bool leftAligned = false);
// "%s" through the buffer.
std::string PlainText(const std::string& text);

// 0x00BBGGRR of a colour.
long RgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// The colour of bin 0..24 of table 0..9; black for no table or no bin.
long BinColour(int table, int bin);
// The label a symbolic variable writes for a bin; false for no table or no bin.
bool BinLabel(int table, int bin, std::string& label);

// A text of the map at (x, y), all its characters, symbol 0.
void MapText(double x, double y, double height, const std::string& text, double angle);

// World point to the map's paper, with its depth, for the window's lower
// left corner (xMin, yMin) in section coordinates.
PaperPoint WorldToPaper(double x, double y, double z, double xMin, double yMin);

// Sets the application's current colour table for the time it lives and
// puts the one it found back.
class CurrentTableScope {
public:
    CurrentTableScope();
    ~CurrentTableScope();
    CurrentTableScope(const CurrentTableScope&) = delete;
    CurrentTableScope& operator=(const CurrentTableScope&) = delete;
    void Set(int table);

private:
    std::int32_t m_saved;
};

} // namespace quarrix
