// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CStaticColorControl.h"

#include <QPainter>

QColor CStaticColorControl::ToQColor(COLORREF colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

CStaticColorControl::COLORREF CStaticColorControl::FromQColor(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return MakeColor(rgb.red(), rgb.green(), rgb.blue());
}

CStaticColorControl::CStaticColorControl(QWidget* parent)
    : QLabel(parent), m_pBrush(std::make_unique<QBrush>(ToQColor(m_crColor)))
{
    // The brush paints the background; the label draws only its text.
    setAutoFillBackground(false);
    SetTextColor(m_crTextColor);
}

CStaticColorControl::~CStaticColorControl() = default;

bool CStaticColorControl::SetColor(COLORREF colour)
{
    m_crColor = colour;
    // The new brush is made before the old one goes, so the two never share
    // an address and a caller can tell that the brush was replaced.
    auto brush = std::make_unique<QBrush>(ToQColor(m_crColor));
    m_pBrush = std::move(brush);
    if (isVisible())
        repaint();
    else
        update();
    return true;
}

void CStaticColorControl::SetTextColor(COLORREF colour)
{
    m_crTextColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ToQColor(colour));
    setPalette(pal);
}

void CStaticColorControl::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        if (m_pBrush)
            painter.fillRect(rect(), *m_pBrush);
    }
    QLabel::paintEvent(event);
}
