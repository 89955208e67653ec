// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CDrawManager.h"

#include <QIcon>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <chrono>

namespace scriptel {

namespace {

// Paints the visual parts of controls: gradient and patterned backgrounds, tiled images, frames,
// lines, and bitmaps or icons with colour effects and shadows. Colours from callers hold red in
// the low byte, while pixel values are 0x00RRGGBB; toPixel turns the first into the second. A
// bitmap or icon goes through TransformImage to become an effect image and, if needed, a shadow
// mask, and paintPrepared then paints the shadow before the image. The object keeps its pattern
// bitmap, random seed, shadow buffers and alpha flag between calls, so two threads must not paint
// through one instance at the same time.
int red(uint32_t colour) { return static_cast<int>(colour & 0xFF); }
int green(uint32_t colour) { return static_cast<int>((colour >> 8) & 0xFF); }
int blue(uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }

QColor toQColor(uint32_t colour)
{
    return QColor(red(colour), green(colour), blue(colour));
}

// A Windows colour as a pixel value (0x00RRGGBB).
uint32_t toPixel(uint32_t colour)
{
    return (static_cast<uint32_t>(red(colour)) << 16) | (static_cast<uint32_t>(green(colour)) << 8) |
           static_cast<uint32_t>(blue(colour));
}

uint32_t pixelOf(int r, int g, int b)
{
    return (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           static_cast<uint32_t>(b & 0xFF);
}

Qt::PenStyle qtPenStyle(int style)
{
    switch (style) {
    case CDrawManager::PenDashed: return Qt::DashLine;
    case CDrawManager::PenDotted: return Qt::DotLine;
    case CDrawManager::PenDashDot: return Qt::DashDotLine;
    case CDrawManager::PenDashDotDot: return Qt::DashDotDotLine;
    // A double pen also comes out solid here; PaintFrame and PaintStraightLine make the second
    // line themselves.
    default: return Qt::SolidLine;
    }
}

// One line of the pen's width centred on the points; solid axis lines
// are filled exactly so that their pixels are where a Windows pen puts them.
void penLine(QPainter& painter, int x1, int y1, int x2, int y2, uint32_t colour, int style, int width)
{
    const Qt::PenStyle penStyle = qtPenStyle(style);
    if (penStyle == Qt::SolidLine && (x1 == x2 || y1 == y2)) {
        // The stroke starts half a width before the point: a vertical line at x = 10 with width 3
        // fills columns 9 to 11, with width 2 columns 9 and 10. The + 1 on the length takes in
        // both end points.
        const int half = width / 2;
        if (x1 == x2)
            painter.fillRect(QRect(x1 - half, std::min(y1, y2), width, std::abs(y2 - y1) + 1), toQColor(colour));
        else
            painter.fillRect(QRect(std::min(x1, x2), y1 - half, std::abs(x2 - x1) + 1, width), toQColor(colour));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(toQColor(colour), width, penStyle, Qt::FlatCap);
    painter.setPen(pen);
    // An odd width is centred on the middle of a pixel, an even one on the edge between two, so
    // odd widths move by half a pixel.
    const double shift = (width % 2) ? 0.5 : 0.0;
    painter.drawLine(QPointF(x1 + shift, y1 + shift), QPointF(x2 + shift, y2 + shift));
    painter.restore();
}

// The colour channels of a 32-bit image, alpha set opaque; other formats
// are converted first.
QImage toRgb32(const QImage& original)
{
    // The loop reads whole 32-bit pixels, so the image must be in a 32-bit format first.
    const QImage image = original.format() == QImage::Format_ARGB32 || original.format() == QImage::Format_RGB32
                             ? original
                             : original.convertToFormat(QImage::Format_ARGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = in[x] | 0xFF000000u;
    }
    return out;
}

// The part of the painter's space its device shows (within its clip): what
// lies beyond is never seen, however large a rectangle the caller paints.
QRect shownArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device)
        return {};
    // The device rectangle is taken back through the inverse transform, because callers compare
    // the result with rectangles in the painter's own coordinates.
    QRect shown = painter.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        shown &= painter.clipBoundingRect().toAlignedRect();
    return shown;
}

} // namespace

// Seeding from the clock makes the noise differ from one manager to the next.
CDrawManager::CDrawManager()
    : m_seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()))
{
}

// The weights add up to 1, so white stays white; pure red gives 0.299 * 255, cut to 76, in all
// three channels.
uint32_t CDrawManager::ToGrey(uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    const int level = static_cast<int>(0.299 * r + 0.587 * g + 0.114 * b) & 255;
    return pixelOf(level, level, level);
}

uint32_t CDrawManager::Negate(uint32_t pixel)
{
    return pixelOf(255 - static_cast<int>((pixel >> 16) & 0xFF), 255 - static_cast<int>((pixel >> 8) & 0xFF),
                   255 - static_cast<int>(pixel & 0xFF));
}

