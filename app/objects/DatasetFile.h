// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include "project/DPoint3D.h"

#include "flatfile/StrayBytes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class CParamsRotation;

// The fixed-column dataset files of envelopes, figures and cones: header
// lines tagged "1", point lines tagged "2", each field where the user's
// column layout puts it.
namespace dataset {

// Columns count characters, each line by what it holds: a UTF-8 character
// is one, as an editor pads it, and so is every byte that is part of none
// (Latin-1 and code page 1252 files from Windows, one byte a character).
// Header lines and envelope point lines end at or before column 511; the
// point lines of figures and cones at or before column 254.
inline constexpr int kLongLine = 511;
inline constexpr int kShortLine = 254;
// Surface files: a line of 510 columns.
inline constexpr int kSurfaceLine = 510;

// A dataset refused: the message says which field (and line) and why.
class DatasetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The field or line is one of the reserve file of a two-file dataset.
    bool inReserveFile() const { return m_reserveFile; }
    void setReserveFile() { m_reserveFile = true; }

private:
    bool m_reserveFile = false;
};

// A field that cannot be written or read as laid out: the export stops
// before anything is written, the load before any line is read, and the
// message names the field and the value or columns.
class FieldError : public DatasetError {
public:
    using DatasetError::DatasetError;
};

// A value that cannot be written in its field: a number wider than the
// field before its decimals, or no number at all (NaN, infinity). The
// export names the record it was met in (ThrowInRecord).
class ValueError : public FieldError {
public:
    using FieldError::FieldError;
};

// Throws the error again with the record before it: "Point 3 of figure
// "A": the value ...". record begins in lower case.
[[noreturn]] void ThrowInRecord(const ValueError& error, const std::string& record);

// What a line cut to fit its fields, to be told: a text cut to its width,
// or the decimals of a number cut to its width (a digit that was not 0).
struct Cut {
    bool number = false;
    std::string field;
    std::string value;
    std::string written;
};

// A record line that does not hold what its layout says: the load stops
// before anything changes, and the message names the line and the field.
class LineError : public DatasetError {
public:
    LineError(long line, const std::string& reason);
    long line() const { return m_line; }

private:
    long m_line;
};

// No coordinate of the model lies further than this from the origin; a
// larger one read from a file is damage, not a place.
inline constexpr double kModelReach = 1e9;

// One line under construction: fields are copied in the order given, a later
// one overwriting an earlier one where they overlap. A field of width below
// 1 is not written but still counts towards the line's length. Texts are
// UTF-8, a column a character.
class LineBuilder {
public:
    explicit LineBuilder(int limit);

    // "%*.*lf": the rightmost decimals may be cut to the width, the point
    // included; a cut digit before the point, or a cut sign, is refused
    // (ValueError), and so is a value that is no number.
    void Decimal(const ColumnLayout& layout, std::size_t field, double value);
    // "%*ld": nothing may be cut (ValueError).
    void Whole(const ColumnLayout& layout, std::size_t field, long value);
    // "%-*.*s": padded and cut to the width in characters, never inside one.
    // A text that is not UTF-8 (code page 1252 bytes read from a Windows
    // file) is written in UTF-8, so that a file holds one encoding. One that
    // holds a line end would split its line (ValueError).
    void Text(const ColumnLayout& layout, std::size_t field, std::string_view value);

    // What was cut so far, in the order written.
    const std::vector<Cut>& Cuts() const { return m_cuts; }

    // The line up to its last field, column 1 holding the tag, and "\n".
    void AppendTo(std::string& out, char tag);
    // The same without a record tag (the surface files).
    void AppendTo(std::string& out);

private:
    bool Place(const ColumnLayout& layout, std::size_t field);
    // A decimal's right-aligned text into its field, or refused when a
    // digit before the point would be cut.
    void DecimalText(const ColumnLayout& layout, std::size_t field, std::string_view text);
    void Copy(const ColumnLayout& layout, std::size_t field, std::string_view text);
    // Blanks the columns not yet blanked up to column end.
    void Blank(int end);
    // Columns 1 .. end, blanked, and "\n".
    void Append(std::string& out, int end) const;

