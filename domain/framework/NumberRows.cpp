// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/NumberRows.h"

#include "flatfile/FixedLineCut.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/TableEnd.h"

#include <exception>
#include <string_view>

namespace {

// The text of the row's next column without the blanks around it; empty
// when the column cannot be read.
std::string_view nextField(GeoUserFlatFile& file)
{
    const char* text = nullptr;
    try {
        text = file.getString();
    } catch (const std::exception&) {
        return {};
    }
    std::string_view field = text ? std::string_view(text) : std::string_view();
    const std::size_t first = field.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return field.substr(first, field.find_last_not_of(" \t\r") - first + 1);
}

enum class Field { Number, Empty, NotNumber, BeyondRange };

// The field as one number, by the flat-file readers' rule: a whole number
// is a 32-bit index, however it is written ("12", "12.000", "1.2e+01"); a
// fraction is none, and one beyond that range is told, never cut to another
// block's.
Field parse(std::string_view text, bool whole, double* value)
{
    if (text.empty())
        return Field::Empty;
    FlatFileReader::TextNumber read = FlatFileReader::TextNumber::NotNumber;
    if (whole) {
        long number = 0;
        read = FlatFileReader::numberOfText(text, number);
        if (read == FlatFileReader::TextNumber::Number)
            *value = static_cast<double>(number);
    } else {
        read = FlatFileReader::numberOfText(text, *value);
    }
    switch (read) {
    case FlatFileReader::TextNumber::Number: return Field::Number;
    case FlatFileReader::TextNumber::BeyondRange: return Field::BeyondRange;
    default: return Field::NotNumber;
    }
}

} // namespace

NumberRows::NumberRows(GeoUserFlatFile& file, std::string path, std::size_t count, bool whole)
    : m_file(file), m_path(std::move(path)), m_count(count), m_whole(whole)
{
}

std::string NumberRows::linePlace(long line) const
{
    return "Line " + std::to_string(line) + " of " + m_path;
}

bool NumberRows::next(std::vector<double>& values)
{
    values.assign(m_count, 0.0);
    while (!m_done) {
        if (!m_file.readLine()) {
            finish();
            return false;
        }
        bool skip = false;
        std::string why = readRow(values, skip);
        if (!why.empty()) {
            m_refusal = std::move(why);
            m_done = true;
            return false;
        }
        if (!skip)
            return true;
    }
    return false;
}

std::string NumberRows::readRow(std::vector<double>& values, bool& skip)
{
    std::size_t numbers = 0, empty = 0;
    // The first column that holds no number, and what it holds.
    Field first = Field::Number;
    std::size_t column = 0;
    std::string text;
    for (std::size_t i = 0; i < m_count; ++i) {
        const std::string_view field = nextField(m_file);
        if (m_file.inError())
            return "Unable to read " + m_path + ": " + m_file.getError();
        const Field kind = parse(field, m_whole, &values[i]);
        if (kind == Field::Number) {
            ++numbers;
            continue;
        }
        if (kind == Field::Empty)
            ++empty;
        if (first == Field::Number) {
            first = kind;
            column = i;
            text = std::string(field);
        }
    }
    // A title line names the columns above the first row, maybe more of them
    // than are read; a row wider than its titles would be read with its
    // numbers moved, as would one whose field goes on after its closing
    // quote.
    const bool title = numbers == 0 && empty != m_count && !m_numbersSeen && !m_titleSeen;
    if (m_file.rowOpensQuote() || m_file.rowHasTextAfterQuote() || (m_file.rowTooWide() && !title))
        return m_file.unfitRowText(m_path);
    if (numbers == m_count) {
        m_numbersSeen = true;
        return std::string();
    }
    // A blank row holds nothing.
    if (empty == m_count || title) {
        m_titleSeen = m_titleSeen || empty != m_count;
        skip = true;
        return std::string();
    }
    const std::vector<GeoUserFlatFile::InputColumn>& columns = m_file.columns();
    const std::string where = linePlace(m_file.fieldPlace().line) +
                              (column < columns.size() ? ", column \"" + columns[column].name + "\"" : std::string());
    if (m_file.rowCutShort())
        return where + ": the row is cut short, it lacks fields.";
    switch (first) {
    case Field::Empty:
        return where + ": the field is empty.";
    case Field::BeyondRange:
        return where + ": \"" + text + "\" is beyond the range of the " +
               (m_whole ? "whole numbers read (-2147483648 to 2147483647)." : "numbers read (-1e51 to 1e51).");
    default:
        return where + ": \"" + text + "\" is not " + (m_whole ? "a whole number." : "a number.");
    }
}

void NumberRows::finish()
{
    m_done = true;
    if (m_file.inError()) {
        m_refusal = "Unable to read " + m_path + ": " + m_file.getError();
        return;
    }
    // A delimited table ends at a blank line: the rows after it would be
    // lost without a word.
    const TableEnd ended = TableEnd::after(m_file, m_path);
    if (ended.early()) {
        m_refusal = ended.text();
        return;
    }
    // A fixed-width line cut inside its last column reads as a shorter
    // number: a last row without its line end must reach the end of its
    // columns.
    if (!m_numbersSeen)
        return;
    const FixedLineCut cut = FixedLineCut::after(m_file, m_path);
    if (cut.cut())
        m_refusal = cut.text();
}