// A factor outside 0 up to but not including 1 leaves the colour as it is, with the top byte
// cleared. With 0.75 a channel of 200 becomes 150.
uint32_t CDrawManager::Dim(uint32_t pixel, double factor)
{
    if (factor < 0.0 || factor >= 1.0)
        return pixel & 0xFFFFFF;
    return pixelOf(static_cast<int>(((pixel >> 16) & 0xFF) * factor), static_cast<int>(((pixel >> 8) & 0xFF) * factor),
                   static_cast<int>((pixel & 0xFF) * factor));
}

// The factor is the share added, not the result's scale: with 0.25 a channel of 200 becomes 250,
// and 240 would become 300 and stops at 255. Factors outside the range change nothing but the top
// byte.
uint32_t CDrawManager::Brighten(uint32_t pixel, double factor)
{
    if (factor <= 0.0 || factor > 1.0)
        return pixel & 0xFFFFFF;
    const auto up = [factor](uint32_t channel) { return std::min(255, static_cast<int>(channel * (1.0 + factor))); };
    return pixelOf(up((pixel >> 16) & 0xFF), up((pixel >> 8) & 0xFF), up(pixel & 0xFF));
}

uint32_t CDrawManager::Mix(uint32_t pixel1, double weight1, uint32_t pixel2, double weight2)
{
    const auto channel = [&](int shift) {
        return std::clamp(static_cast<int>(((pixel1 >> shift) & 0xFF) * weight1 + ((pixel2 >> shift) & 0xFF) * weight2),
                          0, 255);
    };
    return pixelOf(channel(16), channel(8), channel(0));
}

QSize CDrawManager::BitmapExtent(const QImage& bitmap)
{
    return bitmap.isNull() ? QSize(0, 0) : bitmap.size();
}

QSize CDrawManager::IconExtent(const QIcon& icon)
{
    if (icon.isNull())
        return QSize(0, 0);
    // An icon that lists no sizes is taken as 32 by 32.
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QSize(32, 32) : sizes.front();
}

