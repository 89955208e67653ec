// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/WrapperCards.h"

#include "drillholes/DrillHoleRecords.h"
#include "drillholes/LoaderPrompts.h"
#include "drillholes/RecordBytes.h"

#include "flatfile/FlatFileReader.h"
#include "flatfile/FlatFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <exception>

namespace bindora {

namespace {
using Column = WrapperForTable::Column;
using Layout = WrapperForTable::Layout;
// Reads collar, deviation and interval tables into records of fixed layout, and writes such
// records out as tables. Each class hands its source columns, output columns and layout to
// WrapperForTable. A readTable() loop takes one line at a time, passes over blank and filtered
// rows, puts the fields into m_record in source order, and then appends the record or reports the
// row. The writeRecord() methods give the values of m_record in the order of the output columns.
// The interval kinds share one class, which differs by describe() and by switches on the kind.
constexpr auto T = WrapperForTable::Text;
constexpr auto I = WrapperForTable::Integer;
constexpr auto R = WrapperForTable::Real;

// Adds the coordinate columns behind the card's own. Their order must match the doubles that
// writeCoordinates() puts, from startX to endZ, or values land under the wrong heading.
std::vector<Column> withCoordinates(std::vector<Column> columns, std::vector<Column> tail = {})
{
    for (const char* name : {"Start Easting (X)", "Start Northing (Y)", "Start Elevation (Z)", "End Easting (X)",
                             "End Northing (Y)", "End Elevation (Z)"})
        columns.push_back({name, R});
    columns.insert(columns.end(), tail.begin(), tail.end());
    return columns;
}

// What sets one interval kind apart. The source columns are listed in the order readTable() takes
// them, the output columns in the order writeRecord() must give them. A textWidth of 0 means the
// card has no text, and readRemaining() then reads none.
struct CardDescription {
    const char* base;
    Layout layout;
    const char* table;
    const char* display;
    std::vector<Column> source;
    std::vector<Column> output;
    std::size_t textOffset = 0, textWidth = 0; // the card's one text after the depths
};

CardDescription describe(WrapperIntervalCard::Kind kind)
{
    using K = WrapperIntervalCard::Kind;
    const std::vector<Column> summary{{"Hole Name", T}, {"From", R}, {"To", R}, {"Summary", T}};
    switch (kind) {
    case K::Assay:
        // The grades are doubles from byte 120: 31 slots end at 120 + 31 * 8 = 368, the record
        // size. A change to one of these figures needs the others checked.
        return {"AssayFile", {368, 80, 100, 104, 108, 112, 120, 31}, "Assays", "Assays",
                {{"Hole Name", T}, {"From", R}, {"To", R}},
                withCoordinates({{"Hole Name", T}, {"From", R}, {"To", R}})};
    case K::Geology:
        // The summary fills bytes 116 to 371 and the 32-bit level follows at 372, which ends the
        // record at 376. The level is read after the depths but written before them.
        return {"GeologyFile", {376, 80, 100, 104, 108, 112}, "Lithology", "Lithology",
                {{"Hole Name", T}, {"From", R}, {"To", R}, {"Level", I}, {"Summary", T}},
                withCoordinates({{"Hole Name", T}, {"Level", I}, {"From", R}, {"To", R}, {"Summary", T}}), 116, 256};
    case K::Rqd:
        return {"RQDFile", {128, 80, 96, 100, 104, 108}, "RQDS", "Rqd's",
                {{"Hole Name", T}, {"From", R}, {"To", R}, {"CalculRQD", R}},
                withCoordinates({{"Hole Name", T}, {"From", R}, {"To", R}, {"Value", R}})};
    case K::Geochem:
        // The sample number fills bytes 112 to 143, and the grades start right behind it: 144 + 61
        // * 8 = 632, the record size.
        return {"GeochemFile", {632, 80, 96, 100, 104, 108, 144, 61}, "Geochemistry", "Geochemistry",
                {{"Hole Name", T}, {"From", R}, {"To", R}, {"Sample Number", T}},
                withCoordinates({{"Hole Name", T}, {"From", R}, {"To", R}, {"Sample Number", T}}), 112, 32};
    case K::Alteration:
        // The text runs to the end of the record: 112 + 264 = 376.
        return {"AlterationFile", {376, 80, 96, 100, 104, 108}, "Alterations", "Alterations", summary,
                withCoordinates(summary), 112, 264};
    case K::Mineralization:
        return {"MineralizationFile", {376, 80, 96, 100, 104, 108}, "Mineralizations", "Mineralizations", summary,
                withCoordinates(summary), 112, 264};
    case K::Structure:
        // Structures are described after the switch, so that the function returns a description on
        // every path.
        break;
    }
    // A structure lies at one depth, so it has a single point in place of start and end
    // coordinates, and its columns are listed without withCoordinates().
    return {"StructureFile", {352, 56, 72, 76, 80, 84}, "Structures", "Structures",
            {{"Hole Name", T}, {"Depth", R}, {"Angle", R}, {"Type", T}},
            {{"Hole Name", T}, {"Depth", R}, {"Core Angle", R}, {"Type", T}, {"Easting (X)", R},
             {"Northing (Y)", R}, {"Elevation (Z)", R}},
            88, 264};
}

// How the Deviations table tells a station read from the file from one
// the trace put in.
constexpr const char* kMeasured = "Measured";
constexpr const char* kInterpolated = "Interpolated";

const Layout kHoleLayout{records::hole::size};
const Layout kSurveyLayout{records::survey::size, 32, 84, 88, 92};
} // namespace

// Collars

WrapperDrillHole::WrapperDrillHole(std::filesystem::path folder)
    : WrapperForTable(std::move(folder), "HoleFile", kHoleLayout, "Collars", "Collars",
                      {{"Zone", T}, {"Hole Name", T}, {"Easting", R}, {"Northing", R}, {"Elevation", R},
                       {"Azimuth", R}, {"Dip", R}, {"Length", R}},
                      {{"Hole Name", T}, {"Azimuth", R}, {"Dip", R}, {"Length", R}, {"Easting (X)", R},
                       {"Northing (Y)", R}, {"Elevation (Z)", R}})
{
    setRequiredColumn(RequiredColumn{"Length", "every hole will have length %v."});
}

// The four names sit at m_source[2] to m_source[5], behind Zone and Hole Name: "Easting" becomes
// "AltEasting", and off restores it. Dip and Length are left alone. readTable() also quotes these
// names in its messages.
void WrapperDrillHole::useAltCoordinates(bool on)
{
    const char* plain[] = {"Easting", "Northing", "Elevation", "Azimuth"};
    for (int i = 0; i < 4; ++i)
        m_source[2 + i].name = on ? std::string("Alt") + plain[i] : plain[i];
}

// Keeps two counts: recordNumber covers the rows that pass the blank and zone tests, written only
// those stored. If the second of three such rows is dropped, the third is appended as record 3
// while written becomes 2. The result is 0 when the file cannot be opened and -1 when a failed row
// is answered with Cancel.
int WrapperDrillHole::readTable(FlatFileReader& reader, bool create, std::string& log)
{
    TableStream file;
    if (!openForTable(file, create))
        return 0;
    int written = 0, recordNumber = 0;
    bool ignoreAll = false;
    // Must follow the order of the source columns behind the hole name, because field is counted
    // up alongside and the fields are taken in turn.
    const std::size_t offsets[] = {records::hole::east,    records::hole::north, records::hole::elevation,
                                   records::hole::azimuth, records::hole::dip,   records::hole::length};
    while (reader.readLine()) {
        ++m_row;
        if (userStops())
            return stopForUser(reader, file, written, log);
        // A line of blanks, or of delimiters alone, holds no record.
        if (reader.rowIsBlank())
            continue;
        clearRecord();
        std::size_t field = 0;
        std::string message, why;
        bool nameless = false;
        try {
            const std::string zone = unpadded(reader.getString());
            // A zone its reader failed is no zone to filter by.
            if (!accepts(zone) && !reader.inError())
                continue;
            // Set before the read, so that the catch below names the field that threw: 0 is Zone,
            // 1 is Hole Name, and the loop goes on from 2.
            field = 1;
            storeName(reader);
            // A hole without a name cannot be told from another, nor matched
            // with its surveys and intervals.
            nameless = holeName().find_first_not_of(" \t") == std::string::npos;
            for (std::size_t offset : offsets) {
                // The numbers of a nameless row stay unread, so a bad one among them is not
                // reported on top of the missing name.
                if (nameless)
                    break;
                ++field;
                NumberRead read = readNumber(reader, records::kMissing);
                // A blank azimuth or dip is missing; any other field must
                // hold a number, never the default answered for it.
                if (read.isEmpty() && (offset == records::hole::azimuth || offset == records::hole::dip))
                    read.value = records::kMissing;
                else if (!read.isValue()) {
                    message = "Error in the collars table " + rowPlace(reader, recordNumber + 1) + " in the field \"" +
                              m_source[field].name + "\": " + whyNotANumber(reader) + ".\n";
                    // The reason is the text the drop is counted under. It carries no row or hole,
                    // so that equal failures can be counted together, while message tells the
                    // place.
                    why = beyondRange(reader) ? "Collars with a field beyond the range of the numbers read"
                                              : "Collars with a field that is not a number";
                    break;
                }
                putDouble(m_record.data(), offset, read.value);
            }
        } catch (const std::exception&) {
            message = "Error in the collars table at hole " + holeName() + " (record " +
                      std::to_string(recordNumber + 1) + ") in the field \"" + m_source[field].name + "\".\n";
            why = "Collars that could not be read";
        }
        // A reader that fails a field without throwing (the Access reader)
        // reads the fields after it empty: the row is not what was stored.
        if (message.empty() && reader.inError()) {
            message = "Error in the collars table " + rowPlace(reader, recordNumber + 1) + ": " +
                      readerError(reader) + "\n";
            why = "Collars that could not be read";
        }
        // Asked before the message is looked at: a row refused here is counted as a record but
        // never reaches reportRowFailure(), even if a field failed as well.
        if (unfitRow(reader, recordNumber + 1, log)) {
            ++recordNumber;
            continue;
        }
        // A nameless row is dropped without a question. If the reader also failed on it, message
        // is set and the row is reported as a failure below instead.
        if (nameless && message.empty()) {
            log += "Error in the collars table " + rowPlace(reader, recordNumber + 1) +
                   ": the hole name is blank. This collar is SKIPPED.\n";
            countDropped("Collars without a hole name");
            ++recordNumber;
            continue;
        }
        if (!message.empty()) {
            countDropped(why);
            const RowFailure failure = reportRowFailure(reader, file, message, "hole", written, ignoreAll, log);
            // Go drops this row and reads on. Failed answers stoppedResult(), Cancel answers -1,
            // and any other outcome ends the read with the count of records written so far.
            if (failure != RowFailure::Go)
                return failure == RowFailure::Failed ? stoppedResult() : failure == RowFailure::Cancel ? -1 : written;
            ++recordNumber;
            continue;
        }
        // A record that cannot be appended ends the read at once, and keepWholeRecords() decides
        // the result.
        if (!appendRecord(file, recordNumber + 1, reader))
            return keepWholeRecords(rowLine(reader), log);
        ++written;
        ++recordNumber;
    }
    return endRead(reader, file, written, log);
}

// Follows the output columns, not the record or the source: the angles and the length come before
// the coordinates. The name is the one passed in, not the one in the record.
void WrapperDrillHole::writeRecord(const std::string& name, FlatFileWriter& writer)
{
    writer.putString(name.c_str());
    for (std::size_t offset : {records::hole::azimuth, records::hole::dip, records::hole::length, records::hole::east,
                               records::hole::north, records::hole::elevation})
        writer.putDouble(getDouble(m_record.data(), offset));
    writer.writeLine();
}

// Deviations

WrapperSurveyCard::WrapperSurveyCard(std::filesystem::path folder)
    : WrapperForTable(std::move(folder), "SurveyFile", kSurveyLayout, "Deviations", "Deviations",
                      {{"State", T}, {"Hole Name", T}, {"Azimuth", R}, {"Dip", R}, {"Depth", R}},
                      {{"Hole Name", T}, {"Azimuth", R}, {"Dip", R}, {"Depth", R}, {"Easting (X)", R},
                       {"Northing (Y)", R}, {"Elevation (Z)", R}, {"Interpolated", T}})
{
    // readTable() takes an empty state as inactive, which is the outcome this text announces.
    setRequiredColumn(RequiredColumn{"State", "every deviation will be inactive."});
}

// Index 2 is the azimuth in the source columns. The warning in readTable() quotes the same entry,
// so it names the column really read.
void WrapperSurveyCard::useAltAzimuth(bool on) { m_source[2].name = on ? "AltAzimuth" : "Azimuth"; }

// Takes State, Hole Name, Azimuth, Dip and Depth in that order. Inactive rows and filtered holes
// are left before recordNumber moves, so the record numbers in messages count only the rows that
// get past both tests.
int WrapperSurveyCard::readTable(FlatFileReader& reader, bool create, std::string& log)
{
    using namespace records::survey;
    TableStream file;
    if (!openForTable(file, create))
        return 0;
    int written = 0, recordNumber = 0, inactive = 0;
    bool ignoreAll = false;
    while (reader.readLine()) {
        ++m_row;
        if (userStops()) {
            // The inactive rows read up to here are told as at the end.
            tellInactive(inactive);
            return stopForUser(reader, file, written, log);
        }
        // A line of blanks, or of delimiters alone, holds no record.
        if (reader.rowIsBlank())
            continue;
        clearRecord();
        std::string message, why;
        try {
            // A state or name its reader failed neither makes the row
            // inactive nor filters it out.
            const std::string state = unpadded(reader.getString());
            // Only the first letter counts: "Active" and "a" go on, while "Inactive" and an empty
            // state are counted as inactive. Emptiness is tested first because state[0] would
            // otherwise be the terminating null.
            if (!reader.inError() && (state.empty() || (state[0] != 'A' && state[0] != 'a'))) {
                ++inactive;
                continue;
            }
            storeName(reader);
            if (!reader.inError() && filtersKeys() && !accepts(holeName()))
                continue;
            // An azimuth that is negative, blank, no number or unreadable is
            // missing: the row goes on, told when the field held a text.
            NumberRead value;
            bool unreadable = false;
            // This inner try keeps a throw at the azimuth from the outer catch, which would make
            // it a failure of the whole row.
            try {
                value = readNumber(reader, records::kMissing);
            } catch (const std::exception&) {
                unreadable = true;
            }
            if (!unreadable && value.field == Field::NotNumber) {
                log += "Warning in the deviations table " + rowPlace(reader, recordNumber + 1) + " in the field \"" +
                       m_source[2].name + "\": " + whyNotANumber(reader) + ". The azimuth is missing.\n";
                countDropped(beyondRange(reader)
                                 ? "Deviations whose azimuth is beyond the range of the numbers read (kept as missing)"
                                 : "Deviations whose azimuth is not a number (kept as missing)");
            }
            // An azimuth of 0 is kept. One of -5 is a number, so it draws no warning, yet it is
            // stored as missing with the flag set.
            if (unreadable || !value.isValue() || value.value < 0) {
                value.value = records::kMissing;
                putInt32(m_record.data(), azimuthMissing, 1);
            }
            putDouble(m_record.data(), azimuth, value.value);
            // A blank dip is missing, a blank depth 0 (a survey the trace
            // leaves out); a text in either drops the row.
            const struct {
                std::size_t offset;
                const char* name;
                double blank;
            } fields[] = {{dip, "Dip", records::kMissing}, {records::survey::depth, "Depth", 0.0}};
            // The order is that of the source columns. The first bad field ends the loop, and
            // depth may stay unread, since the row is dropped anyway.
            for (const auto& f : fields) {
                NumberRead read = readNumber(reader, f.blank);
                if (read.isEmpty()) {
                    // Set outright, because a reader may answer a blank field with a number other
                    // than the default it was given.
                    read.value = f.blank;
                } else if (!read.isValue()) {
                    message = "Error in the deviations table " + rowPlace(reader, recordNumber + 1) +
                              " in the field \"" + f.name + "\": " + whyNotANumber(reader) + ".\n";
                    why = beyondRange(reader) ? "Deviations with a dip or depth beyond the range of the numbers read"
                                              : "Deviations with a dip or depth that is not a number";
                    break;
                }
                putDouble(m_record.data(), f.offset, read.value);
            }
        } catch (const std::exception&) {
            message = "Error in the deviations table at hole " + holeName() + " (record " +
                      std::to_string(recordNumber + 1) + ") in the \"Dip\" or \"Depth\" field.\n";
            why = "Deviations that could not be read";
        }
        // A reader failed without throwing, or at the azimuth, which is
        // caught above: the row is not what was stored.
        if (message.empty() && reader.inError()) {
            message = "Error in the deviations table " + rowPlace(reader, recordNumber + 1) + ": " +
                      readerError(reader) + "\n";
            why = "Deviations that could not be read";
        }
        // As for collars, a refused row takes a record number but raises no question, whatever
        // message holds.
        if (unfitRow(reader, recordNumber + 1, log)) {
            ++recordNumber;
            continue;
        }
        if (!message.empty()) {
            countDropped(why);
            // The outcomes are those of the collar read, except that each one that ends the read
            // first tells the inactive rows.
            const RowFailure failure =
                reportRowFailure(reader, file, message, "deviation", written, ignoreAll, log);
            if (failure != RowFailure::Go) {
                // The inactive rows read up to here are told as at the end.
                tellInactive(inactive);
                return failure == RowFailure::Failed ? stoppedResult() : failure == RowFailure::Cancel ? -1 : written;
            }
            ++recordNumber;
            continue;
        }
        if (!appendRecord(file, recordNumber + 1, reader))
            return keepWholeRecords(rowLine(reader), log);
        // written counts the records stored by this call; recordNumber also moves on for rows that
        // were dropped.
        ++written;
        ++recordNumber;
    }
    tellInactive(inactive);
    return endRead(reader, file, written, log);
}

// Shows one box with the total, so that a table with thousands of inactive rows does not ask
// thousands of times; a total of 0 shows none. The count is not cleared here, so each way out of
// the read should call this once at most.
void WrapperSurveyCard::tellInactive(int inactive)
{
    if (inactive != 0)
        importMessageBox("Warning, " + std::to_string(inactive) + " inactive deviations.",
                         LoaderPrompts::Icon::Warning);
}

void WrapperSurveyCard::writeRecord(const std::string& name, FlatFileWriter& writer)
{
    using namespace records::survey;
    writer.putString(name.c_str());
    for (std::size_t offset : {azimuth, dip, records::survey::depth, x, y, z})
        writer.putDouble(getDouble(m_record.data(), offset));
    // Any byte other than 0 marks a station as interpolated. The two words are shared with
    // ownWordsWidth(), which sizes the column for them.
    writer.putString(m_record[interpolated] == 0 ? kMeasured : kInterpolated);
    writer.writeLine();
}

long WrapperSurveyCard::ownWordsWidth(std::size_t k) const
{
    // The last output column says how each station was found.
    if (k + 1 != outputColumns().size())
        return 0;
    // The longer word decides: "Measured" has 8 characters and "Interpolated" 12, so the last
    // column needs 12. Every other column answers 0 above.
    return static_cast<long>(std::max(std::strlen(kMeasured), std::strlen(kInterpolated)));
}

// Interval tables and structures

WrapperIntervalCard::WrapperIntervalCard(std::filesystem::path folder, Kind kind)
    : WrapperForTable(std::move(folder), describe(kind).base, describe(kind).layout, describe(kind).table,
                      describe(kind).display, describe(kind).source, describe(kind).output),
      m_kind(kind), m_textOffset(describe(kind).textOffset), m_textWidth(describe(kind).textWidth)
{
}

// Reads every interval kind and the structures. Unlike the other two reads it asks no question
// about a bad row: a depth that is no number drops the row with a log line, while a reader error
// or an unreadable name or text ends the read and keeps the rows before it.
int WrapperIntervalCard::readTable(FlatFileReader& reader, bool create, std::string& log)
{
    TableStream file;
    if (!openForTable(file, create))
        return 0;
    const bool structure = m_kind == Kind::Structure;
    // A structure holds its depth and angle where the other kinds hold from and to, at offsets of
    // its own. Both pairs are the second and third source columns, so one loop reads them.
    const std::size_t first = structure ? 56 : records::interval::from;
    const std::size_t second = structure ? 64 : records::interval::to;
    int written = 0;
    // Numbers the rows from 1 in messages and in appendRecord(). It moves on for a row past the
    // filter even if that row is then dropped, so it can run ahead of written.
    long taken = 0;
    // A row in which its reader failed, or whose text field (unread) could
    // not be read, ends the read there: the fields after it cannot be told
    // apart. The row is not stored; those before it are kept.
    const auto stopAtRow = [&](const std::string& unread) {
        const bool failed = reader.inError();
        log += "Error in the " + displayName() + " table " + rowPlace(reader, taken) +
               (unread.empty() ? "" : " in the field \"" + unread + "\"") + ": " +
               (failed ? readerError(reader) : "it cannot be read.") + "\n";
        countDropped("Rows of the " + displayName() + " table that could not be read");
        // A reader error is told apart from a field that threw while the reader itself stayed
        // usable.
        const Stop stop{rowLine(reader), written, failed ? Stop::Why::ReaderError : Stop::Why::UnreadableField};
        return stopRead(file, stop, log) == RowFailure::Failed ? stoppedResult() : written;
    };
    while (reader.readLine()) {
        ++m_row;
        if (userStops())
            return stopForUser(reader, file, written, log);
        // A line of blanks, or of delimiters alone, holds no record.
        if (reader.rowIsBlank())
            continue;
        clearRecord();
        try {
            storeName(reader);
        } catch (const std::exception&) {
            // The row is counted before it is reported, so that its number in the log is its own
            // and not that of the row before.
            ++taken;
            return stopAtRow(m_source[0].name);
        }
        if (reader.inError()) {
            ++taken;
            return stopAtRow({});
        }
        // Rows of holes that are filtered out are passed over before their depths are read, so a
        // bad depth there is not told.
        if (filtersKeys() && !accepts(holeName()))
            continue;
        ++taken;
        std::string refused;
        bool refusedRange = false;
        try {
            for (std::size_t offset : {first, second}) {
                NumberRead read = readNumber(reader, records::kMissing);
                // A structure's blank angle is missing; the depths must be
                // numbers.
                if (structure && offset == second && read.isEmpty())
                    read.value = records::kMissing;
                else if (!read.isValue()) {
                    // The first offset belongs to source column 1 and the second to column 2,
                    // column 0 being the hole name.
                    refused = "in the field \"" + m_source[offset == first ? 1 : 2].name + "\": " +
                              whyNotANumber(reader);
                    refusedRange = beyondRange(reader);
                    break;
                }
                putDouble(m_record.data(), offset, read.value);
            }
        } catch (const std::exception&) {
            // The throw is kept as a reason and not acted on here, because a reader in error must
            // end the read, while one still usable costs only this row.
            refused = "a depth that cannot be read";
        }
        // Tested before refused: once the reader has failed, a complaint about one depth would
        // hide that the rest of the row cannot be relied on.
        if (reader.inError())
            return stopAtRow({});
        if (unfitRow(reader, taken, log))
            continue;
        // The remaining fields are left unread, as the next readLine() starts a new row.
        // refusedRange only picks the reason under which the drop is counted.
        if (!refused.empty()) {
            log += "Error in the " + displayName() + " table " + rowPlace(reader, taken) + " " + refused +
                   ". This row is dropped.\n";
            countDropped("Rows of the " + displayName() + " table with a depth " +
                         (refusedRange ? "beyond the range of the numbers read" : "that is not a number"));
            continue;
        }
        // An empty answer means that the text was read or that the card has none. The reader is
        // asked as well, since a failed grade or level is not returned by name.
        if (const std::string unread = readRemaining(reader, taken, log); !unread.empty() || reader.inError())
            return stopAtRow(unread);
        // Asked a second time because the text and grades read since the first call may have made
        // the row unfit.
        if (unfitRow(reader, taken, log))
            continue;
        if (!appendRecord(file, taken, reader))
            return keepWholeRecords(rowLine(reader), log);
        ++written;
    }
    return endRead(reader, file, written, log);
}

// Reads what follows the depths, in source order: the level or the RQD value, the card's text,
// then the extra columns. Values fall back on a substitute and keep the row; only a text that
// throws is given back, by its column name, so that readTable() stops there. An empty result means
// no such failure.
std::string WrapperIntervalCard::readRemaining(FlatFileReader& reader, long taken, std::string& log)
{
    unsigned char* record = m_record.data();
    // whole: a field read as an integer, whose range is 32 bits.
    auto tellStored = [&](const std::string& name, const std::string& stored, bool whole = false) {
        log += "Warning in the " + displayName() + " table " + rowPlace(reader, taken) + " in the field \"" + name +
               "\": " + whyNotANumber(reader, whole) + ". " + stored + " is stored.\n";
    };
    // Beyond the range or not a number (a whole number, where one is read),
    // each counted apart.
    auto notNumber = [&](bool whole = false) {
        return beyondRange(reader) ? "beyond the range of the numbers read"
                                   : whole ? "that are not a whole number" : "that are not a number";
    };
    // Logs the one value with its place and counts it under a reason without a place, so that the
    // totals can gather equal cases.
    auto tellMissing = [&](const std::string& name, bool whole = false) {
        tellStored(name, "The missing value", whole);
        countDropped("Values of the " + displayName() + " table " + notNumber(whole) + " (the missing value stored)");
    };
    // A value that cannot be read, or that is no number, is the missing
    // value; the row stays, and a text is told.
    auto readOr = [&](double defaultValue, const std::string& name) {
        try {
            const NumberRead read = readNumber(reader, defaultValue);
            if (read.field != Field::NotNumber)
                return read.value;
            tellMissing(name);
        } catch (const std::exception&) {
        }
        return m_missingValue;
    };
    // A grade that is blank or no number is its column's default, in every
    // source (a fixed-width reader answers 0 for blanks), so that it is never
    // read as a grade; one that cannot be read is the missing value.
    auto readGrade = [&](const ExtraField& field) {
        try {
            const NumberRead read = readNumber(reader, field.defaultValue);
            if (read.isValue())
                return read.value;
            if (read.field == Field::NotNumber) {
                char value[32];
                // "%g" gives at most six significant digits with a short exponent, so 32
                // characters are ample.
                std::snprintf(value, sizeof value, "%g", field.defaultValue);
                tellStored(field.name, std::string("The column's default ") + value);
                countDropped("Values of the " + displayName() + " table " + notNumber() +
                             " (the column's default stored)");
            }
            // A blank grade gets the default silently. What the reader answered for it is not
            // used, as that may be 0, which would pass for a measured grade.
            return field.defaultValue;
        } catch (const std::exception&) {
        }
        // Reached only after a throw. If the reader is in error too, readTable() ends the read and
        // the value is never stored.
        return m_missingValue;
    };
    switch (m_kind) {
    case Kind::Geology: {
        // Starts as the missing value, so a level that throws or is no whole number keeps it; only
        // the second case is told.
        int32_t level = static_cast<int32_t>(m_missingValue);
        try {
            // Not a whole number ("2.5" is none), or beyond 32 bits: the
            // missing value, told.
            const long value = reader.getLong(-999);
            if (reader.lastNumberField() != Field::NotNumber)
                level = static_cast<int32_t>(value);
            else
                tellMissing("Level", true);
        } catch (const std::exception&) {
        }
        // Byte 372 is the one right behind the 256 bytes of summary that start at 116.
        // writeRecord() reads the level from the same place.
        putInt32(record, 372, level);
        break;
    }
    case Kind::Rqd:
        putDouble(record, 112, readOr(-999, "CalculRQD"));
        break;
    default:
        break;
    }
    // The card's text is its last source field.
    if (m_textWidth != 0) {
        // Must come after the level, because the reader gives its fields in turn and the text is
        // the last source column.
        try {
            storeText(reader, m_textOffset, m_textWidth, "text");
        } catch (const std::exception&) {
            return m_source.back().name;
        }
    }
    if (m_kind == Kind::Assay || m_kind == Kind::Geochem) {
        const auto slots = layout().valueSlots;
        for (const ExtraField& field : m_extra) {
            // Read even when the slot has no room in the record; skipping it would hand this
            // column's value to the next field.
            const double value = readGrade(field);
            // Slots count from 0. In an assay, slot 3 lies at 120 + 8 * 3 = 144, and slot 30 at
            // 360 is the last that fits in 368 bytes. Without this test a higher slot would write
            // past the record.
            if (field.slot >= 0 && field.slot < slots)
                putDouble(record, static_cast<std::size_t>(layout().values + 8 * field.slot), value);
            else
                leaveOutField(field.name, field.slot, slots);
        }
    }
    return {};
}

// Steps through neighbouring doubles, both ends included, so it relies on the start and end
// coordinates lying next to each other in the record.
void WrapperIntervalCard::writeCoordinates(FlatFileWriter& writer) const
{
    for (std::size_t offset = records::interval::startX; offset <= records::interval::endZ; offset += 8)
        writer.putDouble(getDouble(m_record.data(), offset));
}

// Each case must put exactly the values of its output columns in describe(), in that order; one
// too many or too few shifts the rest of the line. The extra columns come last for the two kinds
// that carry grades.
void WrapperIntervalCard::writeRecord(const std::string& name, FlatFileWriter& writer)
{
    const unsigned char* record = m_record.data();
    const double from = getDouble(record, records::interval::from);
    const double to = getDouble(record, records::interval::to);
    writer.putString(name.c_str());
    switch (m_kind) {
    case Kind::Assay:
        writer.putDouble(from);
        writer.putDouble(to);
        writeCoordinates(writer);
        break;
    case Kind::Geology:
        // The level goes before the depths here, as in the output columns, though the source has
        // it after them.
        writer.putLong(getInt32(record, 372));
        writer.putDouble(from);
        writer.putDouble(to);
        writer.putString(getText(record, 116, 256).c_str());
        writeCoordinates(writer);
        break;
    case Kind::Rqd:
        writer.putDouble(from);
        writer.putDouble(to);
        writer.putDouble(getDouble(record, 112));
        writeCoordinates(writer);
        break;
    case Kind::Geochem:
    case Kind::Alteration:
    case Kind::Mineralization: {
        writer.putDouble(from);
        writer.putDouble(to);
        // These three kinds differ only in where their text lies, so the offsets kept from
        // describe() serve them all.
        writer.putString(getText(record, m_textOffset, m_textWidth).c_str());
        writeCoordinates(writer);
        break;
    }
    case Kind::Structure:
        writer.putDouble(getDouble(record, 56));
        writer.putDouble(getDouble(record, 64));
        writer.putString(getText(record, 88, 264).c_str());
        // The single point of a structure lies in front of its depth in the record but is written
        // last, behind the type.
        for (std::size_t offset : {32u, 40u, 48u})
            writer.putDouble(getDouble(record, offset));
        break;
    }
    // A field whose slot has no room in the record still gets a value, the missing one, so that
    // the columns after it stay under their own headings.
    if (m_kind == Kind::Assay || m_kind == Kind::Geochem)
        for (const ExtraField& field : m_extra)
            writer.putDouble(field.slot >= 0 && field.slot < layout().valueSlots
                                 ? getDouble(record, static_cast<std::size_t>(layout().values + 8 * field.slot))
                                 : records::kMissing);
    writer.writeLine();
}

} // namespace bindora
