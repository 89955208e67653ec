// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One drill-hole table as the loader streams it: the source fields it reads,
// the fixed-size record file it writes, and the columns it shows or exports.

#include "drillholes/LongNames.h"
#include "drillholes/SourcePlace.h"
#include "drillholes/TableStream.h"

#include "flatfile/FlatFileReader.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FixedLineCut;
class FlatFileWriter;
class GeoFlatEditor;
class GeoUserFlatFile;

namespace bindora {

struct ExtraField {
    std::string name;
    int32_t slot = 0;
    int32_t sourcePosition = 0;
    double defaultValue = 0;
};

class WrapperForTable {
public:
    enum FieldType : int32_t { Text = 1, Integer = 2, Real = 3 };
    using Field = FlatFileReader::NumberField;

    struct Column {
        std::string name;
        int32_t type;
    };

    // Where each card keeps its links; -1 where it has none.
    struct Layout {
        std::size_t size;
        long depth = -1, holeIndex = -1, previous = -1, next = -1, ownIndex = -1, values = -1;
        int valueSlots = 0;
    };

    WrapperForTable(std::filesystem::path folder, const std::string& baseName, Layout layout, std::string tableName,
                    std::string displayName, std::vector<Column> sourceFields, std::vector<Column> outputColumns);
    WrapperForTable(const WrapperForTable&) = delete;
    WrapperForTable& operator=(const WrapperForTable&) = delete;
    virtual ~WrapperForTable();

    // Reads a whole source table into the record file (appending unless
    // create). The number of records written, -1 when the user stopped the
    // import (Cancel or Stop), 0 when the record file could not be opened
    // (see inError). A read that its reader fails, or whose record file
    // cannot be written (a full disk), stops there (see stopped): the
    // records written before it stay, whole, and are its result.
    virtual int readTable(FlatFileReader& reader, bool create, std::string& log) = 0;
    // The current record's output columns as one line, name in place of the
    // stored one.
    virtual void writeRecord(const std::string& name, FlatFileWriter& writer);

    // Record file.
    void setTempName(const std::string& name);
    const std::filesystem::path& recordPath() const { return m_path; }
    // The record file is buffered: writes go out in blocks, and a write
    // that failed may show only when the file is closed.
    bool openRecordFile(bool existing);
    // False, with the error set, when buffered records could not be written.
    bool closeRecordFile();
    // Removing a file that is not there is no error.
    void removeRecordFile();
    bool isOpen() const { return m_file != nullptr; }
    unsigned char* readNext();
    unsigned char* currentRecord() { return m_record.data(); }
    bool writeCurrent();
    bool writeBytes(const unsigned char* record);
    bool seekRecord(long index);
    bool seekStart() { return seekRecord(0); }
    bool seekEnd();
    long currentIndex() const;
    long recordCount() const;
    // Leaves the record file empty with its placeholder record 0 (linked
    // tables only) and open.
    bool emptyWithPlaceholder();
    void clearRecord();

    // Fields of the current record.
    std::string holeName() const;
    void setHoleName(const std::string& name);
    double depth() const;
    int32_t link(long offset) const;
    void setLink(long offset, int32_t value);
    const Layout& layout() const { return m_layout; }
    std::size_t recordSize() const { return m_layout.size; }

    // Where the record at this index of the record file was read, as
    // readTable noted it; not known for a record written otherwise.
    SourcePlace placeOf(long index) const;
    // The hole name the record at this index, stored as stored, was read
    // with (unpadded, upper case) when it was longer than its field and cut
    // to fit; empty when the stored name is the whole name. Two holes whose
    // names are cut alike are told apart by it.
    std::string_view fullNameOf(long index, std::string_view stored) const
    {
        return m_longNames.wholeOf(index, stored);
    }
    bool hasCutNames() const { return m_longNames.anyCut(); }
    // Keeps for each record read from a fixed-width column the hole name its
    // line went on with past a blank after the column, as storeName tells
    // it (a name cut at its blank, or a column not read): the collars', so
    // that two read alike are told apart.
    void keepNamesPastBlank() { m_keepPastBlank = true; }
    // That name (upper case) of the record at this index, where kept; else
    // empty.
    std::string_view namePastBlankOf(long index) const;
    // Whether the whole name was cut by the column of its file rather than
    // to the bytes of a record.
    bool cutAtColumn(std::string_view whole) const { return m_longNames.wholeCutAtColumn(whole); }
    // Each long name read, once however many records carry it: its stored
    // name and, when it was cut, its whole name (else empty).
    template <typename Visit>
    void forEachLongName(Visit visit) const
    {
        m_longNames.forEach(visit);
    }

