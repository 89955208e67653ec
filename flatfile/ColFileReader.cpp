// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/ColFileReader.h"

#include "LineInput.h"
#include "NumberText.h"

#include "platform/CodePage1252.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

using flatfile_detail::isBlankField;

namespace {
constexpr std::size_t kMaxPadding = 1 << 16;
}

ColFileReader::ColFileReader(const char* path, const long* positions, const long* widths, long count)
    : ColFileReader(std::make_unique<flatfile_detail::LineInput>(path ? path : ""), positions, widths, count)
{
}

ColFileReader::ColFileReader(std::unique_ptr<flatfile_detail::LineInput> input, const long* positions,
                             const long* widths, long count)
    : m_input(std::move(input))
{
    // The caller's arrays are copied, so they need not outlive the reader.
    if (count > 0 && positions && widths) {
        m_positions.assign(positions, positions + count);
        m_widths.assign(widths, widths + count);
        m_count = count;
    }
    if (!m_input->isOpen())
        setError("Error : unable to open this file.");
    m_input->watchHighBytes();
    if (!m_error && m_input->beginsUtf16())
        setError(flatfile_detail::kUtf16Error);
}

ColFileReader::~ColFileReader() = default;

bool ColFileReader::readLine()
{
    ++m_lineSerial;
    m_cursor = 0;
    m_goesOn = GoesOn::No;
    if (!m_input->isOpen())
        return false;
    const bool read = m_input->next(m_line);
    // Columns count characters: a UTF-8 character is one ("é", as an editor
    // pads it), and so is every other byte (one a character in Latin-1).
    // Each line is counted by what it holds, as its texts are converted
    // one by one, so that a stray byte elsewhere in a UTF-8 file moves no
    // column; in an ASCII line characters and bytes are one.
    m_utf8Line = read && !m_input->lineIsAscii(m_line);
    m_reading = platform::TextReading::Utf8;
    if (m_utf8Line) {
        walkLine();
        // A line without a character of more than one byte that its
        // reading keeps (code page 1252 text) has its bytes for
        // characters, as an ASCII line has.
        m_utf8Line = !m_wider.empty();
    }
    if (read) {
        m_endedInsideLine = m_input->endedInsideLine();
        return true;
    }
    // A read error is no end of the table.
    if (m_input->failed() && !m_error)
        setError("Error : unable to read this file.");
    return false;
}

bool ColFileReader::rowIsBlank() const
{
    return m_line.find_first_not_of(" \t") == std::string::npos;
}

void ColFileReader::walkLine()
{
    m_wider.clear();
    const std::string_view line(m_line);
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    platform::TextReadingVote vote;
    std::size_t strayByte = 0;
    std::size_t extra = 0;
    platform::walkBeyondAscii(
        line,
        [&](std::size_t at, std::size_t length) {
            extra += length - 1;
            m_wider.push_back({at + length - extra, extra});
            vote.character(line.substr(at, length));
        },
        [&](std::size_t at) {
            vote.stray(bytes[at]);
            if (strayByte == 0)
                strayByte = at + 1;
        });
    // A file that began with a byte-order mark is UTF-8.
    if (m_input->marked() && !m_file.marked())
        m_file.markUtf8();
    m_reading = m_file.read(vote);
    m_strays.noteLine(line, static_cast<long>(m_input->linesRead()), vote, m_file, m_reading, strayByte,
                      strayByte > 0 ? bytes[strayByte - 1] : 0);
    // A line read as code page 1252 has its bytes for characters.
    if (m_reading == platform::TextReading::CodePage1252)
        m_wider.clear();
    m_lineLength = size - (m_wider.empty() ? 0 : extra);
    if (m_file.guessedUtf8())
        checkGuess(extra);
}

void ColFileReader::checkGuess(std::size_t extra)
{
    // Each column read, by characters as read and by bytes as the code page
    // would cut it, blanks around it aside.
    const auto trimmedSlice = [this](std::size_t from, std::size_t to) {
        const std::string_view line(m_line);
        from = std::min(from, line.size());
        to = std::min(to, line.size());
        std::string_view part = line.substr(from, to > from ? to - from : 0);
        const std::size_t first = part.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return std::string_view();
        return part.substr(first, part.find_last_not_of(" \t") - first + 1);
    };
    const std::size_t length = m_line.size() - extra;
    // A column that ends before the line's first character of more than
    // one byte cuts the same bytes either way.
    const std::size_t firstWide = m_wider.empty() ? length : m_wider.front().character - 1;
    // The columns each way; shown: made into the words, for the first line
    // told; else the first column cut otherwise ends the look.
    const auto columns = [&](bool shown, std::string* read, std::string* other) {
        bool moved = false;
        for (long k = 0; k < m_count; ++k) {
            const long width = m_widths[static_cast<std::size_t>(k)];
            if (width <= 0)
                continue;
            const long position = m_positions[static_cast<std::size_t>(k)];
            const std::size_t start = position > 1 ? static_cast<std::size_t>(position - 1) : 0;
            const std::size_t end = start + static_cast<std::size_t>(width);
            if (!shown && end <= firstWide)
                continue;
            const std::string_view asRead = trimmedSlice(start < length ? byteOf(start) : m_line.size(),
                                                         end < length ? byteOf(end) : m_line.size());
            const std::string_view asCodePage = trimmedSlice(start, end);
            moved = moved || asRead != asCodePage;
            if (!shown) {
                if (moved)
                    return true;
                continue;
            }
            std::string otherText(asCodePage);
            platform::holdAsUtf8(otherText, platform::TextReading::CodePage1252);
            *read += (read->empty() ? "\"" : " | \"") + StrayBytes::shown(asRead) + "\"";
            *other += (other->empty() ? "\"" : " | \"") + StrayBytes::shown(otherText) + "\"";
        }
        return moved;
    };
    if (!columns(false, nullptr, nullptr))
        return;
    std::string read, other;
    if (m_strays.linesGuessed() == 0)
        columns(true, &read, &other);
    m_strays.noteGuessed(static_cast<long>(m_input->linesRead()), std::move(read), std::move(other));
}

