// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/CsvFileReader.h"

#include "LineInput.h"
#include "NumberText.h"

#include "platform/CodePage1252.h"
#include "platform/ColumnChoice.h"
#include "platform/TextBlanks.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace {

constexpr double kErrorValue = 999999999.0;
const char* const kErrorText = "ERROR!";

bool isTrimChar(char c)
{
    return c == ' ' || c == '\t' || c == '"' || c == '\'';
}

// A field read by name as the type asked for, from what readLine made of
// it: a double is its value; an integer is read from its text by the rule
// every reader keeps (a whole value, "5." and "1.2e+01" too, within 32
// bits), never the value cut toward zero.
flatfile_detail::Reading entryValue(double number, std::string_view, double& value)
{
    value = number;
    return flatfile_detail::Reading::Number;
}

flatfile_detail::Reading entryValue(double, std::string_view text, long& value)
{
    return flatfile_detail::readNumber(text, value, flatfile_detail::Rest::Blanks);
}

bool isBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The words of a wanted name the title line lacks, around the name.
constexpr std::string_view kNotFoundBefore = "Error : field name \"";
constexpr std::string_view kNotFoundAfter = "\" not found.";

} // namespace

CsvFileReader::CsvFileReader(const char* path, char delimiter, Rows rows)
    : CsvFileReader(std::make_unique<flatfile_detail::LineInput>(path ? path : ""), delimiter, rows)
{
}

CsvFileReader::CsvFileReader(const char* path, char delimiter, const char** names, int count, Rows rows)
    : CsvFileReader(std::make_unique<flatfile_detail::LineInput>(path ? path : ""), delimiter, names, count, rows)
{
}

CsvFileReader::CsvFileReader(std::unique_ptr<flatfile_detail::LineInput> input, char delimiter, Rows rows)
    : m_input(std::move(input)), m_delimiter(delimiter), m_rows(rows)
{
    if (!m_input->isOpen())
        setError("Error : unable to open this file.");
    else if (m_input->beginsUtf16())
        setError(flatfile_detail::kUtf16Error);
}

CsvFileReader::CsvFileReader(std::unique_ptr<flatfile_detail::LineInput> input, char delimiter, const char** names,
                             int count, Rows rows)
    : CsvFileReader(std::move(input), delimiter, rows)
{
    if (m_error)
        return;
    // An empty or missing title line holds one empty title, so a wanted
    // name is reported as not found rather than read as nothing.
    readRawLine();
    if (m_error)
        return;
    // The titles as the import dialog lists them: the blank ones at the
    // line's end (the empty one after a delimiter that ends it too) name
    // columns a row may fill or leave out.
    noteTitles();
    if (m_titles.empty())
        m_titles.emplace_back();
    const int titleCount = static_cast<int>(m_titles.size());
    // The columns of each title, in order.
    std::unordered_map<std::string, std::vector<int>> titles;
    titles.reserve(m_titles.size());
    for (int k = 0; k < titleCount; ++k)
        titles[m_titles[static_cast<std::size_t>(k)]].push_back(k);
    const int wanted = count < 0 ? 0 : count;
    const int mapped = wanted < titleCount ? wanted : titleCount;
    for (int i = 0; i < mapped; ++i) {
        std::string name = names && names[i] ? names[i] : "";
        // A name chosen from a title line read before titles were held in
        // UTF-8 still finds its title.
        platform::holdAsUtf8(name);
        trim(name);
        const auto found = titles.find(name);
        // The last of equal titles, told; one named by its column.
        const int column = found != titles.end() ? found->second.back() : titleColumn(m_titles, name);
        if (column < 0) {
            setError(std::string(kNotFoundBefore) + name + std::string(kNotFoundAfter));
            break;
        }
        m_map.push_back(column);
        if (found != titles.end() && found->second.size() > 1 &&
            std::none_of(m_repeatedTitles.begin(), m_repeatedTitles.end(),
                         [&name](const RepeatedTitle& told) { return told.title == name; })) {
            std::vector<int> columns;
            for (const int k : found->second)
                columns.push_back(k + 1);
            const int read = columns.back();
            m_repeatedTitles.push_back({name, std::move(columns), read});
        }
    }
    m_wanted = mapped;
    m_entries.resize(static_cast<std::size_t>(titleCount));
    m_fieldLimit = std::max(titleCount, m_titleColumns);
    m_fieldLeast = titleCount;
    m_limitByTitles = true;
    m_namesMode = true;
}

CsvFileReader::~CsvFileReader() = default;

