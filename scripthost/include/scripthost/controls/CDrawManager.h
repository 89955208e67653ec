// SPDX-License-Identifier: GPL-3.0-or-later
// Paints the decorations of the script host's HTML controls: background
// effects (solid, gradients, generated patterns), frames and lines in pen
// styles, image effects (grey, darker, lighter, silhouette, inversion,
// transparency by a mask colour or by alpha), hard and soft shadows,
// blending and tiling.
//
// Colours at this interface are Windows RGB values (red in the low byte);
// pixel functions work on 32-bit pixels 0xAARRGGBB. Rectangles are read as
// Windows rectangles: right = x + width, bottom = y + height.
#pragma once

#include "scripthost/controls/CDib.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class QIcon;
class QPainter;

namespace scriptel {

class CDrawManager {
public:
    // Effect flags of image drawing.
    enum ImageEffect : int {
        EffectGrey = 1,
        EffectDarker = 2,
        EffectLighter = 4,
        EffectSilhouette = 8,
        EffectHardShadow = 0x100,
        EffectSoftShadow = 0x200,
        EffectInverted = 0x8000,
    };
    // Background effect codes; other codes paint solid.
    enum Background : int {
        BackSolid = 0,
        BackHGradient = 1,
        BackVGradient = 2,
        BackHCGradient = 3,
        BackVCGradient = 4,
        Back3HGradient = 5,
        Back3VGradient = 6,
        BackNoise = 7,
        BackMetal = 15,
    };
    // Pen styles of frames and lines.
    enum PenStyle : int { PenNone = 0, PenSolid = 1, PenDashed = 2, PenDotted = 3, PenDashDot = 4,
                          PenDashDotDot = 5, PenDouble = 6 };

    CDrawManager();
    virtual ~CDrawManager() = default;

    // Pixel colour functions.
    static uint32_t ToGrey(uint32_t pixel);
    static uint32_t Negate(uint32_t pixel);
    static uint32_t Dim(uint32_t pixel, double factor);
    static uint32_t Brighten(uint32_t pixel, double factor);
    static uint32_t Mix(uint32_t pixel1, double weight1, uint32_t pixel2, double weight2);

    static QSize BitmapExtent(const QImage& bitmap);
    static QSize IconExtent(const QIcon& icon);
    // The icon's image stretched to the size; null for no icon.
    static QIcon ScaleIcon(const QIcon& icon, int width, int height);

    // Patterns draw random terms from a 15-bit generator of the manager's
    // own (0 to 32767), seeded from the clock unless a caller fixes it.
    void SeedPatterns(uint32_t seed) { m_seed = seed; }
    int Random15();

    void PaintBackground(QPainter& painter, int effect, const QRect& rect, uint32_t begin, uint32_t middle,
                         uint32_t end, int noise, int tint);
    static void PaintGradientBand(QPainter& painter, const QRect& rect, uint32_t first, uint32_t last,
                                  bool horizontal);
    // Renders an effect pattern (codes 7 to 15) into the manager's DIB.
    void RenderEffectPattern(int width, int height, int effect, int noise, int tint, uint32_t begin,
                             uint32_t middle, uint32_t end);
    CDib& Dib() { return m_dib; }

    static void RepeatCopy(QPainter& painter, const QRect& destination, const QImage& source, QPoint sourcePos,
                           int tileWidth, int tileHeight);
    // The upper and left lines in the first colour, the lower and right in
    // the second, centred width / 2 inside the rectangle.
    static void PaintFrame(QPainter& painter, const QRect& rect, uint32_t first, uint32_t second, int style,
                           int width);
    static void PaintStraightLine(QPainter& painter, QPoint start, QPoint end, uint32_t colour, int style,
                                  int width);
    static void BlendOver(QPainter& painter, const QRect& destination, const QImage& source, QPoint sourcePos,
                          int percent);
    static void BlendByAlpha(QPainter& painter, const QRect& destination, const QImage& source,
                             QPoint sourcePos);

    // A new 32-bit image (QImage::Format_ARGB32) of the given size with the
    // effects applied; sets the alpha-seen flag when a pixel has alpha.
    QImage TransformImage(const QImage& bitmap, int width, int height, int effects, bool useMask,
                          uint32_t maskColour, uint32_t fillColour);

    // Sums of every window of windowRows x windowColumns values by running
    // sums; out has (rows - windowRows + 1) x (columns - windowColumns + 1).
    static void SumWindows(const uint32_t* values, int rows, int columns, int windowRows, int windowColumns,
                           uint32_t* scratch, uint32_t* out);
    // Per mask pixel the mean of the window around it, 1 = no shadow.
    static std::vector<float> SoftenMask(int width, int height, const QImage& mask, int windowWidth,
                                         int windowHeight);
    void PaintSoftShadow(QPainter& painter, QPoint position, int width, int height, const QImage& shadowMask,
                         bool soft, int windowWidth, int windowHeight);

    void PaintBitmapImage(QPainter& painter, QPoint position, int width, int height, const QImage& bitmap,
                          bool useMask, uint32_t maskColour, int effects, bool shadowBox, QPoint shadowOffset,
                          int windowWidth, int windowHeight, uint32_t colour);
    void PaintIconImage(QPainter& painter, QPoint position, int width, int height, const QIcon& icon, int effects,
                        bool shadowBox, QPoint shadowOffset, int windowWidth, int windowHeight, uint32_t colour);
    void PaintListCell(QPainter& painter, QPoint position, int width, int height, const QImage& strip, int index,
                       int cellWidth, int cellHeight, bool useMask, uint32_t maskColour, int effects,
                       bool shadowBox, QPoint shadowOffset, int windowWidth, int windowHeight, uint32_t colour);

    bool AlphaSeen() const { return m_alphaSeen; }

private:
    struct ShadowBuffers {
        std::vector<uint32_t> grid;
        std::vector<uint32_t> scratch;
        std::vector<uint32_t> sums;
        QImage section;
        QImage shade;
    };
    // The window sums of a mask's blue channel, border cells white.
    static void windowSums(const QImage& mask, int width, int height, int windowWidth, int windowHeight,
                           ShadowBuffers& buffers);
    void paintPrepared(QPainter& painter, QPoint position, int width, int height, const QImage& effectImage,
                       const QImage& mask, const QImage& shadowMask, int effects, bool shadowBox,
                       QPoint shadowOffset, int windowWidth, int windowHeight);

    CDib m_dib;
    ShadowBuffers m_shadow;
    bool m_alphaSeen = false;
    uint32_t m_seed;
};

} // namespace scriptel
