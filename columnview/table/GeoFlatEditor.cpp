// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/GeoFlatEditor.h"

#include "viewer/CColumnViewerDlg.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Keeps a table of numbers and texts that is filled and read back through one row cursor and one
// column cursor, and shows it in a dialog. Writing starts with openForWriting, puts values from
// left to right and ends a row with writeLine; reading starts with openForReading and needs
// readLine before the first value. Numbers live in blocks of rows, texts apart in a map keyed by
// cell. Each ended row also updates the columns' extremes, so asking for them later costs little.
// The message handler is shared by all tables.
void (*g_messages)(const char*) = nullptr;

void showMessage(const char* text)
{
    if (g_messages)
        g_messages(text);
    else
        QMessageBox::information(nullptr, QString(), QString::fromUtf8(text));
}

} // namespace

// A null handler brings the message box back.
void GeoFlatEditor::setMessageHandler(void (*handler)(const char*))
{
    g_messages = handler;
}

// Null names give empty headings and null types make each column type 1, text. Arrays that are
// given must hold at least count entries.
GeoFlatEditor::GeoFlatEditor(std::string title, const std::string* names, const long* types, long count)
    : m_title(std::move(title))
{
    for (long i = 0; i < count; ++i) {
        m_names.push_back(names ? names[i] : std::string());
        m_types.push_back(types ? static_cast<std::int32_t>(types[i]) : 1);
    }
}

GeoFlatEditor::~GeoFlatEditor() = default;

// Gives null for a cell outside the table, and the put and get methods rely on that as their only
// bounds check. Inside a block the numbers lie row after row: with 3 columns, the block's row 2
// and column 1 are at 2 * 3 + 1 = 7.
GeoFlatEditor::Number* GeoFlatEditor::cell(int row, int col)
{
    if (row < 0 || row >= m_rowCount || col < 0 || col >= columnCount())
        return nullptr;
    return &m_blocks[static_cast<std::size_t>(row / kBlockRows)]
                    [static_cast<std::size_t>(row % kBlockRows) * static_cast<std::size_t>(columnCount())
                     + static_cast<std::size_t>(col)];
}

const GeoFlatEditor::Number* GeoFlatEditor::cell(int row, int col) const
{
    return const_cast<GeoFlatEditor*>(this)->cell(row, col);
}

// --- Writing -------------------------------------------------------------------

void GeoFlatEditor::openForWriting()
{
    // Numbers, texts and extremes must go together: a text left behind would reappear in a new row
    // with the same key, and m_rowsMeasured left high would keep new rows from being measured.
    m_blocks.clear();
    m_texts.clear();
    m_extremes.clear();
    m_rowsMeasured = 0;
    m_rowCount = 0;
    m_rowCursor = 0;
    m_columnCursor = 0;
}

// Makes the cursor's row exist. Each put calls it, so a row begins with its first value, and
// writeLine calls it too, so a line without values still becomes a row.
void GeoFlatEditor::addLine()
{
    if (m_rowCursor < m_rowCount)
        return;
    // New rows hold zeros, nothing stored.
    const std::size_t blocks = static_cast<std::size_t>(m_rowCursor / kBlockRows) + 1;
    // The parentheses after the array zero the numbers, which the reading methods return for cells
    // that were not written.
    while (m_blocks.size() < blocks)
        m_blocks.emplace_back(new Number[static_cast<std::size_t>(kBlockRows) * static_cast<std::size_t>(columnCount())]());
    m_rowCount = m_rowCursor + 1;
}

void GeoFlatEditor::expand()
{
    if (m_rowCount >= m_rowCapacity - 10)
        m_rowCapacity *= 2;
}

void GeoFlatEditor::writeLine()
{
    addLine();
    // The row ended is measured while its numbers are at hand.
    measureRows(m_rowCursor + 1);
    ++m_rowCursor;
    expand();
    m_columnCursor = 0;
}

// A value past the last column is dropped and the column cursor stays there until writeLine starts
// the next row.
void GeoFlatEditor::putDouble(double value)
{
    addLine();
    if (Number* n = cell(m_rowCursor, m_columnCursor)) {
        n->value = value;
        // Bit 1 marks a stored double and bit 2 a stored long; a cell can carry both, since they
        // are separate members.
        n->set |= 1;
        ++m_columnCursor;
    }
}

void GeoFlatEditor::putLong(long value)
{
    addLine();
    if (Number* n = cell(m_rowCursor, m_columnCursor)) {
        n->integer = static_cast<std::int32_t>(value);
        n->set |= 2;
        ++m_columnCursor;
    }
}

// An empty or null text is stored as no entry at all, but still takes up its column.
void GeoFlatEditor::putString(const char* text)
{
    addLine();
    if (cell(m_rowCursor, m_columnCursor)) {
        if (text && *text)
            m_texts[textKey(m_rowCursor, m_columnCursor)] = text;
        else
            m_texts.erase(textKey(m_rowCursor, m_columnCursor));
        ++m_columnCursor;
    }
}

// --- Reading -------------------------------------------------------------------

void GeoFlatEditor::openForReading()
{
    // Before the first row, so until readLine is called there is no cell and the get methods
    // return their defaults.
    m_rowCursor = -1;
    m_columnCursor = 0;
}