std::string CsvFileReader::missingName(std::string_view error)
{
    const std::size_t at = error.find(kNotFoundBefore);
    if (at == std::string_view::npos)
        return {};
    const std::size_t from = at + kNotFoundBefore.size();
    const std::size_t end = error.find(kNotFoundAfter, from);
    return end == std::string_view::npos ? std::string() : std::string(error.substr(from, end - from));
}

int CsvFileReader::titleColumn(const std::vector<std::string>& titles, const std::string& wanted)
{
    std::string name = wanted;
    trim(name);
    for (std::size_t k = titles.size(); k-- > 0;)
        if (titles[k] == name)
            return static_cast<int>(k);
    // "XCOLLAR (column 2)": the second column, titled XCOLLAR.
    std::string title;
    std::size_t column = 0;
    if (!platform::readColumnChoice(name, title, column) || column >= titles.size() || titles[column] != title)
        return -1;
    return static_cast<int>(column);
}

void CsvFileReader::setFieldLimit(int fields, bool titles)
{
    m_fieldLimit = fields > 0 ? fields : 0;
    m_fieldLeast = m_fieldLimit;
    m_limitByTitles = titles;
}

void CsvFileReader::limitByTitles(int read)
{
    const int named = static_cast<int>(m_titles.size());
    m_fieldLeast = std::max(named, read);
    m_fieldLimit = std::max(m_titleColumns, read);
    m_limitByTitles = m_titleColumns >= read;
}

void CsvFileReader::noteTitles()
{
    // Cut as the rows are, each matched as a wanted name is, without what
    // surrounds it. The blank titles at the line's end, and the empty one
    // after a delimiter that ends it, name no field: they are counted as
    // columns only, which rows may fill or leave out (a spreadsheet saves a
    // column of values under a blank title so).
    m_titles.clear();
    std::size_t pos = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t stop = 0;
    for (;;) {
        const std::size_t from = pos;
        if (!cut(pos, begin, end, &stop))
            break;
        std::string title;
        fieldText(from, stop, std::string_view(m_line).substr(begin, end - begin), title);
        // As getString gives it, so that the dialog lists what the reader
        // matches; trimmed once held in UTF-8.
        platform::holdAsUtf8(title, m_reading);
        trim(title);
        m_titles.push_back(std::move(title));
    }
    m_titleColumns = static_cast<int>(m_titles.size()) + (endsWithDelimiter() ? 1 : 0);
    while (!m_titles.empty() && holdsNothing(m_titles.back()))
        m_titles.pop_back();
}

char CsvFileReader::getFileDelimiter(const char* path)
{
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return '?';
    // Counts of comma, semicolon, tab and blank, in the order of preference.
    const char candidates[4] = {',', ';', '\t', ' '};
    int reference[4] = {0, 0, 0, 0};
    int counts[4] = {0, 0, 0, 0};
    bool ruledOut[4] = {false, false, false, false};
    int printable = 0;
    bool firstLine = true;
    std::vector<unsigned char> buffer(1 << 16);
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = buffer[i];
            // LF, CR and CR LF end a line alike (the LF of CR LF is an
            // empty line, which rules nothing out).
            if (c == '\n' || c == '\r') {
                if (firstLine) {
                    for (int d = 0; d < 4; ++d)
                        reference[d] = counts[d];
                    firstLine = false;
                } else if (printable > 0) {
                    for (int d = 0; d < 4; ++d)
                        if (counts[d] != reference[d])
                            ruledOut[d] = true;
                }
                for (int& count : counts)
                    count = 0;
                printable = 0;
                continue;
            }
            for (int d = 0; d < 4; ++d)
                if (c == static_cast<unsigned char>(candidates[d]))
                    ++counts[d];
            if (c >= '!' && c <= '~')
                ++printable;
        }
    }
    std::fclose(file);
    for (int d = 0; d < 4; ++d)
        if (reference[d] != 0 && !ruledOut[d])
            return candidates[d];
    return '?';
}

std::string CsvFileReader::otherDelimiterHint(const std::string& path, char chosen)
{
    const char guessed = getFileDelimiter(path.c_str());
    if (guessed == '?' || guessed == chosen)
        return {};
    const auto named = [](char delimiter) -> std::string {
        switch (delimiter) {
        case ',':
            return "commas";
        case ';':
            return "semicolons";
        case '\t':
            return "tabs";
        case ' ':
            return "blanks";
        default:
            return "\"" + std::string(1, delimiter) + "\"";
        }
    };
    return "The lines of " + std::filesystem::path(path).filename().string() + " seem delimited by " +
           named(guessed) + ", not by the " + named(chosen) +
           " chosen: the delimiter is chosen in the import dialog (\"T\" for a tab, \"S\" for a blank).";
}