std::size_t ColFileReader::byteOf(std::size_t character) const
{
    if (!m_utf8Line)
        return character;
    if (character >= m_lineLength)
        return m_line.size();
    // The bytes taken beyond one each by the characters before this one.
    const auto after = std::upper_bound(m_wider.begin(), m_wider.end(), character,
                                        [](std::size_t c, const Wider& wider) { return c < wider.character; });
    return after == m_wider.begin() ? character : character + std::prev(after)->extraBytes;
}

std::string_view ColFileReader::column(std::string& scratch) const
{
    if (m_cursor < 0 || m_cursor >= m_count)
        return {};
    const long width = m_widths[static_cast<std::size_t>(m_cursor)];
    const long position = m_positions[static_cast<std::size_t>(m_cursor)];
    if (width <= 0)
        return {};
    // Start, width and the line's length in characters.
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t start = position > 1 ? static_cast<std::size_t>(position - 1) : 0;
    const std::size_t length = m_utf8Line ? m_lineLength : m_line.size();
    if (start + w <= length) {
        if (!m_utf8Line)
            return std::string_view(m_line).substr(start, w);
        const std::size_t first = byteOf(start);
        return std::string_view(m_line).substr(first, byteOf(start + w) - first);
    }
    // A short line is padded with blanks; a column far past the line's end
    // is cut to a sane width rather than allocated whole.
    const std::size_t tail = start < length ? length - start : 0;
    if (tail > 0)
        scratch.assign(m_line, byteOf(start), std::string::npos);
    else
        scratch.clear();
    scratch.append(std::min<std::size_t>(w - tail, kMaxPadding), ' ');
    return scratch;
}

namespace {

using flatfile_detail::Reading;

// A column's number: blanks around it, and a word after it, as fixed-width
// files have always been read ("12x" is 12), but nothing that goes on as a
// number would ("1.2.3", "1e+", "1.5D+02") nor a second number ("1.5 2.5").
template <typename T>
Reading columnNumber(std::string_view text, T& value)
{
    return flatfile_detail::readNumber(text, value, flatfile_detail::Rest::OtherText);
}

} // namespace

bool ColFileReader::zeroWidth() const
{
    return m_cursor >= 0 && m_cursor < m_count && m_widths[static_cast<std::size_t>(m_cursor)] <= 0;
}

const ColFileReader::Tested& ColFileReader::testDouble()
{
    if (m_tested.line == m_lineSerial && m_tested.cursor == m_cursor)
        return m_tested;
    m_tested = Tested{m_lineSerial, m_cursor};
    const std::string_view text = column(m_scratch);
    m_tested.blank = isBlankField(text);
    const Reading read = m_tested.blank ? Reading::NotNumber : columnNumber(text, m_tested.value);
    m_tested.parsed = read == Reading::Number;
    m_tested.beyondRange = read == Reading::BeyondRange;
    return m_tested;
}

bool ColFileReader::isDouble()
{
    if (zeroWidth())
        return true;
    const Tested& tested = testDouble();
    return tested.blank || tested.parsed;
}

double ColFileReader::getDouble(double defaultValue)
{
    // Blanks read as 0, a column that holds no number as the default.
    const Tested& tested = testDouble();
    noteField(tested.blank, tested.parsed, tested.beyondRange);
    ++m_cursor;
    if (tested.blank)
        return 0.0;
    return tested.parsed ? tested.value : defaultValue;
}

void ColFileReader::noteField(bool blank, bool number, bool beyondRange)
{
    if (blank) {
        noteNumberField(NumberField::Empty);
    } else if (number) {
        noteNumberField(NumberField::Number);
    } else {
        std::string scratch;
        const std::string_view text = column(scratch);
        const std::size_t first = text.find_first_not_of(" \t");
        noteNotNumber(text.substr(first, text.find_last_not_of(" \t") - first + 1), beyondRange);
    }
}

bool ColFileReader::isLong()
{
    if (zeroWidth())
        return true;
    // Blanks are no integer to the test, as they never were.
    const std::string_view text = column(m_scratch);
    long value = 0;
    return !isBlankField(text) && columnNumber(text, value) == Reading::Number;
}

