// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/PlotRecordWriter.h"

#include "platform/CodePage1252.h"

#include <cstring>

// Encodes plotter calls as binary records, each a 16-bit code followed by its fields with no
// length, so a reader must know the layout of every code. The numeric fields pass through i16 and
// i32, which split values by shifting and so put the low byte first on any host: -4 is written as
// FC FF. Field order and width are the file format, and changing either shifts everything after
// it.
void PlotRecordWriter::i16(std::int32_t value)
{
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    m_out.write(bytes, 2);
}

void PlotRecordWriter::i32(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    m_out.write(bytes, 4);
}

void PlotRecordWriter::f32(double value)
{
    const float f = static_cast<float>(value);
    std::uint32_t bits = 0;
    // Copies the bit pattern of the float rather than converting its value: 1.0 becomes 0x3F800000
    // and is written as 00 00 80 3F.
    std::memcpy(&bits, &f, 4);
    i32(static_cast<std::int32_t>(bits));
}

void PlotRecordWriter::header()
{
    i16(-1);
    i16(0);
    i16(0);
}

void PlotRecordWriter::plot(double x, double y, short pen)
{
    i16(-4);
    f32(x);
    f32(y);
    i16(pen);
}

// The start of the text and symbol records.
void PlotRecordWriter::placed(std::int32_t code, double x, double y, double height, double angle)
{
    i16(code);
    f32(x);
    f32(y);
    f32(height);
    f32(angle);
}

void PlotRecordWriter::number(double x, double y, double height, double angle, short decimals, double value)
{
    placed(-8, x, y, height, angle);
    i16(decimals);
    f32(value);
}

void PlotRecordWriter::symbol(double x, double y, double height, double angle, const std::string& text, short n)
{
    // A zero n still writes one character. n must not be negative here; PlotterCalls::Symbol turns
    // such calls into zmbol.
    const short count = n == 0 ? 1 : n;
    placed(-9, x, y, height, angle);
    i16(count);
    // Plot files hold single-byte text, as every stored record.
    std::string characters = platform::utf8ToCp1252(text).substr(0, static_cast<std::size_t>(count));
    // Short texts are filled with blanks and an odd count gets one more, which keeps the record
    // even. "AB" with n = 5 stores the count 5 but six bytes.
    characters.resize(static_cast<std::size_t>(count), ' ');
    if (count % 2)
        characters += ' ';
    m_out.write(characters.data(), static_cast<std::streamsize>(characters.size()));
}

// Pen comes before symbol, and both are shorts, so swapped arguments would compile unnoticed.
void PlotRecordWriter::zmbol(double x, double y, double height, double angle, short pen, short symbol)
{
    placed(-10, x, y, height, angle);
    i16(pen);
    i16(symbol);
}

void PlotRecordWriter::circle(double x, double y, double radius)
{
    i16(-12);
    f32(x);
    f32(y);
    f32(radius);
}

void PlotRecordWriter::ellips(double a, double b, double c, double d, double e, double f)
{
    i16(-13);
    for (double v : {a, b, c, d, e, f})
        f32(v);
}

void PlotRecordWriter::color(short red, short green, short blue)
{
    i16(-15);
    i16(red);
    i16(green);
    i16(blue);
}

void PlotRecordWriter::brushStyle(short style)
{
    i16(-20);
    i16(style);
}

void PlotRecordWriter::brushColor(short red, short green, short blue)
{
    i16(-21);
    i16(red);
    i16(green);
    i16(blue);
}

void PlotRecordWriter::brushColor(std::int32_t colour)
{
    // The packed colour has its own code because its four bytes differ from the six of the
    // three-part form.
    i16(-22);
    i32(colour);
}

void PlotRecordWriter::penThickness(short thickness)
{
    i16(-23);
    i16(thickness);
}

void PlotRecordWriter::penStyle(short style)
{
    i16(-24);
    i16(style);
}

void PlotRecordWriter::polygonStart()
{
    i16(-25);
}

void PlotRecordWriter::polygonEnd()
{
    i16(-26);
}
