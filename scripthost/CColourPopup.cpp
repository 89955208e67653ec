// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/CColourPopup.h"
#include "scripthost/controls/SystemColours.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace {

// Shows a grid of colour swatches as a Qt popup and reports one outcome by signal, either a chosen
// colour or a cancel. The swatches live in one table shared by all popups in the process; building
// a popup refreshes its system colours and loads the caller's custom ones. Mouse moves and arrow
// keys both feed a hot cell, which drives repainting, the live preview and the colour that will be
// returned. Release, Enter, Escape and an outside close all meet in one ending routine, which
// writes the custom colours back, emits the signal and schedules deletion. The custom button opens
// a colour dialog instead of ending the popup.
constexpr std::uint32_t rgb(int r, int g, int b)
{
    // Red sits in the low byte, so rgb(255, 128, 0) gives 0x0080FF. Nothing is masked: a component
    // outside 0 to 255 would spill into its neighbours.
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

using Table = std::array<CColourPopup::Entry, CColourPopup::kColours>;

// The order of the four groups is the grid layout, read row by row with eight columns: 56 named
// colours fill rows 0 to 6, the system colours rows 7 and 8, fillers rows 9 and 10, and custom
// colours rows 11 and 12. Adding or removing an entry shifts everything after it away from the row
// numbers used elsewhere.
Table makeTable()
{
    static const CColourPopup::Entry named[56] = {
        {rgb(128, 0, 64), "Light Maroon", -1},      {rgb(139, 0, 0), "Dark Red", -1},
        {rgb(255, 0, 0), "Red", -1},                {rgb(255, 0, 128), "Deep Pink", -1},
        {rgb(255, 0, 255), "Magenta", -1},          {rgb(255, 128, 192), "Pink", -1},
        {rgb(255, 128, 255), "Light Pink", -1},     {rgb(255, 208, 232), "Very Light Pink", -1},
        {rgb(255, 140, 0), "Dark Orange", -1},      {rgb(255, 165, 0), "Orange", -1},
        {rgb(255, 128, 128), "Light Salmon", -1},   {rgb(255, 224, 160), "Light Orange", -1},
        {rgb(255, 215, 0), "Gold", -1},             {rgb(255, 255, 0), "Yellow", -1},
        {rgb(255, 255, 128), "Desert Yellow", -1},  {rgb(255, 255, 184), "Pale Yellow", -1},
        {rgb(0, 64, 0), "Dark Green", -1},          {rgb(0, 64, 64), "Medium Green", -1},
        {rgb(0, 128, 0), "Green", -1},              {rgb(0, 128, 64), "Dark Teal", -1},
        {rgb(128, 128, 0), "Olive", -1},            {rgb(0, 128, 128), "Teal", -1},
        {rgb(64, 128, 128), "Turquoise", -1},       {rgb(0, 255, 64), "Medium Spring Green", -1},
        {rgb(128, 255, 0), "Mint Green", -1},       {rgb(0, 255, 0), "Lime", -1},
        {rgb(0, 255, 128), "Spring Green", -1},     {rgb(152, 251, 152), "Pale Green", -1},
        {rgb(127, 255, 212), "Aquamarine", -1},     {rgb(192, 220, 192), "Very Pale Green", -1},
        {rgb(64, 0, 64), "Deep Purple", -1},        {rgb(128, 0, 128), "Purple", -1},
        {rgb(64, 0, 128), "Deep Violet", -1},       {rgb(0, 0, 64), "Midnight Blue", -1},
        {rgb(0, 0, 160), "Dark Blue", -1},          {rgb(0, 0, 128), "Navy", -1},
        {rgb(128, 0, 255), "Violet", -1},           {rgb(0, 0, 255), "Blue", -1},
        {rgb(0, 64, 128), "Medium Blue", -1},       {rgb(0, 128, 255), "Light Sky Blue", -1},
        {rgb(100, 149, 237), "Cornflower Blue", -1}, {rgb(128, 128, 192), "Sky Blue", -1},
        {rgb(0, 128, 192), "Dark Cyan", -1},        {rgb(128, 128, 255), "Medium Slate Blue", -1},
        {rgb(128, 255, 255), "Light Blue", -1},     {rgb(0, 255, 255), "Cyan", -1},
        {rgb(176, 224, 230), "Powder Blue", -1},    {rgb(224, 255, 255), "Light Cyan", -1},
        {rgb(0, 0, 0), "Black", -1},                {rgb(128, 128, 128), "Gray", -1},
        {rgb(152, 152, 152), "Gray 40%", -1},       {rgb(192, 192, 192), "Silver", -1},
        {rgb(211, 211, 211), "Light Gray", -1},     {rgb(245, 245, 220), "Beige", -1},
        {rgb(255, 251, 240), "Floral White", -1},   {rgb(255, 255, 255), "White", -1},
    };
    static const std::pair<const char*, int> system[16] = {
        {"Window", 5},           {"WindowText", 8},           {"InfoBk", 24},     {"InfoText", 23},
        {"ActiveCaption", 2},    {"CaptionText", 9},          {"InactiveCaption", 3},
        {"InactiveCaptionText", 19}, {"BtnFace", 15},         {"BtnText", 18},    {"BtnShadow", 16},
        {"BtnHighlight", 20},    {"Highlight", 13},           {"HighlightText", 14}, {"3DLight", 22},
        {"Desktop", 1},
    };
    Table table;
    std::size_t i = 0;
    for (const CColourPopup::Entry& entry : named)
        table[i++] = entry;
    // The grey is a placeholder; the number kept with each name lets build look up the real
    // colour.
    for (const auto& [name, number] : system)
        table[i++] = {rgb(192, 192, 192), name, number};
    // These entries only keep the indices aligned, since the separator and the custom button take
    // the place of their rows. They share Silver's grey, but Silver stands earlier at index 51, so
    // a search by colour stops there first.
    for (int n = 1; n <= 16; ++n)
        table[i++] = {rgb(192, 192, 192), std::to_string(n), -1};
    for (int n = 1; n <= 16; ++n)
        table[i++] = {rgb(255, 255, 255), "Custom color " + std::to_string(n), -1};
    return table;
}

// Built on first use and then changed in place. Custom colours therefore carry over to the next
// popup when its caller passes no array of its own.
Table& table()
{
    static Table t = makeTable();
    return t;
}

// There is no range check, so callers must rule out the -1 that hitTest gives for a miss. With
// eight columns, row 7, column 0 is index 56, the first system colour.
CColourPopup::Entry& entryAt(int row, int column)
{
    return table()[static_cast<std::size_t>(row * CColourPopup::kColumns + column)];
}

// Draws kEdge nested one-pixel frames, each inset by one more pixel. Swapping the light and dark
// sides is all that separates raised from sunken.
void drawEdge(QPainter& painter, const QRect& rect, bool raised)
{
    const QPalette palette = QApplication::palette();
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = raised ? light : dark;
    const QColor bottomRight = raised ? dark : light;
    for (int i = 0; i < CColourPopup::kEdge; ++i) {
        const QRect r = rect.adjusted(i, i, -i, -i);
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

} // namespace

// The popup is already visible when the constructor returns, because build shows it. It must be
// created with new, since end finishes with deleteLater.
CColourPopup::CColourPopup(QWidget* parent, int x, int y, std::uint32_t initialColour, std::int32_t* customColours,
                           int selectedRow, int selectedColumn, const char* customCaption)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_initialColour(initialColour),
      m_currentColour(initialColour)
{
    build(x, y, customColours, selectedRow, selectedColumn, customCaption);
}

CColourPopup::CColourPopup(std::int32_t* customColours, QWidget* parent, int x, int y)
    : CColourPopup(parent, x, y, kDefaultInitialColour, customColours)
{
}

CColourPopup::~CColourPopup() = default;

// Before the first popup is built, the system rows still hold their grey placeholders.
CColourPopup::Entry CColourPopup::tableEntry(int row, int column)
{
    return entryAt(row, column);
}

QColor CColourPopup::toQColor(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t CColourPopup::fromQColor(const QColor& colour)
{
    return rgb(colour.red(), colour.green(), colour.blue());
}

// The customColours array, when given, must hold kCustomColours values and stay valid until the
// popup ends, because end writes back through the same pointer.
void CColourPopup::build(int x, int y, std::int32_t* customColours, int selectedRow, int selectedColumn,
                         const char* caption)
{
    // Deletion is left to end, which must still emit its signal after the window has gone from the
    // screen.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, Qt sends moves only while a button is held, and the hot cell would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_customColours = customColours;
    // Looked up again for each popup, so a changed system colour shows up the next time one opens.
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 7; row <= 8; ++row) {
            Entry& entry = entryAt(row, column);
            entry.colour = scriptel::SystemColours::Colour(entry.systemColour);
        }
    }
    if (customColours) {
        // Custom colours start at row 11; with eight columns, i = 9 lands in row 12, column 1.
        for (int i = 0; i < kCustomColours; ++i)
            entryAt(11 + i / kColumns, i % kColumns).colour = static_cast<std::uint32_t>(customColours[i]);
    }
    m_customCaption = caption ? QString::fromUtf8(caption) : QStringLiteral("Custom...");

    // With no cell given, the initial colour is searched for and the first match wins. White is
    // found at index 55, so row 6, column 7, even though unused custom cells are white too.
    // Without a match both stay as passed and no cell is drawn as selected.
    if (selectedRow == -1 || selectedColumn == -1) {
        for (int i = 0; i < kColours; ++i) {
            if (table()[static_cast<std::size_t>(i)].colour == m_initialColour) {
                selectedRow = i / kColumns;
                selectedColumn = i % kColumns;
                break;
            }
        }
    }
    m_selectedRow = selectedRow;
    m_selectedColumn = selectedColumn;

    m_cell = std::max(kCellSize, 2 * kEdge + 7);
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    const int buttonWidth = metrics.horizontalAdvance(m_customCaption) + 2 * kEdge;
    const int buttonHeight = metrics.height() + 2 * kEdge;
    // A long caption can make the window wider than the grid; the strip to the right of the last
    // column then belongs to no cell.
    const int width = std::max(kColumns * m_cell + 2 * kEdge, buttonWidth);
    const int height = kRows * m_cell + 2 * kEdge;
    // A QRect made from two points includes both corners, hence the -1 on each.
    m_separatorRect = QRect(QPoint(kEdge, kEdge + kSeparatorRow * m_cell),
                            QPoint(width - kEdge - 1, kEdge + (kSeparatorRow + 1) * m_cell - 1));
    m_customRect = QRect(kEdge, kEdge + kCustomButtonRow * m_cell, m_separatorRect.width(), buttonHeight);
    setFixedSize(width, height);
    move(x, y);
    show();
    setFocus();
}

QRect CColourPopup::cellRect(int row, int column) const
{
    return QRect(kEdge + column * m_cell, kEdge + row * m_cell, m_cell, m_cell);
}

// Gives the cell under a point, or -1, -1 for none. The button and separator report column 0
// across their whole width and are tested before the grid, because their rectangles do not follow
// the cell columns.
void CColourPopup::hitTest(const QPoint& point, int& row, int& column) const
{
    row = -1;
    column = -1;
    if (point.x() < 0 || point.y() < 0)
        return;
    if (m_customRect.contains(point)) {
        row = kCustomButtonRow;
        column = 0;
        return;
    }
    if (m_separatorRect.contains(point)) {
        row = kSeparatorRow;
        column = 0;
        return;
    }
    // Integer division rounds towards zero, so a point one pixel inside the border would give -1 /
    // m_cell = 0 and count as the first row or column.
    if (point.x() < kEdge || point.y() < kEdge)
        return;
    const int r = (point.y() - kEdge) / m_cell;
    const int c = (point.x() - kEdge) / m_cell;
    // Rows 9 and 10 count only inside their rectangles.
    if (r >= kRows || c >= kColumns || r == kSeparatorRow || r == kCustomButtonRow)
        return;
    row = r;
    column = c;
}

// Mouse and keyboard both come through here. The early return keeps moves within one cell from
// repainting and emitting the preview again.
void CColourPopup::changeHotCell(int row, int column)
{
    if (row == m_hotRow && column == m_hotColumn)
        return;
    m_hotRow = row;
    m_hotColumn = column;
    update();
    // Off the cells the highlight goes, but m_currentColour keeps the last previewed value and no
    // signal is sent.
    if (row < 0 || row == kSeparatorRow)
        return;
    // The button has no colour of its own, so hovering over it previews the initial one.
    if (row == kCustomButtonRow)
        m_currentColour = m_initialColour;
    else
        m_currentColour = entryAt(row, column).colour;
    emit colourPreview(m_currentColour);
}

bool CColourPopup::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int row = -1;
        int column = -1;
        hitTest(help->pos(), row, column);
        if (row == kCustomButtonRow)
            QToolTip::showText(help->globalPos(), QStringLiteral("Selects a custom color"), this);
        else if (row >= 0 && row != kSeparatorRow)
            QToolTip::showText(help->globalPos(), QString::fromStdString(entryAt(row, column).name), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CColourPopup::drawCell(QPainter& painter, int row, int column) const
{
    const QPalette palette = QApplication::palette();
    const QRect rect = cellRect(row, column);
    painter.fillRect(rect, palette.color(QPalette::Button));
    // The hot state wins when a cell is both hot and selected, so it looks raised rather than
    // sunken.
    if (row == m_hotRow && column == m_hotColumn)
        drawEdge(painter, rect, true);
    else if (row == m_selectedRow && column == m_selectedColumn)
        drawEdge(painter, rect, false);
    const QRect swatch = rect.adjusted(kEdge + 1, kEdge + 1, -(kEdge + 1), -(kEdge + 1));
    painter.setPen(palette.color(QPalette::Dark));
    painter.setBrush(toQColor(entryAt(row, column).colour));
    // With a one-pixel pen drawRect covers one pixel more than the given width and height, so the
    // rectangle is reduced to stay inside the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);
}

void CColourPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette palette = QApplication::palette();
    painter.fillRect(rect(), palette.color(QPalette::Button));
    for (int row = 0; row < kRows; ++row) {
        if (row == kSeparatorRow || row == kCustomButtonRow)
            continue;
        for (int column = 0; column < kColumns; ++column)
            drawCell(painter, row, column);
    }
    painter.fillRect(m_separatorRect, palette.color(QPalette::Button));
    const int middle = m_separatorRect.center().y();
    // A sunken frame four pixels high around the middle of the row reads as an engraved line.
    drawEdge(painter, QRect(m_separatorRect.left(), middle - 2, m_separatorRect.width(), 4), false);

    painter.fillRect(m_customRect, palette.color(QPalette::Button));
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.setFont(QApplication::font("QMessageBox"));
    painter.drawText(m_customRect, Qt::AlignCenter | Qt::TextSingleLine, m_customCaption);
    if (m_hotRow == kCustomButtonRow)
        drawEdge(painter, m_customRect, true);
    drawEdge(painter, rect(), true);
}

void CColourPopup::mouseMoveEvent(QMouseEvent* event)
{
    int row = -1;
    int column = -1;
    hitTest(event->position().toPoint(), row, column);
    changeHotCell(row, column);
}

void CColourPopup::mousePressEvent(QMouseEvent*)
{
    // A press outside keeps the popup open (the default would close it); the
    // release decides.
}

// The release position only decides whether to end; what is chosen is the hot cell set by the last
// move or key.
void CColourPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (rect().contains(event->position().toPoint()))
        end(Ending::Chosen);
}

