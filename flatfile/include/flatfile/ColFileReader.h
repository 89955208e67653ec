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

// Reads a fixed-width text table: every row is one line and every column a
// fixed range of characters (1-based start and width). A column past the end
// of a short line reads as blanks. A character is a UTF-8 character, as the
// editor that padded the columns counts it, and every byte that is not
// part of one (Latin-1 or code page 1252 text) is a character of its own,
// line by line; a line read as code page 1252 (platform::TextReadingVote,
// in its file platform::TextReadingFile: a file that begins with a UTF-8
// byte-order mark is UTF-8) has its bytes for characters. A line whose
// bytes read both ways, read as UTF-8 as a guess, whose columns would read
// otherwise in the code page, is told (StrayBytes).
class ColFileReader : public FlatFileReader {
public:
    ColFileReader(const char* path, const long* positions, const long* widths, long count);
    // The same over lines already opened (a part of a file in memory).
    ColFileReader(std::unique_ptr<flatfile_detail::LineInput> input, const long* positions, const long* widths,
                  long count);
    ColFileReader(const ColFileReader&) = delete;
    ColFileReader& operator=(const ColFileReader&) = delete;
    ~ColFileReader() override;

    bool readLine() override;
    bool rowIsBlank() const override;
    // True for blanks (they read as 0) and for a column that holds a
    // number, blanks or a word after it ("12x", "5 m"); false for text such
    // as "abc", "-" or ".", and for a number followed by what goes on as a
    // number would ("1.2.3", "1-2", "1e+", "1.5D+02", "1.5 2.5"), which is
    // no one number.
    bool isDouble() override;
    // A column that holds no number reads as defaultValue; blanks read as 0.
    double getDouble(double defaultValue) override;
    // False for blanks and for a column that holds no whole number, or one
    // beyond 32 bits: "12.000" is 12, "12.5" no integer.
    bool isLong() override;
    long getLong(long defaultValue) override;
    // The column's characters, blanks included.
    const char* getString() override;
    std::string textRanOn() const override;
    std::string textOnAfterBlank() const override;
    std::string textOnPastBlank() const override;
    bool fixedColumns() const override { return true; }
    const StrayBytes* strayBytes() const override { return &m_strays; }
    // The columns not yet read on this row.
    int countColumns() override;
    FieldPlace fieldPlace() override;
    long lineOfRow() override;

private:
    // The column under the cursor; empty past the column count.
    std::string_view column(std::string& scratch) const;
    // The byte where a character of the line begins (its end past the
    // last): the same number but in a line of UTF-8 characters.
    std::size_t byteOf(std::size_t character) const;
    // Walks a line that is not ASCII once, for all its columns: its length
    // in characters, where its characters of more than one byte lie, and
    // what it holds of UTF-8 and stray bytes.
    void walkLine();
    // A line read as UTF-8 as a guess: whether a column read would hold
    // other text (its blanks aside) where each byte is a column, and what
    // the columns hold each way, for the words.
    void checkGuess(std::size_t extra);
    // A column of width 0 under the cursor passes both number tests.
    bool zeroWidth() const;
    // Where the column under the cursor, read as text, goes on past its end
    // for textRanOn, textOnAfterBlank and textOnPastBlank.
    void noteRanOn(std::string_view text);
    // The text that goes on (m_goesOn), blanks removed at its ends, held in
    // UTF-8 as getString holds its text.
    std::string goingOn() const;

    // The column under the cursor read as a double, once for the test and
    // the read that follows it: blank, or a number and its value.
    struct Tested {
        std::uint64_t line = 0;
        long cursor = -1;
        bool blank = false;
        bool parsed = false;
        bool beyondRange = false; // a number a double cannot hold
        double value = 0.0;
    };
    const Tested& testDouble();
    // What the number read under the cursor was, for lastNumberField: blank,
    // a number, or no number (beyond the range, or not one at all).
    void noteField(bool blank, bool number, bool beyondRange);

    std::unique_ptr<flatfile_detail::LineInput> m_input;
    std::uint64_t m_lineSerial = 0;
    Tested m_tested;
    std::string m_line;
    // A line that holds a character of more than one byte, its length in
    // characters, and after each such character, the character that
    // follows it and the bytes the line's characters took beyond one each
    // up to there (the three unused for any other line: its characters are
    // its bytes, as in a line of ASCII or of code page 1252 text).
    struct Wider {
        std::size_t character = 0;
        std::size_t extraBytes = 0;
    };
    bool m_utf8Line = false;
    // How the line's bytes read, for its texts.
    platform::TextReading m_reading = platform::TextReading::Utf8;
    // What the file's lines so far showed of its encoding.
    platform::TextReadingFile m_file;
    std::size_t m_lineLength = 0;
    std::vector<Wider> m_wider;
    StrayBytes m_strays;
    std::vector<long> m_positions;
    std::vector<long> m_widths;
    long m_count = 0;
    long m_cursor = 0;
    std::string m_text;
    // Where the text read last goes on: run on past its column, or on past
    // a blank after it; the bytes of the line from the column's start, from
    // its end, and to where the text stops. The text is made only when a
    // caller asks for it, as most of a file's never are.
    enum class GoesOn : std::uint8_t { No, RanOn, PastBlank };
    GoesOn m_goesOn = GoesOn::No;
    std::size_t m_goesFrom = 0, m_goesAfter = 0, m_goesTo = 0;
    std::string m_scratch;
};