    // Fields and descriptions.
    void setKeyFilter(const std::vector<std::string>& keys) { m_keys = keys; }
    bool accepts(const std::string& key) const;
    // Whether only the rows of some keys are taken.
    bool filtersKeys() const { return !m_keys.empty(); }
    void setExtraFields(const std::vector<std::string>& names, const std::vector<double>& defaults,
                        const std::vector<int32_t>& slots);
    // Empty on success; else the wanted names that match no database caption,
    // the extra fields left as they were.
    std::vector<std::string> matchExtraFields(const std::vector<std::string>& names, const std::vector<int32_t>& slots,
                                              const std::vector<double>& defaults);
    // The wanted names that match several database captions, of which
    // matchExtraFields reads the last: each caption told once in the log
    // with its fields and the one read (database: the file named).
    void tellRepeatedCaptions(const std::vector<std::string>& names, const std::string& database,
                              std::string& log) const;
    void setDatabaseFields(std::vector<ExtraField> fields) { m_extra = std::move(fields); }
    const std::vector<ExtraField>& extraFields() const { return m_extra; }
    void fillExtraDefaults(double* values) const;
    std::vector<std::string> sourceFieldNames(bool forDatabase) const;
    std::vector<int32_t> sourceFieldTypes() const;
    std::vector<double> sourceFieldDefaults() const;
    const std::vector<Column>& outputColumns() const { return m_output; }
    const std::string& tableName() const { return m_tableName; }
    const std::string& displayName() const { return m_displayName; }
    void setMissingValue(double value) { m_missingValue = value; }
    double missingValue() const { return m_missingValue; }

    void writeHoleChain(const std::string& name, FlatFileWriter& writer, long firstIndex);
    // A column table titled with the display name: the output columns, then
    // the extra fields. The caller fills it, shows it and deletes it.
    std::unique_ptr<GeoFlatEditor> makeViewer() const;
    // Reads the table of the Borevault database at path; 0 when the database
    // cannot be read (see errorText).
    int readFromBorevault(const std::string& path, bool create, std::string& log);
    // The user fields of the assay or geochemistry table as the database
    // describes them (captions, slots, "Assay<k>" positions); other tables
    // have none. False, with the reader's error, when the database's
    // properties cannot be read.
    bool readBorevaultSchema(const std::string& path, std::string& error);
    // The table from a flat file the user picks and maps in Tabulix's import
    // dialog (the choices kept for the next import); 0 when cancelled, when
    // the file does not open or the read failed.
    int readFromFlatFile(bool create, std::string& log);
    // Tabulix's export dialog on the output columns and the extra fields;
    // true when the user confirmed and the file is open for writing.
    bool prepareExport();
    // The characters of the longest word the program itself writes in
    // output column k ("Interpolated"); 0 where it writes none of its own.
    virtual long ownWordsWidth(std::size_t k) const;
    void writeCurrentToExport(const std::string& name);
    void writeHoleChainToExport(const std::string& name, long firstIndex);
    // False when the file could not be written (the old one stays); else
    // the texts cut to their columns are told, with their count and the
    // first.
    bool closeExport();
    std::vector<std::string> extraFieldNames() const;

    bool inError() const { return !m_error.empty(); }
    const std::string& errorText() const { return m_error; }

    // The rows readTable dropped or kept without a value, counted by why
    // ("Collars with a field that is not a number"), in the order first met;
    // cleared by a read that creates the record file, or by clearDropped.
    const std::vector<std::pair<std::string, long>>& dropped() const { return m_dropped; }
    // The rows readTable stored as they were read though the log tells
    // them, counted by why, kept and cleared with the dropped ones.
    const std::vector<std::pair<std::string, long>>& toldStored() const { return m_toldStored; }
    // What of the table's sources was not read, one sentence each in the
    // order met ("The file assays.csv of the Assays table was not read:
    // ..."): a file refused at its opening, an import stopped before the
    // end of its source. Kept and cleared with the dropped rows.
    const std::vector<std::string>& notRead() const { return m_notRead; }
    void clearDropped()
    {
        m_dropped.clear();
        m_toldStored.clear();
        m_notRead.clear();
    }

