// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileReader.h"
#include "flatfile/FlatFileWriter.h"
#include "flatfile/GeoLightWeightObject.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class CArchive;
}

// The user's description of one table file, and the open handle through
// which a caller reads or writes it row by row. The description says which
// file it is and of which kind, how the file's fields feed the caller's
// columns and how each written field is formatted. Opening builds the
// matching reader or writer; the object's own row operations forward to it,
// mapping the caller's columns to the file's fields.
//
// An unexpected exception inside a member is traced and written to a bug
// report (GeoExceptionHandler) instead of being passed on; the row
// operations instead set their error text and throw std::runtime_error.
class GeoUserFlatFile : public FlatFileReader, public FlatFileWriter, public GeoLightWeightObject {
public:
    // File kinds; the code is also the index of the kind in the file dialogs.
    enum FileType : long {
        TypeUnset = -1,
        TypeFixedWidth = 1, // .dat
        TypeDelimited = 2,  // .csv
        TypeAccess = 3,     // .mdb
        TypeAccess2007 = 4, // .accdb
        TypeExcel = 5,      // .xls
        TypeExcel2007 = 6,  // .xlsx
    };
    // Column and field types.
    enum ValueType : long { ValueText = 1, ValueLong = 2, ValueDouble = 3 };
    // A row holds at most this many put values.
    static constexpr int kMaxRowValues = 256;

    // One of the caller's columns.
    struct InputColumn {
        std::string name;
        // Name of the file field that feeds the column; empty: not read, the
        // column takes its default.
        std::string peer;
        double defaultValue = 0.0;
        long type = ValueDouble;
        long precision = 2;
        long length = 10;   // width in a fixed-width file
        long position = 1;  // 1-based start in a fixed-width file
        // Entry i: the input column written as output field i; -1 after the
        // last output field.
        long perm = 0;
    };
    // One written field, in file order.
    struct OutputField {
        std::string name;
        long type = ValueDouble;
        long precision = 2;
        long length = 10;
        long position = 1;
    };

    GeoUserFlatFile();
    // Copies the description only; the copy has no open reader or writer.
    GeoUserFlatFile(const GeoUserFlatFile& other);
    GeoUserFlatFile& operator=(const GeoUserFlatFile& other);
    ~GeoUserFlatFile() override;

    // Reader face.
    bool readLine() override;
    bool isDouble() override;
    // The argument is not used: a column not read, or whose field is not a
    // number within +/-kNumberLimit, gives the column's default value
    // (lastNumberField tells which: NotRead, Empty or NotNumber, and
    // lastNumberBeyondRange a number beyond the range).
    double getDouble(double unused) override;
    bool isLong() override;
    // The same for an integer: a field that is no whole number, or one beyond
    // 32 bits, gives the column's default, told as NotNumber.
    long getLong(long unused) override;
    const char* getString() override;
    // The reader's, for the column getString read last, made when asked.
    std::string textRanOn() const override { return m_readerText && m_reader ? m_reader->textRanOn() : std::string(); }
    std::string textOnAfterBlank() const override
    {
        return m_readerText && m_reader ? m_reader->textOnAfterBlank() : std::string();
    }
    std::string textOnPastBlank() const override { return m_readerText && m_reader ? m_reader->textOnPastBlank() : std::string(); }
    // The open reader's, until the file is closed.
    const StrayBytes* strayBytes() const override { return m_reader ? m_reader->strayBytes() : nullptr; }
    bool fixedColumns() const override { return m_fileType == TypeFixedWidth; }
    int countColumns() override;
    // The reader's place of the column under the cursor, with its name.
    FieldPlace fieldPlace() override;
    long lineOfRow() override;
    // The reader's, the field named by the column that reads it, or by its
    // title where no column does.
    FieldPlace missingField() override;
    bool rowIsBlank() const override;

    // The description as a stream, with failures traced.
    virtual std::string getStream();
    virtual void setStream(const std::string& text);
    virtual void Serialize(platform::CArchive& ar);

    // Keeps the description when the columns are unchanged, else defines
    // them anew; the object pointer is only tested for null.
    virtual void setMembers(GeoUserFlatFile* file, const std::string* names, const long* types, const double* defaults, long count);
    // Defines the input columns from names, types and defaults.
    virtual void setMembers(const std::string* names, const long* types, const double* defaults, long count);

    // The path is cut at its last backslash or slash into folder and name.
    virtual void setFullPath(std::string path);
    virtual std::string getFileName();
    virtual long getFileType();
    virtual void setFileType(long type);
    // The folder and the file name joined (see the source for the cases).
    virtual std::string getFullPath();
    // Offers to open the written file.
    virtual void edit();

