// SPDX-License-Identifier: GPL-3.0-or-later
// A borderless colour picker that opens at a screen point: a grid of named
// swatches, two rows of system colours, a "Custom..." button that opens the
// colour dialog and two rows of custom colours. It previews the colour under
// the pointer to its opener, reports the choice or the cancellation, and
// deletes itself afterwards; the opener never deletes it.
//
// Colours are Windows RGB values (0x00BBGGRR), as the dialogs and the
// envelope set keep them. The colour table is one per process, so custom
// colours chosen in one popup are there in the next.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

class CColourPopup : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 13;
    static constexpr int kColours = kColumns * kRows;
    static constexpr int kSeparatorRow = 9;
    static constexpr int kCustomButtonRow = 10;
    static constexpr int kCustomColours = 16;
    static constexpr int kCellSize = 18;
    static constexpr int kEdge = 2;
    // The colour the list dialog's popup starts from: RGB 100, 100, 100.
    static constexpr std::uint32_t kDefaultInitialColour = 0x646464;

    struct Entry {
        std::uint32_t colour;
        std::string name;
        int systemColour; // -1: none
    };

    // Opens at the screen point (x, y). A selected row or column of -1
    // selects the first table entry of the initial colour, if any. The custom
    // colours (16, optional) are copied into the table first and copied back
    // when a colour is chosen. A null caption gives "Custom...".
    CColourPopup(QWidget* parent, int x, int y, std::uint32_t initialColour, std::int32_t* customColours = nullptr,
                 int selectedRow = -1, int selectedColumn = -1, const char* customCaption = nullptr);
    // The list dialog's form: the initial colour is kDefaultInitialColour.
    CColourPopup(std::int32_t* customColours, QWidget* parent, int x, int y);
    ~CColourPopup() override;

    // The process-wide table (rows 7 and 8 refreshed from the system colours
    // whenever a popup is built).
    static Entry tableEntry(int row, int column);

    int hotRow() const { return m_hotRow; }
    int hotColumn() const { return m_hotColumn; }
    int selectedRow() const { return m_selectedRow; }
    int selectedColumn() const { return m_selectedColumn; }
    std::uint32_t currentColour() const { return m_currentColour; }
    std::uint32_t initialColour() const { return m_initialColour; }
    // In the popup's own coordinates.
    QRect cellRect(int row, int column) const;
    QRect customButtonRect() const { return m_customRect; }

    static QColor toQColor(std::uint32_t colour);
    static std::uint32_t fromQColor(const QColor& colour);

signals:
    // The colour under the pointer (the initial colour over the button).
    void colourPreview(std::uint32_t colour);
    void colourChosen(std::uint32_t colour, int selectedRow, int selectedColumn);
    // The colour is the initial one.
    void colourCancelled(std::uint32_t colour, int selectedRow, int selectedColumn);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Ending { Chosen, Cancelled };

    void build(int x, int y, std::int32_t* customColours, int selectedRow, int selectedColumn, const char* caption);
    void hitTest(const QPoint& point, int& row, int& column) const;
    void changeHotCell(int row, int column);
    void end(Ending ending);
    void chooseCustomColour();
    void drawCell(QPainter& painter, int row, int column) const;

    std::uint32_t m_initialColour;
    std::uint32_t m_currentColour;
    std::int32_t* m_customColours = nullptr;
    int m_cell = kCellSize;
    int m_hotRow = -1;
    int m_hotColumn = -1;
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    QString m_customCaption;
    QRect m_separatorRect;
    QRect m_customRect;
    bool m_ended = false;
};