    // Where the last read stopped before the end of its source: at the
    // user's Cancel or Stop, at an error of its reader (in a row, or reading
    // the next row), at a text field that could not be read, or at a write of
    // the record file that failed (a full disk). line: the line of the row
    // it stopped at (the row's number where the source has no lines); for a
    // failed write, of the first row whose record the file lost; stored:
    // the records it had written, which the record file keeps.
    struct Stop {
        enum class Why { Cancel, ReaderError, UnreadableField, WriteFailed, UserStop };
        long line = 0;
        long stored = 0;
        Why why = Why::Cancel;
    };
    const std::optional<Stop>& stopped() const { return m_stop; }
    // "The import was cancelled at line 4 of surveys.csv: the rows stored
    // before it are kept, and the lines after it were not read."; empty when
    // the last read did not stop.
    std::string stopText() const;
    // How many reads have opened the record file so far: a read that did
    // not (its source refused, its dialog cancelled) left the file as it was.
    long readsBegun() const { return m_readsBegun; }

    // A column without which every row is lost: an import that leaves it
    // unmapped asks once whether to go on. consequence may hold "%v", the
    // column's default value.
    struct RequiredColumn {
        std::string column;
        std::string consequence;
    };
    void setRequiredColumn(std::optional<RequiredColumn> required) { m_required = std::move(required); }

    // Asked as each row is read: true when the user asked to stop the read
    // (the progress window's Stop), which then stops there as a Cancel
    // does. None: a read is not stopped.
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }

protected:
    // Opens the record file as readTable writes it, a stream of its own;
    // false, told, when it cannot be opened.
    bool openForTable(TableStream& file, bool create);
    // Writes the buffer at the end of the table stream and notes where it was
    // read (record: its number among the rows the table takes); on failure
    // reports the file, closes it and returns false (see keepWholeRecords).
    bool appendRecord(TableStream& file, long record, FlatFileReader& reader);
    // After a write of the table stream failed (reported, the stream
    // closed): the record file is cut back to its last whole record, so
    // that no part of a record is left for the records appended after it,
    // and the read stops there, told as stopRead tells it; line: where the
    // read was, when no record noted was lost. The records of this read the
    // file keeps, the result of readTable.
    int keepWholeRecords(long line, std::string& log);
    // The result of a read that stopped (see stopped): -1 for the user's
    // Cancel or Stop, else the records it stored.
    int stoppedResult() const;
    // Whether the user asked to stop the read at the row just read; then
    // the read stops there, the row not stored, as stopRead tells it.
    bool userStops() const { return m_stopCheck && m_stopCheck(); }
    int stopForUser(FlatFileReader& reader, TableStream& file, int written, std::string& log);
    // Closes the table stream; false, with the file reported, when its last
    // records could not be written.
    bool closeTable(TableStream& file);
    // Tells the file that could not be written and the system's reason
    // (errno of the call that failed).
    void failedWrite(int error);
    // A text field of the source without the blanks and tabs around it: a
    // fixed-width column pads a name to its width, where a delimited reader
    // trims it, so that the same hole has one name in every file.
    static std::string unpadded(const char* text);
    // The reader's next field, unpadded and cut to its field, a cut one
    // counted for tellCutNames, and so is one that ran on past its
    // fixed-width column. UTF-8 text is cut before the character
    // that does not fit, other text (Latin-1) by bytes.
    void storeText(FlatFileReader& reader, std::size_t offset, std::size_t width, const char* what);
    // A field of the row left out of every record (its slot lies outside
    // the record), counted for tellCutNames.
    void leaveOutField(const std::string& name, int slot, int slotCount);
    // The reader's next field as the hole name, without what a user cannot
    // see at its ends (the one rule for names), upper-cased and cut alike;
    // a long name, or one that ran on past its fixed-width column (held by
    // its whole text), is kept for the record readTable appends next
    // (fullNameOf), and a cut one's rows are counted for tellCutNames, as
    // are the names whose line goes on past a blank after the column.
    void storeName(FlatFileReader& reader);
    // A hole name read as m_nameText, its line going on past a blank as
    // whole: counted for tellCutNames, and two read alike noted.
    void notePastBlank(const std::string& whole, long line);
    // The log lines of the names notePastBlank counted in the read.
    void tellPastBlankNames(std::string& log);
    // At the end of a read: one log line for each hole name cut to its
    // record in it, with the number of its rows and the line of the first;
    // one for the hole names its file's column cut, with their number and
    // the first; one for the texts
    // cut, with their number and the first; one for each field left out,
    // with the number of its rows.
    void tellCutNames(std::string& log);
    // A row that could not be read: logged, then reported; Stop and Cancel
    // end the read (stored: the records written so far) as stopRead does.
    // Failed: the table stream could not be closed (reported).
    enum class RowFailure { Go, Stop, Cancel, Failed };
    RowFailure reportRowFailure(FlatFileReader& reader, TableStream& file, const std::string& message,
                                const char* what, long stored, bool& ignoreAll, std::string& log);
    // Ends the read before the end of its source: closes the table stream,
    // tells what the read found up to there as its end does (tellRead), and
    // where it stopped (stopped), in the log and in the summary. Stop, or
    // Cancel for the user's; Failed: the stream could not be closed
    // (reported, and the read stopped there: keepWholeRecords).
    RowFailure stopRead(TableStream& file, const Stop& stop, std::string& log);
    // After the last row: the reader's rows ended at its error (reading a
    // row failed), which stops the read there as stopRead does; else what
    // the read found is told and the stream closed. The records written,
    // the result of readTable; those the file keeps when the stream could
    // not be closed (keepWholeRecords).
    int endRead(FlatFileReader& reader, TableStream& file, int written, std::string& log);
    // The reader's error as a sentence, for the log.
    static std::string readerError(FlatFileReader& reader);
    // At the end of a read, and where it stops: the names and texts cut,
    // the fields left out and the rows taken in by an open quote.
    void tellRead(std::string& log);
    // "was cancelled at line 4 of surveys.csv", or "stopped at an error of
    // its reader at row 4" where the source has no lines; "lines" or "rows".
    std::string stopPlace() const;
    // "line 4 of surveys.csv", or "row 4" where the source has no lines.
    std::string sourceLine(long line) const;
    std::string linesAfterStop() const { return m_sourceName.empty() ? "rows" : "lines"; }
    // What of a source was not read ("the file ... was not read: ..."):
    // logged as a warning, and kept as a sentence for the summary.
    void tellNotRead(const std::string& what, std::string& log);

