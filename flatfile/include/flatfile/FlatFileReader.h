// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/OpenQuote.h"
#include "flatfile/Package_Application.h"
#include "flatfile/RowTooWide.h"
#include "flatfile/TextAfterQuote.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StrayBytes;

// Reads a table row by row and, within a row, column by column in the order
// the reader was configured. Failures never throw: they set the error flag
// and text, which the caller reads with inError() and getError().
class FlatFileReader : public Package_Application {
public:
    FlatFileReader() = default;
    FlatFileReader(const FlatFileReader&) = default;
    FlatFileReader& operator=(const FlatFileReader&) = default;
    virtual ~FlatFileReader() = default;

    // Moves to the next row; false at the end of the table or on failure.
    virtual bool readLine() = 0;
    // Whether the column under the cursor reads as a number; the cursor stays.
    virtual bool isDouble() = 0;
    // The column under the cursor as a number; the cursor moves one column on.
    virtual double getDouble(double defaultValue) = 0;
    virtual bool isLong() = 0;
    virtual long getLong(long defaultValue) = 0;
    // The column's text, valid until the next call on this reader.
    virtual const char* getString() = 0;
    // After getString, where the text ran on past its column (a fixed-width
    // column whose last character and the character after it are not
    // blanks, the next column read starting later): the
    // text as far as it ran, blanks removed at its ends, what a wider column
    // would have read. Empty where the text ended in its column, and from a
    // reader whose fields end at a delimiter.
    virtual std::string textRanOn() const { return {}; }
    // After getString, where the text filled its fixed-width column and a
    // blank follows it, or it ends on one blank at the column's end and a
    // character follows at once ("Pit " of "Pit north"), then a word that
    // is not a number, before the next column read (or the line's end):
    // the text as far as it goes, blanks removed at its ends, what a wider
    // column would have read of a name cut at its blank ("Pit north" of
    // "Pit"). It may as well be a column of the file that is not read: a
    // caller tells it, it does not take it. Empty otherwise, and from a
    // reader whose fields end at a delimiter.
    virtual std::string textOnAfterBlank() const { return {}; }
    // The same where what follows the blank is a number too ("Pit 2"),
    // which is not told (a column of numbers not read is common): a name a
    // caller makes up for another item keeps clear of it.
    virtual std::string textOnPastBlank() const { return {}; }
    // What the lines read so far held of UTF-8 and of bytes that are not
    // UTF-8, where the reader counts fixed columns in them; else none.
    virtual const StrayBytes* strayBytes() const { return nullptr; }
    // Whether the reader's columns are fixed, so that textRanOn may tell a
    // text cut by its column.
    virtual bool fixedColumns() const { return false; }
    virtual int countColumns() = 0;

    // Where the field under the cursor stands, for a message that tells
    // what could not be read; the cursor stays. line: the line of the file
    // on which the row begins, 1-based as an editor counts it (0 where the
    // source has no lines); place: the field ("field 3", "columns 11 to
    // 20"); column: the caller's name of the column, where it has one; text:
    // the field's characters.
    struct FieldPlace {
        long line = 0;
        std::string place;
        std::string column;
        std::string text;
        // The field's number (1-based) where the reader counts fields, else 0.
        int index = 0;
    };
    virtual FieldPlace fieldPlace() { return {}; }
    // The line on which the row just read begins, as fieldPlace gives it,
    // without the field: a caller may note it for every row.
    virtual long lineOfRow() { return fieldPlace().line; }
    // Where the row just read, cut short (rowCutShort), ends: its first
    // field missing ("field 6"), with the title of that field as column
    // where the table has titles. Empty where the reader cannot tell.
    virtual FieldPlace missingField() { return {}; }

