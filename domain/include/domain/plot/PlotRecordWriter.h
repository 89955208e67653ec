// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// The records of the binary plot file: each begins with a 16-bit signed
// code; integers are 16-bit, reals 32-bit floats, all little-endian.
//
//   -1  int16 0, int16 0                         header
//   -4  float x, y; int16 pen                    move (3), draw (2), origin move
//                                                (negative), end of plot (999)
//   -8  float x, y, height, angle; int16 decimals; float value
//   -9  float x, y, height, angle; int16 n; n characters, a blank when n is odd
//  -10  float x, y, height, angle; int16 pen; int16 symbol
//  -12  float x, y, radius
//  -13  six floats
//  -15  int16 red, green, blue                   pen colour
//  -20  int16 style                              brush style
//  -21  int16 red, green, blue                   brush colour
//  -22  int32 colour 0x00BBGGRR                  brush colour
//  -23  int16 thickness
//  -24  int16 style                              pen style
//  -25, -26                                      polygon start and end
class PlotRecordWriter {
public:
    explicit PlotRecordWriter(std::ostream& out) : m_out(out) {}

    void header();
    void plot(double x, double y, short pen);
    void number(double x, double y, double height, double angle, short decimals, double value);
    // n characters of the text in code page 1252 (blanks past its end);
    // n = 0 is written as 1.
    void symbol(double x, double y, double height, double angle, const std::string& text, short n);
    void zmbol(double x, double y, double height, double angle, short pen, short symbol);
    void circle(double x, double y, double radius);
    void ellips(double a, double b, double c, double d, double e, double f);
    void color(short red, short green, short blue);
    void brushStyle(short style);
    void brushColor(short red, short green, short blue);
    void brushColor(std::int32_t colour);
    void penThickness(short thickness);
    void penStyle(short style);
    void polygonStart();
    void polygonEnd();

private:
    void placed(std::int32_t code, double x, double y, double height, double angle);
    void i16(std::int32_t value);
    void i32(std::int32_t value);
    void f32(double value);

    std::ostream& m_out;
};
