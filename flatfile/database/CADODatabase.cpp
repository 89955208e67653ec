// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/CADODatabase.h"

#include "platform/tables/TableFile.h"
#include "platform/tables/TableStatement.h"

#include "TableFailures.h"

#include <cctype>
#include <cstdio>
#include <map>

namespace {

using platform::tables::TableError;

// Connects to a table file by way of ADO-style connection strings. connectionStringFor builds such
// a string from a path, openConnection takes it apart again and opens the file it names, and
// executeStatement creates or drops tables in that file. closeConnection saves a modified file,
// abandonConnection lets go of it without saving. Opening and executing turn their failures into
// false and record them when asked to, whereas closeConnection lets a failed save throw.
std::string lowerKey(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Blanks around a key do not count.
    const std::size_t b = text.find_first_not_of(' ');
    const std::size_t e = text.find_last_not_of(' ');
    // Text of blanks alone has no ends to cut between and becomes an empty key. Otherwise both
    // ends count: " Data Source " has b = 1 and e = 11, which keeps 11 characters, the inner blank
    // among them.
    return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

// "key=value;key=\"value;with;marks\";": values in double quotes may hold
// ";", a doubled quote standing for one.
std::map<std::string, std::string> parseConnectionString(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t eq = text.find('=', pos);
        // Without another "=" there is no further pair, so the rest is ignored and the pairs read
        // so far stand.
        if (eq == std::string::npos)
            break;
        const std::string key = lowerKey(text.substr(pos, eq - pos));
        pos = eq + 1;
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        std::string value;
        if (pos < text.size() && text[pos] == '"') {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    // Looking one character ahead tells a doubled quote from the closing one:
                    // "a""b" in its quotes yields a"b.
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        value.push_back('"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value.push_back(text[pos++]);
            }
            // Text between the closing quote and the next ";" is dropped.
            while (pos < text.size() && text[pos] != ';')
                ++pos;
        } else {
            // npos is the largest size_t, so min turns a missing ";" into the end of the text, and
            // the last value needs no separator.
            const std::size_t semi = std::min(text.find(';', pos), text.size());
            value = text.substr(pos, semi - pos);
            pos = semi;
        }
        if (pos < text.size() && text[pos] == ';')
            ++pos;
        // A key given twice keeps its last value.
        out[key] = value;
    }
    return out;
}

// Counterpart of the parser's quoting. A leading blank needs quotes too, since the parser skips
// blanks after "=".
std::string quoted(const std::string& value)
{
    if (value.find_first_of(";\"") == std::string::npos && (value.empty() || value.front() != ' '))
        return value;
    std::string out = "\"";
    for (char c : value) {
        out.push_back(c);
        if (c == '"')
            out.push_back('"');
    }
    return out + "\"";
}

} // namespace

CADODatabase::CADODatabase() = default;

CADODatabase::~CADODatabase()
{
    // An exception leaving a destructor would end the program. An owner that must know whether the
    // save worked calls closeConnection itself.
    try {
        closeConnection();
    } catch (...) {
        // A failure to write was the owner's to see before it let go.
    }
    m_connection.reset();
}

std::string CADODatabase::connectionStringFor(const std::string& path, bool forWriting)
{
    const std::string ext = platform::tables::lowerExtension(path);
    std::string text;
    if (ext == ".accdb" || ext == ".xlsx")
        text = "Provider=Microsoft.ACE.OLEDB.12.0;";
    else if (ext == ".mdb" || ext == ".xls")
        text = "Provider=Microsoft.Jet.OLEDB.4.0;";
    text += "Data Source=" + quoted(path) + ";";
    const char* header = forWriting ? "HDR=NO;" : "HDR=YES;";
    if (ext == ".xlsx")
        text += std::string("Extended Properties=\"Excel 12.0;") + header + "\";";
    else if (ext == ".xls")
        text += std::string("Extended Properties=\"Excel 8.0;") + header + "\";";
    return text;
}

std::string CADODatabase::errorText(const char* owner, const TableError& error)
{
    char code[16];
    std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(error.code()));
    return std::string(owner) + " Error\n\tCode = " + code + "\n\tCode meaning = " + TableError::codeMeaning(error.code())
           + "\n\tSource = Quarrix tables\n\tDescription = " + error.what() + "\n";
}

// The text names the stored connection string, which is why openConnection stores a new one before
// the steps that parse it and open the file.
void CADODatabase::recordError(const TableError& error)
{
    m_lastDescription = error.what();
    m_lastError = "Connection String = " + m_connectionString + "\n" + errorText("CADODataBase", error);
    m_lastCode = error.code();
}

// Opens the file under "data source"; the two unnamed arguments are ignored. An empty connection
// opens the last stored string again. A connection still open is closed first, and if its save
// fails, this call fails before the new string is stored.
bool CADODatabase::openConnection(const std::string& connection, const std::string&, const std::string&,
                                  bool recordErrors)
{
    return flatfile_detail::failuresAsFalse(
        recordErrors,
        [&] {
            if (isConnectionOpen())
                closeConnection();
            if (!connection.empty())
                m_connectionString = connection;
            const auto settings = parseConnectionString(m_connectionString);
            const auto source = settings.find("data source");
            if (source == settings.end() || source->second.empty())
                throw TableError(TableError::kCannotOpen, "The connection names no data source.");
            platform::tables::OpenOptions options;
            const auto extended = settings.find("extended properties");
            if (extended != settings.end()) {
                const auto properties = parseConnectionString(extended->second);
                const auto hdr = properties.find("hdr");
                options.header = hdr == properties.end() || lowerKey(hdr->second) != "no";
            }
            // Rows are appended below what a workbook holds, so the header
            // setting of a writing connection changes nothing here.
            m_connection = platform::tables::openTableFile(source->second, options);
            return true;
        },
        [this](const TableError& e) { recordError(e); });
}

bool CADODatabase::isConnectionOpen() const
{
    return m_connection != nullptr;
}

// The connection is moved out before the save, so the database counts as closed even when save
// throws, and a second call does nothing.
void CADODatabase::closeConnection()
{
    if (!m_connection)
        return;
    auto connection = std::move(m_connection);
    m_connection.reset();
    if (connection->modified())
        connection->save();
}

// Afterwards closeConnection and the destructor find no connection and save nothing.
void CADODatabase::abandonConnection()
{
    m_connection.reset();
}

bool CADODatabase::executeStatement(const std::string& statement, bool recordErrors)
{
    return flatfile_detail::failuresAsFalse(
        recordErrors,
        [&] {
            if (!m_connection)
                throw TableError(TableError::kNoObject, "The connection is not open.");
            // Each kind other than Create is taken as a drop, so a further kind of statement needs
            // a branch of its own here.
            const auto parsed = platform::tables::parseStatement(statement);
            if (parsed.kind == platform::tables::TableStatement::Kind::Create)
                m_connection->createTable(parsed.table, parsed.columns);
            else
                m_connection->dropTable(parsed.table);
            // Reached only on success; a failed statement leaves the earlier count in place.
            m_recordsAffected = 0;
            return true;
        },
        [this](const TableError& e) { recordError(e); });
}
