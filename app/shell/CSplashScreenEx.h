// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>

class QPropertyAnimation;

// A borderless, top-most pop-up that shows a picture, optionally cut to its
// non-transparent pixels, with one line of text over it. It closes itself
// after its time-out and the object deletes itself with its window: always
// make it with new and never delete it.
class CSplashScreenEx : public QWidget {
    Q_OBJECT
public:
    // Style bits.
    static constexpr std::uint32_t CSS_FADEIN = 1;
    static constexpr std::uint32_t CSS_FADEOUT = 2;
    static constexpr std::uint32_t CSS_SHADOW = 4;
    static constexpr std::uint32_t CSS_CENTERSCREEN = 8;
    static constexpr std::uint32_t CSS_CENTERAPP = 16;
    static constexpr std::uint32_t CSS_HIDEONCLICK = 32;
    // Text format bits (the Windows DrawText flags that the program uses).
    static constexpr std::uint32_t DT_CENTER = 0x1;
    static constexpr std::uint32_t DT_RIGHT = 0x2;
    static constexpr std::uint32_t DT_VCENTER = 0x4;
    static constexpr std::uint32_t DT_BOTTOM = 0x8;
    static constexpr std::uint32_t DT_WORDBREAK = 0x10;
    static constexpr std::uint32_t DT_SINGLELINE = 0x20;

    CSplashScreenEx();

    bool Create(QWidget* parent, const char* caption, std::uint32_t timeoutMs, std::uint32_t style);
    // The picture; a colour value of -1 keeps the window rectangular.
    bool SetBitmap(const QImage& picture, short red, short green, short blue);
    bool SetBitmap(const char* fileName, short red, short green, short blue);
    // pointSize in tenths of a point; style bit 0 bold, 1 italic, 2 underline.
    void SetTextFont(const char* face, int pointSize, int style);
    void SetTextDefaultFont();
    void SetText(const char* text);
    void SetText(const QString& text);
    void SetTextColor(const QColor& colour);
    void SetTextRect(const QRect& rect);
    void SetTextFormat(std::uint32_t format);
    void Show();
    void Hide();

    // The region of the pixels whose colour differs from the transparent one.
    static QRegion CreateRgnFromBitmap(const QImage& picture, QRgb transparent);

    QString text() const { return m_strText; }
    std::uint32_t timeout() const { return m_dwTimeout; }
    std::uint32_t style() const { return m_dwStyle; }
    QSize bitmapSize() const { return m_bitmap.size(); }
    QPoint position() const { return {m_nXPos, m_nYPos}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void DrawWindow(QPainter& painter);
    void finish();

    QWidget* m_parent = nullptr;
    QString m_strCaption;
    std::uint32_t m_dwTimeout = 2000;
    std::uint32_t m_dwStyle = 0;
    QPixmap m_bitmap;
    int m_nXPos = 0;
    int m_nYPos = 0;
    QString m_strText;
    QRect m_rcText;
    QColor m_crTextColor = Qt::black;
    std::uint32_t m_uTextFormat = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
    QFont m_myFont;
    int m_timerId = 0;
    bool m_closing = false;
};