long ColFileReader::getLong(long defaultValue)
{
    // Blanks read as 0, a column that holds no integer as the default.
    const std::string_view text = column(m_scratch);
    const bool blank = isBlankField(text);
    long value = 0;
    const Reading read = blank ? Reading::NotNumber : columnNumber(text, value);
    noteField(blank, read == Reading::Number, read == Reading::BeyondRange);
    ++m_cursor;
    if (blank)
        return 0;
    return read == Reading::Number ? value : defaultValue;
}

const char* ColFileReader::getString()
{
    m_text = column(m_scratch);
    noteRanOn(m_text);
    // Held in UTF-8: a Latin-1 or code page 1252 file's bytes are converted,
    // each text as its line is read.
    platform::holdAsUtf8(m_text, m_reading);
    ++m_cursor;
    return m_text.c_str();
}

void ColFileReader::noteRanOn(std::string_view text)
{
    m_goesOn = GoesOn::No;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (m_cursor < 0 || m_cursor >= m_count || text.empty())
        return;
    // A column that ends on one blank after its text may end on the blank
    // between two words ("NORTHPIT " of "NORTHPIT A"); one that ends on
    // more blanks holds a name that ended in it.
    const bool endsOnBlank = blank(text.back());
    if (endsOnBlank && (text.size() < 2 || blank(text[text.size() - 2])))
        return;
    const auto at = static_cast<std::size_t>(m_cursor);
    // Columns from 0: the column's first, the one after it, and the first
    // of the next column read after it.
    const long start = std::max(m_positions[at], 1L) - 1;
    const long next = start + m_widths[at];
    long end = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        if (i == at || m_widths[i] <= 0)
            continue;
        const long first = std::max(m_positions[i], 1L) - 1;
        if (next >= first && next < first + m_widths[i])
            return;
        if (first > next)
            end = std::min(end, first);
    }
    const auto length = static_cast<long>(m_utf8Line ? m_lineLength : m_line.size());
    end = std::min(end, length);
    if (next >= end)
        return;
    const std::string_view line(m_line);
    const std::size_t from = byteOf(static_cast<std::size_t>(start));
    const std::size_t after = byteOf(static_cast<std::size_t>(next));
    const std::size_t to = byteOf(static_cast<std::size_t>(end));
    if (endsOnBlank == blank(line[after])) {
        // Text on both sides of the column's end ran on; a blank on both
        // sides ended it.
        if (!endsOnBlank)
            m_goesOn = GoesOn::RanOn;
    } else if (line.substr(after, to - after).find_first_not_of(" \t") != std::string_view::npos) {
        // A blank at the column's end ends the text: what follows may be a
        // column of the file that is not read, or, where it is a word and
        // not a number, the rest of a name cut at its blank.
        m_goesOn = GoesOn::PastBlank;
    }
    m_goesFrom = from;
    m_goesAfter = after;
    m_goesTo = to;
}

std::string ColFileReader::goingOn() const
{
    const std::string_view part = std::string_view(m_line).substr(m_goesFrom, m_goesTo - m_goesFrom);
    const std::size_t first = part.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    std::string text(part.substr(first, part.find_last_not_of(" \t") - first + 1));
    platform::holdAsUtf8(text, m_reading);
    return text;
}

std::string ColFileReader::textRanOn() const
{
    return m_goesOn == GoesOn::RanOn ? goingOn() : std::string();
}

std::string ColFileReader::textOnPastBlank() const
{
    return m_goesOn == GoesOn::PastBlank ? goingOn() : std::string();
}

std::string ColFileReader::textOnAfterBlank() const
{
    if (m_goesOn != GoesOn::PastBlank)
        return {};
    // Told only where the first word past the blank is no number.
    const std::string_view rest = std::string_view(m_line).substr(m_goesAfter, m_goesTo - m_goesAfter);
    const std::size_t first = rest.find_first_not_of(" \t");
    const std::string_view word = rest.substr(first, rest.find_first_of(" \t", first) - first);
    double value = 0.0;
    return numberOfText(word, value) == TextNumber::NotNumber ? goingOn() : std::string();
}

int ColFileReader::countColumns()
{
    return static_cast<int>(m_count - m_cursor);
}

long ColFileReader::lineOfRow()
{
    return static_cast<long>(m_input->linesRead());
}

FlatFileReader::FieldPlace ColFileReader::fieldPlace()
{
    FieldPlace where;
    where.line = lineOfRow();
    if (m_cursor < 0 || m_cursor >= m_count)
        return where;
    const long start = m_positions[static_cast<std::size_t>(m_cursor)];
    const long width = m_widths[static_cast<std::size_t>(m_cursor)];
    where.place = "columns " + std::to_string(start) + " to " + std::to_string(start + std::max(width, 1L) - 1);
    const std::string_view text = column(m_scratch);
    const auto first = text.find_first_not_of(" \t");
    if (first != std::string_view::npos)
        where.text = std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
    return where;
}
