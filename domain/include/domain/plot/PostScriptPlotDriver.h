// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/plot/GeoCanvas2D.h"

#include <string>

// A canvas driver that writes the drawing as a one-page PostScript program
// whose page is the extent of the clipped drawing. Clipping areas, dashes,
// colours, fonts and texts are kept.
class PostScriptPlotDriver : public GeoCanvas2D {
public:
    PostScriptPlotDriver();
    ~PostScriptPlotDriver() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // Opens the file (nothing is written before close); false when the file
    // cannot be created.
    bool open(std::string path) override;
    // Writes the page and closes the file.
    void close() override;

    // A text as a PostScript string: "\", "(" and ")" escaped and bytes
    // outside printable ASCII as octal escapes, so a text can neither end
    // its string early nor run as code.
    static std::string escapeText(const std::string& text);
    // Only the characters a PostScript name may hold; "Arial" when none.
    static std::string fontName(const std::string& font);
};