    // The open reader's titles held by several columns.
    const std::vector<RepeatedTitle>& repeatedTitles() const override;

    // The error of the open writer, else of the open reader, else of the
    // object's own writer and reader faces.
    virtual bool inError() const;
    virtual const char* getError() const;

    // The wait cursor shows from a successful open to close.
    virtual bool openForWriting();
    virtual bool openForReading();
    // Reading a fixed-width or delimited file in parts, each on a thread of
    // its own (FlatFileTextParts): opens a reader over one part's text, which
    // must outlive it, read as the described file's lines would be. Such a
    // reader shows nothing (no wait cursor, no message): its caller reports
    // what went wrong. False for the other kinds and when the text cannot be
    // read as described (a title named by no column). marked: the file began
    // with a UTF-8 byte-order mark (FlatFileTextParts::marked), so that a
    // part after its start reads as UTF-8 as the whole file does.
    bool openForReadingText(const char* text, std::size_t size, bool fileStart, bool marked = false);
    // For cutting such parts: true for a fixed-width or delimited file, with
    // its local path and whether its first line is a title line, which every
    // part then begins with.
    bool describesTextFile(std::string& path, bool& titleLine);
    // A delimited file read for a table whose fields never hold a line end
    // (the loaders' tables): every line is a row, and a row that opens a
    // quote its line does not close is told (rowOpensQuote) where it would
    // take in the rows after it; the loaders tell a file cut inside its last
    // row themselves (FixedLineCut). Off, as at first: a quoted field may
    // hold line ends, and a delimited or fixed-width file cut inside its last
    // row (or a title line whose quote never closes) is refused there, as a
    // reader's error: shown, set, and readLine (or the open) answers false.
    // Taken by the next open; not stored with the description.
    void setOneLineRows(bool oneLine) { m_oneLineRows = oneLine; }
    bool oneLineRows() const { return m_oneLineRows; }

    // The file an import chose that could not be opened, and why (the text
    // the import showed); both empty when its file opened or it was
    // cancelled. Set by the import's steps; not stored with the description.
    const std::string& refusedFile() const { return m_refusedFile; }
    const std::string& refusal() const { return m_refusal; }
    void setRefusal(std::string file, std::string why)
    {
        m_refusedFile = std::move(file);
        m_refusal = std::move(why);
    }

    // Finishes the open writer (its rows reach the file, which then replaces
    // the target) and deletes the open reader and writer; the description
    // stays. False, with the error set and shown, when the file could not be
    // written; false also while the writer face holds an earlier error (the
    // writer did not open, a row was put wrong).
    bool close() override;
    // What the file last written by close holds otherwise than it was
    // given (its writer's notice: texts cut to their columns), for the
    // caller to tell; empty when nothing, or when it was not written.
    const std::string& notice() const { return m_notice; }
    // Drops the open writer's file without writing it (the target stays as
    // it was, nothing is shown) and deletes the open reader and writer, as
    // close does; for a caller whose rows failed part way.
    void abandon() override;

    // Writer face.
    void writeLine() override;
    void putDouble(double value) override;
    void putLong(long value) override;
    void putString(const char* text) override;

    // Stream face.
    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // Formats given to new columns: float decimals, float digits, integer
    // digits, string characters and separators between fixed-width fields;
    // -1 leaves a number unchanged.
    void setFormat(long floatDecimals, long floatDigits, long integerDigits, long stringChars, long separators);
    void getFormat(long* floatDecimals, long* floatDigits, long* integerDigits, long* stringChars, long* separators) const;
    // Width and decimals of one input column; every start is recomputed.
    bool setFieldFormat(long column, long width, long decimals);

    // The rest of the description, for the dialogs and the callers.
    double getVersion() const { return m_version; }
    const std::string& getFolder() const { return m_filePath; }
    // The file dialogs set the two fields apart (see getFullPath).
    void setFolder(const std::string& folder) { m_filePath = folder; }
    void setFileName(const std::string& name) { m_fileName = name; }
    long getLoadType() const { return m_loadType; }
    void setLoadType(long loadType) { m_loadType = loadType; }
    bool getHeader() const { return m_header; }
    void setHeader(bool header) { m_header = header; }
    char getDelimiter() const { return m_delimiter; }
    void setDelimiter(char delimiter) { m_delimiter = delimiter; }
    const std::string& getTableName() const { return m_tableName; }
    void setTableName(const std::string& name) { m_tableName = name; }
    long getTableType() const { return m_tableType; }
    void setTableType(long type) { m_tableType = type; }

