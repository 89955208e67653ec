// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QColor>
#include <QLabel>

#include <cstdint>
#include <memory>

// The small coloured rectangle that dialogs show beside their "Select
// Colour..." button: a static control whose background is painted in one
// colour. Colours are 32-bit RGB values with red in the low byte, as the
// project file and the colour tables keep them. The colour is red until a
// dialog sets it.
class CStaticColorControl : public QLabel {
    Q_OBJECT
public:
    using COLORREF = std::uint32_t;

    static constexpr COLORREF MakeColor(int red, int green, int blue)
    {
        return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
               (static_cast<COLORREF>(blue & 0xFF) << 16);
    }
    static QColor ToQColor(COLORREF colour);
    static COLORREF FromQColor(const QColor& colour);

    explicit CStaticColorControl(QWidget* parent = nullptr);
    ~CStaticColorControl() override;

    // Takes the colour, replaces the brush (also for the colour it already
    // shows) and repaints the whole control at once.
    bool SetColor(COLORREF colour);
    bool SetColor(const QColor& colour) { return SetColor(FromQColor(colour)); }
    COLORREF GetColor() const { return m_crColor; }
    QColor color() const { return ToQColor(m_crColor); }

    // Colour of the text a control may carry (black unless set).
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crTextColor; }

    // The brush the background is painted with; a new one after each SetColor.
    const QBrush* brush() const { return m_pBrush.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_crTextColor = 0;
    COLORREF m_crColor = MakeColor(255, 0, 0);
    std::unique_ptr<QBrush> m_pBrush;
};
