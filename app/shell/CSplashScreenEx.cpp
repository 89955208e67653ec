// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CSplashScreenEx.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>

// Shows a picture window that can time out, fade and delete itself. Create stores the style and
// parent that SetBitmap needs to place the picture, and SetBitmap the position and size that Show
// applies, so the calls go in that order. The time-out, a click or key press (with
// CSS_HIDEONCLICK) and direct calls all end in Hide, which reaches finish at once or after a fade.
// After that the pointer must not be used.
CSplashScreenEx::CSplashScreenEx()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("SplashScreenEx"));
    m_myFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

bool CSplashScreenEx::Create(QWidget* parent, const char* caption, std::uint32_t timeoutMs, std::uint32_t style)
{
    m_parent = parent;
    m_strCaption = caption ? QString::fromUtf8(caption) : QString();
    m_dwTimeout = timeoutMs;
    m_dwStyle = style;
    setWindowTitle(m_strCaption);
    resize(0, 0);
    return true;
}

QRegion CSplashScreenEx::CreateRgnFromBitmap(const QImage& picture, QRgb transparent)
{
    QRegion region;
    if (picture.isNull())
        return region;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Dropping the top byte on both sides keeps alpha out of the comparison.
    const QRgb key = transparent & 0x00FFFFFFu;
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            // Each row is split into runs of opaque pixels, one rectangle per run. With K for the
            // key colour, the row K K A B K C gives a rectangle at x 2 of width 2 and one at x 5
            // of width 1.
            while (x < image.width() && (row[x] & 0x00FFFFFFu) == key)
                ++x;
            const int start = x;
            while (x < image.width() && (row[x] & 0x00FFFFFFu) != key)
                ++x;
            // A row that ends in key pixels leaves an empty last run, which is not added.
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

bool CSplashScreenEx::SetBitmap(const QImage& picture, short red, short green, short blue)
{
    if (picture.isNull()) {
        m_bitmap = QPixmap(); // the old picture is gone either way
        return false;
    }
    m_bitmap = QPixmap::fromImage(picture);
    const QSize size = m_bitmap.size();
    // The screen wins when both centre bits are set; with neither, the position stays as it was. A
    // 400 by 300 picture on a 1920 by 1080 screen at 0, 0 goes to 760, 390.
    if (m_dwStyle & CSS_CENTERSCREEN) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, size.width(), size.height());
        m_nXPos = area.x() + (area.width() - size.width()) / 2;
        m_nYPos = area.y() + (area.height() - size.height()) / 2;
    } else if ((m_dwStyle & CSS_CENTERAPP) && m_parent) {
        const QRect area = m_parent->frameGeometry();
        m_nXPos = area.x() + (area.width() - size.width()) / 2;
        m_nYPos = area.y() + (area.height() - size.height()) / 2;
    }
    setFixedSize(size);
    // A -1 in a single component is enough to turn the mask off.
    if (red != -1 && green != -1 && blue != -1) {
        const QRegion region = CreateRgnFromBitmap(picture, qRgb(red, green, blue));
        // An empty mask would mean no mask at all; a picture that is all
        // transparent gets one that holds no pixel of the window instead.
        setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
    } else {
        clearMask();
    }
    update();
    return true;
}

bool CSplashScreenEx::SetBitmap(const char* fileName, short red, short green, short blue)
{
    return SetBitmap(QImage(QString::fromUtf8(fileName)), red, green, blue);
}

void CSplashScreenEx::SetTextFont(const char* face, int pointSize, int style)
{
    QFont font(QString::fromUtf8(face));
    // A size of 85 gives 8.5 points, and style 5 is bold and underlined.
    font.setPointSizeF(pointSize / 10.0);
    font.setWeight((style & 1) ? QFont::Bold : QFont::Normal);
    font.setItalic((style & 2) != 0);
    font.setUnderline((style & 4) != 0);
    m_myFont = font;
}

void CSplashScreenEx::SetTextDefaultFont()
{
    m_myFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void CSplashScreenEx::SetText(const char* text)
{
    SetText(QString::fromUtf8(text ? text : ""));
}

void CSplashScreenEx::SetText(const QString& text)
{
    m_strText = text;
    // repaint draws at once, so a new text shows even while the caller is busy and no events are
    // handled.
    repaint();
}

void CSplashScreenEx::SetTextColor(const QColor& colour)
{
    m_crTextColor = colour;
    repaint();
}

void CSplashScreenEx::SetTextRect(const QRect& rect)
{
    m_rcText = rect;
    repaint();
}

void CSplashScreenEx::SetTextFormat(std::uint32_t format)
{
    m_uTextFormat = format;
}

void CSplashScreenEx::Show()
{
    move(m_nXPos, m_nYPos);
    resize(m_bitmap.size());
    if (m_dwStyle & CSS_FADEIN) {
        // Set before show, or the window would flash up opaque ahead of the fade.
        setWindowOpacity(0.0);
        show();
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(500);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        show();
    }
    // The time runs from here and includes the fade-in; 0 keeps the splash up until Hide is
    // called.
    if (m_dwTimeout != 0)
        m_timerId = startTimer(static_cast<int>(m_dwTimeout));
}

void CSplashScreenEx::Hide()
{
    if (m_closing)
        return;
    // Set for good: a click during the 200 ms fade must not start a second one or close the window
    // twice.
    m_closing = true;
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    if ((m_dwStyle & CSS_FADEOUT) && isVisible()) {
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(200);
        fade->setStartValue(windowOpacity());
        fade->setEndValue(0.0);
        connect(fade, &QPropertyAnimation::finished, this, &CSplashScreenEx::finish);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        finish();
    }
}

void CSplashScreenEx::finish()
{
    close(); // WA_DeleteOnClose: the object goes with the window
}

void CSplashScreenEx::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        Hide();
}

void CSplashScreenEx::mousePressEvent(QMouseEvent* event)
{
    if (m_dwStyle & CSS_HIDEONCLICK) {
        Hide();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CSplashScreenEx::keyPressEvent(QKeyEvent* event)
{
    if (m_dwStyle & CSS_HIDEONCLICK) {
        Hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CSplashScreenEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawWindow(painter);
}

void CSplashScreenEx::DrawWindow(QPainter& painter)
{
    painter.drawPixmap(0, 0, m_bitmap);
    painter.setFont(m_myFont);
    painter.setPen(m_crTextColor);
    int flags = 0;
    flags |= (m_uTextFormat & DT_CENTER) ? Qt::AlignHCenter : (m_uTextFormat & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    // As with DrawText, the vertical bits count only with DT_SINGLELINE. The default format,
    // centre, vertical centre and word break, therefore gives text centred across, starting at the
    // top and wrapped.
    if (m_uTextFormat & DT_SINGLELINE)
        flags |= (m_uTextFormat & DT_VCENTER) ? Qt::AlignVCenter : (m_uTextFormat & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if ((m_uTextFormat & DT_WORDBREAK) && !(m_uTextFormat & DT_SINGLELINE))
        flags |= Qt::TextWordWrap;
    painter.drawText(m_rcText, flags, m_strText);
}
