// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, reading, writing and closing a user flat file.
#include "flatfile/GeoUserFlatFile.h"

#include "flatfile/ADOFileWriter.h"
#include "flatfile/AccessFileReader.h"
#include "flatfile/AccessFileWriter.h"
#include "flatfile/ColFileReader.h"
#include "flatfile/ColFileWriter.h"
#include "flatfile/CsvFileReader.h"
#include "flatfile/CsvFileWriter.h"
#include "flatfile/ExcelFileReader.h"
#include "flatfile/ExcelFileWriter.h"
#include "flatfile/FixedLineCut.h"
#include "flatfile/FlatFilePrompts.h"

#include "LineInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

const char* const kUnableToOpen = "Unable to open this file.";
const char* const kNoReader = "No file is open for reading.";
const char* const kNoWriter = "No file is open for writing.";

const char* const kTrimSet = " \t\r\n";

std::string trimmed(const std::string& text)
{
    return GeoStream::trimString(text, kTrimSet);
}

// Asked for every value read: no copy of the name.
bool isReadColumn(const GeoUserFlatFile::InputColumn& c)
{
    return c.peer.find_first_not_of(kTrimSet) != std::string::npos;
}

bool needsTrim(const std::string& text)
{
    const auto isTrim = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    return !text.empty() && (isTrim(text.front()) || isTrim(text.back()));
}