    long getColumnCount() const { return static_cast<long>(m_columns.size()); }
    const std::vector<InputColumn>& columns() const { return m_columns; }
    // A column to edit in place (peer, formats, permutation); null when the
    // index is out of range.
    InputColumn* column(long index);
    long getFieldCount() const { return static_cast<long>(m_fields.size()); }
    const std::vector<OutputField>& fields() const { return m_fields; }
    void setFields(std::vector<OutputField> fields) { m_fields = std::move(fields); }

private:
    void copyDescription(const GeoUserFlatFile& other);
    void buildColumns(const std::string* names, const long* types, const double* defaults, long count);
    void deleteAll();
    void createAll(long size, long fields);
    // Traces a failure of the named member; with details, the description in
    // the tagged mode goes with it, and the object keeps its own mode.
    void traceFailure(const char* member, bool withDetails);
    std::unique_ptr<FlatFileReader> createReader(std::string& refusal);
    std::unique_ptr<FlatFileWriter> createWriter(std::string& refusal);
    std::string localFullPath();
    // The column under the cursor for a get: its peer trimmed; the cursor
    // moves on. Null past the last column.
    InputColumn* takeColumn();
    // isDouble and isLong: the column under the cursor, which stays.
    bool currentColumnIsNumber(bool asLong);
    // The buffer slot of the next put, then the cursor moves on; -1 with the
    // writer face's error set when no writer is open or the row is full.
    long takeSlot();
    bool readerFailed();
    // Shows (unless quiet) and sets the reader face's error.
    void refuseReading(const std::string& text);
    // For a caller that reads the rows itself, the library's own callers
    // (the loaders read one line a row and tell a cut file in their own
    // words): the text telling that the row just read is the last of a file
    // cut inside it, a delimited row inside a quoted field or a fixed-width
    // line before the end of its number columns; else empty. reader: the
    // open reader, or a delimited one being opened.
    std::string cutLastRow(FlatFileReader& reader);
    // The same, and for a delimited row whose fields would be read moved
    // (text after a closing quote, more fields than its titles), the text
    // telling it.
    std::string damagedRow(FlatFileReader& reader);
    // The same for a delimited title line just read, and, one line a row,
    // the text telling that it opens a quote its line does not close.
    std::string titleRefusal(FlatFileReader& reader);
    // Whether the open reader's input ended inside its last line, or inside
    // a quoted field, for endedInsideLine and endedInsideQuotes.
    void noteInputEnd();
    // What the field just read was, for lastNumberField: the open reader's
    // empty field, a value accepted, else no number (its text, or the value
    // out of range).
    void noteNumberOf(bool accepted, double value);
    void failRead(const std::string& text);
    void failWrite(const std::string& text);
    void holdWaitCursor();
    void releaseWaitCursor();

    double m_version = 1.0;
    long m_floatDecimals = 2;
    long m_floatDigits = 10;
    long m_integerDigits = 10;
    long m_stringChars = 10;
    long m_separators = 0;
    long m_cursor = 0;
    std::array<double, kMaxRowValues> m_doubleValues{};
    std::array<long, kMaxRowValues> m_longValues{};
    std::array<std::string, kMaxRowValues> m_textValues;
    std::unique_ptr<FlatFileWriter> m_writer;
    std::unique_ptr<FlatFileReader> m_reader;
    std::string m_fileName;
    std::string m_filePath;
    long m_fileType = TypeUnset;
    long m_loadType = 0;
    bool m_header = false;
    char m_delimiter = ',';
    bool m_oneLineRows = false;
    std::string m_refusedFile;
    std::string m_refusal;
    // The open reader's rows are read over lines, not one line a row: its
    // caller is told of a file cut inside its last row (cutLastRow).
    bool m_tellsCut = false;
    std::string m_tableName = "DATA";
    long m_tableType = 0;
    std::vector<InputColumn> m_columns;
    std::vector<OutputField> m_fields;
    std::string m_text;
    // getString read its text from the open reader, which tells how it
    // goes on (textRanOn and the like) until its next line.
    bool m_readerText = false;
    std::string m_notice;
    mutable std::string m_errorCopy;
    bool m_waiting = false;
    // A reader over a part of the file in memory, and quiet.
    const char* m_partText = nullptr;
    std::size_t m_partSize = 0;
    bool m_partFileStart = false;
    bool m_partMarked = false;
    bool m_quiet = false;
};
