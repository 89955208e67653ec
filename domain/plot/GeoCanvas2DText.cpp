// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the plot canvas: plain, numbers and spanned texts, their layout
// when a driver closes, and their drawing with the stroke font.
#include "domain/plot/GeoCanvas2D.h"

#include "domain/geometry/Geometry.h"

#include <charconv>
#include <cmath>

namespace {

// The factor of the stroke font's angle conversion.
constexpr double kFontDegrees = 0.017453293;
// Spanned texts are spaced by this many text sizes.
constexpr double kSpanSpacing = 1.2;

double distance(double x0, double y0, double x1, double y1)
{
    return std::hypot(x1 - x0, y1 - y0);
}

} // namespace

std::string GeoCanvas2D::toString(double value, short decimals)
{
    const int places = (static_cast<unsigned short>(decimals) & 0x8000) ? 15 : decimals;
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

void GeoCanvas2D::setTextFormat(double size, short alignment, std::string font)
{
    Operation op;
    op.code = kTextFormat;
    op.value[6] = size;
    op.param = alignment;
    op.text = font;
    pack(op);
    m_textSize = size;
    m_alignment = alignment;
    m_font = std::move(font);
}

// Codes 5 and 6 move the anchor by half or all of the text size towards
// the text's underside, so that the point given is the middle or the top.
void GeoCanvas2D::computeAlign(double* x, double* y, double angle, short code) const
{
    double v[2] = {0, 0};
    if (code == 5)
        v[0] = m_textSize * 0.5;
    else if (code == 6)
        v[0] = m_textSize;
    else
        return;
    double w[2];
    Geometry::vector_rotate_2d(v, Geometry::degrees_to_radians(angle - 90.0), w);
    *x += w[0];
    *y += w[1];
}

void GeoCanvas2D::write(double x, double y, std::string text, double angle, short alignment)
{
    x += m_originX;
    y += m_originY;
    computeAlign(&x, &y, angle, alignment);
    if (!m_legacyFont) {
        Operation op;
        op.code = kText;
        op.value[0] = x;
        op.value[1] = y;
        op.value[2] = angle;
        op.text = std::move(text);
        pack(op);
        return;
    }
    // The strokes are already in sheet coordinates; the pen returns to where
    // it was (the origin is added to that position again).
    const double keptX = m_positionX, keptY = m_positionY;
    m_applyOrigin = 0;
    writetext(x, y, std::move(text), m_textSize, angle, m_alignment);
    m_applyOrigin = 1;
    moveTo(keptX, keptY);
}

void GeoCanvas2D::write(double x, double y, double number, short decimals, double angle, short alignment)
{
    write(x, y, toString(number, decimals), angle, alignment);
}

namespace {

// The text angle and direction of a text placed along (dx, dy).
double alongAngle(double dx, double dy)
{
    const double p1[2] = {dx, dy};
    const double p2[2] = {0, 0};
    const double p3[2] = {1, 0};
    return 90.0 - Geometry::anglei_deg_2d(p1, p2, p3);
}

} // namespace

// A text before the point ends at its anchor (alignment 3), one after it
// starts there (alignment 1); the anchor lies the distance away along the
// text direction.
double GeoCanvas2D::anchorAlong(double* x, double* y, double dx, double dy, double distance, bool before)
{
    const double angle = alongAngle(dx, dy);
    const double radians = Geometry::degrees_to_radians(angle);
    const short wanted = before ? 3 : 1;
    if (m_alignment != wanted)
        setTextFormat(m_textSize, wanted, m_font);
    const double sign = before ? -1.0 : 1.0;
    *x += sign * distance * std::cos(radians);
    *y += sign * distance * std::sin(radians);
    return angle;
}

void GeoCanvas2D::write(double x, double y, double dx, double dy, double distance, bool before, std::string text,
                        short alignment)
{
    const double angle = anchorAlong(&x, &y, dx, dy, distance, before);
    write(x, y, std::move(text), angle, alignment);
    moveTo(x, y);
}

void GeoCanvas2D::writeSpannedText(double x, double y, double dx, double dy, double distance, bool before,
                                   std::string text, short alignment)
{
    x += m_originX;
    y += m_originY;
    const double angle = anchorAlong(&x, &y, dx, dy, distance, before);
    Operation op;
    op.code = kSpannedText;
    op.value[2] = x;
    op.value[3] = y;
    op.value[4] = dx;
    op.value[5] = dy;
    op.value[0] = angle;
    op.value[6] = m_textSize;
    op.param = alignment;
    op.r = m_alignment;
    op.text = std::move(text);
    pack(op);
}

bool GeoCanvas2D::writecar(double* x, double* y, short code, double size, double angle, bool draw)
{
    if (code > 127 || code < 0)
        return false;
    if (code < 32)
        code = ' ';
    const int first = m_fontIndex[code][0];
    const int last = m_fontIndex[code][1];
    if (last == 0)
        return false;
    const double a = angle * kFontDegrees;
    const double c = std::cos(a), s = std::sin(a);
    int widest = 0;
    for (int i = first; i <= last; ++i) {
        widest = std::max<int>(widest, m_fontX[i]);
        if (!draw)
            continue;
        const double fx = size * m_fontX[i] / 100.0;
        const double fy = size * m_fontY[i] / 100.0;
        const double px = *x + fx * c - fy * s;
        const double py = *y + fx * s + fy * c;
        if (m_fontPen[i] == 'U')
            moveTo(px, py);
        else
            lineTo(px, py);
    }
    const double advance = size * (widest + 20) / 100.0;
    *x += advance * c;
    *y += advance * s;
    moveTo(*x, *y);
    return true;
}

void GeoCanvas2D::writetext(double* x, double* y, std::string text, double size, double angle, bool draw)
{
    for (const char ch : text)
        writecar(x, y, static_cast<short>(static_cast<unsigned char>(ch)), size, angle, draw);
}

void GeoCanvas2D::writetext(double x, double y, std::string text, double size, double angle, short alignment)
{
    if (alignment != 1) {
        // Measured by drawing without the pen; the moves this queues
        // collapse into the move to the start.
        double ex = x, ey = y;
        writetext(&ex, &ey, text, size, angle, false);
        const double part = alignment == 2 ? 0.5 : 1.0;
        x -= part * (ex - x);
        y -= part * (ey - y);
    }
    moveTo(x, y);
    writetext(&x, &y, std::move(text), size, angle, true);
}

void GeoCanvas2D::processWriting()
{
    std::vector<std::size_t> group;
    for (std::size_t i = 0; i < m_operations.size(); ++i) {
        const short code = m_operations[i].code;
        if (code == kSpannedGroupBegin)
            group.clear();
        else if (code == kSpannedText)
            group.push_back(i);
        else if (code == kSpannedGroupEnd)
            processSpannedWriting(group);
    }
    // The queue is built anew, as every spanned text gains operations.
    std::deque<Operation> converted;
    for (Operation& op : m_operations) {
        if (op.code == kSpannedText)
            processSpannedWriting(std::move(op), converted);
        else
            converted.push_back(std::move(op));
    }
    m_operations.swap(converted);
}

void GeoCanvas2D::processSpannedWriting(Operation record, std::deque<Operation>& out)
{
    const double anchorX = record.value[2], anchorY = record.value[3];
    double x = anchorX, y = anchorY;
    computeAlign(&x, &y, record.value[0], record.param);
    if (!m_legacyFont) {
        record.code = kText;
        record.value[2] = record.value[0];
        record.value[0] = x;
        record.value[1] = y;
        out.push_back(std::move(record));
    } else {
        // Strokes go to the temporary queue, then in after the record,
        // which stays (drivers skip it).
        const unsigned char group = m_groupActive, origin = m_applyOrigin;
        m_groupActive = 1;
        m_applyOrigin = 0;
        writetext(x, y, record.text, record.value[6], record.value[0], record.r);
        m_groupActive = group;
        m_applyOrigin = origin;
        out.push_back(std::move(record));
        insertTemporary(out);
    }
    Operation move;
    move.code = kMoveTo;
    move.value[0] = anchorX;
    move.value[1] = anchorY;
    out.push_back(move);
}

void GeoCanvas2D::insertTemporary(std::deque<Operation>& out)
{
    out.insert(out.end(), m_temporary.begin(), m_temporary.end());
    m_temporary.clear();
}

// A group is split into runs of texts close to each other; each run is laid
// out evenly along the direction of its middle text, with the average angle,
// and moved back along it so that it stays centred on its span as far as the
// gap before it allows.
void GeoCanvas2D::processSpannedWriting(const std::vector<std::size_t>& group)
{
    if (group.empty())
        return;
    std::vector<std::vector<std::size_t>> runs;
    std::vector<double> gaps;
    runs.push_back({group[0]});
    gaps.push_back(1000);
    double lastDistance = 1000;
    for (std::size_t k = 1; k < group.size(); ++k) {
        const Operation& current = m_operations[group[k]];
        const Operation& previous = m_operations[group[k - 1]];
        const double d = distance(previous.value[2], previous.value[3], current.value[2], current.value[3]);
        const double p = k == 1 ? kSpanSpacing * previous.value[6] : previous.value[6];
        lastDistance = d;
        if (d >= (p + current.value[6]) * 0.5 * kSpanSpacing) {
            runs.push_back({});
            gaps.push_back(d);
        }
        runs.back().push_back(group[k]);
    }
    gaps.push_back(lastDistance);

    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::vector<std::size_t>& run = runs[i];
        double angle = 0;
        for (std::size_t index : run)
            angle += m_operations[index].value[0];
        angle /= static_cast<double>(run.size());
        double gapBefore = gaps[i];
        const double gapAfter = gaps[i + 1];
        if (run.size() == 1 && gapBefore >= 0)
            gapBefore = 0;
        const Operation& first = m_operations[run.front()];
        const Operation& last = m_operations[run.back()];
        const double span = distance(first.value[2], first.value[3], last.value[2], last.value[3]);
        const double natural = processSpannedWriting(run, 0, angle, false);
        // A run that fits its span keeps its first anchor.
        double offset = 0;
        if (natural > span)
            offset = (natural - span) / 2 < gapBefore ? (natural - span) / 2 : gapBefore;
        const double lastSize = m_operations[run.back()].value[6];
        processSpannedWriting(run, offset, angle, true);
        if (i + 1 < runs.size())
            gaps[i + 1] = offset + span + gapAfter - natural - 2 * lastSize;
    }
}

double GeoCanvas2D::processSpannedWriting(const std::vector<std::size_t>& run, double offset, double angle,
                                          bool rewrite)
{
    const Operation& middle = m_operations[run[run.size() / 2]];
    double dx = middle.value[4], dy = middle.value[5];
    const double length = std::hypot(dx, dy);
    if (length > 0) {
        dx /= length;
        dy /= length;
    }
    const double startX = m_operations[run.front()].value[2];
    const double startY = m_operations[run.front()].value[3];
    double m = -offset;
    double endX = startX, endY = startY;
    for (std::size_t index : run) {
        Operation& record = m_operations[index];
        endX = startX + dx * m;
        endY = startY + dy * m;
        if (rewrite) {
            record.value[2] = endX;
            record.value[3] = endY;
            record.value[4] = dx;
            record.value[5] = dy;
            record.value[0] = angle;
        }
        m += record.value[6] * kSpanSpacing;
    }
    return distance(startX, startY, endX, endY);
}