    bool inError() const { return m_error; }
    // Whether the last readLine ended the table at an empty line (where a
    // delimited table ends) before the end of the input.
    bool endedAtEmptyLine() const { return m_endedAtEmptyLine; }
    // Whether the row just read lacks fields: fewer than its title line (a
    // delimited table read by names, or in order under titles), fewer than
    // the room set for it (in order), or fewer than were taken from it.
    // missingField() says where. A reader that cannot tell answers false.
    bool rowCutShort() const { return m_rowCutShort; }
    // Whether the row just read holds text beyond the fields it has room
    // for: a delimited row wider than its title line or, read in order
    // without one, than the fields read from each row. wideRow() says where.
    // A reader that cannot tell answers false.
    bool rowTooWide() const { return m_wideRow.wide(); }
    const RowTooWide& wideRow() const { return m_wideRow; }
    // Whether the row just read, from a delimited table read one line a
    // row, opens a quote that its line does not close. openQuote() says
    // where and which lines it would have taken in. A reader that cannot
    // tell answers false.
    bool rowOpensQuote() const { return m_openQuote.open(); }
    const OpenQuote& openQuote() const { return m_openQuote; }
    // Whether the row just read, from a delimited table, holds a field that
    // begins with a double quote and goes on after its closing quote.
    // textAfterQuote() says where. A reader that cannot tell answers false.
    bool rowHasTextAfterQuote() const { return m_textAfterQuote.found(); }
    const TextAfterQuote& textAfterQuote() const { return m_textAfterQuote; }
    // Read so, whether the row just read stands on a line that the open
    // quote of an earlier row would take in: the line of that row (the
    // first of them, where quotes opened inside such lines would take in
    // the same), else 0. It is read as a row of its own, which is right
    // for a closing quote lost and wrong for a field that held a line end:
    // a caller that keeps it says so. A reader that cannot tell answers 0.
    long takenInByQuoteOn() const { return m_takenInBy; }
    // Whether the row just read is not the row its file meant: it opens a
    // quote its line does not close, holds text after a closing quote, or
    // holds more fields than its room. unfitRowLine and unfitRowText tell
    // it, the quotes first: they are why its fields read moved.
    bool rowUnfit() const { return rowOpensQuote() || rowHasTextAfterQuote() || rowTooWide(); }
    long unfitRowLine() const
    {
        return rowOpensQuote() ? m_openQuote.line()
            : rowHasTextAfterQuote() ? m_textAfterQuote.line()
                                     : m_wideRow.line();
    }
    std::string unfitRowText(const std::string& source = {}) const
    {
        return rowOpensQuote() ? m_openQuote.text(source)
            : rowHasTextAfterQuote() ? m_textAfterQuote.text(source)
                                     : m_wideRow.text(source);
    }
    // Whether the input ended inside its last line, no line end closing it:
    // a file cut there, or saved without its last line end. Known once that
    // line is read (the row just read is then the last), and kept. A reader
    // that cannot tell answers false.
    bool endedInsideLine() const { return m_endedInsideLine; }
    // Whether the input ended inside a quoted field of a delimited row,
    // its closing quote never met: a file cut there. The row just read is
    // then the last, its field as far as the file goes; kept.
    bool endedInsideQuotes() const { return m_endedInsideQuotes; }
    const char* getError() const { return m_errorText.c_str(); }
    // After reading a row failed the reader (an I/O error): the line of the
    // row it was reading, where its read went on past its own line (a
    // delimited row read on to its closing quote, or to tell the lines its
    // open quote would take in) and that row was not given; 0 where it
    // failed reading the line after the last row given.
    long failedRowLine() const { return m_failedRowLine; }
    // A title the title line holds in more than one column, which a wanted
    // name equal to it read without saying which: its columns (1-based, in
    // order) and the one read (the last of a delimited file, the first of a
    // database or workbook table). Known once the reader is open; a reader
    // without a title line has none.
    struct RepeatedTitle {
        std::string title;
        std::vector<int> columns;
        int read = 0;
    };
    virtual const std::vector<RepeatedTitle>& repeatedTitles() const { return m_repeatedTitles; }

    // Whether the row just read holds nothing: a fixed-width line of blanks,
    // or a delimited line of blanks, quotes and delimiters alone, which the
    // readers give as a row of blank fields. A reader that cannot tell
    // answers false.
    virtual bool rowIsBlank() const { return false; }

    // What the last getDouble or getLong took. Only a number is a value:
    // the other kinds answer a default (the caller's or the column's), which
    // a caller that must not store a default in place of a value tells
    // apart here. A reader that cannot tell answers Number.
    enum class NumberField { Number, Empty, NotNumber, NotRead };
    NumberField lastNumberField() const { return m_numberField; }
    // The field's text, when it was not a number.
    const std::string& lastNumberText() const { return m_numberText; }
    // Whether the field that was not a number holds one, but beyond the
    // range of the value asked for: beyond kNumberLimit (or what a double
    // holds) for getDouble, beyond 32 bits for getLong. It reads as the
    // default as any text that is not a number; a caller tells it apart.
    bool lastNumberBeyondRange() const { return m_numberField == NumberField::NotNumber && m_beyondRange; }

    // The largest magnitude a number field may hold: a field beyond it is
    // not read as a number. Readers of other files keep to the same range.
    static constexpr double kNumberLimit = 1e51;

    // A text that holds one number and nothing else (blanks around it
    // aside), read by the rule of the readers: one number of the type asked
    // for, none ("1e+", "1.5 2.5", "1.5D+02"), or one beyond the range
    // (beyond kNumberLimit for a double, beyond 32 bits for an integer).
    // An integer is a whole value however it is written ("12", "5.",
    // "1.2e+01"); a fraction ("2.5") is none. value is set for a number
    // only. Readers of other files take their numbers by it.
    enum class TextNumber { Number, NotNumber, BeyondRange };
    static TextNumber numberOfText(std::string_view text, double& value);
    static TextNumber numberOfText(std::string_view text, long& value);
    // The same whole number without the 32-bit bound, within 64 bits (the
    // block numbers of other programs).
    static TextNumber wholeNumberOfText(std::string_view text, std::int64_t& value);

    // The character test for numbers: only "-0123456789.eE", at most one
    // ".", one "e" and one "E", and "+" only right after an "e" or "E"
    // ("2.29E+06"). The empty text passes.
    static bool strIsDouble(const std::string& text);

protected:
    // No "." and the column under the cursor passes isDouble().
    bool strIsLong(const std::string& text);
    void setError(const std::string& text);
    void noteNumberField(NumberField field)
    {
        m_numberField = field;
        m_beyondRange = false;
    }
    void noteNotNumber(std::string_view text, bool beyondRange = false)
    {
        m_numberField = NumberField::NotNumber;
        m_numberText.assign(text.data(), text.size());
        m_beyondRange = beyondRange;
    }

    bool m_error = false;
    std::string m_errorText;
    bool m_endedAtEmptyLine = false;
    bool m_rowCutShort = false;
    RowTooWide m_wideRow;
    OpenQuote m_openQuote;
    TextAfterQuote m_textAfterQuote;
    long m_takenInBy = 0;
    bool m_endedInsideLine = false;
    bool m_endedInsideQuotes = false;
    NumberField m_numberField = NumberField::Number;
    std::string m_numberText;
    bool m_beyondRange = false;
    std::vector<RepeatedTitle> m_repeatedTitles;
    long m_failedRowLine = 0;
};
