// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileReader.h"
#include "flatfile/StrayBytes.h"

#include "platform/TextReading.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace flatfile_detail {
class LineInput;
}

// Reads a delimited text table, one row per line. Fields holding the
// delimiter, a double quote or a line end are enclosed in double quotes: such
// a field reads as the text between its quotes, each doubled quote one quote,
// so that what the writer writes reads back the same; a field of two double
// quotes alone ("") is empty, as the same field without them. A field that
// does not begin with a quote reads without the blanks, tabs, quotes and
// apostrophes around it (a quote inside it, as in 5'11" core, is its own).
// Sequential mode gives the fields
// in file order; names mode reads the first line as titles and gives the
// fields the caller named, in the caller's order. The table ends at the first
// empty line. A field the row lacks reads as the caller's default (numbers)
// or as an empty text.
class CsvFileReader : public FlatFileReader {
public:
    // SpanLines: a quoted field may hold line ends, its row going on over
    // the lines up to its closing quote. OneLine: every line is a row, for
    // tables whose fields never hold a line end, where a quote left open
    // would take in the rows after it: such a row is told (rowOpensQuote),
    // its fields read as if that quote were not there, and the lines after
    // it are read as rows, each telling the quote that would take it in
    // (takenInByQuoteOn).
    enum class Rows { SpanLines, OneLine };

    CsvFileReader(const char* path, char delimiter, Rows rows = Rows::SpanLines);
    CsvFileReader(const char* path, char delimiter, const char** names, int count, Rows rows = Rows::SpanLines);
    // The same over lines already opened (a part of a file in memory).
    CsvFileReader(std::unique_ptr<flatfile_detail::LineInput> input, char delimiter, Rows rows = Rows::SpanLines);
    CsvFileReader(std::unique_ptr<flatfile_detail::LineInput> input, char delimiter, const char** names, int count,
                  Rows rows = Rows::SpanLines);
    CsvFileReader(const CsvFileReader&) = delete;
    CsvFileReader& operator=(const CsvFileReader&) = delete;
    ~CsvFileReader() override;

    // The delimiter the file seems to use: ',', ';', tab or blank, or '?'
    // when no guess holds or the file does not open.
    static char getFileDelimiter(const char* path);
    // The wanted name a title line lacked, from the error of a reader by
    // names that it refused; empty when the error is another.
    static std::string missingName(std::string_view error);
    // For a file whose lines seem delimited by another delimiter than the
    // one chosen (a tab-delimited file read with the comma of the last
    // import): the words that say so, to follow a field missing or a title
    // not found; empty otherwise.
    static std::string otherDelimiterHint(const std::string& path, char chosen);

    // Read in order: a row has room for this many fields (the title line's
    // when titles); text in a field beyond them is told by rowTooWide, a row
    // with fewer fields by rowCutShort. 0, as at first: any number. By names
    // the title line gives the room.
    void setFieldLimit(int fields, bool titles);
    // Read in order under the title line noted: a row fills every column up
    // to its last named title and the read ones, or is cut short; it may
    // fill or leave out the columns of the blank titles at the line's end
    // (the one after a delimiter that ends it too); text past them, or past
    // the read ones, is told as a row too wide.
    void limitByTitles(int read);
    // Read in order: the row just read is the title line, whose fields name
    // those of the rows after it where a field is missing (missingField).
    void noteTitles();
    // The titles noted, or read by names: each as a wanted name is matched
    // against it, without the blanks, tabs, quotes and apostrophes around it.
    // Blank titles at the line's end name no field: they are not among them,
    // as the import dialog lists none of them.
    const std::vector<std::string>& titles() const { return m_titles; }
    // The title line's columns, those of the blank titles at its end too.
    int titleColumns() const { return m_titleColumns; }
    // The column (0-based) of titles that a wanted name reads by names: the
    // title equal to it, the last of equal titles; else, for a name that
    // names one of equal titles by its column (platform::columnChoice),
    // that column;
    // -1 for none. The name and the titles are trimmed as titles() are.
    static int titleColumn(const std::vector<std::string>& titles, const std::string& name);

    bool readLine() override;
    bool rowIsBlank() const override;

    bool isDouble() override;
    double getDouble(double defaultValue) override;
    bool isLong() override;
    long getLong(long defaultValue) override;
    const char* getString() override;
    int countColumns() override;
    FieldPlace fieldPlace() override;
    long lineOfRow() override;
    // Rows whose bytes read two ways (StrayBytes::tells), told once.
    const StrayBytes* strayBytes() const override { return &m_strays; }
    FieldPlace missingField() override;

private:
    enum class Kind { Missing, Empty, Number, Text };
    struct Entry {
        Kind kind = Kind::Missing;
        std::string text;
        double value = 0.0;
        bool beyondRange = false; // a Text that is a number a double cannot hold
    };

