// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out and paints a small HTML-like markup with a style sheet: text
// runs in fonts and colours, line breaks and tabs, rules, images, links and
// tables. A client uses it in two passes over one text: Measure lays the
// text out for a painter's device and answers the size it needs; Draw
// paints the measured text into a rectangle of that size. Between them the
// client forwards mouse positions and clicks (links) and timer ticks
// (animated image strips).
//
// The markup is not HTML: tags are a fixed table of lower-case names,
// anything outside it is ignored while the text around it stays, and
// nothing is ever reported as an error. Texts are UTF-8; colours are
// Windows RGB values (red in the low byte).
#pragma once

#include "scripthost/controls/CDrawManager.h"
#include "scripthost/controls/HtmlRecords.h"
#include "scripthost/controls/HtmlStyle.h"
#include "scripthost/controls/HtmlStyleSheet.h"

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace scriptel {

class CHtmlDrawer {
public:
    // Hands a link target to the desktop; true when it was opened.
    using LinkOpener = std::function<bool(const QUrl&)>;

    CHtmlDrawer();
    virtual ~CHtmlDrawer();
    CHtmlDrawer(const CHtmlDrawer&) = delete;
    CHtmlDrawer& operator=(const CHtmlDrawer&) = delete;

    // Lays the text out for the painter's device and answers the size it
    // needs, each side one pixel more; (0, 0) for an empty text.
    void Measure(QPainter& painter, const std::string& text, int& width, int& height);
    QSize Measure(QPainter& painter, const std::string& text);
    // Paints the measured text into the rectangle (of the measured size).
    void Draw(QPainter& painter, const QRect& rect);

    // The link under the point (client coordinates): true over a link with
    // a target (the client then shows HandCursor()). A change of the link
    // under the mouse is notified, -2 meaning none.
    bool HitTestCursor(QPoint point);
    void ClickAt(QPoint point);
    int ActivateLink(int position);
    // Opens http, https and mailto addresses and existing local ".htm" or
    // ".html" files; anything else is refused. Above 32 when opened.
    int OpenLink(const std::string& target, int showCommand = 5);
    // Advances the animated strips by one tick; true when a frame changed.
    bool AdvanceAnimation();

    void SetHoverNotify(std::function<void(int link)> notify) { m_hoverNotify = std::move(notify); }
    void SetMessageLinkNotify(std::function<void(const std::string& target)> notify)
    {
        m_messageNotify = std::move(notify);
    }
    // The default opener is the desktop's (ShowOnDesktop).
    void SetLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

    CDrawManager& DrawManager() { return m_drawManager; }
    // A null text loads the default style sheet.
    void SetStyleSheet(const char* text);
    void LoadDefaultStyleSheet() { m_sheet.LoadDefault(); }
    const HtmlStyleSheet& StyleSheet() const { return m_sheet; }

    // No string resources exist here: always empty.
    static std::string ResourceTextPart(int number, int part);
    static QCursor HandCursor() { return QCursor(Qt::PointingHandCursor); }

    // The grid size of a table text beginning with "<table".
    static void CountTableGrid(const std::string& tableText, int& columns, int& rows);

    // Records of the last Measure (and the link areas of the last Draw).
    const std::string& Text() const { return m_text; }
    const std::vector<HtmlLine>& Lines() const { return m_lines; }
    const std::vector<HtmlLinkArea>& LinkAreas() const { return m_links; }
    const std::vector<HtmlAnimation>& Animations() const { return m_animations; }
    const std::vector<HtmlTable>& Tables() const { return m_tables; }
    int HotLink() const { return m_hotLink; }
    // The style as the last pass left it.
    const HtmlStyle& Style() const { return m_style; }

    // Settings.
    int maxWidth = 0;               // 0: lines break only at explicit breaks
    int tabStep = 32;
    bool lineFeedsAsBreaks = true;
    bool enabled = true;
    uint32_t disabledColour;        // the button-shadow colour
    QPoint shadowOffset{4, 4};
    QSize shadowSoftness{7, 7};
    int shadowDarkness = 50;
    uint32_t shadowColour;          // grey of the darkness
    bool shadowGradient = true;

private:
    struct Box {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int Width() const { return right - left; }
        int Height() const { return bottom - top; }
    };
    struct Inline;
    enum class TableTag { Table, Row, Cell };

    void outputPass(const Box& rect, int& width, int& height);
    void layoutRuns(const std::string& text, const Box& rect, int& width, int& height);
    void layoutInline(const std::string& run, const Box& rect, int& width, int& height);
    void scanRun(Inline& state, const std::string& run);
    void handleTag(Inline& state, const std::string& inner);
    void startLine(Inline& state);
    void endLine(Inline& state, int count, bool justify);
    void placeText(Inline& state, const std::string& piece);
    void placePart(Inline& state, const std::string& part);
    void placeRule(Inline& state, const std::string& attributes);
    void placeImage(Inline& state, int code, const std::string& attributes);
    int partTop(const Inline& state, int height, int ascent) const;
    void drawPart(Inline& state, const std::string& part, int top);

    void layoutTable(const std::string& text, const Box& area, int& width, int& height);
    void layoutRow(const std::string& text, const Box& inner, HtmlTable& table, int row);
    void layoutCell(const std::string& text, const Box& cellRect, HtmlCell& cell);
    void readTableAttributes(const std::string& attributes, TableTag tag, int& colSpan, int& rowSpan);

    void pushStyle(const char* name);
    void popStyle(const char* name);
    void applyRule(const std::string& selector);
    void renewFont();
    HtmlValueContext valueContext() const;
    int advance(const std::string& text) const;
    void notifyHover();

    std::string m_text;
    QPainter* m_painter = nullptr;
    bool m_measuring = false;
    HtmlStyle m_style;
    std::vector<HtmlStyle> m_stack;
    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    int m_ascent = 0;
    int m_descent = 0;
    int m_fontHeight = 0;
    int m_xHeight = 0;
    int m_dpiY = 96;

    std::vector<HtmlLine> m_lines;
    int m_lineIndex = 0;
    std::vector<HtmlLinkArea> m_links;
    int m_linkNumber = -1;
    int m_hotLink = -2;
    std::vector<HtmlAnimation> m_animations;
    int m_animationIndex = -1;
    std::vector<HtmlTable> m_tables;
    int m_tableIndex = -1;

    HtmlStyleSheet m_sheet;
    CDrawManager m_drawManager;
    std::function<void(int)> m_hoverNotify;
    std::function<void(const std::string&)> m_messageNotify;
    LinkOpener m_opener;
};

} // namespace scriptel
