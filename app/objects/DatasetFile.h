// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include "project/DPoint3D.h"

#include <array>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

class CParamsRotation;

// The fixed-column dataset files of envelopes, figures and cones: header
// lines tagged "1", point lines tagged "2", each field where the user's
// column layout puts it.
namespace dataset {

// Header lines and envelope point lines end at or before column 511; the
// point lines of figures and cones at or before column 254.
inline constexpr int kLongLine = 511;
inline constexpr int kShortLine = 254;
// Surface files: a line of 510 columns.
inline constexpr int kSurfaceLine = 510;

// A field that cannot be written as laid out: the export stops before
// anything is written, and the message names the field and the value.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record line that does not hold what its layout says: the load stops
// before anything changes, and the message names the line and the field.
class LineError : public std::runtime_error {
public:
    LineError(long line, const std::string& reason);
    long line() const { return m_line; }
    // The line is one of the reserve file of a two-file dataset.
    bool inReserveFile() const { return m_reserveFile; }
    void setReserveFile() { m_reserveFile = true; }

private:
    long m_line;
    bool m_reserveFile = false;
};

// No coordinate of the model lies further than this from the origin; a
// larger one read from a file is damage, not a place.
inline constexpr double kModelReach = 1e9;

// One line under construction: fields are copied in the order given, a later
// one overwriting an earlier one where they overlap. A field of width below
// 1 is not written but still counts towards the line's length.
class LineBuilder {
public:
    explicit LineBuilder(int limit);

    // "%*.*lf": the rightmost decimals may be cut to the width, the point
    // included; a cut digit before the point, or a cut sign, is refused.
    void Decimal(const ColumnLayout& layout, std::size_t field, double value);
    // "%*ld": nothing may be cut.
    void Whole(const ColumnLayout& layout, std::size_t field, long value);
    // "%-*.*s": cut to the width.
    void Text(const ColumnLayout& layout, std::size_t field, std::string_view value);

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

    int m_limit;
    int m_end = 0;
    // Columns 1 .. m_blanked hold blanks or fields; the rest is not yet
    // written (a line is built per point: most columns are never used).
    int m_blanked = 0;
    std::array<char, kLongLine> m_buffer;
};

// The envelope header line: "1 %04u   %s" with a bench below 0 written
// "0000", so the name always starts in column 10.
void AppendEnvelopeHeader(std::string& out, std::int32_t bench, std::string_view name);

// Reading: a text field at any width, blanks removed at both ends. A field
// of width below 1 is absent and reads empty.
std::string TextField(std::string_view line, const ColumnLayout& layout, std::size_t field);
bool Present(const ColumnLayout& layout, std::size_t field);

// Numbers are read for line number lineNumber of a file, checked: a present
// field that is blank or not all one number throws LineError naming the
// line and the field, and so does a coordinate beyond kModelReach (checked
// as read, before any rotation). An absent field gives the fallback.
double CheckedDecimal(std::string_view line, long lineNumber, const ColumnLayout& layout, std::size_t field,
                      double fallback = 0.0);
long CheckedWhole(std::string_view line, long lineNumber, const ColumnLayout& layout, std::size_t field,
                  long fallback = 0);
DPoint3D CheckedPoint(std::string_view line, long lineNumber, const ColumnLayout& layout,
                      CParamsRotation* rotation);
// A coordinate value read from line lineNumber; throws LineError beyond
// kModelReach.
void CheckReach(double value, long lineNumber, const std::string& what);

// The lines of a dataset file, each read as 511 columns (CR LF read as LF,
// a byte-order mark before the first line dropped) and counted.
class LineReader {
public:
    explicit LineReader(std::istream& in) : m_in(in) {}

    // The next line; false at the end of the file.
    bool Next(std::string& line);
    // The number of the line last read, counted from 1.
    long Number() const { return m_number; }

    // A file cut inside its last line leaves that line without its line
    // end. These refuse such a line, throwing LineError with its number:
    // the first one when it stops before column end, where the last field
    // that its record reads ends; the second one whatever it holds (a header
    // line, whose outline is lost with the rest of the file).
    void RequireColumns(int end) const;
    void RequireLineEnd() const;

private:
    std::istream& m_in;
    long m_number = 0;
    std::size_t m_length = 0;
    bool m_ended = true;
};

// The last column of the present fields first .. last of the layout (0
// when none is present).
int FieldsEnd(const ColumnLayout& layout, std::size_t first, std::size_t last);

// The line just read from a file of header lines ("1") and point lines
// ("2") whose coordinates are the point layout's fields 1 to 3: a header
// line or a point line cut short by the end of the file is refused; other
// lines are not records and pass.
void RequireWholeRecord(const LineReader& reader, std::string_view line, const ColumnLayout& pointLayout);

} // namespace dataset
