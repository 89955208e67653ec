// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/WrapperForTable.h"

#include "drillholes/DrillHoleRecords.h"
#include "drillholes/LoaderPrompts.h"
#include "drillholes/RecordBytes.h"

#include "flatfile/FixedLineCut.h"
#include "flatfile/FlatFileReader.h"
#include "flatfile/FlatFileWriter.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/StrayBytes.h"
#include "flatfile/TableEnd.h"

#include "platform/TextBlanks.h"
#include "platform/Utf8Check.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace bindora {

namespace {
std::string recordFileName(const std::string& base)
{
    return base + "_" + std::to_string(static_cast<long>(getpid())) + ".tmp";
}

std::string captionKey(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return upperCase(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

constexpr int kMaxExtraFields = 30;

// The text without the blanks and tabs around it.
std::string_view unpaddedView(const char* text)
{
    const std::string_view view(text ? text : "");
    const auto first = view.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return view.substr(first, view.find_last_not_of(" \t") - first + 1);
}

// How many bytes of text fit in a field of width bytes with its NUL. A cut
// inside a UTF-8 character would leave a byte that is no character, and an
// export that is no longer UTF-8: UTF-8 text is cut before that character.
// Text that is not UTF-8 (Latin-1, one byte a character) is cut by bytes.
std::size_t fittingBytes(std::string_view text, std::size_t width)
{
    if (text.size() < width)
        return text.size();
    std::size_t length = width - 1;
    platform::Utf8Check check;
    check.add(text);
    if (check.valid())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    return length;
}

// The system's reason, after the message, as every writer tells a failure.
std::string withReason(const std::string& message, int error)
{
    return message + ": " + (error != 0 ? std::strerror(error) : "the data could not be written") + ".";
}

} // namespace

WrapperForTable::WrapperForTable(std::filesystem::path folder, const std::string& baseName, Layout layout,
                                 std::string tableName, std::string displayName, std::vector<Column> sourceFields,
                                 std::vector<Column> outputColumns)
    : m_record(layout.size, 0), m_source(std::move(sourceFields)), m_output(std::move(outputColumns)),
      m_folder(std::move(folder)), m_path(m_folder / recordFileName(baseName)), m_layout(layout),
      m_tableName(std::move(tableName)), m_displayName(std::move(displayName))
{
}

WrapperForTable::~WrapperForTable() { closeRecordFile(); }

void WrapperForTable::writeRecord(const std::string&, FlatFileWriter&) {}

void WrapperForTable::setTempName(const std::string& name)
{
    closeRecordFile();
    m_path = m_folder / recordFileName(name);
}

bool WrapperForTable::openRecordFile(bool existing)
{
    closeRecordFile();
    m_file = std::fopen(m_path.c_str(), existing ? "rb+" : "wb+");
    if (m_file)
        TableStream::buffer(m_file, m_fileBuffer);
    return m_file != nullptr;
}

bool WrapperForTable::closeRecordFile()
{
    bool closed = true;
    if (m_file && std::fclose(m_file) != 0) {
        closed = false;
        m_error = withReason("Unable to write the temporary file " + m_path.string(), errno);
    }
    m_file = nullptr;
    m_fileBuffer = {};
    return closed;
}

void WrapperForTable::removeRecordFile()
{
    closeRecordFile();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

unsigned char* WrapperForTable::readNext()
{
    if (!m_file || std::fread(m_record.data(), m_record.size(), 1, m_file) != 1)
        return nullptr;
    return m_record.data();
}

bool WrapperForTable::writeCurrent() { return writeBytes(m_record.data()); }

bool WrapperForTable::writeBytes(const unsigned char* record)
{
    // Buffered: a failure may show only at closeRecordFile.
    if (!m_file) {
        m_error = "Unable to write the temporary file " + m_path.string() + ": it is not open.";
        return false;
    }
    if (std::fwrite(record, m_record.size(), 1, m_file) != 1) {
        m_error = withReason("Unable to write the temporary file " + m_path.string(), errno);
        return false;
    }
    return true;
}

bool WrapperForTable::seekRecord(long index)
{
    return m_file && std::fseek(m_file, index * static_cast<long>(m_record.size()), SEEK_SET) == 0;
}

bool WrapperForTable::seekEnd() { return m_file && std::fseek(m_file, 0, SEEK_END) == 0; }

long WrapperForTable::currentIndex() const
{
    if (!m_file)
        return -1;
    return std::ftell(m_file) / static_cast<long>(m_record.size());
}

long WrapperForTable::recordCount() const
{
    // Records still in the stream's buffer count too.
    if (m_file)
        std::fflush(m_file);
    std::error_code error;
    const auto bytes = std::filesystem::file_size(m_path, error);
    return error ? 0 : static_cast<long>(bytes / m_record.size());
}

bool WrapperForTable::emptyWithPlaceholder()
{
    if (!openRecordFile(false)) {
        m_error = withReason("Unable to create the temporary file " + m_path.string(), errno);
        return false;
    }
    clearRecord();
    return writeCurrent();
}

SourcePlace WrapperForTable::placeOf(long index) const
{
    const auto after = std::upper_bound(m_places.begin(), m_places.end(), index,
                                        [](long i, const PlaceRun& run) { return i < run.index; });
    if (after == m_places.begin() || index >= m_nextIndex)
        return {};
    const PlaceRun& run = *std::prev(after);
    const long k = index - run.index;
    return {run.record + k, run.line + k, run.file};
}

void WrapperForTable::clearRecord()
{
    std::fill(m_record.begin(), m_record.end(), 0);
    m_rowName = LongNames::kNone;
}

std::string WrapperForTable::holeName() const { return getText(m_record.data(), 0, records::kNameWidth); }

void WrapperForTable::setHoleName(const std::string& name)
{
    putText(m_record.data(), 0, records::kNameWidth, name);
}

double WrapperForTable::depth() const
{
    return m_layout.depth < 0 ? 0.0 : getDouble(m_record.data(), static_cast<std::size_t>(m_layout.depth));
}

int32_t WrapperForTable::link(long offset) const
{
    return offset < 0 ? 0 : getInt32(m_record.data(), static_cast<std::size_t>(offset));
}

void WrapperForTable::setLink(long offset, int32_t value)
{
    if (offset >= 0)
        putInt32(m_record.data(), static_cast<std::size_t>(offset), value);
}

bool WrapperForTable::accepts(const std::string& key) const
{
    return m_keys.empty() || std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
}

void WrapperForTable::setExtraFields(const std::vector<std::string>& names, const std::vector<double>& defaults,
                                     const std::vector<int32_t>& slots)
{
    m_extra.clear();
    const std::size_t count = std::min<std::size_t>({names.size(), defaults.size(), slots.size(), kMaxExtraFields});
    for (std::size_t i = 0; i < count; ++i)
        m_extra.push_back({names[i], slots[i], slots[i], defaults[i]});
}

std::vector<std::string> WrapperForTable::matchExtraFields(const std::vector<std::string>& names,
                                                           const std::vector<int32_t>& slots,
                                                           const std::vector<double>& defaults)
{
    std::vector<std::string> unmatched;
    std::vector<ExtraField> wanted;
    const std::size_t count = std::min({names.size(), slots.size(), defaults.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const std::string key = captionKey(names[i]);
        int32_t position = -1;
        for (const ExtraField& field : m_extra)
            if (captionKey(field.name) == key)
                position = field.sourcePosition; // the last match wins
        if (position < 0)
            unmatched.push_back(names[i]);
        wanted.push_back({names[i], slots[i], position, defaults[i]});
    }
    if (unmatched.empty())
        m_extra = std::move(wanted);
    return unmatched;
}

void WrapperForTable::tellRepeatedCaptions(const std::vector<std::string>& names, const std::string& database,
                                           std::string& log) const
{
    std::vector<std::string> told;
    for (const std::string& name : names) {
        const std::string key = captionKey(name);
        std::vector<const ExtraField*> holders;
        for (const ExtraField& field : m_extra)
            if (captionKey(field.name) == key)
                holders.push_back(&field);
        if (holders.size() < 2 || std::find(told.begin(), told.end(), key) != told.end())
            continue;
        told.push_back(key);
        std::string fields;
        for (std::size_t i = 0; i < holders.size(); ++i)
            fields += (i == 0 ? "" : i + 1 == holders.size() ? " and " : ", ") + std::string("Assay") +
                      std::to_string(holders[i]->sourcePosition);
        log += "Warning, the caption \"" + platform::trimmed(holders.front()->name) + "\" is held by the fields " + fields +
               " of the table " + m_tableName + " of " + database + ", read for the assay \"" + name + "\": Assay" +
               std::to_string(holders.back()->sourcePosition) + " is read.\n";
    }
}

std::vector<std::string> WrapperForTable::extraFieldNames() const
{
    std::vector<std::string> names;
    for (const ExtraField& field : m_extra)
        names.push_back(field.name);
    return names;
}

void WrapperForTable::fillExtraDefaults(double* values) const
{
    for (const ExtraField& field : m_extra)
        if (field.slot >= 0 && field.slot < m_layout.valueSlots)
            values[field.slot] = field.defaultValue;
}

std::vector<std::string> WrapperForTable::sourceFieldNames(bool forDatabase) const
{
    std::vector<std::string> names;
    for (const Column& column : m_source)
        names.push_back(column.name);
    for (const ExtraField& field : m_extra)
        names.push_back(forDatabase ? "Assay" + std::to_string(field.sourcePosition) : field.name);
    return names;
}

std::vector<int32_t> WrapperForTable::sourceFieldTypes() const
{
    std::vector<int32_t> types;
    for (const Column& column : m_source)
        types.push_back(column.type);
    types.insert(types.end(), m_extra.size(), Real);
    return types;
}

std::vector<double> WrapperForTable::sourceFieldDefaults() const
{
    std::vector<double> defaults(m_source.size(), m_missingValue);
    for (const ExtraField& field : m_extra)
        defaults.push_back(field.defaultValue);
    return defaults;
}

void WrapperForTable::writeHoleChain(const std::string& name, FlatFileWriter& writer, long firstIndex)
{
    long index = firstIndex;
    while (seekRecord(index) && readNext()) {
        writeRecord(name, writer);
        index = link(m_layout.next);
        if (index == 0)
            break;
    }
}

bool WrapperForTable::openForTable(TableStream& file, bool create)
{
    m_error.clear();
    m_row = 0;
    // Appending, the counts of the files read before stay for the summary.
    if (create)
        clearDropped();
    m_stop.reset();
    if (!create)
        cutToWholeRecords();
    if (!file.open(m_path, create)) {
        m_error = "Unable to create temporary file.";
        importMessageBox(m_error + "\n" + withReason(m_path.string(), file.error()), LoaderPrompts::Icon::Warning);
        return false;
    }
    // The records follow those in the file; places noted for records no
    // longer there (a table emptied since) go.
    ++m_readsBegun;
    m_nextIndex = create ? 0 : recordCount();
    m_readStart = m_nextIndex;
    while (!m_places.empty() && m_places.back().index >= m_nextIndex)
        m_places.pop_back();
    m_longNames.dropFrom(m_nextIndex);
    m_pastBlankOf.erase(m_pastBlankOf.lower_bound(m_nextIndex), m_pastBlankOf.end());
    m_rowName = LongNames::kNone;
    m_rowPastBlank.clear();
    m_takenIn.clear();
    m_cutTexts = CutTexts();
    m_pastBlankNames = PastBlankNames();
    m_leftOut.clear();
    m_sources.push_back(m_sourceName);
    return true;
}

bool WrapperForTable::appendRecord(TableStream& file, long record, FlatFileReader& reader)
{
    // Records gather in the stream's buffer and go out in blocks; a write
    // that fails now or at closeTable stops the read.
    if (file.write(m_record.data(), m_record.size())) {
        const long line = rowLine(reader);
        const std::string* source = &m_sources.back();
        const long k = m_places.empty() ? 0 : m_nextIndex - m_places.back().index;
        if (m_places.empty() || m_places.back().file != source || record != m_places.back().record + k ||
            line != m_places.back().line + k)
            m_places.push_back({m_nextIndex, record, line, source});
        if (m_rowName != LongNames::kNone)
            m_longNames.noteRecord(m_nextIndex, m_rowName);
        m_rowName = LongNames::kNone;
        if (!m_rowPastBlank.empty())
            m_pastBlankOf.emplace_hint(m_pastBlankOf.end(), m_nextIndex, std::move(m_rowPastBlank));
        m_rowPastBlank.clear();
        ++m_nextIndex;
        if (const long quote = reader.takenInByQuoteOn(); quote > 0) {
            if (m_takenIn.empty() || m_takenIn.back().quoteLine != quote)
                m_takenIn.push_back({quote, 0, rowPlace(reader, record)});
            ++m_takenIn.back().rows;
        }
        return true;
    }
    const int error = file.error();
    file.close();
    failedWrite(error);
    return false;
}

bool WrapperForTable::closeTable(TableStream& file)
{
    const bool closed = file.close();
    if (!closed)
        failedWrite(file.error());
    return closed;
}

void WrapperForTable::failedWrite(int error)
{
    m_error = withReason("Unable to write the temporary file " + m_path.string(), error);
    importMessageBox(m_error, LoaderPrompts::Icon::Error);
}

void WrapperForTable::cutToWholeRecords()
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(m_path, error);
    if (!error && bytes % m_record.size() != 0)
        std::filesystem::resize_file(m_path, bytes - bytes % m_record.size(), error);
}

int WrapperForTable::keepWholeRecords(long line, std::string& log)
{
    // The records went out in blocks: those before the failure are whole in
    // the file, the last of them maybe in part, the rest lost. The table
    // keeps the whole ones, and the next import appends after them.
    std::error_code error;
    const auto bytes = std::filesystem::file_size(m_path, error);
    long whole = error ? m_readStart : static_cast<long>(bytes / m_record.size());
    cutToWholeRecords();
    whole = std::clamp(whole, m_readStart, m_nextIndex);
    if (whole < m_nextIndex) {
        if (const SourcePlace lost = placeOf(whole); lost.known())
            line = lost.line;
        while (!m_places.empty() && m_places.back().index >= whole)
            m_places.pop_back();
        m_longNames.dropFrom(whole);
        m_pastBlankOf.erase(m_pastBlankOf.lower_bound(whole), m_pastBlankOf.end());
        m_nextIndex = whole;
    }
    log += "Error in the " + m_displayName + " table: " + m_error + "\n";
    tellRead(log);
    m_stop = Stop{line, whole - m_readStart, Stop::Why::WriteFailed};
    tellStop(log);
    return static_cast<int>(m_stop->stored);
}

int WrapperForTable::stoppedResult() const
{
    if (!m_stop)
        return 0;
    const bool user = m_stop->why == Stop::Why::Cancel || m_stop->why == Stop::Why::UserStop;
    return user ? -1 : static_cast<int>(m_stop->stored);
}

int WrapperForTable::stopForUser(FlatFileReader& reader, TableStream& file, int written, std::string& log)
{
    stopRead(file, Stop{rowLine(reader), written, Stop::Why::UserStop}, log);
    return stoppedResult();
}

std::string WrapperForTable::unpadded(const char* text) { return std::string(unpaddedView(text)); }

std::size_t WrapperForTable::storeCut(std::size_t offset, std::size_t width, std::string_view text)
{
    const std::size_t kept = fittingBytes(text, width);
    putText(m_record.data(), offset, width, text.substr(0, kept));
    return kept;
}

void WrapperForTable::storeText(FlatFileReader& reader, std::size_t offset, std::size_t width, const char* what)
{
    // Long descriptions may fill every row: told once for the read.
    const std::string_view text = unpaddedView(reader.getString());
    if (reader.fixedColumns()) {
        if (const std::string whole = reader.textRanOn(); !whole.empty() && m_ranOnTexts.count++ == 0) {
            m_ranOnTexts.first = "\"" + whole + "\" read as \"" + std::string(text) + "\"";
            m_ranOnTexts.firstLine = rowLine(reader);
        }
    }
    if (storeCut(offset, width, text) == text.size())
        return;
    if (m_cutTexts.count++ == 0) {
        m_cutTexts.first.assign(text);
        m_cutTexts.firstLine = rowLine(reader);
        m_cutTexts.width = width;
        m_cutTexts.what = what;
    }
}

void WrapperForTable::leaveOutField(const std::string& name, int slot, int slotCount)
{
    for (LeftOut& field : m_leftOut)
        if (field.name == name) {
            ++field.rows;
            return;
        }
    m_leftOut.push_back({name, slot, slotCount, 1});
}

void WrapperForTable::storeName(FlatFileReader& reader)
{
    // Every row goes through here: the name is made in a buffer kept from
    // row to row, and a long name is looked up, never copied, so that long
    // names cost what short ones do.
    m_rowName = LongNames::kNone;
    m_rowPastBlank.clear();
    // A no-break space that a spreadsheet's save leaves at a name's end is
    // no part of the name, as it is of no other name of the program.
    m_nameText.assign(platform::trimmedView(reader.getString()));
    for (char& c : m_nameText)
        c = upperCaseOf(c);
    // A name that ran on past its fixed-width column is the hole of its
    // whole name: two names the column cut alike stay two holes, as two cut
    // to the record's bytes do. Where a column may cut, every name is kept,
    // so that a name read whole is never taken for a cut one stored alike.
    const bool columns = reader.fixedColumns();
    std::string ranOn = columns ? reader.textRanOn() : std::string();
    for (char& c : ranOn)
        c = upperCaseOf(c);
    const bool atColumn = ranOn.size() > m_nameText.size() && ranOn.starts_with(m_nameText);
    // A name that fills its column, its line going on past a blank with a
    // word, may be a name cut at its blank or a column of the file not
    // read: read as the column holds it, and told.
    if (std::string past = columns ? reader.textOnAfterBlank() : std::string(); !past.empty()) {
        for (char& c : past)
            c = upperCaseOf(c);
        notePastBlank(past, rowLine(reader));
        if (m_keepPastBlank)
            m_rowPastBlank = std::move(past);
    }
    const std::string_view whole = atColumn ? std::string_view(ranOn) : std::string_view(m_nameText);
    if (!columns && m_nameText.size() < LongNames::kShortestCut) {
        putText(m_record.data(), 0, records::kNameWidth, m_nameText);
        return;
    }
    // A long name met before is stored as it was then.
    m_rowName = m_longNames.find(whole);
    if (m_rowName != LongNames::kNone)
        putText(m_record.data(), 0, records::kNameWidth, m_longNames.stored(m_rowName));
    else
        m_rowName = m_longNames.add(whole, storeCut(0, records::kNameWidth, m_nameText), atColumn);
    if (m_longNames.cut(m_rowName) && m_longNames.countRow(m_rowName))
        m_longNames.setFirstLine(m_rowName, rowLine(reader));
}

std::string_view WrapperForTable::namePastBlankOf(long index) const
{
    const auto found = m_pastBlankOf.find(index);
    return found == m_pastBlankOf.end() ? std::string_view() : std::string_view(found->second);
}

void WrapperForTable::notePastBlank(const std::string& whole, long line)
{
    PastBlankNames& names = m_pastBlankNames;
    const std::string place = std::to_string(line) + (m_sourceName.empty() ? "" : " of " + m_sourceName);
    if (names.count++ == 0)
        names.first = "\"" + whole + "\" read as \"" + m_nameText + "\" (line " + place + ")";
    const auto [first, fresh] = names.firstWholeOf.try_emplace(m_nameText, whole, line);
    if (!fresh && first->second.first != whole && names.madeOne++ == 0)
        names.firstMadeOne = "\"" + first->second.first + "\" and \"" + whole + "\" were both read as hole " +
                             m_nameText + " (lines " + std::to_string(first->second.second) + " and " + place + ")";
}

void WrapperForTable::tellPastBlankNames(std::string& log)
{
    PastBlankNames& names = m_pastBlankNames;
    if (names.count == 0)
        return;
    log += names.count == 1
               ? "Warning, a hole name of the " + m_displayName +
                     " table fills its column in the file and its line goes on past a blank with text that was not "
                     "read: " + names.first + ".\n"
               : "Warning, " + std::to_string(names.count) + " hole names of the " + m_displayName +
                     " table fill their column in the file and their lines go on past a blank with text that was "
                     "not read; the first, " + names.first + ".\n";
    if (names.madeOne == 1)
        log += "Warning, a hole name of the " + m_displayName + " table may be another's cut alike: " +
               names.firstMadeOne + ".\n";
    else if (names.madeOne > 1)
        log += "Warning, " + std::to_string(names.madeOne) + " hole names of the " + m_displayName +
               " table may be others' cut alike; the first, " + names.firstMadeOne + ".\n";
    log += "Where that text is part of the hole names, widen the hole name column and load the file again.\n";
    m_pastBlankNames = PastBlankNames();
}

void WrapperForTable::tellCutNames(std::string& log)
{
    const std::string table = "\" of the " + m_displayName + " table is longer than the " +
                              std::to_string(records::kNameWidth - 1) + " bytes it is stored in and was cut to \"";
    const std::string file = m_sourceName.empty() ? "" : " of " + m_sourceName;
    // Names cut by the file's column may be many: told once, counted.
    long columnCuts = 0;
    std::string firstColumnCut;
    for (const LongNames::Told& cut : m_longNames.takeRead()) {
        if (cut.atColumn) {
            if (columnCuts++ == 0)
                firstColumnCut = "\"" + std::string(cut.whole) + "\" read as \"" + std::string(cut.stored) +
                                 "\" (line " + std::to_string(cut.firstLine) + file + ")";
            continue;
        }
        const bool one = cut.rows == 1;
        log.append("Warning, the hole name \"").append(cut.whole).append(table).append(cut.stored).append("\"");
        if (!one)
            log.append(" in its ").append(std::to_string(cut.rows)).append(" rows");
        log.append(one ? " (line " : " (the first at line ").append(std::to_string(cut.firstLine)).append(file);
        log.append(").\n");
    }
    if (columnCuts == 1)
        log += "Warning, a hole name of the " + m_displayName +
               " table ran on past its column in the file and was read cut to it: " + firstColumnCut + ".\n";
    else if (columnCuts > 1)
        log += "Warning, " + std::to_string(columnCuts) + " hole names of the " + m_displayName +
               " table ran on past their column in the file and were read cut to it; the first, " + firstColumnCut +
               ".\n";
    tellPastBlankNames(log);
    if (m_ranOnTexts.count > 0) {
        const std::string first = m_ranOnTexts.first + " (line " + std::to_string(m_ranOnTexts.firstLine) + file + ")";
        log += m_ranOnTexts.count == 1
                   ? "Warning, a text of the " + m_displayName +
                         " table ran on past its column in the file and was read cut to it: " + first + ".\n"
                   : "Warning, " + std::to_string(m_ranOnTexts.count) + " texts of the " + m_displayName +
                         " table ran on past their column in the file and were read cut to it; the first, " + first +
                         ".\n";
        m_ranOnTexts = RanOnTexts();
    }
    if (m_cutTexts.count > 0) {
        const std::string bytes = std::to_string(m_cutTexts.width - 1) + " bytes";
        const std::string line = "line " + std::to_string(m_cutTexts.firstLine) + file;
        if (m_cutTexts.count == 1)
            log += std::string("Warning, the ") + m_cutTexts.what + " \"" + m_cutTexts.first + "\" of the " +
                   m_displayName + " table is longer than the " + bytes + " it is stored in and was cut (" + line +
                   ").\n";
        else
            log += "Warning, " + std::to_string(m_cutTexts.count) + " " + m_cutTexts.what + "s of the " +
                   m_displayName + " table are longer than the " + bytes + " they are stored in and were cut, the " +
                   "first \"" + m_cutTexts.first + "\" (" + line + ").\n";
        m_cutTexts = CutTexts();
    }
    for (const LeftOut& field : m_leftOut)
        log += "Warning, the field \"" + field.name + "\" of the " + m_displayName + " table has slot " +
               std::to_string(field.slot) + ", outside 0-" + std::to_string(field.slotCount - 1) +
               ", and was left out of " + (field.rows == 1 ? "its row" : "its " + std::to_string(field.rows) + " rows") +
               ".\n";
    m_leftOut.clear();
}

WrapperForTable::NumberRead WrapperForTable::readNumber(FlatFileReader& reader, double defaultValue)
{
    NumberRead read;
    read.value = reader.getDouble(defaultValue);
    read.field = reader.lastNumberField();
    return read;
}

long WrapperForTable::rowLine(FlatFileReader& reader) const
{
    const long line = reader.lineOfRow();
    return line > 0 ? line : m_row;
}

std::string WrapperForTable::rowPlace(FlatFileReader& reader, long record) const
{
    const std::string name = holeName();
    // The file named, as the cut names name it: a table read from several
    // files has lines of the same number in each.
    return (name.empty() ? "(record " : "at hole " + name + " (record ") + std::to_string(record) + ", line " +
           std::to_string(rowLine(reader)) + (m_sourceName.empty() ? "" : " of " + m_sourceName) + ")";
}

std::string WrapperForTable::whyNotANumber(FlatFileReader& reader, bool whole)
{
    if (reader.lastNumberField() == Field::Empty)
        return "it is empty";
    const std::string& text = reader.lastNumberText();
    if (beyondRange(reader))
        return "\"" + text + "\" is beyond the range of the " +
               (whole ? "whole numbers read (-2147483648 to 2147483647)" : "numbers read (-1e51 to 1e51)");
    return "\"" + text + "\" is not " + (whole ? "a whole number" : "a number");
}

bool WrapperForTable::beyondRange(FlatFileReader& reader)
{
    return reader.lastNumberBeyondRange();
}

namespace {

void addCount(std::vector<std::pair<std::string, long>>& counts, const std::string& why, long count)
{
    for (auto& [text, n] : counts)
        if (text == why) {
            n += count;
            return;
        }
    counts.emplace_back(why, count);
}

} // namespace

void WrapperForTable::countDropped(const std::string& why, long count)
{
    addCount(m_dropped, why, count);
}

void WrapperForTable::countToldStored(const std::string& why, long count)
{
    addCount(m_toldStored, why, count);
}

bool WrapperForTable::unfitRow(FlatFileReader& reader, long record, std::string& log)
{
    if (reader.inError())
        return false;
    // The rest of its line read as one field; the lines it would have taken
    // in are read as rows after it.
    if (reader.rowOpensQuote()) {
        log += "Error in the " + m_displayName + " table " + rowPlace(reader, record) + ": " +
               reader.openQuote().what() + ". This row is dropped.\n";
        countDropped("Rows of the " + m_displayName + " table with a quote left open on their line");
        return true;
    }
    // A field goes on after its closing quote: a quote lost there joined it
    // with the next field, and the fields after it are read moved or missing.
    if (reader.rowHasTextAfterQuote()) {
        log += "Error in the " + m_displayName + " table " + rowPlace(reader, record) + ": " +
               reader.textAfterQuote().what() + ". This row is dropped.\n";
        countDropped("Rows of the " + m_displayName + " table with text after a closing quote");
        return true;
    }
    // Its fields would be read moved: CU as NI.
    if (reader.rowTooWide()) {
        const RowTooWide& wide = reader.wideRow();
        log += "Error in the " + m_displayName + " table " + rowPlace(reader, record) + ": the row holds " +
               wide.what() + ". This row is dropped.\n";
        countDropped("Rows of the " + m_displayName + " table with more fields than " +
                     (wide.titles() ? "their titles" : "are read from each row"));
        return true;
    }
    std::string why;
    if (reader.rowCutShort()) {
        why = ", it lacks fields.";
    } else if (const FixedLineCut cut = lastLineCut(reader); cut.cut()) {
        why = ". " + cut.text();
    } else {
        return false;
    }
    log += "Error in the " + m_displayName + " table " + rowPlace(reader, record) + ": the row is cut short" + why +
           " This row is dropped.\n";
    countDropped("Rows of the " + m_displayName + " table cut short");
    return true;
}

FixedLineCut WrapperForTable::lastLineCut(FlatFileReader& reader) const
{
    // Only the row the input ended in can be: the last, without its line
    // end or inside a quoted field.
    if (!reader.endedInsideLine() && !reader.endedInsideQuotes())
        return {};
    // A user flat file knows its columns: a fixed-width line must reach
    // the end of the number columns read from it.
    if (auto* file = dynamic_cast<GeoUserFlatFile*>(&reader))
        return FixedLineCut::after(*file, m_sourceName);
    return FixedLineCut::insideQuotes(reader, m_sourceName);
}

void WrapperForTable::tellRowsTakenIn(std::string& log)
{
    // A field that held a line end ("H / 2") leaves its tail a row of its
    // own, a hole of its own or another hole's interval: never in silence,
    // and told once for each quote, however many lines it would take in.
    for (const TakenIn& taken : m_takenIn) {
        const std::string quote = "the quote left open on line " + std::to_string(taken.quoteLine) +
                                  (m_sourceName.empty() ? "" : " of " + m_sourceName) + " would take in";
        if (taken.rows == 1)
            log += "Warning in the " + m_displayName + " table: the row " + taken.first +
                   " is read from a line that " + quote + ", and stored as a row of its own.\n";
        else
            log += "Warning in the " + m_displayName + " table: " + std::to_string(taken.rows) +
                   " rows are read from lines that " + quote + ", and stored as rows of their own, the first " +
                   taken.first + ".\n";
        countToldStored("Rows of the " + m_displayName +
                            " table read from lines that a quote left open on an earlier line would take in (stored "
                            "as rows of their own)",
                        taken.rows);
    }
    m_takenIn.clear();
}

void WrapperForTable::tellEarlyEnd(FlatFileReader& reader, std::string& log)
{
    const TableEnd end = TableEnd::after(reader, m_sourceName);
    if (!end.early())
        return;
    log += "Warning, the " + m_displayName + " table ends at " + end.blankLine() + ": " + end.linesNotRead() + ".\n";
    countDropped("Lines of the " + m_displayName + " table not read after " + end.blankLine(), end.notRead());
}

WrapperForTable::RowFailure WrapperForTable::reportRowFailure(FlatFileReader& reader, TableStream& file,
                                                              const std::string& message, const char* what,
                                                              long stored, bool& ignoreAll, std::string& log)
{
    log += message;
    RowFailure failure = RowFailure::Go;
    if (reader.inError()) {
        importMessageBox(message, LoaderPrompts::Icon::Error);
        failure = RowFailure::Stop;
    } else if (!ignoreAll) {
        const auto answer = importMessageBox(message + "This " + what +
                                                 " will not be used. Ignore for all?\nPress cancel to stop import.",
                                             LoaderPrompts::Icon::Warning, LoaderPrompts::Buttons::YesNoCancel);
        if (answer == LoaderPrompts::Answer::Cancel)
            failure = RowFailure::Cancel;
        else
            ignoreAll = answer == LoaderPrompts::Answer::Yes;
    }
    if (failure == RowFailure::Go)
        return failure;
    return stopRead(file,
                    Stop{rowLine(reader), stored,
                         failure == RowFailure::Cancel ? Stop::Why::Cancel : Stop::Why::ReaderError},
                    log);
}

WrapperForTable::RowFailure WrapperForTable::stopRead(TableStream& file, const Stop& stop, std::string& log)
{
    // The records stored so far stay in the table: what the read found up
    // to here is told as at its end, and so is where it stopped.
    tellRead(log);
    if (!closeTable(file)) {
        keepWholeRecords(stop.line, log);
        return RowFailure::Failed;
    }
    m_stop = stop;
    tellStop(log);
    return stop.why == Stop::Why::Cancel || stop.why == Stop::Why::UserStop ? RowFailure::Cancel : RowFailure::Stop;
}

void WrapperForTable::tellStop(std::string& log)
{
    const long stored = m_stop->stored;
    const std::string rows = stored == 0   ? "no row was"
                             : stored == 1 ? "1 row was"
                                           : std::to_string(stored) + " rows were";
    tellNotRead("the import of the " + m_displayName + " table " + stopPlace() + ": " + rows +
                    " stored before it, and the " + linesAfterStop() + " after it were not read.",
                log);
}

int WrapperForTable::endRead(FlatFileReader& reader, TableStream& file, int written, std::string& log)
{
    // Reading a row failed (an I/O error): the rows ended there, not at the
    // end of the source. A failure inside a row stops the read at that row.
    if (reader.inError()) {
        // The row whose read failed, where the reader read on past its line
        // (to tell its open quote); else the line after the last row.
        const long line = reader.failedRowLine() > 0 ? reader.failedRowLine() : rowLine(reader) + 1;
        log += "Error in the " + m_displayName + " table: its reader failed at " + sourceLine(line) + ": " +
               readerError(reader) + "\n";
        return stopRead(file, Stop{line, written, Stop::Why::ReaderError}, log) == RowFailure::Failed
                   ? stoppedResult()
                   : written;
    }
    tellRead(log);
    // A file of UTF-8 text and bytes that are not: told once, its first such
    // byte named, since a line may have been written in another encoding;
    // and so are lines whose bytes read two ways.
    if (const StrayBytes* strays = reader.strayBytes(); strays && strays->tells())
        log += "Warning, " +
               strays->text(m_sourceName.empty() ? "the file of the " + m_displayName + " table"
                                                 : m_sourceName + " of the " + m_displayName + " table") +
               "\n";
    tellEarlyEnd(reader, log);
    return closeTable(file) ? written : keepWholeRecords(rowLine(reader) + 1, log);
}

std::string WrapperForTable::readerError(FlatFileReader& reader)
{
    std::string error = reader.getError();
    if (error.empty())
        return "its error is not known.";
    if (error.back() != '.')
        error += '.';
    return error;
}

std::string WrapperForTable::sourceLine(long line) const
{
    return m_sourceName.empty() ? "row " + std::to_string(line)
                                : "line " + std::to_string(line) + " of " + m_sourceName;
}

std::string WrapperForTable::stopPlace() const
{
    if (!m_stop)
        return {};
    const char* why = "stopped at an error of its reader at ";
    switch (m_stop->why) {
    case Stop::Why::Cancel:
        why = "was cancelled at ";
        break;
    case Stop::Why::UserStop:
        why = "was stopped at ";
        break;
    case Stop::Why::UnreadableField:
        why = "stopped at a field that could not be read at ";
        break;
    case Stop::Why::WriteFailed:
        why = "stopped at a failed write of its temporary file at ";
        break;
    case Stop::Why::ReaderError:
        break;
    }
    return why + sourceLine(m_stop->line);
}

std::string WrapperForTable::stopText() const
{
    if (!m_stop)
        return {};
    return "The import " + stopPlace() +
           (m_stop->stored > 0 ? ": the rows stored before it are kept, and the " : ", and the ") + linesAfterStop() +
           " after it were not read.";
}

void WrapperForTable::tellNotRead(const std::string& what, std::string& log)
{
    log += "Warning, " + what + "\n";
    m_notRead.push_back(what);
    m_notRead.back().front() = upperCaseOf(what.front());
}

void WrapperForTable::tellRead(std::string& log)
{
    tellCutNames(log);
    tellRowsTakenIn(log);
}

} // namespace bindora