long truncatedDefault(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double t = std::trunc(value);
    if (t < static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (t > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<long>(t);
}

} // namespace

void GeoUserFlatFile::failRead(const std::string& text)
{
    FlatFileReader::setError(text);
}

void GeoUserFlatFile::failWrite(const std::string& text)
{
    FlatFileWriter::setError(text);
}

bool GeoUserFlatFile::inError() const
{
    if (m_writer && m_writer->inError())
        return true;
    if (m_reader && m_reader->inError())
        return true;
    return FlatFileWriter::m_error || FlatFileReader::m_error;
}

const std::vector<FlatFileReader::RepeatedTitle>& GeoUserFlatFile::repeatedTitles() const
{
    return m_reader ? m_reader->repeatedTitles() : FlatFileReader::repeatedTitles();
}

const char* GeoUserFlatFile::getError() const
{
    if (m_writer && m_writer->inError())
        return m_writer->getError();
    if (m_reader && m_reader->inError())
        return m_reader->getError();
    if (FlatFileWriter::m_error)
        return FlatFileWriter::m_errorText.c_str();
    if (FlatFileReader::m_error)
        return FlatFileReader::m_errorText.c_str();
    return "";
}

std::unique_ptr<FlatFileReader> GeoUserFlatFile::createReader(std::string& refusal)
{
    m_tellsCut = !m_oneLineRows;
    try {
        const std::string path = localFullPath();
        // The lines of the file, or of the part of it in memory.
        const auto lines = [this, &path]() {
            return m_partText ? std::make_unique<flatfile_detail::LineInput>(m_partText, m_partSize, m_partFileStart,
                                                                                  m_partMarked)
                              : std::make_unique<flatfile_detail::LineInput>(path);
        };
        switch (m_fileType) {
        case TypeFixedWidth: {
            // Only the columns that are read take a field of the file, so a
            // column left out does not shift the ones after it.
            std::vector<long> positions;
            std::vector<long> widths;
            for (const InputColumn& c : m_columns)
                if (isReadColumn(c)) {
                    positions.push_back(c.position);
                    widths.push_back(c.length);
                }
            return std::make_unique<ColFileReader>(lines(), positions.data(), widths.data(),
                                                   static_cast<long>(positions.size()));
        }
        case TypeDelimited: {
            const auto rows = m_oneLineRows ? CsvFileReader::Rows::OneLine : CsvFileReader::Rows::SpanLines;
            if (m_header && m_loadType == 1) {
                std::vector<std::string> peers;
                for (const InputColumn& c : m_columns)
                    if (isReadColumn(c))
                        peers.push_back(trimmed(c.peer));
                std::vector<const char*> names;
                for (const std::string& p : peers)
                    names.push_back(p.c_str());
                auto reader = std::make_unique<CsvFileReader>(lines(), m_delimiter, names.data(),
                                                              static_cast<int>(names.size()), rows);
                // A title line whose quote never closes takes in the file.
                refusal = titleRefusal(*reader);
                // A title not found may be one of a line cut by another
                // delimiter.
                if (refusal.empty() && reader->inError() && !CsvFileReader::missingName(reader->getError()).empty()) {
                    const std::string hint = CsvFileReader::otherDelimiterHint(localFullPath(), m_delimiter);
                    refusal = reader->getError() + (hint.empty() ? "" : "\n" + hint);
                }
                return refusal.empty() ? std::move(reader) : nullptr;
            }
            auto reader = std::make_unique<CsvFileReader>(lines(), m_delimiter, rows);
            // A row has room for the fields read from it, and under a title
            // line for its titles: text beyond them would be dropped.
            const auto read = static_cast<int>(
                std::count_if(m_columns.begin(), m_columns.end(), [](const InputColumn& c) { return isReadColumn(c); }));
            if (m_header && m_loadType == 0 && !reader->inError()) {
                reader->readLine(); // the title line
                reader->noteTitles();
                refusal = titleRefusal(*reader);
                if (!refusal.empty())
                    return nullptr;
                // Counted as the import dialog lists them; the blank titles
                // at the line's end name columns a row may leave out.
                reader->limitByTitles(read);
            } else {
                reader->setFieldLimit(read, false);
            }
            return reader;
        }
        case TypeAccess:
        case TypeAccess2007:
        case TypeExcel:
        case TypeExcel2007: {
            const bool excel = m_fileType == TypeExcel || m_fileType == TypeExcel2007;
            // A worksheet is named with "$"; a range name or cell range without.
            const std::string table = excel && m_tableType == 0 ? m_tableName + "$" : m_tableName;
            if (m_loadType != 0) {
                std::vector<std::string> peers;
                for (const InputColumn& c : m_columns)
                    if (isReadColumn(c))
                        peers.push_back(trimmed(c.peer));
                const int count = static_cast<int>(peers.size());
                if (excel)
                    return std::make_unique<ExcelFileReader>(path, table, peers.data(), count);
                return std::make_unique<AccessFileReader>(path, table, peers.data(), count);
            }
            if (excel)
                return std::make_unique<ExcelFileReader>(path, table);
            return std::make_unique<AccessFileReader>(path, table);
        }
        default:
            refusal = kUnableToOpen;
            return nullptr;
        }
    } catch (...) {
        traceFailure("GeoUserFlatFile::createReader()", true);
        refusal = kUnableToOpen;
        return nullptr;
    }
}

std::unique_ptr<FlatFileWriter> GeoUserFlatFile::createWriter(std::string& refusal)
{
    try {
        const std::string path = localFullPath();
        std::vector<long> positions;
        std::vector<long> widths;
        std::vector<long> decimals;
        std::vector<std::string> names;
        for (const OutputField& f : m_fields) {
            positions.push_back(f.position);
            widths.push_back(f.length);
            decimals.push_back(f.precision);
            names.push_back(f.name);
        }
        const long count = static_cast<long>(m_fields.size());
        switch (m_fileType) {
        case TypeFixedWidth: {
            auto writer = std::make_unique<ColFileWriter>(path.c_str(), positions.data(), widths.data(),
                                                          decimals.data(), count);
            writer->setFieldNames(std::move(names));
            return writer;
        }
        case TypeDelimited: {
            auto writer = std::make_unique<CsvFileWriter>(path.c_str(), decimals.data(), m_delimiter, count);
            // The title line is always written, whatever the header flag.
            if (!writer->inError())
                writer->writeTitles(names);
            return writer;
        }
        case TypeAccess:
        case TypeAccess2007:
        case TypeExcel:
        case TypeExcel2007: {
            std::vector<std::string> names;
            std::vector<long> types;
            for (const OutputField& f : m_fields) {
                names.push_back(f.name);
                types.push_back(f.type);
            }
            if (m_fileType == TypeExcel || m_fileType == TypeExcel2007)
                return std::make_unique<ExcelFileWriter>(path, m_tableName, names.data(), types.data(), count);
            return std::make_unique<AccessFileWriter>(path, m_tableName, names.data(), types.data(), count);
        }
        default:
            refusal = kUnableToOpen;
            return nullptr;
        }
    } catch (...) {
        traceFailure("GeoUserFlatFile::createWriter()", true);
        refusal = kUnableToOpen;
        return nullptr;
    }
}

namespace {

// Builds the reader or writer into its place. Without one, the refusal, and
// with one in error, its own text, is shown and set on the face; the one in
// error is deleted.
template <typename Part, typename Create, typename Fail>
bool openPart(std::unique_ptr<Part>& part, Create create, Fail fail, bool show = true)
{
    part.reset();
    std::string refusal;
    part = create(refusal);
    if (part && part->inError()) {
        refusal = part->getError();
        part.reset();
    }
    if (part)
        return true;
    if (show)
        FlatFilePrompts::current().showError(refusal);
    fail(refusal);
    return false;
}

} // namespace

bool GeoUserFlatFile::openForReading()
{
    try {
        FlatFileReader::m_error = false;
        FlatFileReader::m_errorText.clear();
        FlatFileReader::m_wideRow = RowTooWide();
        m_cursor = 0;
        const bool opened = openPart(
            m_reader, [this](std::string& refusal) { return createReader(refusal); },
            [this](const std::string& text) { failRead(text); });
        noteInputEnd();
        if (opened)
            holdWaitCursor();
        return opened;
    } catch (...) {
        traceFailure("GeoUserFlatFile::openForReading()", true);
        return false;
    }
}

bool GeoUserFlatFile::openForReadingText(const char* text, std::size_t size, bool fileStart, bool marked)
{
    if (m_fileType != TypeFixedWidth && m_fileType != TypeDelimited)
        return false;
    try {
        m_quiet = true;
        m_partText = text;
        m_partSize = size;
        m_partFileStart = fileStart;
        m_partMarked = marked;
        FlatFileReader::m_error = false;
        FlatFileReader::m_errorText.clear();
        FlatFileReader::m_wideRow = RowTooWide();
        m_cursor = 0;
        const bool opened = openPart(
            m_reader, [this](std::string& refusal) { return createReader(refusal); },
            [this](const std::string& text) { failRead(text); }, false);
        noteInputEnd();
        return opened;
    } catch (...) {
        failRead(kUnableToOpen);
        return false;
    }
}

bool GeoUserFlatFile::describesTextFile(std::string& path, bool& titleLine)
{
    if (m_fileType != TypeFixedWidth && m_fileType != TypeDelimited)
        return false;
    path = localFullPath();
    // As createReader reads it: a delimited file's title line, by name or
    // skipped.
    titleLine = m_fileType == TypeDelimited && m_header && (m_loadType == 0 || m_loadType == 1);
    return true;
}

bool GeoUserFlatFile::openForWriting()
{
    try {
        FlatFileWriter::m_error = false;
        FlatFileWriter::m_errorText.clear();
        m_notice.clear();
        m_cursor = 0;
        const bool opened = openPart(
            m_writer, [this](std::string& refusal) { return createWriter(refusal); },
            [this](const std::string& text) { failWrite(text); });
        if (opened)
            holdWaitCursor();
        return opened;
    } catch (...) {
        traceFailure("GeoUserFlatFile::openForWriting()", true);
        return false;
    }
}

void GeoUserFlatFile::holdWaitCursor()
{
    // One wait cursor from open to close: setting it for every row costs more
    // than reading the row.
    if (m_waiting)
        return;
    FlatFilePrompts::current().beginWait();
    m_waiting = true;
}

void GeoUserFlatFile::releaseWaitCursor()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    FlatFilePrompts::current().endWait();
}