bool CsvFileReader::readRawLine()
{
    ++m_lineSerial;
    m_pos = 0;
    m_line.clear();
    m_endedAtEmptyLine = false;
    m_rowCutShort = false;
    if (m_wideRow.wide())
        m_wideRow = RowTooWide();
    if (m_openQuote.open())
        m_openQuote = OpenQuote();
    m_takenPastEnd = 0;
    m_takenInBy = 0;
    if (!m_input->isOpen() || !m_input->next(m_line)) {
        failedRead();
        return false;
    }
    m_rowLine = m_input->linesRead();
    // One line a row: a line that the open quote of an earlier row would
    // take in.
    m_takenInBy = m_quoteRun.line != 0 && m_rowLine <= m_quoteRun.last ? static_cast<long>(m_quoteRun.line) : 0;
    // A quoted field may hold line ends: the row goes on on the next line.
    // A file that ends before the closing quote is cut inside the field.
    // Most lines quote nothing, which one pass over them tells.
    m_lineQuotes = std::memchr(m_line.data(), '"', m_line.size()) != nullptr;
    int openField = 0;
    std::size_t open = 0;
    bool insideQuotes = m_lineQuotes && endsInsideQuotes(m_line, false, &openField, &open);
    if (insideQuotes && m_rows == Rows::OneLine) {
        // The row is its line: told, with the lines a row of lines would
        // take in, which are read as rows after it. With no line after it
        // the file is cut inside the field, as a row of lines tells it.
        if (lookPastOpenQuote(openField, open))
            insideQuotes = false;
    } else {
        std::string more;
        while (insideQuotes && m_input->next(more)) {
            m_line += '\n';
            m_line += more;
            insideQuotes = endsInsideQuotes(more, true);
        }
    }
    // Reading on past its line failed: the row is not given, and the read
    // stopped at it, not after it.
    if (m_input->failed())
        m_failedRowLine = static_cast<long>(m_rowLine);
    if (failedRead())
        return false;
    // Only the last line of the input can end inside it.
    m_endedInsideLine = m_input->endedInsideLine();
    m_endedInsideQuotes = insideQuotes;
    m_endedAtEmptyLine = m_line.empty();
    // Its fields are read as the row is, in one encoding; a row whose bytes
    // read two ways is told.
    // A file that began with a byte-order mark is UTF-8; the rows before
    // this one are evidence too (platform::TextReadingFile).
    if (m_input->marked() && !m_file.marked())
        m_file.markUtf8();
    m_reading = platform::TextReading::Utf8;
    if (!platform::isAscii(m_line)) {
        const platform::TextReadingVote vote = platform::textReadingVote(m_line);
        m_reading = m_file.read(vote);
        if (vote.twoWays() && m_reading == platform::TextReading::CodePage1252)
            m_strays.noteTwoWays(m_line, static_cast<long>(m_rowLine),
                                 m_file.codePageByOtherLines() ? 0 : vote.firstNoName());
    }
    return !m_line.empty();
}

bool CsvFileReader::lookPastOpenQuote(int field, std::size_t open)
{
    // Inside the lines an earlier open quote would take in, every line up to
    // the one that closes it goes on a quoted field: this quote would take
    // in the same lines. Past them, the lines after this row are read once,
    // up to the first that closes the quote, and read again as rows: each
    // line is looked at once ahead, whatever the number of open quotes, and
    // none is held.
    if (m_quoteRun.line == 0 || m_rowLine >= m_quoteRun.last) {
        const flatfile_detail::LineInput::Mark here = m_input->mark();
        std::string line;
        std::uint64_t last = 0;
        bool closed = false;
        while (m_input->next(line)) {
            last = m_input->linesRead();
            if (!endsInsideQuotes(line, true)) {
                closed = true;
                break;
            }
        }
        if (!m_input->rewind(here) || last == 0)
            return false;
        m_quoteRun = QuoteRun{m_rowLine, last, closed};
    }
    m_openQuote = OpenQuote(static_cast<long>(m_rowLine), field, m_line.substr(open + 1),
                            static_cast<long>(m_quoteRun.last), m_quoteRun.closed);
    m_openAt = open;
    return true;
}

bool CsvFileReader::failedRead()
{
    if (!m_input->failed())
        return false;
    m_line.clear();
    if (!m_error)
        setError("Error : unable to read this file.");
    return true;
}

