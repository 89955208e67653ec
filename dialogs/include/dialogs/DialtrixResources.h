// SPDX-License-Identifier: GPL-3.0-or-later
// The library's icons and bitmaps by their resource numbers, and the
// results of its modal dialogs.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <vector>

namespace dialtrix {

// Modal results as the callers test them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Icon 131, 132, 134 to 137 (the formula buttons) and 152 (the library's
// small icon); a null icon for any other number.
QIcon icon(int number);
// Bitmap 1007: the folder tree's images, 16 pixels wide each.
QPixmap bitmap(int number);
// A bitmap cut into square images of the given width.
std::vector<QIcon> imageList(int bitmapNumber, int width);

} // namespace dialtrix
