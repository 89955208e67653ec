// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/HatchFill.h"

#include "objects/PolygonIntersection2D.h"
#include "sections/CGPlot.h"
#include "sections/MapProfileDef.h"
#include "sections/MapRunCache.h"
#include "sections/SectionMapWriter.h"
#include "shell/loaders/FixedColumns.h"

#include "flatfile/FixedLineCut.h"
#include "platform/ByteOrderMark.h"
#include "platform/StoredPath.h"
#include "platform/TextReading.h"
#include "platform/TextLine.h"
#include "platform/Utf8Characters.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarrix {

namespace {

constexpr std::size_t kLineLimit = 512;
// The fields read from a pattern header (tile, scale and its number) and
// from a stroke (coordinates and its pen), for a last line cut short.
const std::vector<FixedLineCut::Column> kHeaderColumns = {{12, 21}, {22, 31}, {32, 41}, {42, 46}};
const std::vector<FixedLineCut::Column> kStrokeColumns = {{2, 11}, {12, 21}, {22, 22}};

// The width columns from column first (from 1) of a line held in UTF-8 as
// it was read in its file (platform::holdLineAsUtf8), counted as every
// fixed-column reader counts them: a UTF-8 character one (a pattern's name
// with an accent), and every byte of none; a byte one in a line read as
// code page 1252, each now one character.
std::string_view columns(std::string_view line, int first, int width)
{
    return platform::columnText(line, static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width),
                                !platform::isAscii(line));
}

// The numbers of one line of a pattern file. A blank field reads as 0, as
// the pattern files leave it; the first field that is not one number is
// told, with its line, and refuses the pattern.
class PatternFields {
public:
    PatternFields(const std::string& line, long number, std::string file)
        : m_line(line), m_number(number), m_file(std::move(file))
    {
    }

    double real(int first, int width, const char* name) { return read<double>(first, width, name, "a number"); }
    long whole(int first, int width, const char* name) { return read<long>(first, width, name, "a whole number"); }
    const std::string& refusal() const { return m_refusal; }

private:
    template <typename T>
    T read(int first, int width, const char* name, const char* kind)
    {
        T value = 0;
        const std::string_view field = columns(m_line, first, width);
        const std::string text = GetColumnText(field, 1, width);
        const int bytes = static_cast<int>(field.size());
        bool number = true;
        if constexpr (std::is_same_v<T, double>)
            number = GetColumnNumber(field, 1, bytes, value);
        else
            number = GetColumnWhole(field, 1, bytes, value);
        if (text.empty() || number)
            return value;
        if (m_refusal.empty())
            m_refusal = "Line " + std::to_string(m_number) + " of " + m_file + ": the field \"" + name + "\" (columns " +
                        std::to_string(first) + " to " + std::to_string(first + width - 1) + ") holds \"" + text +
                        "\", which is not " + kind + ".";
        return 0;
    }

    const std::string& m_line;
    long m_number;
    std::string m_file;
    std::string m_refusal;
};

std::filesystem::path programFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool isFile(const std::filesystem::path& p)
{
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// The pen's previous point to this one, cut to the parts inside the ring
// (n edges, n + 1 points).
void clippedStroke(const float* ring, int n, float px, float py, float qx, float qy)
{
    CGPlot& plot = theMapPlot();
    const auto line = [&](float ax, float ay, float bx, float by) {
        plot.Plot(ax, ay, 3);
        plot.Plot(bx, by, 2);
    };
    struct Crossing {
        float x, y;
    };
    std::vector<Crossing> crossings;
    for (int i = 0; i < n; ++i) {
        float ix = 0.0f, iy = 0.0f;
        int code = 0;
        SegmentIntersection2D(&px, &py, &qx, &qy, &ring[2 * i], &ring[2 * i + 1], &ring[2 * i + 2], &ring[2 * i + 3],
                              &ix, &iy, &code);
        if (code < 2)
            continue;
        if (!crossings.empty() && std::hypot(ix - crossings.back().x, iy - crossings.back().y) < 0.001f)
            continue;
        crossings.push_back({ix, iy});
    }
    const auto inside = [&](float x, float y) { return PointInPolygon2D(ring, n, x, y); };
    if (crossings.size() >= 2) {
        std::sort(crossings.begin(), crossings.end(), [&](const Crossing& a, const Crossing& b) {
            return std::hypot(a.x - px, a.y - py) < std::hypot(b.x - px, b.y - py);
        });
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            const Crossing& a = crossings[i];
            const Crossing& b = crossings[i + 1];
            if (std::hypot(b.x - a.x, b.y - a.y) > 0.0f && inside((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f) >= 1)
                line(a.x, a.y, b.x, b.y);
        }
    } else if (crossings.size() == 1) {
        const Crossing& x = crossings.front();
        const int p = inside(px, py);
        if (p == 1)
            line(px, py, x.x, x.y);
        else if (inside(qx, qy) >= 1)
            line(x.x, x.y, qx, qy);
        else if (p == 2)
            line(px, py, x.x, x.y);
    } else if (inside(px, py) >= 1 && inside(qx, qy) >= 1) {
        line(px, py, qx, qy);
    }
}

} // namespace