    // A number field of the row as the reader answered it, and what the
    // field held: a value, an empty field, a text that is no number, or a
    // column not read (its default). A field that cannot be read throws.
    struct NumberRead {
        double value = 0;
        FlatFileReader::NumberField field = FlatFileReader::NumberField::Number;
        // A number, or the default of a column not read.
        bool isValue() const { return field == Field::Number || field == Field::NotRead; }
        bool isEmpty() const { return field == Field::Empty; }
    };
    static NumberRead readNumber(FlatFileReader& reader, double defaultValue);
    // "\"abc\" is not a number", "\"1e300\" is beyond ..." or "it is empty";
    // whole: the field was read as an integer, whose range is 32 bits
    // ("\"2.5\" is not a whole number").
    static std::string whyNotANumber(FlatFileReader& reader, bool whole = false);
    // Whether the number field just read holds a number beyond the range
    // the reader takes, which the summary counts apart from texts.
    static bool beyondRange(FlatFileReader& reader);
    // The line of the source on which the row just read begins, as its
    // reader places it; the row's number (readTable counts them in m_row)
    // where the source has no lines.
    long rowLine(FlatFileReader& reader) const;
    // "at hole DH1 (record 3, line 4)": the row just read, record its number
    // among the rows the table takes; "(record 3, line 4)" before its name
    // is read.
    std::string rowPlace(FlatFileReader& reader, long record) const;
    void countDropped(const std::string& why, long count = 1);
    void countToldStored(const std::string& why, long count);
    // A row that does not fit its table: one that lacks fields, or the last
    // row of a file cut inside it (a fixed-width line that ends inside its
    // number columns, a delimited one inside a quoted field), is cut short;
    // one with text beyond its titles is too wide; a delimited row that
    // opens a quote its line does not close holds the rest of its line in
    // one field, the lines after it being rows of their own. Told with its
    // record and line and counted; true when the caller is to drop it. A
    // reader in error is left to the caller.
    bool unfitRow(FlatFileReader& reader, long record, std::string& log);
    // Whether the row just read is the last of a file cut inside it.
    FixedLineCut lastLineCut(FlatFileReader& reader) const;
    // After readTable's last row: the rows it stored from lines that the
    // quote an earlier row left open would take in (read one line a row,
    // the reader reads them as rows of their own), told once for each such
    // quote with their count and the first of them, and counted.
    void tellRowsTakenIn(std::string& log);
    // After readTable's last row: a delimited table ends at a blank line
    // (where the table ends); the rows after it are counted, reading on,
    // and told in the log and the summary. Blank lines at the end of the
    // file hold no row and are not told.
    void tellEarlyEnd(FlatFileReader& reader, std::string& log);
    // The titles of the file just opened that several columns hold, each
    // told once in the log with its columns and the one read. Where: the
    // title line of a text file, or a table of a database or workbook. How
    // another column is chosen: from the import dialog's list, by its name
    // with the column typed in the import dialog, or not at all.
    enum class OtherColumn { Listed, Typed, None };
    void tellRepeatedTitles(const FlatFileReader& reader, const std::string& where, OtherColumn other,
                            std::string& log) const;
    // A source file its reader refused to open (why: the reader's error),
    // told in the log and kept for the summary (notRead).
    void tellFileRefused(const std::string& file, std::string why, std::string& log);
    // The question on an unmapped required column; false: the user stops.
    bool goOnUnmapped(const GeoUserFlatFile& description) const;