QIcon CDrawManager::ScaleIcon(const QIcon& icon, int width, int height)
{
    if (icon.isNull() || width <= 0 || height <= 0)
        return {};
    // The scaling starts from the size that IconExtent picks and does not keep the proportions.
    const QPixmap original = icon.pixmap(IconExtent(icon));
    return QIcon(original.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

int CDrawManager::Random15()
{
    // A linear congruential step that wraps modulo 2^32. The result comes from bits 16 to 30, 0 to
    // 32767, since the low bits of such a generator repeat after short cycles.
    m_seed = m_seed * 214013u + 2531011u;
    return static_cast<int>((m_seed >> 16) & 0x7FFF);
}

// Backgrounds -------------------------------------------------------------

void CDrawManager::PaintGradientBand(QPainter& painter, const QRect& rect, uint32_t first, uint32_t last,
                                     bool horizontal)
{
    const int size = horizontal ? rect.width() : rect.height();
    for (int k = 0; k < 64; ++k) {
        // Both edges are computed from the whole size, so neighbouring bands meet without a gap
        // and the rounding does not add up: with a size of 100, band 0 covers 0 to 1 and band 1
        // covers 1 to 3, end excluded.
        const int from = (k * size) / 64;
        const int to = ((k + 1) * size) / 64;
        // Below 64 pixels some bands have no width and are left out.
        if (to <= from)
            continue;
        // The first band has exactly the first colour, but the last band stops one step short of
        // the last: from 0 to 255 it has 255 * 63 / 64 = 251.
        const QColor colour((red(first) * (64 - k) + red(last) * k) / 64,
                            (green(first) * (64 - k) + green(last) * k) / 64,
                            (blue(first) * (64 - k) + blue(last) * k) / 64);
        if (horizontal)
            painter.fillRect(QRect(rect.x() + from, rect.y(), to - from, rect.height()), colour);
        else
            painter.fillRect(QRect(rect.x(), rect.y() + from, rect.width(), to - from), colour);
    }
}

void CDrawManager::PaintBackground(QPainter& painter, int effect, const QRect& rect, uint32_t begin,
                                   uint32_t middle, uint32_t end, int noise, int tint)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // An odd size gives its extra pixel to the right or lower half: a width of 101 splits into 50
    // and 51. The halves thus cover the rectangle without a gap.
    const int halfWidth = rect.width() / 2;
    const int halfHeight = rect.height() / 2;
    const QRect left(rect.x(), rect.y(), halfWidth, rect.height());
    const QRect right(rect.x() + halfWidth, rect.y(), rect.width() - halfWidth, rect.height());
    const QRect upper(rect.x(), rect.y(), rect.width(), halfHeight);
    const QRect lower(rect.x(), rect.y() + halfHeight, rect.width(), rect.height() - halfHeight);
    switch (effect) {
    case 1: PaintGradientBand(painter, rect, begin, end, true); break;
    case 2: PaintGradientBand(painter, rect, begin, end, false); break;
    // The second half runs the colours backwards, so that begin lies at both outer edges and end
    // in the centre.
    case 3:
        PaintGradientBand(painter, left, begin, end, true);
        PaintGradientBand(painter, right, end, begin, true);
        break;
    case 4:
        PaintGradientBand(painter, upper, begin, end, false);
        PaintGradientBand(painter, lower, end, begin, false);
        break;
    case 5:
        PaintGradientBand(painter, left, begin, middle, true);
        PaintGradientBand(painter, right, middle, end, true);
        break;
    case 6:
        PaintGradientBand(painter, upper, begin, middle, false);
        PaintGradientBand(painter, lower, middle, end, false);
        break;
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: {
        // Rendered for the part the device shows: a table far larger than
        // its window would otherwise ask for gigabytes of pattern.
        const QRect part = rect.intersected(shownArea(painter));
        if (part.isEmpty())
            break;
        // If the pattern cannot be allocated, the bitmap is left empty and BlitTo paints nothing,
        // so no older pattern appears.
        RenderEffectPattern(part.width(), part.height(), effect, noise, tint, begin, middle, end);
        m_dib.BlitTo(painter, part.x(), part.y());
        break;
    }
    default:
        painter.fillRect(rect, toQColor(begin));
        break;
    }
}

void CDrawManager::RenderEffectPattern(int w, int h, int effect, int noise, int tint, uint32_t begin,
                                       uint32_t middle, uint32_t end)
{
    if (w <= 0 || h <= 0 || !m_dib.Allocate(w, h, 8))
        return;
    // Entry 0 is the end colour, entry 128 the middle and entry 255 the begin colour, so the
    // patterns below compute positions on this scale and not colours. The second loop writes entry
    // 128 again, one step from middle towards begin.
    for (int k = 0; k <= 128; ++k) {
        m_dib.PutPaletteEntry(k, (red(end) * (128 - k) + red(middle) * k) / 128,
                              (green(end) * (128 - k) + green(middle) * k) / 128,
                              (blue(end) * (128 - k) + blue(middle) * k) / 128);
    }
    for (int j = 1; j <= 128; ++j) {
        m_dib.PutPaletteEntry(127 + j, (red(middle) * (128 - j) + red(begin) * j) / 128,
                              (green(middle) * (128 - j) + green(begin) * j) / 128,
                              (blue(middle) * (128 - j) + blue(begin) * j) / 128);
    }
    // The tint needs the finished palette, as it mixes begin into the entries already there.
    m_dib.TintPalette(begin, tint);

    // The noise amplitude a sets the divisor c so that r() yields 0 to about 2 * a: for a = 20, l
    // is 40 and c is 819, and 32767 / 819 gives at most 40. Subtracting a centres the noise on 0.
    const int a = std::clamp(noise, 0, 255);
    const int l = a == 0 ? 1 : 2 * a;
    const int c = std::max(1, 32767 / l);
    // The range left for a gradient once the noise has its share: for a = 20 it is 215, and 215 +
    // 40 just reaches 255.
    const int t = 255 - 2 * a;
    const auto r = [&]() { return Random15() / c; };
    uint8_t* bits = m_dib.PixelData();
    const int rowBytes = m_dib.RowBytes();
    // Here y counts buffer rows, so y = 0 is the bottom row on screen; PutIndex, by contrast,
    // counts from the top.
    const auto at = [&](int x, int y) -> uint8_t& {
        return bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes) + static_cast<std::size_t>(x)];
    };
    // A value outside 0 to 255 wraps and is not clamped, so 256 would become the end colour. The
    // formulas below must keep their sums in range.
    const auto store = [&](int x, int y, int value) { at(x, y) = static_cast<uint8_t>(value & 0xFF); };
    // Positions become roughly -127 to 128 with 0 near the centre: fy rises with y from -127,
    // while fx falls from 128 at the left edge.
    const auto fy = [&](int y) { return (y * 255) / h - 127; };
    const auto fx = [&](int x) { return ((w - x) * 255) / w - 127; };
    // The cube is flat around the centre and steep at the edges: 64 gives 16, 128 gives 128. The
    // middle colour therefore fills a broad zone.
    const auto cube = [](int f) { return (f * f * f) / 16384; };

    switch (effect) {
    case 7:
        // No gradient, just noise around the middle colour.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                store(x, y, 128 + r() - a);
        break;
    case 8:
        // Two ramps of half the range add up to a diagonal. The index is highest at the left of
        // the last buffer row, so begin lies at the top left on screen and end at the bottom
        // right.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                store(x, y, (y * (t / 2)) / h + ((w - x) * (t / 2)) / w + r());
        break;
    case 9:
        // The last buffer row is the top of the screen, so the begin colour is at the top and the
        // end colour at the bottom.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                store(x, y, (y * t) / h + r());
        break;
    case 10:
        // The index falls with x, which puts the begin colour at the left and the end colour at
        // the right.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                store(x, y, ((w - x) * t) / w + r());
        break;
    case 11:
        // The factor (128 - a) / 128 shrinks the curve to leave room for the noise at both ends.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                store(x, y, 128 + (cube(fy(y)) * (128 - a)) / 128 + r() - a);
        break;
    case 12:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                store(x, y, 128 + (cube(fx(x)) * (128 - a)) / 128 + r() - a);
        break;
    case 13:
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int v = 128 + ((cube(fy(y)) + cube(fx(x))) * (128 - a)) / 128;
                // The two cubes together can reach about twice the range, near 128 - 250 in one
                // corner. Limiting the sum to a and 255 - a keeps room for the noise added next.
                if (v < a)
                    v = a;
                else if (v > 255 - a)
                    v = 255 - a;
                store(x, y, v + r() - a);
            }
        }
        break;
    case 14: {
        // The side bands are a sixth of the width but at most 16 pixels: 10 for a width of 60, and
        // none below 6.
        const int b = std::min(w / 6, 16);
        // In 64 bits: a pattern as high as a tall table squares its height.
        const long long quarter = (static_cast<long long>(h) * h) / 4;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                store(x, y, 128 + (cube(fy(y)) * (64 - a) * 2) / 128 + r() - a);
            const long long g = y - h / 2;
            // i grows with the square of the distance from the centre row: with h = 100, row 0 has
            // g = -50 and 2500 * b / 2500 = b, while row 50 has 0. The bands are therefore widest
            // halfway up and vanish at the ends, which gives them a curved inner edge.
            const int i = quarter > 0 ? static_cast<int>(((g * b) * g) / quarter) : 0;
            if (b > 0) {
                // The left band goes from near the begin colour at the edge down by up to 128, and
                // the right band starts near the end colour at its edge and rises inwards.
                for (int x = 0; x < w; ++x) {
                    if (x < b - i)
                        store(x, y, 255 - a - (128 * x) / b);
                    else if (x - w / 2 > i + w / 2 - b)
                        store(x, y, a + (128 * (w - x)) / b);
                }
            }
            // The bands were stored without noise, so this has to follow them.
            for (int x = 0; x < w; ++x)
                store(x, y, at(x, y) + r() - a);
        }
        break;
    }
    case 15: {
        // The streak levels are read back and added to the gradient below, so pixels without a
        // streak must hold 0.
        m_dib.FillBits(0);
        // The steps scale the 15-bit random number to the size: for a width of 200 the step is 163
        // and the result at most 201. PutIndex ignores points that fall outside.
        const int columnStep = std::max(1, 32767 / w);
        const int rowStep = std::max(1, 32767 / h);
        const int lengthStep = std::max(1, 32767 / std::min(w, h));
        for (int streak = 0; streak < 200; ++streak) {
            const int f = Random15() / columnStep;
            const int e = Random15() / rowStep;
            const int g = Random15() / lengthStep;
            // 32767 / 819 is 40, so the levels run from 0 to 40.
            const int level = Random15() / 819;
            for (int k = 0; k < g / 2; ++k) {
                if (f - k > 0 && e + k < h)
                    m_dib.PutIndex(f - k, e + k, static_cast<uint8_t>(level));
                if (f + k < w && e - k > 0)
                    m_dib.PutIndex(w + k - f, e - k, static_cast<uint8_t>(level));
            }
        }
        // Two ramps share what remains after the noise and the streaks' 40 levels: for a = 20, t
        // is 215 and s is 87, and 87 + 87 + 40 + 40 = 254 still fits a byte.
        const int s = (t - 40) / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                store(x, y, at(x, y) + (y * s) / h + ((w - x) * s) / w + r());
        break;
    }
    default:
        m_dib.FillBits(128);
        break;
    }
}

