// SPDX-License-Identifier: GPL-3.0-or-later
// The description of a user flat file and its stream; the row operations
// are in GeoUserFlatFileRows.cpp.
#include "flatfile/GeoUserFlatFile.h"

#include <filesystem>

#include "flatfile/FlatFilePrompts.h"
#include "flatfile/GeoExceptionHandler.h"

#include "platform/CArchive.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <istream>
#include <string_view>

GeoUserFlatFile::GeoUserFlatFile()
{
    try {
        m_textValues.fill(std::string());
    } catch (...) {
        traceFailure("GeoUserFlatFile::GeoUserFlatFile()", true);
    }
}

GeoUserFlatFile::GeoUserFlatFile(const GeoUserFlatFile& other)
    : FlatFileReader(), FlatFileWriter(), GeoLightWeightObject(other)
{
    copyDescription(other);
}

GeoUserFlatFile& GeoUserFlatFile::operator=(const GeoUserFlatFile& other)
{
    if (this != &other) {
        GeoLightWeightObject::operator=(other);
        copyDescription(other);
    }
    return *this;
}

void GeoUserFlatFile::copyDescription(const GeoUserFlatFile& other)
{
    m_version = other.m_version;
    m_floatDecimals = other.m_floatDecimals;
    m_floatDigits = other.m_floatDigits;
    m_integerDigits = other.m_integerDigits;
    m_stringChars = other.m_stringChars;
    m_separators = other.m_separators;
    m_fileName = other.m_fileName;
    m_filePath = other.m_filePath;
    m_fileType = other.m_fileType;
    m_loadType = other.m_loadType;
    m_header = other.m_header;
    m_delimiter = other.m_delimiter;
    m_oneLineRows = other.m_oneLineRows;
    m_tableName = other.m_tableName;
    m_tableType = other.m_tableType;
    m_columns = other.m_columns;
    m_fields = other.m_fields;
}

GeoUserFlatFile::~GeoUserFlatFile()
{
    try {
        m_reader.reset();
        m_writer.reset();
        releaseWaitCursor();
    } catch (...) {
        traceFailure("GeoUserFlatFile::~GeoUserFlatFile()", true);
    }
}

void GeoUserFlatFile::traceFailure(const char* member, bool withDetails)
{
    // Tracing must not fail the member it reports on: its own failures
    // (memory, the report file, the prompts) are dropped.
    const std::int32_t mode = getSerialMode();
    try {
        GeoExceptionHandler* handler = GeoExceptionHandler::instance();
        handler->enter(member);
        if (withDetails) {
            // The description goes with the report in the tagged form; the
            // object then returns to its own mode, so that its owner stores
            // and reloads it in the mode it expects.
            std::string details;
            try {
                setSerialMode(GEO_SERIAL_TAGGED);
                details = GeoStream::getStream();
            } catch (...) {
            }
            setSerialMode(mode);
            handler->addDetails(details);
        }
        handler->report();
    } catch (...) {
        setSerialMode(mode);
    }
}

// Description

void GeoUserFlatFile::buildColumns(const std::string* names, const long* types, const double* defaults, long count)
{
    m_columns.clear();
    if (count <= 0)
        count = 0;
    m_columns.resize(static_cast<std::size_t>(count));
    long position = 1;
    for (long i = 0; i < count; ++i) {
        InputColumn& c = m_columns[static_cast<std::size_t>(i)];
        c.perm = i;
        c.name = names ? names[i] : std::string();
        c.peer = c.name;
        c.type = types ? types[i] : ValueDouble;
        c.precision = m_floatDecimals;
        c.defaultValue = defaults ? defaults[i] : 0.0;
        c.length = c.type <= ValueText ? m_stringChars : c.type == ValueLong ? m_integerDigits : m_floatDigits;
        c.position = position;
        position += c.length + m_separators;
    }
    m_delimiter = ',';
    m_tableName = "DATA";
}