bool ReadHatchPattern(const std::filesystem::path& file, int number, HatchPattern& pattern, std::string* refusal)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const auto refuse = [&](const std::string& why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    // A spreadsheet's "Unicode Text" holds no pattern we read: told as such,
    // not as a pattern missing from the file.
    if (platform::beginsUtf16(in))
        return refuse(file.string() + ": " + platform::kUtf16Told);
    // A pattern file saved by an editor may begin with a byte-order mark:
    // the first header's columns count from after it.
    platform::TextReadingFile reading(platform::skipByteOrderMark(in));
    HatchPattern read;
    bool found = false;
    std::string line;
    long lineNumber = 0;
    while (platform::getTextLine(in, line)) {
        ++lineNumber;
        const bool header = !line.empty() && line[0] == '1';
        // The file's last line without its line end: cut inside the columns
        // it reads (a stroke's pen, a header's pattern number), it would read
        // as another stroke or pattern ("D" lost draws nothing).
        if (in.eof() && !(header && found)) {
            const FixedLineCut lastLine =
                FixedLineCut::of(file.string(), lineNumber, header ? kHeaderColumns : kStrokeColumns, file.string());
            if (lastLine.cut())
                return refuse(lastLine.text());
        }
        if (line.size() > kLineLimit)
            line.resize(kLineLimit);
        platform::holdLineAsUtf8(line, reading);
        PatternFields fields(line, lineNumber, file.string());
        if (header) {
            if (found)
                break;
            // A header sought past whose number is not a number could be
            // the pattern asked for.
            if (fields.whole(42, 5, "pattern number") != number) {
                if (!fields.refusal().empty())
                    return refuse(fields.refusal());
                continue;
            }
            found = true;
            read.tileWidth = fields.real(12, 10, "tile width");
            read.tileHeight = fields.real(22, 10, "tile height");
            read.scale = fields.real(32, 10, "scale");
            if (read.scale <= 0.0)
                read.scale = 1.0;
        } else if (found && line.find_first_not_of(" \t") != std::string::npos &&
                   read.strokes.size() < HatchPattern::kMaxStrokes) {
            // A line of blanks is no stroke.
            const double x = fields.real(2, 10, "X");
            const double y = fields.real(12, 10, "Y");
            read.strokes.push_back({x, y, columns(line, 22, 1) == "D"});
        }
        if (!fields.refusal().empty())
            return refuse(fields.refusal());
    }
    if (!found)
        return false;
    pattern = std::move(read);
    return true;
}

std::string& mapProjectFolder()
{
    static std::string folder;
    return folder;
}

std::filesystem::path FindPatternFile(const std::string& stored)
{
    if (stored.empty())
        return {};
    const std::filesystem::path local = platform::localPathFromStored(stored);
    if (isFile(local))
        return local;
    if (!mapProjectFolder().empty()) {
        const std::filesystem::path beside = platform::resolveStoredPath(stored, mapProjectFolder());
        if (isFile(beside))
            return beside;
        const std::filesystem::path named = std::filesystem::path(mapProjectFolder()) / local.filename();
        if (isFile(named))
            return named;
    }
    const std::filesystem::path program = programFolder() / local.filename();
    return isFile(program) ? program : std::filesystem::path();
}

std::string MissingPatternFileText(const std::string& stored)
{
    return "The hatch pattern file \"" + stored
        + "\" was found neither where it is named, nor beside the project or the program: figures and cones "
          "are filled solid.";
}

std::string RefusedPatternFileText(const std::string& stored, const std::string& refusal)
{
    return "The hatch pattern file \"" + stored + "\" was not read. " + refusal + " Figures and cones are filled solid.";
}