    bool readRawLine();
    // One line a row: reads on from the row's open quote, as a row of
    // lines would, to tell which lines it would take in, then comes back
    // to read them as rows. False when no line follows.
    bool lookPastOpenQuote(int field, std::size_t open);
    // Sets the error when the input failed; true then.
    bool failedRead();
    // The end of the field that begins at pos in a line: the delimiter
    // after it, or the line's end. inside: the field goes on a quoted field
    // from the line before; then whether the line ends inside it.
    std::size_t fieldEnd(std::string_view line, std::size_t pos, bool& inside) const;
    // Whether a line of a row ends inside a field that began with a double
    // quote; inside: the line goes on such a field from the line before.
    // Where the row's own line opens the field left open: its field
    // (1-based) and the quote's position.
    bool endsInsideQuotes(std::string_view line, bool inside, int* field = nullptr,
                          std::size_t* open = nullptr) const;
    // Finds the next field from pos: its trimmed range and the position after
    // it; stop: where the field itself ends, at its delimiter or the line's
    // end. False when nothing is left on the line.
    bool cut(std::size_t& pos, std::size_t& begin, std::size_t& end, std::size_t* stop = nullptr) const;
    // The text of the field whose characters run from `from` to stop and
    // that trims to trimmedText: between its quotes when it begins with one,
    // else trimmedText.
    void fieldText(std::size_t from, std::size_t stop, std::string_view trimmedText, std::string& text) const;
    // The text the field from `from` to stop, trimmed to trimmedText, is
    // read as a number from: between its quotes, blanks around it aside,
    // when it begins with one ("6""" is 6" and no number), else
    // trimmedText; scratch holds it when it is not in the line.
    std::string_view numberText(std::size_t from, std::size_t stop, std::string_view trimmedText,
                                std::string& scratch) const;
    // In a field that begins with a double quote (blanks before it aside),
    // the position after the quote that closes it; npos when the field
    // begins with none or none closes it.
    static std::size_t afterClosingQuote(std::string_view field);
    // Notes the first field of the row that goes on after its closing
    // quote (rowHasTextAfterQuote).
    void checkTextAfterQuotes();
    // Whether the line's characters from begin to end are two double quotes
    // with nothing between them (blanks and tabs around them aside).
    bool quotesNothing(std::size_t begin, std::size_t end) const;
    bool endsWithDelimiter() const;
    // Whether a cut field holds nothing: blanks, tabs and quotes alone.
    static bool holdsNothing(std::string_view field);
    // In order: notes the first field beyond the room of a row that holds
    // text, or a row with fewer fields than it must hold, the delimiters
    // outside quotes counted up to the room once.
    void checkWidth();
    // A field taken past the line's end: the row is cut short unless it is
    // the empty one after a delimiter that ends the line.
    void takePastEnd();
    bool next();
    // Whether the field passes the character test and reads whole as one
    // number; beyondRange: it is one, but one a double cannot hold.
    static bool readsAsNumber(std::string_view field, double& value, bool& beyondRange);
    // The text between the quotes of a field that begins with one, each
    // doubled quote one quote; what follows its closing quote (a damaged
    // field) is kept after it, trimmed.
    static void unQuote(std::string_view field, std::string& text);
    static void trim(std::string& text);
    // Notes the field from `from` to stop, trimmed to trimmedText, as no
    // number: its text as getString gives it, trimmed.
    void noteNotNumberField(std::size_t from, std::size_t stop, std::string_view trimmedText, bool beyondRange);
    // The text without the blanks (as every name is trimmed), quotes and
    // apostrophes around it; one made only of them stays as it is.
    static std::string_view trimmed(std::string_view text);
    const Entry* currentEntry() const;
    // getDouble and getLong: the field as a number of the type, else the
    // default; the cursor moves on.
    template <typename T>
    T takeNumber(T defaultValue);

    std::unique_ptr<flatfile_detail::LineInput> m_input;
    char m_delimiter = ',';
    Rows m_rows = Rows::SpanLines;
    // One line a row: the last row that opened a quote past the lines of
    // the one before, and the last line it would take in (where a quote
    // closes it, or the file's last line); line 0: none yet.
    struct QuoteRun {
        std::uint64_t line = 0;
        std::uint64_t last = 0;
        bool closed = false;
    };
    QuoteRun m_quoteRun;
    // Where the row's open quote stands in its line.
    std::size_t m_openAt = 0;
    std::string m_line;
    std::size_t m_pos = 0;
    std::string m_field;
    // Where m_field's characters run in the line, before trimming.
    std::size_t m_fieldFrom = 0, m_fieldStop = 0;
    bool m_haveField = false;

    // The field last tested as a number in sequential mode, so that the
    // test and the read that follows it cut and parse it once: the line and
    // the position it was cut at, the position after it and what it read as.
    struct Tested {
        std::uint64_t line = 0;
        std::size_t pos = 0;
        std::size_t after = 0;
        std::size_t begin = 0, end = 0; // the field's text
        std::size_t stop = 0;           // where the field ends
        bool number = false; // readsAsNumber
        bool empty = false;  // blank, quoted or not
        bool parsed = false; // a number was read into value
        bool beyondRange = false; // the field is a number a double cannot hold
        double value = 0.0;
    };
    // The field under the cursor through the cache.
    const Tested& testField();
    // The quoted field last read as a number, between its quotes.
    std::string m_numberScratch;
    std::uint64_t m_lineSerial = 0;
    // The line of the file the row begins on.
    std::uint64_t m_rowLine = 0;
    // Fields taken past the line's end, in order.
    int m_takenPastEnd = 0;
    Tested m_tested;

    // Whether the line holds a double quote anywhere.
    bool m_lineQuotes = false;
    // How the row's bytes read, for its texts, and the rows read two ways.
    platform::TextReading m_reading = platform::TextReading::Utf8;
    // What the file's rows so far showed of its encoding.
    platform::TextReadingFile m_file;
    StrayBytes m_strays;
    // In order, the room of a row and the fields it holds at least; by
    // names, the room.
    int m_fieldLimit = 0;
    int m_fieldLeast = 0;
    bool m_limitByTitles = false;

    bool m_namesMode = false;
    int m_cursor = 0;
    int m_wanted = 0;
    std::vector<Entry> m_entries;
    std::vector<int> m_map;
    std::string m_text;
    // The title line's fields up to its last named one, where the table
    // has one, and the count of all its columns.
    std::vector<std::string> m_titles;
    int m_titleColumns = 0;
};