void GeoUserFlatFile::setMembers(const std::string* names, const long* types, const double* defaults, long count)
{
    try {
        if (!m_columns.empty()) {
            setMembers(this, names, types, defaults, count);
            return;
        }
        buildColumns(names, types, defaults, count);
    } catch (...) {
        traceFailure("GeoUserFlatFile::setMembers", true);
    }
}

void GeoUserFlatFile::setMembers(GeoUserFlatFile* file, const std::string* names, const long* types, const double* defaults, long count)
{
    try {
        if (!file) {
            setMembers(names, types, defaults, count);
            return;
        }
        bool same = count == static_cast<long>(m_columns.size());
        for (long i = 0; same && i < count; ++i) {
            const InputColumn& c = m_columns[static_cast<std::size_t>(i)];
            same = c.name == (names ? names[i] : std::string()) && c.type == (types ? types[i] : ValueDouble)
                && c.defaultValue == (defaults ? defaults[i] : 0.0);
        }
        if (same)
            return; // the user's mapping, formats and output fields stay
        deleteAll();
        buildColumns(names, types, defaults, count);
    } catch (...) {
        traceFailure("GeoUserFlatFile::setMembers", true);
    }
}

void GeoUserFlatFile::setFormat(long floatDecimals, long floatDigits, long integerDigits, long stringChars, long separators)
{
    if (floatDecimals != -1)
        m_floatDecimals = floatDecimals;
    if (floatDigits != -1)
        m_floatDigits = floatDigits;
    if (integerDigits != -1)
        m_integerDigits = integerDigits;
    if (stringChars != -1)
        m_stringChars = stringChars;
    if (separators != -1)
        m_separators = separators;
}

void GeoUserFlatFile::getFormat(long* floatDecimals, long* floatDigits, long* integerDigits, long* stringChars, long* separators) const
{
    if (floatDecimals)
        *floatDecimals = m_floatDecimals;
    if (floatDigits)
        *floatDigits = m_floatDigits;
    if (integerDigits)
        *integerDigits = m_integerDigits;
    if (stringChars)
        *stringChars = m_stringChars;
    if (separators)
        *separators = m_separators;
}

bool GeoUserFlatFile::setFieldFormat(long column, long width, long decimals)
{
    if (column < 0 || column >= static_cast<long>(m_columns.size()))
        return false;
    m_columns[static_cast<std::size_t>(column)].length = width;
    m_columns[static_cast<std::size_t>(column)].precision = decimals;
    long position = 1;
    for (InputColumn& c : m_columns) {
        c.position = position;
        position += c.length + m_separators;
    }
    return true;
}

GeoUserFlatFile::InputColumn* GeoUserFlatFile::column(long index)
{
    if (index < 0 || index >= static_cast<long>(m_columns.size()))
        return nullptr;
    return &m_columns[static_cast<std::size_t>(index)];
}

void GeoUserFlatFile::setFullPath(std::string path)
{
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    if (cut == std::string::npos) {
        m_filePath.clear();
        m_fileName = path;
    } else {
        m_filePath = path.substr(0, cut);
        m_fileName = path.substr(cut + 1);
    }
}

std::string GeoUserFlatFile::getFileName()
{
    return m_fileName;
}

long GeoUserFlatFile::getFileType()
{
    return m_fileType;
}

void GeoUserFlatFile::setFileType(long type)
{
    m_fileType = type;
}

std::string GeoUserFlatFile::getFullPath()
{
    // The folder may already end with the file (after an import file dialog),
    // and the file name may be the whole path (after an export file dialog).
    const std::size_t cut = m_filePath.find_last_of("\\/");
    const std::string lastPart = cut == std::string::npos ? std::string() : m_filePath.substr(cut + 1);
    // A folder that bears the file's name ("x.csv" saved in a folder
    // "x.csv") holds the file: the path goes on to it.
    std::error_code ec;
    if (!m_fileName.empty() && lastPart == m_fileName &&
        !std::filesystem::is_directory(platform::localPathFromStored(m_filePath), ec))
        return m_filePath;
    if (m_fileName.find_first_of("\\/") != std::string::npos)
        return m_fileName;
    if (m_filePath.empty())
        return m_fileName;
    // Joined with the separator the stored folder uses.
    const char separator = m_filePath.find('\\') != std::string::npos && m_filePath.find('/') == std::string::npos ? '\\' : '/';
    return m_filePath + separator + m_fileName;
}