std::size_t CsvFileReader::fieldEnd(std::string_view line, std::size_t pos, bool& inside) const
{
    // Only a field that begins with a quote is a quoted field; a quote inside
    // other text (5'11") opens nothing. Two quotes inside it are one.
    const std::size_t size = line.size();
    std::size_t i = pos;
    if (!inside) {
        // The blanks before a quote are never the delimiter itself: the first
        // delimiter ends the field, an empty one too (a tab or a blank).
        while (i < size && line[i] != m_delimiter && isBlankOrTab(line[i]))
            ++i;
        if (i < size && line[i] == '"') {
            inside = true;
            ++i;
        }
    }
    while (inside && i < size) {
        if (line[i] == '"') {
            if (i + 1 < size && line[i + 1] == '"') {
                i += 2;
                continue;
            }
            inside = false;
        }
        ++i;
    }
    if (inside)
        return size;
    const void* delimiter = i < size ? std::memchr(line.data() + i, m_delimiter, size - i) : nullptr;
    return delimiter ? static_cast<std::size_t>(static_cast<const char*>(delimiter) - line.data()) : size;
}

bool CsvFileReader::endsInsideQuotes(std::string_view line, bool inside, int* field, std::size_t* open) const
{
    std::size_t pos = 0;
    int fields = 1;
    for (;;) {
        const bool outside = !inside;
        const std::size_t end = fieldEnd(line, pos, inside);
        if (inside) {
            if (outside) {
                // The field opened on this line: its quote is its first mark.
                if (field)
                    *field = fields;
                if (open)
                    *open = line.find('"', pos);
            }
            return true;
        }
        if (end >= line.size())
            return false;
        pos = end + 1;
        ++fields;
    }
}

bool CsvFileReader::cut(std::size_t& pos, std::size_t& begin, std::size_t& end, std::size_t* fieldStop) const
{
    const std::size_t size = m_line.size();
    if (pos >= size)
        return false;
    bool inside = false;
    const std::size_t stop = fieldEnd(m_line, pos, inside);
    if (fieldStop)
        *fieldStop = stop;
    begin = pos;
    end = stop;
    pos = stop < size ? stop + 1 : size;
    // Trim blanks, tabs and quotes; a field made only of them stays as it is,
    // but for a pair of quotes with nothing between them: that is an empty
    // field, as the same field unquoted.
    std::size_t b = begin;
    while (b < end && isTrimChar(m_line[b]))
        ++b;
    if (b < end) {
        std::size_t e = end;
        while (e > b && isTrimChar(m_line[e - 1]))
            --e;
        begin = b;
        end = e;
    } else if (quotesNothing(begin, end)) {
        begin = end;
    }
    return true;
}

bool CsvFileReader::endsWithDelimiter() const { return !m_line.empty() && m_line.back() == m_delimiter; }

void CsvFileReader::takePastEnd()
{
    // The first field past the end is the last, empty one of a line that
    // ends with the delimiter.
    if (++m_takenPastEnd > (endsWithDelimiter() ? 1 : 0))
        m_rowCutShort = true;
}

bool CsvFileReader::holdsNothing(std::string_view field)
{
    for (const char c : field)
        if (!isTrimChar(c))
            return false;
    return true;
}

void CsvFileReader::checkWidth()
{
    // The hot path of every row read in order: the fields are cut lazily, so
    // only the delimiters are counted here, and only up to the room.
    const std::size_t size = m_line.size();
    const char* const line = m_line.data();
    int delimiters = 0;
    std::size_t i = 0;
    if (!m_lineQuotes) {
        // Without quotes every delimiter ends a field: a row of its room
        // or fewer is told by their count, one field for each and one more
        // (a line that ends with the delimiter has a last, empty one).
        const auto count = std::count(line, line + size, m_delimiter);
        if (count < m_fieldLimit) {
            m_rowCutShort = m_rowCutShort || count + 1 < m_fieldLeast;
            return;
        }
        for (; delimiters < m_fieldLimit; ++i)
            if (line[i] == m_delimiter)
                ++delimiters;
    } else {
        while (delimiters < m_fieldLimit) {
            bool inside = false;
            const std::size_t end = fieldEnd(m_line, i, inside);
            if (end >= size) {
                m_rowCutShort = m_rowCutShort || delimiters + 1 < m_fieldLeast;
                return;
            }
            i = end + 1;
            ++delimiters;
        }
    }
    // The fields beyond the room: the first that holds text is told.
    int field = m_fieldLimit;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t stop = 0;
    for (std::size_t pos = i; pos < size;) {
        ++field;
        const std::size_t from = pos;
        cut(pos, begin, end, &stop);
        const std::string_view text(line + begin, end - begin);
        if (!holdsNothing(text)) {
            std::string shown;
            fieldText(from, stop, text, shown);
            m_wideRow = RowTooWide(static_cast<long>(m_rowLine), m_fieldLimit, m_limitByTitles, field,
                                   std::move(shown));
            return;
        }
    }
}