    int m_limit;
    int m_end = 0;
    // The characters of more than one byte, by the column (from 0) whose
    // cell holds kWide; a later one for a column replaces an earlier one.
    static constexpr char kWide = '\0';
    std::vector<std::pair<int, std::string>> m_wide;
    // Columns 1 .. m_blanked hold blanks or fields; the rest is not yet
    // written (a line is built per point: most columns are never used).
    int m_blanked = 0;
    std::vector<Cut> m_cuts;
    std::array<char, kLongLine> m_buffer;
};

// The text as the dataset files write it: itself when it is UTF-8 (ASCII
// included), else its code page 1252 bytes in UTF-8, kept in storage.
std::string_view Utf8Text(std::string_view text, std::string& storage);
// What a load reads back of a text written in the field: in UTF-8, cut to
// the width in characters, blanks removed at both ends; empty when the
// field has no width.
std::string WrittenText(const ColumnLayout& layout, std::size_t field, std::string_view value);

// The cuts of a whole export, counted, with the first text and the first
// number cut and the record each was met in, for the words that end it.
class ExportCuts {
public:
    // record() names the line's record ("figure \"A\""), made only when
    // the line cut something.
    template <class Record>
    void Take(const std::vector<Cut>& cuts, Record&& record)
    {
        if (!cuts.empty())
            Add(cuts, record());
    }
    void Add(const std::vector<Cut>& cuts, const std::string& record);
    // Those of a later part of the same file.
    void Merge(const ExportCuts& later);
    // "1 text was cut to the width of its field ...", a line for texts and
    // one for numbers; empty when nothing was cut.
    std::string Text() const;

private:
    std::int64_t m_texts = 0;
    std::int64_t m_numbers = 0;
    std::string m_firstText;
    std::string m_firstNumber;
};

// The envelope header line: "1 %04u   %s" with a bench below 0 written
// "0000", so the name always starts in column 10, in UTF-8 as Text writes
// it; a name is cut, never inside a character, where the line ends at
// column 511, and the cut is given back; a name that holds a line end is
// refused (ValueError, with its envelope).
std::optional<Cut> AppendEnvelopeHeader(std::string& out, std::int32_t bench, std::string_view name);
// What a load whose tag field takes the whole name reads back of an
// envelope name written so: in UTF-8, cut where the line ends, blanks
// removed at both ends.
std::string EnvelopeNameReadBack(std::string_view name);

// A layout that places nothing of what a load needs is refused before
// anything is written: throws FieldError naming the first of the fields
// given that has no width and what the file would lack without it.
void RequirePlaced(const ColumnLayout& layout, std::initializer_list<std::size_t> fields, const std::string& lacking);

// A line read, as its columns count: characters (a UTF-8 character, or a
// byte that is not part of one) where utf8, else bytes. A text given alone
// counts bytes.
struct LineText {
    LineText(std::string_view text, bool utf8 = false) : text(text), utf8(utf8) {}
    LineText(const std::string& text, bool utf8 = false) : text(text), utf8(utf8) {}
    LineText(const char* text) : text(text) {}

    // The bytes of `width` columns from `column` (1-based, below 1 taken as
    // 1): fewer past the line's end.
    std::string_view Field(int column, int width) const;

    std::string_view text;
    bool utf8 = false;
};

// A line is read to column 511: fields first .. last of the layout that a
// load reads must end there or before, or they would read cut or blank.
// Throws FieldError naming the first that does not.
void RequireReadable(const ColumnLayout& layout, std::size_t first, std::size_t last);

// Reading: a text field at any width, blanks removed at both ends, in
// UTF-8 (code page 1252 bytes converted). A field of width below 1 is
// absent and reads empty.
std::string TextField(LineText line, const ColumnLayout& layout, std::size_t field);
bool Present(const ColumnLayout& layout, std::size_t field);

// A text field read as TextField reads it, and whether the line's text goes
// on past the field: its last column holds a character that is not blank,
// and so does the column right after it (with restIsText, where all that
// follows is text, any column after it) before the next field in `others`
// (the other fields the line's record reads) or the line's end. The text
// then runs up to there: `whole` holds it, blanks removed at both ends;
// else `whole` is the text read.
struct FieldRead {
    std::string text;
    std::string whole;
    bool cut = false;
};
FieldRead TextFieldRead(LineText line, const ColumnLayout& layout, std::size_t field,
                        const std::vector<std::pair<int, int>>& others = {}, bool restIsText = false);
