// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <string_view>

// The fixed-column text helpers of every text reader of the program. Columns
// are 1-based; a field is the `width` characters that start at `column`.
// A field is at most kMaxFieldWidth characters wide: a wider one is cut, a
// column below 1 is taken as 1, and what lies past the end of the line reads
// as blanks, so a field outside the line parses as 0.

inline constexpr int kMaxFieldWidth = 31;
// ReadFixedLine's width for lines of up to 511 characters.
inline constexpr int kFixedLineWidth = 512;

// The character at the column, or a blank past the line.
char GetColumnChar(std::string_view line, int column);
// The field parsed as "%lf", "%d" and "%ld" would parse it, in the C locale;
// 0 when it does not begin with a number.
double GetColumnDouble(std::string_view line, int column, int width);
int GetColumnInt(std::string_view line, int column, int width);
long GetColumnLong(std::string_view line, int column, int width);
// The field as one number and nothing else, blanks around it allowed:
// false for a blank field, for text that is not all one number ("12x",
// "1 2"), and for an infinity or NaN. The whole form takes a whole value
// however it is written ("12", "5.", "12.000", "1.2e+01"), refuses a
// fraction ("2.5", ".5", "1e-3") and a value beyond 32 bits.
bool GetColumnNumber(std::string_view line, int column, int width, double& value);
bool GetColumnWhole(std::string_view line, int column, int width, long& value);
// The whole form without the 32-bit bound (block numbers of other programs).
bool GetColumnWhole64(std::string_view line, int column, int width, std::int64_t& value);
// The field's text with the blanks around it removed.
std::string GetColumnText(std::string_view line, int column, int width);
// The field parsed as "%f" (single precision).
float GetColumnFloat(std::string_view line, int column, int width);
// The field's text, exactly `width` characters (blank-padded past the line).
std::string GetColumnString(std::string_view line, int column, int width);

// What ReadFixedLine read before it padded the line.
struct FixedLineEnd {
    // The characters of the line up to its line end or to width - 1.
    std::size_t length = 0;
    // A line end closed the line (platform::readTextLine); false for a last
    // line that simply stops.
    bool ended = false;
};

// Reads one line as exactly width - 1 characters: a longer line is cut and
// the rest of it skipped, a shorter one padded with blanks. LF, CR and CR LF
// end a line alike (platform::readTextLine).
// Returns 0 at the end of the file when no character was read, else 1 (0
// also when the stream fails). The width is at least 1. end, when given,
// tells what the line held before the padding; without pad, the line is
// left as read (end->length long).
int ReadFixedLine(std::string& line, int width, std::istream& in, FixedLineEnd* end = nullptr, bool pad = true);

// The preview of a file's first lines for the column dialogs, as the
// fixed-width import shows it: two rulers cut to the first line's length
// (at least 50 characters), then 10 lines of at most 511 characters (a
// missing line is empty), each ended by "\r\n". A character is one as the
// dataset readers count columns: a UTF-8 file's characters, any other
// file's bytes as code page 1252 has them; the text is UTF-8. False when the
// file cannot be opened.
bool BuildColumnPreview(const std::string& path, std::string& preview);