std::size_t CsvFileReader::afterClosingQuote(std::string_view field)
{
    // The rule of fieldEnd: two quotes inside the field are one.
    std::size_t i = 0;
    while (i < field.size() && isBlankOrTab(field[i]))
        ++i;
    if (i >= field.size() || field[i] != '"')
        return std::string_view::npos;
    for (++i; i < field.size(); ++i) {
        if (field[i] != '"')
            continue;
        if (i + 1 < field.size() && field[i + 1] == '"') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return std::string_view::npos;
}

void CsvFileReader::checkTextAfterQuotes()
{
    const std::string_view line(m_line);
    std::size_t pos = 0;
    for (int field = 1;; ++field) {
        bool inside = false;
        const std::size_t end = fieldEnd(line, pos, inside);
        const std::string_view text = line.substr(pos, end - pos);
        const std::size_t after = afterClosingQuote(text);
        if (after != std::string_view::npos) {
            const std::size_t tail = text.find_first_not_of(" \t", after);
            if (tail != std::string_view::npos) {
                // The field as it stands, for the user to find it.
                const std::size_t first = text.find_first_not_of(" \t");
                const std::size_t last = text.find_last_not_of(" \t");
                m_textAfterQuote = TextAfterQuote(static_cast<long>(m_rowLine), field,
                                                  std::string(text.substr(first, last - first + 1)));
                return;
            }
        }
        if (end >= line.size())
            return;
        pos = end + 1;
    }
}

void CsvFileReader::fieldText(std::size_t from, std::size_t stop, std::string_view trimmedText,
                              std::string& text) const
{
    // Only a line that holds a quote can hold a quoted field.
    if (m_lineQuotes) {
        std::size_t i = from;
        while (i < stop && isBlankOrTab(m_line[i]))
            ++i;
        if (i < stop && m_line[i] == '"') {
            unQuote(std::string_view(m_line).substr(i, stop - i), text);
            return;
        }
    }
    text.assign(trimmedText.data(), trimmedText.size());
}

bool CsvFileReader::quotesNothing(std::size_t begin, std::size_t end) const
{
    while (begin < end && (m_line[begin] == ' ' || m_line[begin] == '\t'))
        ++begin;
    while (end > begin && (m_line[end - 1] == ' ' || m_line[end - 1] == '\t'))
        --end;
    return end - begin == 2 && m_line[begin] == '"' && m_line[begin + 1] == '"';
}

bool CsvFileReader::next()
{
    std::size_t begin = 0;
    std::size_t end = 0;
    const std::size_t from = m_pos;
    if (!cut(m_pos, begin, end, &m_fieldStop)) {
        m_haveField = false;
        return false;
    }
    m_fieldFrom = from;
    m_field.assign(m_line, begin, end - begin);
    m_haveField = true;
    return true;
}

std::string_view CsvFileReader::numberText(std::size_t from, std::size_t stop, std::string_view trimmedText,
                                           std::string& scratch) const
{
    // Only a line that holds a quote can hold a quoted field.
    if (!m_lineQuotes)
        return trimmedText;
    std::size_t i = from;
    while (i < stop && isBlankOrTab(m_line[i]))
        ++i;
    if (i >= stop || m_line[i] != '"')
        return trimmedText;
    unQuote(std::string_view(m_line).substr(i, stop - i), scratch);
    return flatfile_detail::withoutBlanks(scratch);
}

void CsvFileReader::noteNotNumberField(std::size_t from, std::size_t stop, std::string_view trimmedText,
                                       bool beyondRange)
{
    // Its text as a text field gives it, without what surrounds it, as
    // by names.
    if (!m_lineQuotes) {
        noteNotNumber(trimmedText, beyondRange);
        return;
    }
    std::string text;
    fieldText(from, stop, trimmedText, text);
    noteNotNumber(flatfile_detail::withoutBlanks(text), beyondRange);
}

std::string_view CsvFileReader::trimmed(std::string_view text)
{
    // The quotes and apostrophes around it, and the blanks by the one rule
    // every name is trimmed by, in whichever order they come.
    std::string_view kept = text;
    for (std::size_t before = kept.size() + 1; kept.size() != before;) {
        before = kept.size();
        kept = platform::trimmedView(kept);
        while (!kept.empty() && isTrimChar(kept.front()))
            kept.remove_prefix(1);
        while (!kept.empty() && isTrimChar(kept.back()))
            kept.remove_suffix(1);
    }
    return kept.empty() ? text : kept;
}

void CsvFileReader::trim(std::string& text)
{
    const std::string_view kept = trimmed(text);
    if (kept.size() != text.size())
        text = std::string(kept);
}

void CsvFileReader::unQuote(std::string_view field, std::string& text)
{
    text.clear();
    const std::size_t size = field.size();
    std::size_t i = field.find('"') + 1;
    // The stretches between quotes are copied whole; a doubled quote is one.
    while (i < size) {
        const std::size_t quote = field.find('"', i);
        if (quote == std::string_view::npos) {
            // No quote closes it: the file was cut inside it, or the row is
            // told as one that opens a quote.
            text.append(field.substr(i));
            return;
        }
        text.append(field.substr(i, quote - i));
        if (quote + 1 < size && field[quote + 1] == '"') {
            text.push_back('"');
            i = quote + 2;
            continue;
        }
        // A damaged field goes on after its closing quote (told by
        // rowHasTextAfterQuote): what it holds there is kept.
        const std::size_t tail = field.find_first_not_of(" \t", quote + 1);
        if (tail != std::string_view::npos)
            text.append(field.substr(tail, field.find_last_not_of(" \t") - tail + 1));
        return;
    }
}

bool CsvFileReader::readsAsNumber(std::string_view field, double& value, bool& beyondRange)
{
    beyondRange = false;
    if (!strIsDouble(std::string(field)))
        return false;
    // Not its leading part: "1e+", "1.2.3" and "1-2" pass the character
    // test but are no one number.
    const auto read = flatfile_detail::readNumber(field, value, flatfile_detail::Rest::Blanks);
    beyondRange = read == flatfile_detail::Reading::BeyondRange;
    return read == flatfile_detail::Reading::Number;
}

const CsvFileReader::Entry* CsvFileReader::currentEntry() const
{
    if (m_cursor < 0 || m_cursor >= m_wanted || m_cursor >= static_cast<int>(m_map.size()))
        return nullptr;
    return &m_entries[static_cast<std::size_t>(m_map[static_cast<std::size_t>(m_cursor)])];
}

bool CsvFileReader::readLine()
{
    if (m_error)
        return false;
    m_haveField = false;
    if (m_textAfterQuote.found())
        m_textAfterQuote = TextAfterQuote();
    if (!readRawLine())
        return false;
    // The quote its line leaves open is what moves its fields: they are
    // read as if it were not there (a name field opened on "H2,1100 gives
    // H2, then 1100), so that what a caller tells of the row is its own.
    if (m_openQuote.open())
        m_line.erase(m_openAt, 1);
    // Most lines quote nothing, and pay nothing for it.
    if (m_lineQuotes)
        checkTextAfterQuotes();
    if (!m_namesMode) {
        if (m_fieldLimit > 0)
            checkWidth();
        return true;
    }
    m_cursor = 0;
    std::size_t k = 0;
    int field = 0;
    while (next()) {
        ++field;
        if (k >= m_entries.size()) {
            // A field under a blank title at the title line's end may hold
            // anything; beyond them it holds nothing, or the row is told.
            if (field > m_fieldLimit && !m_wideRow.wide() && !holdsNothing(m_field)) {
                std::string shown;
                fieldText(m_fieldFrom, m_fieldStop, m_field, shown);
                m_wideRow = RowTooWide(static_cast<long>(m_rowLine), m_fieldLimit, true, field, std::move(shown));
            }
            continue;
        }
        Entry& entry = m_entries[k++];
        double value = 0.0;
        entry.beyondRange = false;
        // Its text is what getString gives: the blanks of a blank field too,
        // a quoted number between its quotes.
        const std::string_view number = numberText(m_fieldFrom, m_fieldStop, m_field, m_numberScratch);
        if (flatfile_detail::isBlankField(number)) {
            entry.kind = Kind::Empty;
        } else if (readsAsNumber(number, value, entry.beyondRange)) {
            entry.kind = Kind::Number;
            entry.value = value;
        } else {
            entry.kind = Kind::Text;
        }
        fieldText(m_fieldFrom, m_fieldStop, m_field, entry.text);
    }
    // Fields the line lacks read as missing, never as an earlier line's. A
    // line that ends with the delimiter has a last, empty field.
    m_rowCutShort = k + (endsWithDelimiter() ? 1 : 0) < m_entries.size();
    for (; k < m_entries.size(); ++k) {
        m_entries[k].kind = Kind::Missing;
        m_entries[k].text.clear();
    }
    return true;
}

bool CsvFileReader::rowIsBlank() const
{
    for (const char c : m_line)
        if (c != ' ' && c != '\t' && c != '"' && c != '\'' && c != m_delimiter)
            return false;
    return true;
}

bool CsvFileReader::isDouble()
{
    if (m_error)
        return false;
    if (m_namesMode) {
        const Entry* entry = currentEntry();
        if (!entry)
            return false;
        return entry->kind == Kind::Empty || (entry->kind == Kind::Number && std::fabs(entry->value) <= kNumberLimit);
    }
    const Tested& tested = testField();
    return tested.after != tested.pos && tested.number;
}

const CsvFileReader::Tested& CsvFileReader::testField()
{
    if (m_tested.line == m_lineSerial && m_tested.pos == m_pos)
        return m_tested;
    m_tested = Tested{};
    m_tested.line = m_lineSerial;
    m_tested.pos = m_pos;
    std::size_t after = m_pos;
    std::size_t begin = 0;
    std::size_t end = 0;
    // Past the last field the position does not move (after == pos).
    if (!cut(after, begin, end, &m_tested.stop)) {
        m_tested.after = m_pos;
        return m_tested;
    }
    m_tested.after = after;
    m_tested.begin = begin;
    m_tested.end = end;
    const std::string_view field =
        numberText(m_pos, m_tested.stop, std::string_view(m_line.data() + begin, end - begin), m_numberScratch);
    m_tested.empty = flatfile_detail::isBlankField(field);
    m_tested.parsed = !m_tested.empty && readsAsNumber(field, m_tested.value, m_tested.beyondRange);
    m_tested.number = m_tested.empty || m_tested.parsed;
    return m_tested;
}

bool CsvFileReader::isLong()
{
    if (m_error)
        return false;
    // And an integer within 32 bits: getLong tells a larger one as beyond
    // the range.
    long value = 0;
    if (m_namesMode) {
        const Entry* entry = currentEntry();
        return isDouble() &&
               (entry->kind != Kind::Number || entryValue(entry->value, flatfile_detail::withoutBlanks(entry->text),
                                                          value) == flatfile_detail::Reading::Number);
    }
    // A blank passes, as it does the double test; a dot is no refusal: "5."
    // is the whole number 5, "2.5" no whole number.
    const Tested& tested = testField();
    if (tested.after == tested.pos)
        return false;
    if (tested.empty)
        return true;
    const std::string_view field = numberText(
        tested.pos, tested.stop, std::string_view(m_line).substr(tested.begin, tested.end - tested.begin),
        m_numberScratch);
    return strIsDouble(std::string(field)) &&
           flatfile_detail::readNumber(field, value, flatfile_detail::Rest::Blanks) == flatfile_detail::Reading::Number;
}

template <typename T>
T CsvFileReader::takeNumber(T defaultValue)
{
    if (m_error)
        return static_cast<T>(kErrorValue);
    T value{};
    noteNumberField(NumberField::Number);
    if (m_namesMode) {
        const Entry* entry = currentEntry();
        if (!entry)
            return static_cast<T>(kErrorValue);
        ++m_cursor;
        if (entry->kind == Kind::Missing || entry->kind == Kind::Empty) {
            noteNumberField(NumberField::Empty);
            return defaultValue;
        }
        const flatfile_detail::Reading read = entry->kind == Kind::Number
            ? entryValue(entry->value, flatfile_detail::withoutBlanks(entry->text), value)
            : flatfile_detail::Reading::NotNumber;
        if (read == flatfile_detail::Reading::Number)
            return value;
        // A number, but beyond what a double holds, or beyond 32 bits for
        // an integer; a fraction read as an integer is no number.
        const bool beyondRange = read == flatfile_detail::Reading::BeyondRange || entry->beyondRange;
        noteNotNumber(flatfile_detail::withoutBlanks(entry->text), beyondRange);
        return defaultValue;
    }
    if constexpr (std::is_same_v<T, double>) {
        // The field was most likely just tested: read it from that test.
        const Tested& tested = testField();
        if (tested.after == tested.pos) {
            m_haveField = false;
            takePastEnd();
            noteNumberField(NumberField::Empty);
            return defaultValue;
        }
        m_pos = tested.after;
        m_haveField = true;
        if (tested.empty)
            noteNumberField(NumberField::Empty);
        else if (!tested.number)
            noteNotNumberField(tested.pos, tested.stop,
                               std::string_view(m_line).substr(tested.begin, tested.end - tested.begin),
                               tested.beyondRange);
        return !tested.empty && tested.parsed ? tested.value : defaultValue;
    }
    if (!next()) {
        takePastEnd();
        noteNumberField(NumberField::Empty);
        return defaultValue;
    }
    const std::string_view number = numberText(m_fieldFrom, m_fieldStop, m_field, m_numberScratch);
    if (flatfile_detail::isBlankField(number)) {
        noteNumberField(NumberField::Empty);
        return defaultValue;
    }
    // The whole field, as one whole number within 32 bits: "5." is 5,
    // "12.5" no integer, as in every reader.
    const auto read = flatfile_detail::readNumber(number, value, flatfile_detail::Rest::Blanks);
    const bool characters = strIsDouble(std::string(number));
    if (read == flatfile_detail::Reading::Number && characters)
        return value;
    noteNotNumberField(m_fieldFrom, m_fieldStop, m_field, characters && read == flatfile_detail::Reading::BeyondRange);
    return defaultValue;
}

double CsvFileReader::getDouble(double defaultValue)
{
    return takeNumber(defaultValue);
}

long CsvFileReader::getLong(long defaultValue)
{
    return takeNumber(defaultValue);
}

const char* CsvFileReader::getString()
{
    if (m_error)
        return kErrorText;
    if (m_namesMode) {
        const Entry* entry = currentEntry();
        if (!entry)
            return kErrorText;
        ++m_cursor;
        // Held in UTF-8, whichever encoding the file was written in.
        m_text = entry->text;
        platform::holdAsUtf8(m_text, m_reading);
        return m_text.c_str();
    }
    if (!next()) {
        takePastEnd();
        m_text.clear();
        return m_text.c_str();
    }
    fieldText(m_fieldFrom, m_fieldStop, m_field, m_text);
    platform::holdAsUtf8(m_text, m_reading);
    return m_text.c_str();
}

int CsvFileReader::countColumns()
{
    if (m_namesMode)
        return m_wanted;
    int count = 1;
    for (std::size_t pos = m_pos;; ++count) {
        bool inside = false;
        const std::size_t end = fieldEnd(m_line, pos, inside);
        if (end >= m_line.size())
            return count;
        pos = end + 1;
    }
}

long CsvFileReader::lineOfRow()
{
    return static_cast<long>(m_rowLine);
}

FlatFileReader::FieldPlace CsvFileReader::fieldPlace()
{
    FieldPlace where;
    where.line = lineOfRow();
    if (m_namesMode) {
        if (m_cursor < 0 || m_cursor >= static_cast<int>(m_map.size()))
            return where;
        const int k = m_map[static_cast<std::size_t>(m_cursor)];
        if (k < 0 || k >= static_cast<int>(m_entries.size()))
            return where;
        where.place = "field " + std::to_string(k + 1);
        where.index = k + 1;
        where.text = m_entries[static_cast<std::size_t>(k)].text;
        return where;
    }
    // The fields cut before the cursor's position.
    int index = 1;
    std::size_t pos = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    while (pos < m_pos && cut(pos, begin, end))
        ++index;
    where.place = "field " + std::to_string(index);
    where.index = index;
    std::size_t stop = 0;
    pos = m_pos;
    if (cut(pos, begin, end, &stop))
        fieldText(m_pos, stop, std::string_view(m_line).substr(begin, end - begin), where.text);
    return where;
}

FlatFileReader::FieldPlace CsvFileReader::missingField()
{
    FieldPlace where;
    if (!m_rowCutShort)
        return where;
    where.line = lineOfRow();
    // The row's fields: one after each delimiter outside quotes, and one
    // before them.
    int fields = 1;
    for (std::size_t pos = 0;; ++fields) {
        bool inside = false;
        const std::size_t end = fieldEnd(m_line, pos, inside);
        if (end >= m_line.size())
            break;
        pos = end + 1;
    }
    where.index = fields + 1;
    where.place = "field " + std::to_string(where.index);
    if (static_cast<std::size_t>(fields) < m_titles.size())
        where.column = m_titles[static_cast<std::size_t>(fields)];
    return where;
}