// Arrow keys start from the hot cell, or from the selected one when nothing is hot. Left and Right
// wrap within the row; Up and Down wrap from top to bottom and step over the separator. The column
// survives the button row: Down from row 8, column 3 goes to row 10, column 3, then to row 11,
// column 3.
void CColourPopup::keyPressEvent(QKeyEvent* event)
{
    int row = m_hotRow;
    int column = m_hotColumn;
    if (row < 0) {
        row = m_selectedRow;
        column = m_selectedColumn;
    }
    const bool none = row < 0 || column < 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        end(Ending::Chosen);
        return;
    case Qt::Key_Escape:
        end(Ending::Cancelled);
        return;
    case Qt::Key_Left:
        if (none) {
            row = kRows - 1;
            column = kColumns - 1;
        } else {
            column = column == 0 ? kColumns - 1 : column - 1;
        }
        break;
    case Qt::Key_Right:
        if (none) {
            row = 0;
            column = 0;
        } else {
            column = column == kColumns - 1 ? 0 : column + 1;
        }
        break;
    case Qt::Key_Up:
        if (none) {
            row = 0;
            column = 0;
        } else if (row == 0) {
            row = kRows - 1;
        } else if (row == kCustomButtonRow) {
            row = kSeparatorRow - 1;
        } else {
            --row;
        }
        break;
    case Qt::Key_Down:
        if (none) {
            row = 0;
            column = 0;
        } else if (row == kSeparatorRow - 1) {
            row = kCustomButtonRow;
        } else if (row == kRows - 1) {
            row = 0;
        } else {
            ++row;
        }
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    changeHotCell(row, column);
}