bool GeoFlatEditor::readLine()
{
    if (m_rowCursor + 1 >= m_rowCount) {
        // Parks the cursor past the last row: the get methods then find no cell, and further calls
        // return false again.
        m_rowCursor = m_rowCount;
        return false;
    }
    ++m_rowCursor;
    m_columnCursor = 0;
    return true;
}

bool GeoFlatEditor::isDouble()
{
    return cell(m_rowCursor, m_columnCursor) && columnType(m_columnCursor) == 3;
}

bool GeoFlatEditor::isLong()
{
    return cell(m_rowCursor, m_columnCursor) && columnType(m_columnCursor) == 2;
}

// The column's type is not checked, so a cell that only got a long gives 0 here. The default is
// for a missing cell, not for one left unwritten, and only an existing cell moves the cursor on.
double GeoFlatEditor::getDouble(double defaultValue)
{
    const Number* n = cell(m_rowCursor, m_columnCursor);
    if (!n)
        return defaultValue;
    ++m_columnCursor;
    return n->value;
}

long GeoFlatEditor::getLong(long defaultValue)
{
    const Number* n = cell(m_rowCursor, m_columnCursor);
    if (!n)
        return defaultValue;
    ++m_columnCursor;
    return n->integer;
}

// Null means there is no cell, an empty string that the cell has no text. The pointer leads into
// the stored text and holds only until that text is changed or removed.
const char* GeoFlatEditor::getString()
{
    if (!cell(m_rowCursor, m_columnCursor))
        return nullptr;
    const auto found = m_texts.find(textKey(m_rowCursor, m_columnCursor));
    ++m_columnCursor;
    return found == m_texts.end() ? "" : found->second.c_str();
}

// Columns left to read in the row: 3 after two of five have been taken.
int GeoFlatEditor::countColumns()
{
    return columnCount() - m_columnCursor;
}

std::string GeoFlatEditor::cellText(int row, int col) const
{
    const Number* n = cell(row, col);
    if (!n)
        return std::string();
    // Room for the longest double: a sign, 309 digits, the point and six decimals make 317
    // characters.
    char buffer[512];
    switch (columnType(col)) {
    case 1: {
        const auto found = m_texts.find(textKey(row, col));
        return found == m_texts.end() ? std::string() : found->second;
    }
    case 2: {
        // "%ld".
        char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long>(n->integer)).ptr;
        return std::string(buffer, end);
    }
    case 3: {
        // "%lf": six decimals, correctly rounded.
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, n->value, std::chars_format::fixed, 6);
        return error == std::errc() ? std::string(buffer, end) : std::string();
    }
    default:
        return std::string();
    }
}

double GeoFlatEditor::numberAt(int row, int col) const
{
    const Number* n = cell(row, col);
    if (!n)
        return 0.0;
    switch (columnType(col)) {
    case 2:
        return n->integer;
    case 3:
        return n->value;
    default:
        return 0.0;
    }
}

// A negative row means no value has been met yet. The comparisons are strict, so the first of
// equal values keeps its row: 5, 2, 2, 9 gives row 1 as lowest and row 3 as highest.
void GeoFlatEditor::Extremes::meet(double value, int row)
{
    if (lowRow < 0 || value < low) {
        low = value;
        lowRow = row;
    }
    if (highRow < 0 || value > high) {
        high = value;
        highRow = row;
    }
}

// Goes on from the last measured row, so each row is looked at once and a later change to it does
// not count.
void GeoFlatEditor::measureRows(int until) const
{
    const int columns = columnCount();
    m_extremes.resize(static_cast<std::size_t>(columns));
    for (; m_rowsMeasured < until; ++m_rowsMeasured) {
        const Number* row = cell(m_rowsMeasured, 0);
        for (int c = 0; c < columns; ++c) {
            const std::int32_t type = m_types[static_cast<std::size_t>(c)];
            if (type == 2)
                m_extremes[static_cast<std::size_t>(c)].meet(row[c].integer, m_rowsMeasured);
            else if (type == 3)
                m_extremes[static_cast<std::size_t>(c)].meet(row[c].value, m_rowsMeasured);
        }
    }
}

void GeoFlatEditor::numberExtremes(std::vector<int>& lowest, std::vector<int>& highest) const
{
    // Takes in a last row that got values but was not ended by writeLine.
    measureRows(m_rowCount);
    lowest.assign(m_extremes.size(), 0);
    highest.assign(m_extremes.size(), 0);
    for (std::size_t c = 0; c < m_extremes.size(); ++c) {
        // Columns without numbers still have a negative row and are reported as row 0.
        lowest[c] = std::max(0, m_extremes[c].lowRow);
        highest[c] = std::max(0, m_extremes[c].highRow);
    }
}

// --- Viewing -------------------------------------------------------------------

void GeoFlatEditor::view(long decimals)
{
    if (m_rowCount == 0) {
        showMessage("No data to display.");
        return;
    }
    if (!QApplication::instance())
        return;
    if (!m_dialog)
        m_dialog = std::make_unique<CColumnViewerDlg>(true);
    std::int32_t places = static_cast<std::int32_t>(decimals);
    // Sets the decimals for all float cells, not just this dialog's, and they stay set after it
    // closes.
    CTableCellFloat::Decimals(places, true);
    m_dialog->setTable(this);
    m_dialog->exec();
    // The dialog is kept for the next view, so it must not go on pointing at this table once exec
    // returns.
    m_dialog->setTable(nullptr);
}