void CDrawManager::RepeatCopy(QPainter& painter, const QRect& destination, const QImage& source, QPoint sourcePos,
                              int tileWidth, int tileHeight)
{
    if (tileWidth <= 0 || tileHeight <= 0 || source.isNull())
        return;
    // Only the tiles the device shows are copied, each where the tiling
    // from the destination's corner puts it.
    const QRect part = destination.intersected(shownArea(painter));
    if (part.isEmpty())
        return;
    const int right = destination.x() + destination.width();
    const int bottom = destination.y() + destination.height();
    // Rounds down to a whole number of tiles from the corner, so the pattern does not shift when
    // just a part is shown: with the destination at 10, tiles of 16 and the part at 50, the first
    // tile starts at 10 + 32 = 42.
    const int firstX = destination.x() + (part.x() - destination.x()) / tileWidth * tileWidth;
    const int firstY = destination.y() + (part.y() - destination.y()) / tileHeight * tileHeight;
    for (int y = firstY; y < bottom && y <= part.bottom(); y += tileHeight) {
        // The last row and column of tiles are cut at the destination's edge.
        const int h = std::min(tileHeight, bottom - y);
        for (int x = firstX; x < right && x <= part.right(); x += tileWidth) {
            const int w = std::min(tileWidth, right - x);
            painter.drawImage(QPoint(x, y), source, QRect(sourcePos, QSize(w, h)));
        }
    }
}