void GeoUserFlatFile::abandon()
{
    // Called while a failure unwinds: nothing here may throw.
    try {
        if (m_writer)
            m_writer->abandon();
    } catch (...) {
    }
    try {
        m_writer.reset();
        m_reader.reset();
    } catch (...) {
    }
    m_writer = nullptr;
    m_reader = nullptr;
    try {
        releaseWaitCursor();
        // Nothing was written: a later close must not say otherwise.
        if (!FlatFileWriter::m_error)
            failWrite("Error : the file was not written.");
    } catch (...) {
    }
}

bool GeoUserFlatFile::close()
{
    const char* const unwritten = "Error : unable to write this file.";
    std::string failure;
    try {
        m_reader.reset();
    } catch (...) {
    }
    try {
        if (m_writer && !m_writer->close())
            failure = m_writer->inError() && *m_writer->getError() ? m_writer->getError() : unwritten;
        else if (const auto* columns = dynamic_cast<const ColFileWriter*>(m_writer.get()))
            m_notice = columns->notice();
    } catch (...) {
        failure = unwritten;
    }
    try {
        m_writer.reset();
    } catch (...) {
    }
    m_reader = nullptr;
    m_writer = nullptr;
    releaseWaitCursor();
    // A writer that did not open, or a row put wrong, is no written file either.
    if (failure.empty())
        return !FlatFileWriter::m_error;
    failWrite(failure);
    try {
        FlatFilePrompts::current().showError(failure);
    } catch (...) {
    }
    return false;
}