std::string GeoUserFlatFile::localFullPath()
{
    return platform::localPathFromStored(getFullPath()).string();
}

void GeoUserFlatFile::edit()
{
    try {
        FlatFilePrompts& prompts = FlatFilePrompts::current();
        if (prompts.askYesNo("Edit exported data?", "Export", FlatFilePrompts::Icon::Question))
            prompts.openDocument(localFullPath());
    } catch (...) {
        traceFailure("GeoUserFlatFile::edit()", true);
    }
}

// Stream

void GeoUserFlatFile::deleteAll()
{
    try {
        m_columns.clear();
        m_fields.clear();
    } catch (...) {
        traceFailure("GeoUserFlatFile::deleteAll()", true);
    }
}

void GeoUserFlatFile::createAll(long size, long fields)
{
    try {
        m_columns.assign(static_cast<std::size_t>(std::max(0L, size)), InputColumn());
        m_fields.assign(static_cast<std::size_t>(std::max(0L, fields)), OutputField());
    } catch (...) {
        traceFailure("GeoUserFlatFile::createAll()", true);
    }
}

GeoStream* GeoUserFlatFile::createInstance() const
{
    try {
        return new GeoUserFlatFile();
    } catch (...) {
        GeoExceptionHandler::instance()->enter("GeoUserFlatFile::createInstance()");
        return nullptr;
    }
}

std::string GeoUserFlatFile::getStream()
{
    return GeoStream::getStream();
}

void GeoUserFlatFile::setStream(const std::string& text)
{
    try {
        GeoStream::setStream(text);
    } catch (...) {
        traceFailure("GeoUserFlatFile::setStream( string str )", true);
    }
}

void GeoUserFlatFile::Serialize(platform::CArchive& ar)
{
    try {
        GeoStream::Serialize(ar);
    } catch (const platform::CArchiveException&) {
        // A short or broken archive is the owner's to report, not a bug here.
        throw;
    } catch (...) {
        traceFailure("GeoUserFlatFile::Serialize(CArchive& ar)", true);
    }
}

namespace {

// Stored delimiter: a blank as 'S', a tab as 'T', other control characters
// and bytes above 127 as ','.
char encodeDelimiter(char c)
{
    if (c == ' ')
        return 'S';
    if (c == '\t')
        return 'T';
    if (static_cast<signed char>(c) < 32)
        return ',';
    return c;
}

char decodeDelimiter(char c)
{
    if (c == 'S')
        return ' ';
    if (c == 'T')
        return '\t';
    if (static_cast<signed char>(c) < 32)
        return ',';
    return c;
}

// Bounds a stored count so that a damaged stream cannot ask for an absurd
// allocation; the entries are then read while the stream holds them.
constexpr long kMaxStoredCount = 1 << 20;

// One block per entry between its header and footer lines. Reading adds
// the entries as the stream holds them and drops one that is cut short;
// false when the stream failed.
template <typename Entry, typename Fields>
bool serializeBlocks(GeoStream& object, std::iostream* stream, bool reading, std::vector<Entry>& entries, long count,
    std::string_view block, Fields fields)
{
    for (long i = 0; i < count; ++i) {
        if (reading)
            entries.emplace_back();
        object.XmlHeader(stream, block, reading);
        fields(entries[static_cast<std::size_t>(i)]);
        object.XmlFooter(stream, block, reading);
        if (reading && stream->fail()) {
            entries.pop_back();
            return false;
        }
    }
    return true;
}

} // namespace