    std::vector<unsigned char> m_record;
    std::vector<Column> m_source;
    std::vector<Column> m_output;
    std::vector<ExtraField> m_extra;
    std::vector<std::string> m_keys;
    double m_missingValue = 0;
    std::string m_error;
    long m_row = 0;
    std::optional<RequiredColumn> m_required;
    std::function<bool()> m_stopCheck;
    std::vector<std::pair<std::string, long>> m_dropped;
    std::vector<std::pair<std::string, long>> m_toldStored;
    std::vector<std::string> m_notRead;
    std::optional<Stop> m_stop;
    // The name of the file readFromFlatFile reads, for the messages.
    std::string m_sourceName;

private:
    // Where readTable's records were read: runs of records whose record
    // numbers and lines follow one another, from their first index on, and
    // the names of the sources (a deque, so that places keep pointing at them).
    struct PlaceRun {
        long index, record, line;
        const std::string* file;
    };
    std::vector<PlaceRun> m_places;
    std::deque<std::string> m_sources;
    long m_nextIndex = 0; // the index of the next record readTable appends
    long m_readStart = 0; // the index of the first record of the read
    long m_readsBegun = 0;
    // Where the last read stopped, and what its table keeps, in the log
    // and the summary.
    void tellStop(std::string& log);
    // A record file left with part of a record at its end (a write that
    // failed before this read watched it) is cut back to its whole records.
    void cutToWholeRecords();
    // The long hole names read; the one of the row being read, noted by
    // appendRecord; the row's name field, unpadded and upper-cased, in a
    // buffer kept from row to row.
    LongNames m_longNames;
    uint32_t m_rowName = LongNames::kNone;
    std::string m_nameText;
    // The hole names of the read that fill their fixed-width column, their
    // line going on past a blank with a word not read: how many, the first
    // (as it went on and as read) with its line, and per name read the
    // first whole met, to tell two read alike (how many, and the first).
    struct PastBlankNames {
        long count = 0;
        std::string first;
        long firstLine = 0;
        std::map<std::string, std::pair<std::string, long>, std::less<>> firstWholeOf;
        long madeOne = 0;
        std::string firstMadeOne;
    };
    PastBlankNames m_pastBlankNames;
    // The row's name as its line went on past the blank, kept by record
    // index where keepNamesPastBlank asked for it.
    std::string m_rowPastBlank;
    bool m_keepPastBlank = false;
    std::map<long, std::string> m_pastBlankOf;
    // The rows appendRecord stored from lines that an earlier row's open
    // quote would take in, by the line of that quote: how many, and where
    // the first stands.
    struct TakenIn {
        long quoteLine = 0;
        long rows = 0;
        std::string first;
    };
    std::vector<TakenIn> m_takenIn;
    // The texts storeText cut in the read: how many, the first of them and
    // its line, and how wide the field is.
    struct CutTexts {
        long count = 0;
        std::string first;
        long firstLine = 0;
        std::size_t width = 0;
        const char* what = "";
    };
    CutTexts m_cutTexts;
    // The texts of the read that ran on past their fixed-width column: how
    // many, and the first as it ran on and as read, with its line.
    struct RanOnTexts {
        long count = 0;
        std::string first;
        long firstLine = 0;
    };
    RanOnTexts m_ranOnTexts;
    // The fields leaveOutField left out in the read, in the order met: the
    // name, its slot, the slots there are and the rows.
    struct LeftOut {
        std::string name;
        int slot = 0;
        int slotCount = 0;
        long rows = 0;
    };
    std::vector<LeftOut> m_leftOut;

    // Stores the part of text that fits in the field; how many bytes.
    std::size_t storeCut(std::size_t offset, std::size_t width, std::string_view text);

    std::vector<char> m_fileBuffer;
    std::unique_ptr<GeoUserFlatFile> m_import;
    std::unique_ptr<GeoUserFlatFile> m_export;
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    Layout m_layout;
    std::string m_tableName;
    std::string m_displayName;
};

} // namespace bindora
