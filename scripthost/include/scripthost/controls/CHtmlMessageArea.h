// SPDX-License-Identifier: GPL-3.0-or-later
// One text area of the HTML message box: it keeps the caller's text (its
// label text, which assistive tools read) and draws its markup through an
// HTML drawer of its own, over the background the box paints beneath it.
// Links in the markup follow a click; the hand cursor shows over them.
#pragma once

#include "scripthost/controls/CHtmlDrawer.h"

#include <QLabel>

#include <string>

namespace scriptel {

class CHtmlMessageArea : public QLabel {
    Q_OBJECT

public:
    // Margins between the area's edge and its text.
    CHtmlMessageArea(QWidget* parent, int marginX, int marginY);

    // The text as the caller gave it and the markup drawn for it (the same
    // unless the box decorates it with an icon or an alignment).
    void SetTexts(const std::string& text, const std::string& markup);
    const std::string& Markup() const { return m_markup; }
    // Lays the markup out on a painter in the box's font; the area's size
    // is the text's plus the margins.
    QSize Measure(QPainter& painter);
    CHtmlDrawer& Drawer() { return m_drawer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CHtmlDrawer m_drawer;
    std::string m_markup;
    QSize m_textSize;
    int m_marginX;
    int m_marginY;
};

} // namespace scriptel