// Frames and lines --------------------------------------------------------

void CDrawManager::PaintFrame(QPainter& painter, const QRect& rect, uint32_t first, uint32_t second, int style,
                              int width)
{
    if (style == PenNone || width <= 0)
        return;
    // penLine takes centre points, so they move in by half the width and the left and top strokes
    // begin at the rectangle's own edge.
    const int h = width / 2;
    const auto frame = [&](int inset) {
        const int left = rect.x() + inset + h;
        const int top = rect.y() + inset + h;
        const int right = rect.x() + rect.width() - inset - h;
        const int bottom = rect.y() + rect.height() - inset - h;
        // The first colour goes to the left and top, the second to the right and bottom, for a
        // raised or sunken look. The second colour is drawn later and so wins the two corners
        // where they meet.
        penLine(painter, left, bottom, left, top, first, style, width);
        penLine(painter, left, top, right, top, first, style, width);
        penLine(painter, right, top, right, bottom, second, style, width);
        penLine(painter, right, bottom, left, bottom, second, style, width);
    };
    frame(0);
    // An inset of twice the width leaves a gap of one pen width between the two frames.
    if (style == PenDouble)
        frame(2 * width);
}

void CDrawManager::PaintStraightLine(QPainter& painter, QPoint start, QPoint end, uint32_t colour, int style,
                                     int width)
{
    if (style == PenNone || width <= 0)
        return;
    penLine(painter, start.x(), start.y(), end.x(), end.y(), colour, style, width);
    if (style != PenDouble)
        return;
    // Lower for a horizontal line, to the right for a vertical one, both
    // for a slanted one.
    const int shiftX = start.y() == end.y() ? 0 : 2 * width;
    const int shiftY = start.x() == end.x() ? 0 : 2 * width;
    penLine(painter, start.x() + shiftX, start.y() + shiftY, end.x() + shiftX, end.y() + shiftY, colour, style,
            width);
}

// Blending ----------------------------------------------------------------

void CDrawManager::BlendOver(QPainter& painter, const QRect& destination, const QImage& source, QPoint sourcePos,
                             int percent)
{
    if (percent <= 0)
        return;
    // Saving and restoring keeps the opacity from reaching what the caller paints next.
    painter.save();
    if (percent < 100)
        painter.setOpacity(percent / 100.0);
    // The source section has the destination's size, so the image is copied without scaling.
    painter.drawImage(destination.topLeft(), source, QRect(sourcePos, destination.size()));
    painter.restore();
}

void CDrawManager::BlendByAlpha(QPainter& painter, const QRect& destination, const QImage& source,
                                QPoint sourcePos)
{
    painter.save();
    // Set explicitly, because the caller's painter may be in another composition mode.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(destination.topLeft(), source.convertToFormat(QImage::Format_ARGB32),
                      QRect(sourcePos, destination.size()));
    painter.restore();
}

// Image effects -----------------------------------------------------------

QImage CDrawManager::TransformImage(const QImage& bitmap, int width, int height, int effects, bool useMask,
                                    uint32_t maskColour, uint32_t fillColour)
{
    if (bitmap.isNull() || width <= 0 || height <= 0)
        return {};
    // Fast scaling takes existing pixels and does not blend neighbours; blended edge colours would
    // no longer equal the mask colour in the test below.
    QImage source = bitmap.size() == QSize(width, height)
                        ? bitmap
                        : bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // An image without an alpha channel counts as alpha 0 everywhere.
    const bool hasAlpha = source.hasAlphaChannel();
    // This must come after the alpha query, since the converted format has an alpha channel in any
    // case.
    source = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(width, height, QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    const uint32_t mask = toPixel(maskColour);
    const uint32_t fill = toPixel(fillColour);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t alpha = hasAlpha ? (in[x] & 0xFF000000u) : 0u;
            // The flag is set here but not cleared; PaintBitmapImage and PaintIconImage reset it
            // before their first transformation, and paintPrepared reads it to choose how to
            // paint.
            if (alpha)
                m_alphaSeen = true;
            uint32_t result = in[x] & 0xFFFFFF;
            // A masked pixel becomes black and skips the colour effects, though not the inversion.
            if (useMask && result == mask) {
                result = 0;
            } else {
                // The effects apply in this order and build on each other: darker and lighter
                // together turn 200 into 150 and then 187. The silhouette comes last and replaces
                // whatever they gave.
                if (effects & EffectGrey)
                    result = ToGrey(result);
                if (effects & EffectDarker)
                    result = Dim(result, 0.75);
                if (effects & EffectLighter)
                    result = Brighten(result, 0.25);
                if (effects & EffectSilhouette)
                    result = fill;
            }
            // Outside the mask test on purpose for the masks: a white silhouette turns black while
            // the masked pixels turn from black to white.
            if (effects & EffectInverted)
                result = Negate(result);
            // Pixels from an image without alpha leave here with alpha 0, so they must go through
            // toRgb32 before they can be painted as opaque.
            line[x] = result | alpha;
        }
    }
    return out;
}