// The columns (first, last, 1-based) of the present fields first .. last of
// a layout, for TextFieldRead's `others`.
void AddFieldColumns(std::vector<std::pair<int, int>>& columns, const ColumnLayout& layout, std::size_t first,
                     std::size_t last);

// The names a load read cut to their field, counted, with the first, for
// the words that end the load; a name is counted once however many lines
// hold it.
class ReadCuts {
public:
    // read is the layout's field.
    void Add(const FieldRead& read, const ColumnLayout& layout, std::size_t field);
    std::int64_t Count() const { return m_count; }
    // "2 of the envelope names ran on past the 60 columns of the field
    // "Envelope Name" and were read cut to it; the first, "..." read as
    // "...".", empty when none; what names the items ("envelope names").
    std::string Text(const std::string& what) const;

private:
    std::unordered_set<std::string> m_seen;
    std::int64_t m_count = 0;
    std::string m_field;
    int m_width = 0;
    std::string m_firstWhole, m_firstRead;
};

// Numbers are read for line number lineNumber of a file, checked: a present
// field that is blank or not all one number throws LineError naming the
// line and the field, and so does a coordinate beyond kModelReach (checked
// as read, before any rotation). An absent field gives the fallback. A
// whole number may be written with a dot or an exponent ("5.", "12.000",
// "1.2e+01"); a fraction is not one.
double CheckedDecimal(LineText line, long lineNumber, const ColumnLayout& layout, std::size_t field,
                      double fallback = 0.0);
long CheckedWhole(LineText line, long lineNumber, const ColumnLayout& layout, std::size_t field, long fallback = 0);
DPoint3D CheckedPoint(LineText line, long lineNumber, const ColumnLayout& layout, CParamsRotation* rotation);
// A coordinate value read from line lineNumber; throws LineError beyond
// kModelReach.
void CheckReach(double value, long lineNumber, const std::string& what);

// The lines of a dataset file, each read as 511 columns (LF, CR and CR LF
// ending a line alike, a byte-order mark before the first line dropped, a
// file in UTF-16 refused as such) and counted. Each line
// counts its own characters: a UTF-8 character is one, and so is every byte
// that is not part of one (code page 1252 text), so that a stray byte
// elsewhere in a UTF-8 file moves no column of a UTF-8 line.
class LineReader {
public:
    explicit LineReader(std::istream& in);

    // The next line; false at the end of the file.
    bool Next(std::string& line);
    // The number of the line last read, counted from 1.
    long Number() const { return m_number; }
    // A line read, with how its columns count.
    LineText Text(const std::string& line) const { return {line, true}; }
    // What the lines read so far held of UTF-8 and of bytes that are part
    // of no UTF-8 character, for the notice a file that holds both is given.
    const StrayBytes& Strays() const { return m_strays; }

    // A file cut inside its last line leaves that line without its line
    // end. These refuse such a line, throwing LineError with its number:
    // the first one when it stops before the end of the fields first ..
    // last of the layout that its record reads, unless the file's other
    // lines (those of the same tag in column 1, when a tag is given) show it
    // whole, as FixedLineCut tells a flat file's last line; the second one
    // whatever it holds (a header line, whose outline is lost with the rest
    // of the file).
    void RequireColumns(const ColumnLayout& layout, std::size_t first, std::size_t last, char tag = '\0') const;
    void RequireLineEnd() const;

private:
    // One line from the stream as 511 columns, its length in columns and
    // whether a line end closed it; false at the end of the stream.
    // The line's bytes are looked at for strays, as line number, before
    // the line is held in one encoding.
    // file: what the lines before it showed of the file's encoding.
    bool Read(std::string& line, bool first, std::size_t& length, bool& ended, platform::TextReadingFile& file,
              StrayBytes* strays = nullptr, long number = 0) const;

    std::istream& m_in;
    std::streambuf::pos_type m_start;
    long m_number = 0;
    std::size_t m_length = 0;
    bool m_ended = true;
    StrayBytes m_strays;
    platform::TextReadingFile m_file;
};

// The line just read from a file of header lines ("1") and point lines
// ("2") whose coordinates are the point layout's fields 1 to 3: a header
// line or a point line cut short by the end of the file is refused; other
// lines are not records and pass.
void RequireWholeRecord(const LineReader& reader, std::string_view line, const ColumnLayout& pointLayout);

} // namespace dataset