void HatchFillPolygon(const float* points, int n, long colour)
{
    if (n <= 0)
        return;
    const MapStyleDef& style = CurrentMapProfile().style;
    HatchPattern pattern;
    const int number = static_cast<int>(style.figureHatchPattern) + 1;
    const std::filesystem::path file = FindPatternFile(style.patternFile);
    // Solid: lines a pen width apart across the polygon (the page's part of
    // it), so that the work is bounded by the page however small the tile.
    bool solid = false;
    double f = 0.0, tileW = 0.0, tileH = 0.0;
    if (file.empty()) {
        // Without its pattern file a fill is not left out unsaid: it is
        // drawn solid, and the run tells it once.
        MapRunCache* run = MapRunCache::Active();
        if (sectionMapPrompts() && (!run || run->FirstTime("pattern file " + style.patternFile)))
            sectionMapPrompts()->Message(MissingPatternFileText(style.patternFile));
        solid = true;
    } else if (std::string refusal; !ReadHatchPattern(file, number, pattern, &refusal)) {
        if (refusal.empty())
            return;
        // A file cut short or damaged is not read in part: told once a run,
        // as a missing one is, and the fill drawn solid.
        MapRunCache* run = MapRunCache::Active();
        if (sectionMapPrompts() && (!run || run->FirstTime("refused pattern file " + file.string())))
            sectionMapPrompts()->Message(RefusedPatternFileText(style.patternFile, refusal));
        solid = true;
    } else {
        if (pattern.strokes.empty())
            return;
        f = pattern.scale * 0.25;
        tileW = pattern.tileWidth * f;
        tileH = pattern.tileHeight * f;
        if (!(tileW > 0.0) || !(tileH > 0.0))
            return;
        solid = tileW < kPlotPenWidth || tileH < kPlotPenWidth;
    }
    CGPlot& plot = theMapPlot();
    plot.NewColor(colour);
    if (n >= 2) {
        plot.Plot(points[0], points[1], 3);
        plot.Plot(points[2 * (n - 1)], points[2 * (n - 1) + 1], 2);
        plot.Plot(points[2 * (n / 2 - 1)], points[2 * (n / 2 - 1) + 1], 3);
        plot.Plot(points[2 * (n / 2)], points[2 * (n / 2) + 1], 2);
    }
    std::vector<float> ring(points, points + 2 * n);
    ring.push_back(points[0]);
    ring.push_back(points[1]);
    double minX = 1e23, minY = 1e23, maxX = -1e23, maxY = -1e23;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, double{points[2 * i]});
        maxX = std::max(maxX, double{points[2 * i]});
        minY = std::min(minY, double{points[2 * i + 1]});
        maxY = std::max(maxY, double{points[2 * i + 1]});
    }
    // A polygon whose points are not finite lies on no page.
    const bool onPage = std::isfinite(maxX - minX) && std::isfinite(maxY - minY);
    if (onPage && solid) {
        const double lines = std::trunc((maxY - minY) / kPlotPenWidth);
        for (double i = 0; i < lines; ++i) {
            const auto y = static_cast<float>(minY + (i + 0.5) * kPlotPenWidth);
            clippedStroke(ring.data(), n, static_cast<float>(minX), y, static_cast<float>(maxX), y);
        }
    } else if (onPage) {
        const double columns = std::trunc(1.0 + (maxX - minX) / tileW);
        const double rows = std::trunc(1.0 + (maxY - minY) / tileH);
        for (double r = 0; r < rows; ++r)
            for (double c = 0; c < columns; ++c) {
                const double ox = minX + c * tileW, oy = minY + r * tileH;
                auto px = static_cast<float>(ox), py = static_cast<float>(oy);
                for (const HatchPattern::Stroke& s : pattern.strokes) {
                    const auto qx = static_cast<float>(ox + s.x * f), qy = static_cast<float>(oy + s.y * f);
                    if (s.draw)
                        clippedStroke(ring.data(), n, px, py, qx, qy);
                    px = qx;
                    py = qy;
                }
            }
    }
    plot.NewColor(0L);
}

void FillClippedOutline(const std::vector<PaperPoint>& outline, double W, double H, long colour)
{
    if (outline.empty())
        return;
    std::vector<float> polygon;
    for (const PaperPoint& p : outline) {
        polygon.push_back(static_cast<float>(p.x));
        polygon.push_back(static_cast<float>(p.y));
    }
    const float map[8] = {0.0f, 0.0f, 0.0f, static_cast<float>(H), static_cast<float>(W), static_cast<float>(H),
                          static_cast<float>(W), 0.0f};
    // Room for the parts grows until they all fit.
    std::vector<float> parts(10000);
    std::int32_t last = -1, count = 0, error = 0;
    float area = 0.0f;
    for (;;) {
        IntersectPolygons2D(polygon.data(), static_cast<std::int32_t>(outline.size()), map, 4, parts.data(), last,
                            static_cast<std::int32_t>(parts.size() / 2), count, area, error);
        if (error == 0)
            break;
        parts.resize(parts.size() * 4);
    }
    if (!(area > 0.01f) || !CurrentMapProfile().style.figureFill)
        return;
    std::size_t at = 0;
    for (std::int32_t i = 0; i < count && at + 1 < parts.size(); ++i) {
        const auto m = static_cast<int>(parts[at]);
        std::vector<float> part(parts.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                parts.begin() + static_cast<std::ptrdiff_t>(at + 2 + 2 * static_cast<std::size_t>(m)));
        HatchFillPolygon(part.data(), m, colour);
        at += 2 * (static_cast<std::size_t>(m) + 2);
    }
}

} // namespace quarrix
