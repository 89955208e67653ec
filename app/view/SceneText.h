// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The numbers in the scene's option strings, always in the C form.
// A fixed number with the given decimals ("%.6f" by default).
std::string FormatFloat(double value, int decimals = 6);
// "R=%.3f G=%.3f B=%.3f".
std::string RgbText(double red, double green, double blue);
// The same from colour bytes divided by 255.
std::string RgbBytesText(int red, int green, int blue);
// Reads the scene's "pixels" answer, "width,height"; false leaves 0 x 0.
bool ParsePixels(const std::string& text, double& width, double& height);