// Reading

bool GeoUserFlatFile::readerFailed()
{
    if (!m_reader->inError())
        return false;
    refuseReading(m_reader->getError());
    return true;
}

void GeoUserFlatFile::refuseReading(const std::string& text)
{
    if (!m_quiet)
        FlatFilePrompts::current().showError(text);
    failRead(text);
}

std::string GeoUserFlatFile::titleRefusal(FlatFileReader& reader)
{
    // Read one line a row, a title line that opens a quote its line does
    // not close is read as if the quote were not there, and the titles would
    // be named or counted wrong in silence.
    if (m_oneLineRows && reader.rowOpensQuote())
        return reader.openQuote().text(std::filesystem::path(localFullPath()).filename().string());
    return cutLastRow(reader);
}

std::string GeoUserFlatFile::cutLastRow(FlatFileReader& reader)
{
    if (!m_tellsCut)
        return {};
    // Asked for every row: the file's name is made only for a row told.
    const auto name = [this] { return std::filesystem::path(localFullPath()).filename().string(); };
    if (m_fileType == TypeDelimited)
        return reader.endedInsideQuotes() ? FixedLineCut::insideQuotes(reader, name()).text() : std::string();
    // Only a last line without its line end can be cut; the file's other
    // lines tell whether it stops short.
    if (m_fileType == TypeFixedWidth && reader.endedInsideLine())
        if (const FixedLineCut cut = FixedLineCut::after(*this, name()); cut.cut())
            return cut.text();
    return {};
}

std::string GeoUserFlatFile::damagedRow(FlatFileReader& reader)
{
    std::string told = cutLastRow(reader);
    // A field that goes on after its closing quote, or a row wider than its
    // titles, would give the caller its fields moved.
    if (told.empty() && m_tellsCut && (reader.rowHasTextAfterQuote() || reader.rowTooWide()))
        told = reader.unfitRowText(std::filesystem::path(localFullPath()).filename().string());
    return told;
}

bool GeoUserFlatFile::readLine()
{
    // Each row keeps the wait cursor up, except on a part read quietly on
    // a thread of its own.
    std::optional<FlatFileWaitCursor> wait;
    if (!m_quiet)
        wait.emplace();
    try {
        m_cursor = 0;
        if (!m_reader) {
            failRead(kNoReader);
            return false;
        }
        const bool read = m_reader->readLine();
        // Where the table ended, whether the row lacks fields and whether the
        // input ended inside it, for callers that hold this as any reader.
        FlatFileReader::m_endedAtEmptyLine = m_reader->endedAtEmptyLine();
        FlatFileReader::m_rowCutShort = m_reader->rowCutShort();
        if (m_reader->rowTooWide() || FlatFileReader::m_wideRow.wide())
            FlatFileReader::m_wideRow = m_reader->wideRow();
        if (m_reader->rowOpensQuote() || FlatFileReader::m_openQuote.open())
            FlatFileReader::m_openQuote = m_reader->openQuote();
        if (m_reader->rowHasTextAfterQuote() || FlatFileReader::m_textAfterQuote.found())
            FlatFileReader::m_textAfterQuote = m_reader->textAfterQuote();
        FlatFileReader::m_takenInBy = m_reader->takenInByQuoteOn();
        FlatFileReader::m_failedRowLine = m_reader->failedRowLine();
        noteInputEnd();
        if (readerFailed())
            return false;
        // Its last row, cut inside a quoted field or a number column, would
        // read as if whole; a damaged one with its fields moved.
        if (const std::string told = read ? damagedRow(*m_reader) : std::string(); !told.empty()) {
            refuseReading(told);
            return false;
        }
        return read;
    } catch (...) {
        failRead("Unable to read line.");
        return false;
    }
}

