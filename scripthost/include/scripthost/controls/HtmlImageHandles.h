// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide table of images a caller hands to the HTML drawer by
// number: the markup names them as <icon handle=0x%X> or <bmp handle=...>.
// The caller registers an icon or a pixmap, writes the number into its
// text, and removes the entry when the text is no longer shown.
#pragma once

#include <QIcon>
#include <QImage>

#include <cstdint>

namespace scriptel {

class HtmlImageHandles {
public:
    static uint32_t Register(const QIcon& icon);
    static uint32_t Register(const QImage& image);
    static void Remove(uint32_t handle);
    // Null when the handle is not registered.
    static QIcon Icon(uint32_t handle);
    static QImage Image(uint32_t handle);
};

} // namespace scriptel
