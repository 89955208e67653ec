// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SceneText.h"

#include <charconv>
#include <cmath>

// Converts numbers to and from the scene's text with to_chars and from_chars, which ignore the
// locale, so the decimal sign stays a point. The colour texts are built on FormatFloat.
std::string FormatFloat(double value, int decimals)
{
    // NaN and infinities become 0, so "nan" or "inf" is never written.
    if (!std::isfinite(value))
        value = 0.0;
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A number too long for the buffer gives an empty string.
    return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

std::string RgbText(double red, double green, double blue)
{
    return "R=" + FormatFloat(red, 3) + " G=" + FormatFloat(green, 3) + " B=" + FormatFloat(blue, 3);
}

std::string RgbBytesText(int red, int green, int blue)
{
    return RgbText(red / 255.0, green / 255.0, blue / 255.0);
}

bool ParsePixels(const std::string& text, double& width, double& height)
{
    width = height = 0.0;
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    double w = 0.0, h = 0.0;
    const char* first = text.data();
    const auto a = std::from_chars(first, first + comma, w);
    // from_chars skips no leading blanks, so "640, 480" fails while "640,480" reads; text after a
    // number is ignored.
    const auto b = std::from_chars(first + comma + 1, first + text.size(), h);
    if (a.ec != std::errc() || b.ec != std::errc())
        return false;
    width = w;
    height = h;
    return true;
}