// Shadows -----------------------------------------------------------------

void CDrawManager::SumWindows(const uint32_t* values, int rows, int columns, int windowRows, int windowColumns,
                              uint32_t* scratch, uint32_t* out)
{
    // The number of places where the window fits: 10 columns and a window of 3 give 8. The scratch
    // buffer needs rows * sumColumns values and the output sumRows * sumColumns.
    const int sumColumns = columns - windowColumns + 1;
    const int sumRows = rows - windowRows + 1;
    if (sumColumns <= 0 || sumRows <= 0)
        return;
    for (int row = 0; row < rows; ++row) {
        const uint32_t* in = values + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
        uint32_t* line = scratch + static_cast<std::size_t>(row) * static_cast<std::size_t>(sumColumns);
        uint32_t sum = 0;
        for (int c = 0; c < windowColumns; ++c)
            sum += in[c];
        line[0] = sum;
        for (int c = 1; c < sumColumns; ++c) {
            // The window moves one step by adding the value that enters and taking off the one
            // that leaves, so the cost does not grow with the window. The unsigned difference may
            // wrap, but the sum comes out right again.
            sum += in[c + windowColumns - 1] - in[c - 1];
            line[c] = sum;
        }
    }
    // Down the columns, a whole row of running sums at a time, so that the
    // rows are read in memory order.
    const auto row = [&](uint32_t* base, int r) {
        return base + static_cast<std::size_t>(r) * static_cast<std::size_t>(sumColumns);
    };
    uint32_t* first = row(out, 0);
    // The output buffer is reused between paints and may hold old sums.
    std::fill(first, first + sumColumns, 0u);
    for (int r = 0; r < windowRows; ++r) {
        const uint32_t* in = row(scratch, r);
        for (int c = 0; c < sumColumns; ++c)
            first[c] += in[c];
    }
    // The same sliding step downwards, on the row sums: the row entering at the bottom is added
    // and the row leaving at the top is subtracted.
    for (int r = 1; r < sumRows; ++r) {
        const uint32_t* previous = row(out, r - 1);
        const uint32_t* entering = row(scratch, r + windowRows - 1);
        const uint32_t* leaving = row(scratch, r - 1);
        uint32_t* line = row(out, r);
        for (int c = 0; c < sumColumns; ++c)
            line[c] = previous[c] + entering[c] - leaving[c];
    }
}

// Surrounds the mask with a white border so that a full window fits around every pixel, and lets
// SumWindows give one sum per pixel. A width of 100 and a window of 5 make a grid of 104 columns
// with 2 before the mask and 2 after it.
void CDrawManager::windowSums(const QImage& mask, int width, int height, int windowWidth, int windowHeight,
                              ShadowBuffers& buffers)
{
    const int columns = width + windowWidth - 1;
    const int rows = height + windowHeight - 1;
    const int before = (windowWidth - 1) / 2;
    const int above = (windowHeight - 1) / 2;
    // 255 is white, which means no shadow; it also remains where the mask is smaller than the
    // area.
    buffers.grid.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 255u);
    const QImage source = mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32
                              ? mask
                              : mask.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height && y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        uint32_t* line = buffers.grid.data() +
                         static_cast<std::size_t>(y + above) * static_cast<std::size_t>(columns) +
                         static_cast<std::size_t>(before);
        for (int x = 0; x < width && x < source.width(); ++x)
            line[x] = in[x] & 0xFF; // blue
    }
    // The border makes the number of window positions per row equal to the width, hence this size.
    buffers.scratch.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(width));
    buffers.sums.resize(static_cast<std::size_t>(height) * static_cast<std::size_t>(width));
    SumWindows(buffers.grid.data(), rows, columns, windowHeight, windowWidth, buffers.scratch.data(),
               buffers.sums.data());
}

