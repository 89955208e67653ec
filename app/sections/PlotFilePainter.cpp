// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/PlotFilePainter.h"

#include <QPainter>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Replays a binary plot file on a QPainter, record by record. A 16-bit code opens each record and
// alone decides which payload PaintPlotFile reads, so a case must consume its payload exactly or
// the next code is taken from the wrong place. RecordReader holds the read position and a failure
// flag; after a failed read the later ones yield zero or empty values, which is why the drawing
// cases check ok() first. The origin (ox, oy) and the pen position (cx, cy) carry over from record
// to record.
class RecordReader {
public:
    explicit RecordReader(const std::string& bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }
    bool ok() const { return m_ok; }
    int i16()
    {
        if (!need(2))
            return 0;
        // Low byte first: FC FF becomes 0xFFFC, which the signed cast turns into -4.
        const auto u = static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_bytes[m_at])
                                                  | (static_cast<std::uint8_t>(m_bytes[m_at + 1]) << 8));
        m_at += 2;
        return static_cast<std::int16_t>(u);
    }
    double f32()
    {
        if (!need(4))
            return 0.0;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_bytes[m_at + static_cast<std::size_t>(i)]))
                << (8 * i);
        m_at += 4;
        float v = 0.0f;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    std::string text(int n)
    {
        // A text of odd length is followed by one filler byte: a length of 5 returns 5 characters
        // but moves the position by 6.
        const std::size_t padded = static_cast<std::size_t>(n + (n % 2));
        if (n < 0 || !need(padded))
            return {};
        std::string out = m_bytes.substr(m_at, static_cast<std::size_t>(n));
        m_at += padded;
        return out;
    }
    void skip(std::size_t n) { need(n) ? void(m_at += n) : void(); }

private:
    // A failure is never cleared, so a smaller read after it fails too, even if its bytes would
    // fit.
    bool need(std::size_t n)
    {
        if (m_at + n > m_bytes.size())
            m_ok = false;
        return m_ok;
    }
    const std::string& m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

} // namespace

bool PaintPlotFile(const std::string& bytes, QPainter& painter, double dpi, double pageHeight)
{
    RecordReader in(bytes);
    double ox = 0.0, oy = 0.0, cx = 0.0, cy = 0.0;
    QPen pen(Qt::black);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    // Paper y runs upwards and device y downwards: at 100 dpi on an 11 inch page, y = 1 lands at
    // 1000.
    const auto device = [&](double x, double y) { return QPointF(x * dpi, (pageHeight - y) * dpi); };
    const auto drawText = [&](double x, double y, double height, double angle, const QString& s) {
        painter.save();
        painter.translate(device(ox + x, oy + y));
        // Qt turns positive angles clockwise, so the sign is flipped to turn the text
        // anticlockwise.
        painter.rotate(-angle);
        QFont font = painter.font();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * dpi))));
        painter.setFont(font);
        painter.drawText(QPointF(0, 0), s);
        painter.restore();
    };
    while (!in.atEnd() && in.ok()) {
        const int code = in.i16();
        switch (code) {
        case -1:
            in.skip(4);
            break;
        case -4: {
            const double x = in.f32(), y = in.f32();
            const int p = in.i16();
            if (!in.ok() || p == 999)
                break;
            const double ax = ox + x, ay = oy + y;
            if (p == 2 || p == -2)
                painter.drawLine(device(cx, cy), device(ax, ay));
            cx = ax;
            cy = ay;
            // A negative pen code makes the point the new origin: with the origin at (1, 1), a
            // move to (2, 3) with -3 draws no line, and later records count from (3, 4).
            if (p < 0) {
                ox = ax;
                oy = ay;
            }
            break;
        }
        case -8: {
            const double x = in.f32(), y = in.f32(), h = in.f32(), a = in.f32();
            const int decimals = in.i16();
            const double v = in.f32();
            // Negative decimals print the whole part only: 12.75 gives "12" with -1 and "12.75"
            // with 2.
            if (in.ok())
                drawText(x, y, h, a, decimals < 0 ? QString::number(static_cast<long long>(v))
                                                  : QString::number(v, 'f', decimals));
            break;
        }
        case -9: {
            const double x = in.f32(), y = in.f32(), h = in.f32(), a = in.f32();
            const std::string s = in.text(in.i16());
            if (in.ok())
                drawText(x, y, h, a, QString::fromLatin1(s.c_str()));
            break;
        }
        case -10: {
            const double x = in.f32(), y = in.f32(), h = in.f32();
            // Read and dropped, as is the second number after p, to reach the end of the record.
            in.f32();
            const int p = in.i16();
            in.i16();
            if (!in.ok())
                break;
            const double ax = ox + x, ay = oy + y;
            if (p == -2)
                painter.drawLine(device(cx, cy), device(ax, ay));
            // A small cross stands for the marker.
            painter.drawLine(device(ax - h / 2, ay), device(ax + h / 2, ay));
            painter.drawLine(device(ax, ay - h / 2), device(ax, ay + h / 2));
            cx = ax;
            cy = ay;
            break;
        }
        case -12:
            in.skip(12);
            break;
        case -13:
            in.skip(24);
            break;
        case -15: {
            const int r = in.i16(), g = in.i16(), b = in.i16();
            pen.setColor(QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)));
            painter.setPen(pen);
            break;
        }
        case -20:
        case -23:
        case -24:
            in.skip(2);
            break;
        case -21:
            in.skip(6);
            break;
        case -22:
            in.skip(4);
            break;
        case -25:
        case -26:
            break;
        default:
            // An unknown code tells nothing about its payload's length, so the next record cannot
            // be found.
            return false;
        }
    }
    return in.ok();
}