void GeoUserFlatFile::noteInputEnd()
{
    // A title line read at the opening may be where the input ended.
    FlatFileReader::m_endedInsideLine = m_reader && m_reader->endedInsideLine();
    FlatFileReader::m_endedInsideQuotes = m_reader && m_reader->endedInsideQuotes();
}

GeoUserFlatFile::InputColumn* GeoUserFlatFile::takeColumn()
{
    if (m_cursor < 0 || m_cursor >= static_cast<long>(m_columns.size())) {
        failRead("More values read than the columns described.");
        return nullptr;
    }
    InputColumn& c = m_columns[static_cast<std::size_t>(m_cursor++)];
    if (needsTrim(c.peer))
        c.peer = trimmed(c.peer);
    return &c;
}

bool GeoUserFlatFile::currentColumnIsNumber(bool asLong)
{
    try {
        if (m_cursor < 0 || m_cursor >= static_cast<long>(m_columns.size()))
            return false;
        if (!isReadColumn(m_columns[static_cast<std::size_t>(m_cursor)]))
            return true;
        if (!m_reader) {
            failRead(kNoReader);
            return false;
        }
        if (readerFailed())
            return false;
        return asLong ? m_reader->isLong() : m_reader->isDouble();
    } catch (...) {
        failRead(asLong ? "Unable to read long." : "Unable to read double.");
        return false;
    }
}

bool GeoUserFlatFile::isDouble()
{
    return currentColumnIsNumber(false);
}

bool GeoUserFlatFile::isLong()
{
    return currentColumnIsNumber(true);
}

double GeoUserFlatFile::getDouble(double unused)
{
    try {
        const InputColumn* c = takeColumn();
        if (!c)
            return unused;
        if (c->peer.empty()) {
            noteNumberField(NumberField::NotRead);
            return c->defaultValue;
        }
        if (!m_reader) {
            failRead(kNoReader);
            return c->defaultValue;
        }
        const bool number = m_reader->isDouble();
        // The column's default, not a fixed -999, fills an empty field.
        const double value = m_reader->getDouble(c->defaultValue);
        FlatFileReader::m_rowCutShort = m_reader->rowCutShort();
        const bool accepted = number && !m_reader->inError() && m_reader->lastNumberField() != NumberField::NotNumber &&
                              value >= -kNumberLimit && value <= kNumberLimit;
        noteNumberOf(accepted, value);
        return accepted ? value : c->defaultValue;
    } catch (...) {
        failRead("Unable to read double.");
        throw std::runtime_error("Unable to read double.");
    }
}

long GeoUserFlatFile::getLong(long unused)
{
    try {
        const InputColumn* c = takeColumn();
        if (!c)
            return unused;
        const long defaultValue = truncatedDefault(c->defaultValue);
        if (c->peer.empty()) {
            noteNumberField(NumberField::NotRead);
            return defaultValue;
        }
        if (!m_reader) {
            failRead(kNoReader);
            return defaultValue;
        }
        const bool number = m_reader->isLong();
        const long value = m_reader->getLong(defaultValue);
        FlatFileReader::m_rowCutShort = m_reader->rowCutShort();
        // The test looks at the characters; the read tells a field that is
        // not one number, or one beyond 32 bits, which read as the default.
        const bool accepted = number && !m_reader->inError() && m_reader->lastNumberField() != NumberField::NotNumber;
        noteNumberOf(accepted, static_cast<double>(value));
        return accepted ? value : defaultValue;
    } catch (...) {
        failRead("Unable to read long.");
        throw std::runtime_error("Unable to read long.");
    }
}

void GeoUserFlatFile::noteNumberOf(bool accepted, double value)
{
    const NumberField read = m_reader->lastNumberField();
    if (read == NumberField::Empty) {
        noteNumberField(NumberField::Empty);
    } else if (accepted) {
        noteNumberField(NumberField::Number);
    } else if (read == NumberField::NotNumber) {
        noteNotNumber(m_reader->lastNumberText(), m_reader->lastNumberBeyondRange());
    } else {
        // A number the test refused, out of range when beyond kNumberLimit.
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value);
        noteNotNumber(text, !(std::fabs(value) <= kNumberLimit));
    }
}