// Returns one fraction per pixel, row by row: 1 where the window is all white, 0 where it is all
// black. It works in buffers of its own and leaves those of PaintSoftShadow alone. Sizes of 0 or
// less give an empty result.
std::vector<float> CDrawManager::SoftenMask(int width, int height, const QImage& mask, int windowWidth,
                                            int windowHeight)
{
    if (width <= 0 || height <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return {};
    ShadowBuffers buffers;
    windowSums(mask, width, height, windowWidth, windowHeight, buffers);
    std::vector<float> fractions(buffers.sums.size());
    const double divisor = static_cast<double>(windowWidth) * windowHeight * 255.0;
    for (std::size_t i = 0; i < buffers.sums.size(); ++i)
        fractions[i] = static_cast<float>(buffers.sums[i] / divisor);
    return fractions;
}

void CDrawManager::PaintSoftShadow(QPainter& painter, QPoint position, int width, int height,
                                   const QImage& shadowMask, bool soft, int windowWidth, int windowHeight)
{
    if (width <= 0 || height <= 0 || shadowMask.isNull())
        return;
    // The buffers stay with the manager: a tool tip shadows every paint,
    // and fresh pages for each would cost more than the sums.
    ShadowBuffers& buffers = m_shadow;
    if (buffers.shade.size() != QSize(width, height)) {
        buffers.shade = QImage(width, height, QImage::Format_ARGB32);
        buffers.section = QImage(width, height, QImage::Format_RGB32);
        if (buffers.shade.isNull() || buffers.section.isNull()) {
            // Dropping both images makes the size test fail on the next call, so the allocation is
            // tried again.
            buffers.shade = buffers.section = QImage();
            return;
        }
    }
    if (soft) {
        windowWidth = std::max(1, windowWidth);
        windowHeight = std::max(1, windowHeight);
        // An odd window has a centre pixel and spreads equally to both sides; 4 becomes 5.
        if (windowWidth % 2 == 0)
            ++windowWidth;
        if (windowHeight % 2 == 0)
            ++windowHeight;
        // The section still holds the mask of the last paint.
        buffers.section.fill(Qt::white);
        // The mask is shrunk by one window so that the soft edge fades out within the area: a
        // width of 100 with a window of 5 draws the mask 95 wide from column 2. If the window is
        // as large as the area, the section stays white and no shadow shows.
        const int innerWidth = width - windowWidth;
        const int innerHeight = height - windowHeight;
        if (innerWidth > 0 && innerHeight > 0) {
            QPainter shrink(&buffers.section);
            shrink.drawImage(QRect(windowWidth / 2, windowHeight / 2, innerWidth, innerHeight), toRgb32(shadowMask));
        }
        windowSums(buffers.section, width, height, windowWidth, windowHeight, buffers);
    } else {
        // A hard shadow takes the mask as it is: windows of one pixel.
        const QImage section = shadowMask.size() == QSize(width, height) ? shadowMask
                                                                          : shadowMask.scaled(width, height);
        windowWidth = windowHeight = 1;
        windowSums(toRgb32(section), width, height, 1, 1, buffers);
    }
    // Black drawn over the area with alpha 1 - fraction leaves each pixel
    // dimmed by its fraction, on any device.
    const uint32_t window = static_cast<uint32_t>(windowWidth) * static_cast<uint32_t>(windowHeight);
    for (int y = 0; y < height; ++y) {
        const uint32_t* sums = buffers.sums.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        auto* line = reinterpret_cast<uint32_t*>(buffers.shade.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Half the window is added to round to the nearest level: a window of 9 pixels with a
            // sum of 1150 gives 1154 / 9 = 128, so the black gets alpha 127. A white window gives
            // alpha 0 and leaves the background untouched.
            const uint32_t level = std::min<uint32_t>(255u, (sums[x] + window / 2) / window);
            line[x] = (255u - level) << 24;
        }
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(position, buffers.shade);
    painter.restore();
}

// Images ------------------------------------------------------------------

void CDrawManager::paintPrepared(QPainter& painter, QPoint position, int width, int height,
                                 const QImage& effectImage, const QImage& mask, const QImage& shadowMask,
                                 int effects, bool shadowBox, QPoint shadowOffset, int windowWidth,
                                 int windowHeight)
{
    if (effectImage.isNull())
        return;
    if (shadowBox) {
        // With a shadow effect the shadow takes the offset and the image stays in place; without
        // one the image itself moves by the offset.
        if (effects & (EffectHardShadow | EffectSoftShadow)) {
            PaintSoftShadow(painter, position + shadowOffset, width, height, shadowMask,
                            (effects & EffectSoftShadow) != 0, windowWidth, windowHeight);
        } else {
            position += shadowOffset;
        }
    }
    const QRect target(position, QSize(width, height));
    // An image with real alpha says by itself what is transparent, so the mask is not used.
    if (m_alphaSeen) {
        BlendByAlpha(painter, target, effectImage, QPoint(0, 0));
        return;
    }
    painter.save();
    if (painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        // The mask's black clears the image's place; the image is or-ed in.
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter.drawImage(position, toRgb32(mask));
        // This has to be the second step: the background survives the first one where the mask is
        // white, and black image pixels or-ed over it change nothing.
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.drawImage(position, toRgb32(effectImage));
    } else {
        // Without raster operations the mask is turned into transparency: pixels where it is not
        // black are cleared, and the rest are painted opaque.
        QImage opaque = toRgb32(effectImage).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < opaque.height(); ++y) {
            // The mask is read as 32-bit pixels row by row beside the image, so it must have the
            // image's size and a 32-bit format, as both callers make it.
            const auto* m = reinterpret_cast<const uint32_t*>(mask.constScanLine(y));
            auto* line = reinterpret_cast<uint32_t*>(opaque.scanLine(y));
            for (int x = 0; x < opaque.width(); ++x) {
                if ((m[x] & 0xFFFFFF) != 0)
                    line[x] = 0;
            }
        }
        painter.drawImage(position, opaque);
    }
    painter.restore();
}

void CDrawManager::PaintBitmapImage(QPainter& painter, QPoint position, int width, int height,
                                    const QImage& bitmap, bool useMask, uint32_t maskColour, int effects,
                                    bool shadowBox, QPoint shadowOffset, int windowWidth, int windowHeight,
                                    uint32_t colour)
{
    // A flag left from an earlier image would send this one down the alpha path.
    m_alphaSeen = false;
    if (bitmap.isNull() || width <= 0 || height <= 0)
        return;
    // Gives black where the image is drawn and white where the mask colour was, as paintPrepared
    // expects.
    const QImage mask = TransformImage(bitmap, width, height, EffectInverted | EffectSilhouette, useMask,
                                       maskColour, 0xFFFFFF);
    const QImage effectImage = TransformImage(bitmap, width, height, effects, useMask, maskColour, colour);
    // PaintSoftShadow reads just the blue channel of this image, so the blue part of the colour
    // sets the depth: 0 gives a black shadow, 128 about half of that.
    QImage shadowMask;
    if (shadowBox && (effects & (EffectHardShadow | EffectSoftShadow))) {
        // Silhouette in the negated colour, inverted: the colour on white.
        shadowMask = TransformImage(bitmap, width, height, EffectInverted | EffectSilhouette, useMask, maskColour,
                                    (~colour) & 0xFFFFFF);
    }
    paintPrepared(painter, position, width, height, effectImage, mask, shadowMask, effects, shadowBox,
                  shadowOffset, windowWidth, windowHeight);
}

void CDrawManager::PaintIconImage(QPainter& painter, QPoint position, int width, int height, const QIcon& icon,
                                  int effects, bool shadowBox, QPoint shadowOffset, int windowWidth,
                                  int windowHeight, uint32_t colour)
{
    m_alphaSeen = false;
    if (icon.isNull() || width <= 0 || height <= 0)
        return;
    // An icon may return a pixmap smaller than asked for, so it is scaled to the exact size that
    // the loops below count on.
    const QImage colourImage =
        icon.pixmap(QSize(width, height)).toImage().convertToFormat(QImage::Format_ARGB32).scaled(width, height);
    // The icon's mask: black where it is drawn, white around it.
    QImage maskBitmap(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(colourImage.constScanLine(y));
        auto* line = reinterpret_cast<uint32_t*>(maskBitmap.scanLine(y));
        // Partly transparent pixels count as drawn from alpha 128 upwards.
        for (int x = 0; x < width; ++x)
            line[x] = (in[x] >> 24) >= 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
    QImage effectImage;
    // A silhouette starts from the mask, where white is masked out and the black shape takes the
    // colour; having no alpha, it is painted through the mask. Otherwise the icon's own pixels are
    // used with black as the mask colour, so black ones skip the colour effects.
    if (effects & EffectSilhouette)
        effectImage = TransformImage(maskBitmap, width, height, effects, true, 0xFFFFFF, colour);
    else
        effectImage = TransformImage(colourImage, width, height, effects, true, 0x000000, colour);
    QImage shadowMask;
    if (shadowBox && (effects & (EffectHardShadow | EffectSoftShadow)))
        shadowMask = TransformImage(maskBitmap, width, height, EffectInverted | EffectSilhouette, true, 0xFFFFFF,
                                    (~colour) & 0xFFFFFF);
    paintPrepared(painter, position, width, height, effectImage, maskBitmap, shadowMask, effects, shadowBox,
                  shadowOffset, windowWidth, windowHeight);
}

void CDrawManager::PaintListCell(QPainter& painter, QPoint position, int width, int height, const QImage& strip,
                                 int index, int cellWidth, int cellHeight, bool useMask, uint32_t maskColour,
                                 int effects, bool shadowBox, QPoint shadowOffset, int windowWidth,
                                 int windowHeight, uint32_t colour)
{
    if (cellWidth <= 0 || cellHeight <= 0)
        return;
    // Counts whole cells; a remainder at the right or bottom edge is not addressable.
    const int columns = strip.width() / cellWidth;
    const int rows = strip.height() / cellHeight;
    if (columns == 0 || rows == 0 || index < 0 || index >= columns * rows)
        return;
    // Cells are numbered row by row: with 4 columns of 16 by 16 cells, index 6 is column 2 in row
    // 1 and is copied from (32, 16).
    const QImage cell =
        strip.copy(cellWidth * (index % columns), cellHeight * (index / columns), cellWidth, cellHeight);
    PaintBitmapImage(painter, position, width, height, cell, useMask, maskColour, effects, shadowBox, shadowOffset,
                     windowWidth, windowHeight, colour);
}

} // namespace scriptel