void CColourPopup::closeEvent(QCloseEvent* event)
{
    // Closed from outside (the application lost the focus): the opener still
    // hears how it ended.
    if (!m_ended) {
        // The close is refused because end hides the window itself; once m_ended is set, a later
        // close takes the default path.
        event->ignore();
        end(Ending::Cancelled);
        return;
    }
    QWidget::closeEvent(event);
}

void CColourPopup::chooseCustomColour()
{
    // The popup holds every mouse and key event while it is open; it steps
    // aside while the colour dialog runs and takes them back afterwards.
    hide();
    QColorDialog dialog(toQColor(m_initialColour), parentWidget());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The dialog's custom colours are static and shared across the application, so they are loaded
    // from the table before it runs and copied back only when it is accepted.
    for (int i = 0; i < kCustomColours; ++i)
        QColorDialog::setCustomColor(i, toQColor(entryAt(11 + i / kColumns, i % kColumns).colour));
    if (dialog.exec() == QDialog::Accepted) {
        m_currentColour = fromQColor(dialog.currentColor());
        for (int i = 0; i < kCustomColours; ++i)
            entryAt(11 + i / kColumns, i % kColumns).colour = fromQColor(QColorDialog::customColor(i));
    }
    // The dialog runs its own event loop, during which the popup may have ended; it must not
    // reappear after that.
    if (!m_ended) {
        show();
        setFocus();
        update();
    }
}

