// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextDrawing.h"

#include <QFontMetrics>
#include <QPainter>

#include <array>
#include <memory>
#include <unordered_map>

namespace gridtext {

namespace {

// Draws and measures text with Qt from DrawText-style flags. Measuring adds up per-character
// advances from a table built once per font and thread, and falls back to QFontMetrics for the
// whole text as soon as a character lies outside 32 to 126. Drawing and wrapped measuring share
// alignmentOf, so both read the flags alike.
struct Advances {
    std::array<int, 128> widths{};
    int height = 0;
};

// Advances of the ASCII characters per font, measured once: the autosizing
// of a million rows measures twenty million texts.
const Advances& advancesOf(const QFont& font)
{
    // The fonts last asked for (a grid's headings and data take turns) are
    // nearly always the ones asked for again: a copy of one answers without
    // building its key.
    struct Recent {
        QFont font;
        const Advances* advances = nullptr;
    };
    thread_local Recent recent[4];
    thread_local std::size_t next = 0;
    for (const Recent& r : recent)
        if (r.advances && font.isCopyOf(r.font))
            return *r.advances;
    // Entries are not removed and each table has its own allocation, so the pointers in recent and
    // those given out by asciiAdvances stay valid while the thread lives.
    thread_local std::unordered_map<QString, std::unique_ptr<Advances>> cache;
    const QString key = font.key();
    auto found = cache.find(key);
    if (found == cache.end()) {
        auto advances = std::make_unique<Advances>();
        const QFontMetrics metrics(font);
        // The other entries stay 0, so callers test the range before they add an advance.
        for (int c = 32; c < 127; ++c)
            advances->widths[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(c));
        advances->height = metrics.height();
        found = cache.emplace(key, std::move(advances)).first;
    }
    // Overwrites the four places in turn: 0, 1, 2, 3, then 0 again.
    recent[next] = Recent{font, found->second.get()};
    next = (next + 1) % std::size(recent);
    return *found->second;
}

// Centre wins over right when both are set. Vertical flags count on a single line alone: DT_CENTER
// | DT_VCENTER without DT_SINGLELINE gives centred text at the top.
Qt::Alignment alignmentOf(std::uint32_t format)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (format & DT_CENTER)
        alignment = Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        alignment = Qt::AlignRight;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            alignment |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            alignment |= Qt::AlignBottom;
        else
            alignment |= Qt::AlignTop;
    } else {
        alignment |= Qt::AlignTop;
    }
    return alignment;
}

} // namespace

void draw(QPainter& painter, const GridRect& rect, const QString& text, std::uint32_t format)
{
    if (rect.width() <= 0 || rect.height() <= 0 || text.isEmpty())
        return;
    const QRect box(rect.left, rect.top, rect.width(), rect.height());
    int flags = static_cast<int>(alignmentOf(format));
    QString shown = text;
    if (format & DT_SINGLELINE) {
        // Line breaks go before the elision, so that the width is judged on the text as it will be
        // drawn.
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (format & DT_END_ELLIPSIS)
            shown = painter.fontMetrics().elidedText(shown, Qt::ElideRight, box.width());
        flags |= Qt::TextSingleLine;
    } else if (format & DT_WORDBREAK) {
        flags |= Qt::TextWordWrap;
    }
    // Without DT_NOPREFIX an ampersand marks a mnemonic: "&File" is drawn as File with its F
    // underlined.
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(box, flags, shown);
    painter.restore();
}

// With advances of 7 and 8 for A and B, "AB" is 15 wide; kerning between the two is not counted.
QSize extent(const QFont& font, const QString& text)
{
    const Advances& advances = advancesOf(font);
    int width = 0;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (code < 32 || code >= 127)
            return QSize(QFontMetrics(font).horizontalAdvance(text), advances.height);
        width += advances.widths[code];
    }
    return QSize(width, advances.height);
}

QSize extentUtf8(const QFont& font, std::string_view text)
{
    const Advances& advances = advancesOf(font);
    int width = 0;
    for (const char c : text) {
        // A plain char may be signed; unconverted, a byte of 0x80 or more could become a negative
        // index.
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code >= 127)
            return extent(font, QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        width += advances.widths[code];
    }
    return QSize(width, advances.height);
}

QSize wrappedExtent(const QFont& font, const QString& text, int width, std::uint32_t format)
{
    const QFontMetrics metrics(font);
    int flags = static_cast<int>(alignmentOf(format)) | Qt::TextWordWrap;
    // The box is 1 << 20 high, so the width alone decides where lines break.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 1 << 20), flags, text);
    return QSize(bounds.width(), bounds.height());
}

int lineHeight(const QFont& font)
{
    return advancesOf(font).height;
}

const int* asciiAdvances(const QFont& font)
{
    return advancesOf(font).widths.data();
}

} // namespace gridtext