void GeoUserFlatFile::serialize(std::iostream* stream, bool reading, bool framed)
{
    try {
        long length = 0;
        const std::int64_t start = serializeStart(stream, reading, framed, length);
        XmlHeader(stream, "GeoUserFlatFile", reading);
        inout(stream, m_fileName, "filename", reading);
        inout(stream, m_filePath, "filepath", reading);

        double version = m_version;
        if (reading) {
            long storedType = m_fileType;
            inout(stream, storedType, "filetype", reading);
            // Descriptions stored before the version existed have no version
            // and no format numbers.
            version = 0.0;
            if (storedType >= 10) {
                inout(stream, version, "version", reading);
                storedType -= 100;
            }
            m_fileType = storedType;
        } else {
            long storedType = m_fileType + 100;
            inout(stream, storedType, "filetype", reading);
            inout(stream, version, "version", reading);
        }
        if (version >= 1.0) {
            inout(stream, m_floatDecimals, "numberOfFloatDecimal", reading);
            inout(stream, m_floatDigits, "numberOfFloatDigit", reading);
            inout(stream, m_integerDigits, "numberOfIntegerDigit", reading);
            inout(stream, m_stringChars, "numberOfStringChar", reading);
            inout(stream, m_separators, "numberOfSeparator", reading);
        }
        inout(stream, m_loadType, "loadtype", reading);
        inout(stream, m_header, "header", reading);
        char delimiter = encodeDelimiter(m_delimiter);
        inout(stream, delimiter, "delimiter", reading);
        m_delimiter = decodeDelimiter(delimiter);
        inout(stream, m_tableName, "tableName", reading);
        inout(stream, m_tableType, "tableType", reading);

        long size = static_cast<long>(m_columns.size());
        long fields = static_cast<long>(m_fields.size());
        inout(stream, size, "size", reading);
        inout(stream, fields, "nbFields", reading);
        if (reading) {
            size = std::clamp(size, 0L, kMaxStoredCount);
            fields = std::clamp(fields, 0L, kMaxStoredCount);
            if (stream->fail())
                size = fields = 0;
            deleteAll();
            // The entries are added as the stream holds them, so a damaged
            // count cannot ask for memory the record does not back.
            createAll(0, 0);
            m_columns.reserve(static_cast<std::size_t>(std::min(size, 1024L)));
            m_fields.reserve(static_cast<std::size_t>(std::min(fields, 1024L)));
        }
        // A short stream keeps the blocks read whole; the output fields are
        // not reached when the input columns are cut short.
        const bool columnsWhole = serializeBlocks(*this, stream, reading, m_columns, size, "ColumnInputFormat",
            [&](InputColumn& c) {
                inout(stream, c.name, "columnsNames", reading);
                inout(stream, c.peer, "columnsNamesPeers", reading);
                inout(stream, c.defaultValue, "defaultValues", reading);
                inout(stream, c.type, "columnsTypes", reading);
                inout(stream, c.precision, "columnsPrecision", reading);
                inout(stream, c.length, "columnsLength", reading);
                inout(stream, c.position, "columnsPosition", reading);
                inout(stream, c.perm, "perm", reading);
            });
        serializeBlocks(*this, stream, reading, m_fields, columnsWhole ? fields : 0, "ColumnOutputFormat",
            [&](OutputField& f) {
                inout(stream, f.name, "fieldsNames", reading);
                inout(stream, f.type, "fieldsTypes", reading);
                inout(stream, f.precision, "fieldsPrecision", reading);
                inout(stream, f.length, "fieldsLength", reading);
                inout(stream, f.position, "fieldsPosition", reading);
            });
        XmlFooter(stream, "GeoUserFlatFile", reading);
        serializeEnd(stream, reading, framed, start, length);
    } catch (...) {
        traceFailure("GeoUserFlatFile::serialize( iostream* stream, bool input )", false);
    }
}