const char* GeoUserFlatFile::getString()
{
    const char* failure = "Unable to read string.";
    try {
        m_text.clear();
        m_readerText = false;
        const InputColumn* c = takeColumn();
        if (!c || c->peer.empty())
            return m_text.c_str();
        if (!m_reader) {
            failRead(kNoReader);
            return m_text.c_str();
        }
        const char* text = m_reader->getString();
        m_readerText = true;
        FlatFileReader::m_rowCutShort = m_reader->rowCutShort();
        if (!m_reader->inError()) {
            m_text = text ? text : "";
            return m_text.c_str();
        }
    } catch (...) {
    }
    failRead(failure);
    throw std::runtime_error(failure);
}

FlatFileReader::FieldPlace GeoUserFlatFile::fieldPlace()
{
    FieldPlace where;
    if (m_reader)
        where = m_reader->fieldPlace();
    if (m_cursor >= 0 && m_cursor < static_cast<long>(m_columns.size()))
        where.column = m_columns[static_cast<std::size_t>(m_cursor)].name;
    return where;
}

FlatFileReader::FieldPlace GeoUserFlatFile::missingField()
{
    FieldPlace where;
    if (!m_reader)
        return where;
    where = m_reader->missingField();
    if (where.index <= 0 || m_fileType != TypeDelimited)
        return where;
    // By titles a column reads the field of its title, in order the field
    // of its place among the columns read.
    int read = 0;
    for (const InputColumn& c : m_columns) {
        if (!isReadColumn(c))
            continue;
        ++read;
        if (m_header && m_loadType == 1 ? !where.column.empty() && trimmed(c.peer) == where.column
                                        : read == where.index) {
            where.column = c.name;
            break;
        }
    }
    return where;
}

bool GeoUserFlatFile::rowIsBlank() const
{
    return m_reader && m_reader->rowIsBlank();
}

long GeoUserFlatFile::lineOfRow()
{
    return m_reader ? m_reader->lineOfRow() : 0;
}

int GeoUserFlatFile::countColumns()
{
    try {
        int count = 0;
        for (const InputColumn& c : m_columns)
            if (!isReadColumn(c))
                ++count;
        return count + (m_reader ? m_reader->countColumns() : 0);
    } catch (...) {
        failRead("Unable to get the columns count.");
        throw std::runtime_error("Unable to get the columns count.");
    }
}

// Writing

long GeoUserFlatFile::takeSlot()
{
    if (!m_writer) {
        failWrite(kNoWriter);
        return -1;
    }
    if (m_cursor < 0 || m_cursor >= kMaxRowValues) {
        failWrite("A row holds at most 256 values.");
        return -1;
    }
    return m_cursor++;
}

void GeoUserFlatFile::putDouble(double value)
{
    const long slot = takeSlot();
    if (slot >= 0)
        m_doubleValues[static_cast<std::size_t>(slot)] = value;
}

void GeoUserFlatFile::putLong(long value)
{
    const long slot = takeSlot();
    if (slot >= 0)
        m_longValues[static_cast<std::size_t>(slot)] = value;
}

void GeoUserFlatFile::putString(const char* text)
{
    try {
        const long slot = takeSlot();
        if (slot >= 0)
            m_textValues[static_cast<std::size_t>(slot)] = text ? text : "";
    } catch (...) {
        failWrite("Unable to write string.");
        throw std::runtime_error("Unable to write string.");
    }
}

void GeoUserFlatFile::writeLine()
{
    FlatFileWaitCursor wait;
    if (!m_writer) {
        m_cursor = 0;
        failWrite(kNoWriter);
        return;
    }
    try {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const long slot = i < m_columns.size() ? m_columns[i].perm : -1;
            const bool valid = slot >= 0 && slot < kMaxRowValues;
            const std::size_t s = valid ? static_cast<std::size_t>(slot) : 0;
            // A field without a valid slot is written empty, so that the
            // fields after it keep their places.
            switch (m_fields[i].type) {
            case ValueText:
                m_writer->putString(valid ? m_textValues[s].c_str() : "");
                break;
            case ValueLong:
                m_writer->putLong(valid ? m_longValues[s] : 0);
                break;
            case ValueDouble:
                m_writer->putDouble(valid ? m_doubleValues[s] : 0.0);
                break;
            default:
                break;
            }
        }
        m_cursor = 0;
        m_writer->writeLine();
    } catch (...) {
        failWrite("Unable to write line.");
        throw std::runtime_error("Unable to write line.");
    }
}
