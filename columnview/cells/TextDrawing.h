// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/GridTypes.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <string_view>

class QPainter;

// The platform's text drawing and measuring over Qt: the flags keep their
// values and map to alignment, wrapping and elision.
namespace gridtext {

// Draws text inside rect (right and bottom outside) with the flags.
void draw(QPainter& painter, const GridRect& rect, const QString& text, std::uint32_t format);
// Width and height of text on one line in font; widths of plain ASCII come
// from a table of advances kept per font.
QSize extent(const QFont& font, const QString& text);
// The same for a UTF-8 text, without making a string of it when it is ASCII.
QSize extentUtf8(const QFont& font, std::string_view text);
// The rectangle DrawText with DT_CALCRECT reports for a wrapped text.
QSize wrappedExtent(const QFont& font, const QString& text, int width, std::uint32_t format);
// Line height of the font.
int lineHeight(const QFont& font);
// The advances extent and extentUtf8 add up for the characters 32 to 126
// (indexed by character code), kept as long as the program runs.
const int* asciiAdvances(const QFont& font);

} // namespace gridtext