// Runs to completion at most once, so the opener gets a single signal. Choosing on the separator
// does nothing, and choosing the custom button opens the dialog; both leave m_ended false and the
// popup usable.
void CColourPopup::end(Ending ending)
{
    if (m_ended)
        return;
    if (ending == Ending::Cancelled) {
        m_currentColour = m_initialColour;
    } else if (m_hotRow == kSeparatorRow) {
        return;
    } else if (m_hotRow == kCustomButtonRow) {
        chooseCustomColour();
        return;
    }
    // Set before hiding and emitting, so that a close or a second end triggered by either finds
    // the work done.
    m_ended = true;
    m_selectedRow = m_hotRow;
    m_selectedColumn = m_hotColumn;
    // Happens on a cancel as well, so colours defined in an accepted dialog reach the caller even
    // if the popup is then dismissed.
    if (m_customColours) {
        for (int i = 0; i < kCustomColours; ++i)
            m_customColours[i] = static_cast<std::int32_t>(entryAt(11 + i / kColumns, i % kColumns).colour);
    }
    hide();
    if (ending == Ending::Chosen)
        emit colourChosen(m_currentColour, m_selectedRow, m_selectedColumn);
    else
        emit colourCancelled(m_currentColour, m_selectedRow, m_selectedColumn);
    // Deletion waits for the event loop, because this call comes from the popup's own event
    // handlers, which still have to return.
    deleteLater();
}
