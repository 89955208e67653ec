// SPDX-License-Identifier: GPL-3.0-or-later
// Where a table's rows come from and where they are shown or written.
#include "drillholes/WrapperForTable.h"

#include "drillholes/BorevaultSource.h"
#include "drillholes/LoaderPrompts.h"

#include "columnview/GeoFlatEditor.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"

#include "platform/ColumnChoice.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <map>

namespace bindora {

namespace {
// The user field number k of "Assay<k>"; 0 for any other name.
long assayNumber(const std::string& field)
{
    // The prefix is compared with its case, and a bare "Assay" has no number to read.
    if (field.rfind("Assay", 0) != 0 || field.size() == 5)
        return 0;
    long k = 0;
    const char* end = field.data() + field.size();
    // from_chars skips no spaces and takes no plus sign, and the test on the end pointer refuses
    // text after the digits: "Assay12" gives 12, while "Assay 12" and "Assay12b" give 0, as does a
    // number too large for a long. "Assay-3" does give -3, so a caller must still check the range.
    const auto result = std::from_chars(field.data() + 5, end, k);
    return result.ec == std::errc() && result.ptr == end ? k : 0;
}

// Widens the values to long, the element type of the type array handed to UserFlatFileFactory.
template <typename T>
std::vector<long> asLongs(const std::vector<T>& values)
{
    return std::vector<long>(values.begin(), values.end());
}
} // namespace

// The viewer shows the output columns first and the extra fields after them, the same order as
// prepareExport uses. Names and types go over as two parallel arrays with one count, so each loop
// must push to both.
std::unique_ptr<GeoFlatEditor> WrapperForTable::makeViewer() const
{
    std::vector<std::string> names;
    std::vector<long> types;
    for (const Column& column : m_output) {
        names.push_back(column.name);
        types.push_back(column.type);
    }
    for (const ExtraField& field : m_extra) {
        names.push_back(field.name);
        types.push_back(Real);
    }
    return std::make_unique<GeoFlatEditor>(m_displayName, names.data(), types.data(), static_cast<long>(names.size()));
}

// Returns the number of rows read, or 0 when the table cannot be opened or the read throws. The
// reason is then kept in m_error and written to the log.
int WrapperForTable::readFromBorevault(const std::string& path, bool create, std::string& log)
{
    const std::vector<std::string> fields = sourceFieldNames(true);
    try {
        const auto reader = openBorevaultTable(path, m_tableName, fields);
        // A null reader has no message of its own, so it gets a fixed text; a reader in error
        // gives its own.
        if (!reader || reader->inError()) {
            m_error = reader ? reader->getError() : "Unable to open the database.";
            log += "Warning, the table " + m_tableName + " of " + path + " cannot be read: " + m_error + "\n";
            return 0;
        }
        // Only a text file read by readFromFlatFile gives a source name. Without this, the name
        // from such an earlier read would stay on rows that come from a database.
        m_sourceName.clear();
        tellRepeatedTitles(*reader, "the table " + m_tableName + " of " + path, OtherColumn::None, log);
        int read = 0;
        try {
            // If readTable throws, tellRead writes to the log first and the outer handler then
            // adds the reason. The result is 0 even when some rows had been read before the
            // exception.
            read = readTable(*reader, create, log);
        } catch (...) {
            tellRead(log);
            throw;
        }
        // A read its reader failed part way has told where it stopped.
        return read;
    } catch (const std::exception& error) {
        m_error = error.what();
        log += "Warning, the table " + m_tableName + " of " + path + " cannot be read: " + m_error + "\n";
        return 0;
    }
}

// Fills m_extra with the numbered user fields that the database declares for this table. The count
// comes from "DatabaseProperties", may be replaced from "TablesProperties", and then limits which
// rows of "FieldsProperties" are taken. False comes with a text in error.
bool WrapperForTable::readBorevaultSchema(const std::string& path, std::string& error)
{
    // Other tables succeed at once and keep m_extra as it is.
    if (m_tableName != "Assays" && m_tableName != "Geochemistry")
        return true;
    // Emptied first so that a second call does not append the fields again. The new ones are added
    // only after all three tables have been gone through, so a failure before that leaves the list
    // empty.
    m_extra.clear();
    try {
        long count = 0;
        {
            const auto properties =
                openBorevaultTable(path, "DatabaseProperties", {"Number Assay", "Number Lithology", "Number Geochem"});
            // The error state is asked again inside because readLine itself may have failed; a
            // false readLine without an error means there is no row.
            if (properties->inError() || !properties->readLine()) {
                error = properties->inError() ? properties->getError() : "The table DatabaseProperties is empty.";
                return false;
            }
            // Values are taken in the order the fields were named at opening. The unused middle
            // call steps past "Number Lithology"; without it the geochemistry count would be read
            // from the wrong field.
            const long assays = properties->getLong(-999);
            properties->getLong(-999);
            const long geochems = properties->getLong(-999);
            if (properties->inError()) {
                error = properties->getError();
                return false;
            }
            count = m_tableName == "Assays" ? assays : geochems;
        }
        {
            // A table's own count replaces it; this table may be missing.
            const auto tables = openBorevaultTable(path, "TablesProperties", {"Table Name", "NumberOfPersoFields"});
            // An error here only ends the loop and leaves the count found above. For example, 4
            // from "DatabaseProperties" becomes 6 if this table's row says 6; if several rows name
            // the table, the last one counts.
            while (!tables->inError() && tables->readLine()) {
                const std::string name = tables->getString();
                const long fields = tables->getLong(-999);
                if (!tables->inError() && name == m_tableName)
                    count = fields;
            }
        }
        // A count of -999 also ends here, as a table without extra fields.
        if (count <= 0)
            return true;
        // Fields the table declares but "FieldsProperties" does not describe
        // have no caption: they are left out.
        std::map<long, std::string> captions;
        const auto fields = openBorevaultTable(path, "FieldsProperties", {"Table Name", "Field Name", "Caption"});
        while (!fields->inError() && fields->readLine()) {
            const std::string table = fields->getString();
            const std::string field = fields->getString();
            const std::string caption = fields->getString();
            const long k = assayNumber(field);
            // With a count of 3, "Assay2" is taken and "Assay4" is not. A name that assayNumber
            // cannot read gives 0 and falls to the lower limit.
            if (!fields->inError() && table == m_tableName && k >= 1 && k <= count)
                captions.emplace(k, caption); // the first description of a field wins
        }
        // The map is sorted by field number, so the fields are added in that order whatever the
        // order of the rows. "Assay3" is stored with the zero-based 2 followed by 3.
        for (const auto& [k, caption] : captions)
            m_extra.push_back({caption, static_cast<int32_t>(k - 1), static_cast<int32_t>(k), 0.0});
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

// Runs the import dialog, the question on an unmapped column, the opening and the read, in that
// order. Returns the rows read, or 0 if a step is refused or throws; no standard exception leaves
// the function.
int WrapperForTable::readFromFlatFile(bool create, std::string& log)
{
    m_stop.reset();
    try {
        const std::vector<std::string> names = sourceFieldNames(false);
        const std::vector<long> types = asLongs(sourceFieldTypes());
        const std::vector<double> defaults = sourceFieldDefaults();
        // The description is built once and kept, so a later import starts from the one already
        // there, and the names, types and defaults gathered above are then not used.
        if (!m_import)
            m_import.reset(UserFlatFileFactory(names.data(), types.data(), defaults.data(),
                                               static_cast<long>(names.size())));
        GeoUserFlatFile* description = m_import.get();
        // Only a refusal with a text is logged; otherwise the function returns 0 and adds nothing
        // to the log.
        if (!UserFlatFileImport(&description, "", "")) {
            // The import has shown why its file does not open; the log and
            // the summary keep it.
            if (!m_import->refusal().empty())
                tellFileRefused(std::filesystem::path(m_import->refusedFile()).filename().string(),
                                m_import->refusal(), log);
            return 0;
        }
        // Asked before the file is opened, so that a No leaves nothing to close.
        if (!goOnUnmapped(*m_import))
            return 0;
        // No field of a drill-hole table holds a line end: a delimited file
        // is read one line a row, so that a quote left open is told on its
        // row instead of taking the rows after it into its text.
        m_import->setOneLineRows(true);
        std::string path;
        bool titleLine = false;
        // Holds the bare file name for a text file and is empty for any other source. The messages
        // below choose their wording by that.
        m_sourceName = m_import->describesTextFile(path, titleLine) ? std::filesystem::path(path).filename().string()
                                                                     : std::string();
        if (!m_import->openForReading()) {
            // The reader has shown why; the log and the summary keep it.
            tellFileRefused(m_sourceName.empty() ? m_import->getFileName() : m_sourceName, m_import->getError(), log);
            return 0;
        }
        if (!m_sourceName.empty())
            tellRepeatedTitles(*m_import, "the title line of " + m_sourceName, OtherColumn::Listed, log);
        else
            tellRepeatedTitles(*m_import, "the table " + m_import->getTableName() + " of " + m_import->getFileName(),
                               OtherColumn::Typed, log);
        int read = 0;
        // The exception stops here, unlike in readFromBorevault, so that the close below is still
        // reached. The count is set back to 0.
        try {
            read = readTable(*m_import, create, log);
        } catch (const std::exception&) {
            tellRead(log);
            read = 0;
        }
        m_import->close();
        return read;
    } catch (const std::exception&) {
        return 0;
    }
}

void WrapperForTable::tellRepeatedTitles(const FlatFileReader& reader, const std::string& where, OtherColumn other,
                                         std::string& log) const
{
    // Writes one log line for each repeated title. Columns 2, 5 and 7 are listed as "2, 5 and 7":
    // the last gets " and ", the ones between a comma.
    for (const FlatFileReader::RepeatedTitle& repeated : reader.repeatedTitles()) {
        std::string columns;
        int another = 0; // a column not read, to show how it is named
        for (std::size_t i = 0; i < repeated.columns.size(); ++i) {
            columns += (i == 0 ? "" : i + 1 == repeated.columns.size() ? " and " : ", ") +
                       std::to_string(repeated.columns[i]);
            // Keeps the first column that is not the one read: with 2, 5 and 7 and column 2 read,
            // this is 5. Zero means that none was found.
            if (another == 0 && repeated.columns[i] != repeated.read)
                another = repeated.columns[i];
        }
        log += "Warning, the title \"" + repeated.title + "\" is held by columns " + columns + " of " + where +
               ", read for the " + m_displayName + " table: column " + std::to_string(repeated.read) + " is read.";
        // columnChoice is given a zero-based index, so column 5 is passed as 4. With
        // OtherColumn::None the line ends without a hint.
        if (other == OtherColumn::Listed)
            log += " The import dialog lists each of them with its column, so that another can be chosen.";
        else if (other == OtherColumn::Typed && another > 0)
            log += " Another is read when the import dialog names it with its column, as \"" +
                   platform::columnChoice(repeated.title, static_cast<std::size_t>(another - 1)) + "\".";
        log += "\n";
    }
}

void WrapperForTable::tellFileRefused(const std::string& file, std::string why, std::string& log)
{
    // Must come before the test of the last character, since back() on an empty string is
    // undefined.
    if (why.empty())
        why = "it could not be opened";
    if (why.back() != '.')
        why += '.';
    tellNotRead("the file " + file + " of the " + m_displayName + " table was not read: " + why, log);
}

// True lets the import go on. That is the answer when no column is required, when the required one
// is mapped or is not in the description, and when the user presses Yes.
bool WrapperForTable::goOnUnmapped(const GeoUserFlatFile& description) const
{
    if (!m_required)
        return true;
    // A peer made only of blanks counts as unmapped, the same as an empty one.
    for (const GeoUserFlatFile::InputColumn& column : description.columns())
        if (column.name == m_required->column && column.peer.find_first_not_of(" \t\r\n") == std::string::npos) {
            char value[32];
            std::snprintf(value, sizeof value, "%g", column.defaultValue);
            std::string consequence = m_required->consequence;
            // The default value takes the place of the first "%v"; %g writes -999.0 as "-999". A
            // text without the mark is used as it is.
            const std::size_t at = consequence.find("%v");
            if (at != std::string::npos)
                consequence.replace(at, 2, value);
            return importMessageBox("The column \"" + m_required->column + "\" is not mapped: " + consequence +
                                        " Go on?",
                                    LoaderPrompts::Icon::Question,
                                    LoaderPrompts::Buttons::YesNo) == LoaderPrompts::Answer::Yes;
        }
    return true;
}

long WrapperForTable::ownWordsWidth(std::size_t) const
{
    // Zero asks for no width, so prepareExport leaves the column as the description has it.
    return 0;
}

// Must succeed before rows are written. The extra fields follow the output columns, so index i of
// m_output is also column i of the description.
bool WrapperForTable::prepareExport()
{
    std::vector<std::string> names;
    std::vector<long> types;
    std::vector<double> defaults;
    for (const Column& column : m_output) {
        names.push_back(column.name);
        types.push_back(column.type);
        defaults.push_back(-999.0);
    }
    for (const ExtraField& field : m_extra) {
        names.push_back(field.name);
        types.push_back(Real);
        defaults.push_back(field.defaultValue);
    }
    // The columns the user chose before stay as chosen; a new description
    // opens with widths that hold the words the program writes itself.
    bool fresh = !m_export || m_export->getColumnCount() != static_cast<long>(names.size());
    // The counts were compared first, so every index asked for here exists. The first differing
    // name ends the loop.
    for (std::size_t i = 0; !fresh && i < names.size(); ++i)
        fresh = m_export->column(static_cast<long>(i))->name != names[i];
    // The old description is handed over to the factory and the returned one is owned instead. The
    // comparison above has to come first, because release() leaves m_export empty.
    m_export.reset(UserFlatFileFactoryEx(m_export.release(), names.data(), types.data(), defaults.data(),
                                         static_cast<long>(names.size())));
    for (std::size_t i = 0; fresh && i < m_output.size(); ++i) {
        GeoUserFlatFile::InputColumn* column = m_export->column(static_cast<long>(i));
        const long needed = ownWordsWidth(i);
        if (column && column->length < needed)
            m_export->setFieldFormat(static_cast<long>(i), needed, column->precision);
    }
    GeoUserFlatFile* description = m_export.get();
    // The file is opened only if the export dialog returned true.
    return UserFlatFileExport(&description, "", "") && m_export->openForWriting();
}

void WrapperForTable::writeCurrentToExport(const std::string& name)
{
    if (m_export)
        writeRecord(name, *m_export);
}

void WrapperForTable::writeHoleChainToExport(const std::string& name, long firstIndex)
{
    if (m_export)
        writeHoleChain(name, *m_export, firstIndex);
}

// False when no export was prepared or when closing fails. The notice is read after the close, and
// m_export is kept so that the next prepareExport can compare its columns.
bool WrapperForTable::closeExport()
{
    if (!m_export || !m_export->close())
        return false;
    // The texts the writer cut to their columns, as the other exports tell them.
    if (!m_export->notice().empty())
        importMessageBox(m_export->notice(), LoaderPrompts::Icon::Information);
    return true;
}

} // namespace bindora
