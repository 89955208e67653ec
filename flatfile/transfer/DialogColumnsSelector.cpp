// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/DialogColumnsSelector.h"

#include "flatfile/DialogImportCsv.h"
#include "flatfile/FlatFilePrompts.h"
#include "flatfile/GeoUserFlatFile.h"

#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include <stdlib.h>

namespace {

// Holds the state behind a dialog that picks which columns are exported, in what order and with
// what width, start and decimals. Two lists of column numbers, exported and not exported, index
// into m_values.columns, and the selections are rows in those lists, so code that reorders a list
// must also clear or move its selection. onInitDialog fills the lists from the stored order, the
// move and set methods edit them, and onOk checks positions and writes the order back. viewFormat
// separately writes the file's own description to a temporary folder and opens it as a page.
bool lessByName(const std::string& a, const std::string& b)
{
    // A sorted list box sorts without regard to letter case.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// The folders of the format previews live until the program ends, so that
// the viewer finds them whenever it gets to them.
class PreviewFolders {
public:
    ~PreviewFolders()
    {
        // The error code overload is used because an exception must not leave a destructor; a
        // folder that cannot be removed is passed over.
        for (const auto& folder : m_folders) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    std::filesystem::path make()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarrix-format-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string,
        // and afterwards it holds the real folder name.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("Cannot make a temporary folder: " + std::string(std::strerror(errno)));
        std::lock_guard lock(m_mutex);
        m_folders.emplace_back(pattern);
        // The path is returned by value and copied while the lock is still held, so a later
        // push_back that moves the vector's storage does not affect the caller.
        return m_folders.back();
    }

private:
    std::mutex m_mutex;
    std::vector<std::filesystem::path> m_folders;
};

PreviewFolders& previewFolders()
{
    // Built on first use and destroyed at normal program exit, which is when the folders are
    // deleted.
    static PreviewFolders folders;
    return folders;
}

// Needed for file and column names put into the HTML page, where an ampersand or angle bracket
// would otherwise be read as markup. Going character by character keeps the ampersands it adds
// from being escaped again.
std::string htmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string todayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d-%m-%Y", &local);
    return text;
}

} // namespace

DialogColumnsSelector::DialogColumnsSelector(Values values) : m_values(std::move(values)) {}

void DialogColumnsSelector::onInitDialog()
{
    if (showsDelimiter())
        m_delimiterText = DialogImportCsv::delimiterToText(m_values.delimiter);
    if (showsTableName())
        m_tableNameText = m_values.tableName;
    // At place k, perm holds the number of the column exported there, not a property of column k.
    // Perms 2, 0, -1 give the exported list 2, 0 and leave column 1 in the other list. Numbers out
    // of range and repeats are skipped, so each column lands in exactly one list.
    const int n = static_cast<int>(m_values.columns.size());
    std::vector<bool> placed(static_cast<std::size_t>(n), false);
    m_exported.clear();
    for (int k = 0; k < n; ++k) {
        const long j = m_values.columns[static_cast<std::size_t>(k)].perm;
        if (j >= 0 && j < n && !placed[static_cast<std::size_t>(j)]) {
            m_exported.push_back(static_cast<int>(j));
            placed[static_cast<std::size_t>(j)] = true;
        }
    }
    m_notExported.clear();
    for (int j = 0; j < n; ++j)
        if (!placed[static_cast<std::size_t>(j)])
            m_notExported.push_back(j);
    sortNotExported();
    if (showsPositions())
        sortExportedByStart(-1);
    m_exportedSelection = -1;
    m_notExportedSelection.clear();
    resetEdits();
}

void DialogColumnsSelector::sortNotExported()
{
    std::stable_sort(m_notExported.begin(), m_notExported.end(),
                     [this](int a, int b) { return lessByName(column(a).name, column(b).name); });
}

// Orders the exported list by start position. As rows can change, the selection is dropped and
// then found again by column number; pass -1 to end with no selection.
void DialogColumnsSelector::sortExportedByStart(int keepColumn)
{
    std::sort(m_exported.begin(), m_exported.end(), [this](int a, int b) { return column(a).start < column(b).start; });
    m_exportedSelection = -1;
    if (keepColumn >= 0) {
        const auto it = std::find(m_exported.begin(), m_exported.end(), keepColumn);
        if (it != m_exported.end())
            m_exportedSelection = static_cast<int>(it - m_exported.begin());
    }
}

void DialogColumnsSelector::resetEdits()
{
    m_start = 1;
    m_width = 0;
    m_decimals = 0;
}

bool DialogColumnsSelector::decimalsEnabled() const
{
    // The same type test decides in showSelected whether the column's decimals or 0 are shown;
    // keep the two in step.
    return m_exportedSelection >= 0 && column(m_exported[static_cast<std::size_t>(m_exportedSelection)]).type == 3;
}

void DialogColumnsSelector::showSelected()
{
    if (m_exportedSelection < 0) {
        resetEdits();
        return;
    }
    const Column& c = column(m_exported[static_cast<std::size_t>(m_exportedSelection)]);
    m_width = c.width;
    m_start = c.start;
    m_decimals = c.type == 3 ? c.decimals : 0;
}

void DialogColumnsSelector::selectExported(int row)
{
    // A row outside the list means no selection, and showSelected then puts the edits back to
    // their defaults.
    m_exportedSelection = row >= 0 && row < static_cast<int>(m_exported.size()) ? row : -1;
    showSelected();
}

void DialogColumnsSelector::selectNotExported(std::vector<int> rows)
{
    // moveRight relies on rows that are valid and distinct: a repeated row would make it look for
    // a column it has already erased, and erase the end iterator.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](int r) { return r < 0 || r >= static_cast<int>(m_notExported.size()); }),
               rows.end());
    m_notExportedSelection = std::move(rows);
}

void DialogColumnsSelector::moveRight()
{
    if (m_notExportedSelection.empty())
        return;
    // Rows are turned into column numbers first, because each erase shifts the rows after it.
    std::vector<int> moved;
    for (int row : m_notExportedSelection)
        moved.push_back(m_notExported[static_cast<std::size_t>(row)]);
    for (int c : moved) {
        m_exported.push_back(c);
        m_notExported.erase(std::find(m_notExported.begin(), m_notExported.end(), c));
    }
    if (showsPositions())
        sortExportedByStart(-1);
    m_exportedSelection = -1;
    m_notExportedSelection.clear();
    resetEdits();
}

void DialogColumnsSelector::moveLeft()
{
    if (m_exportedSelection < 0)
        return;
    // Only the list changes; the column keeps its width, start and decimals in m_values and has
    // them again if it is moved back.
    const int c = m_exported[static_cast<std::size_t>(m_exportedSelection)];
    m_exported.erase(m_exported.begin() + m_exportedSelection);
    m_notExported.push_back(c);
    sortNotExported();
    m_exportedSelection = -1;
    m_notExportedSelection.clear();
    resetEdits();
}

// Lays the exported columns end to end from position 1 in list order, with the separators between
// them. Widths 5 and 3 with 1 separator give starts 1 and 7, and a third column would start at 11.
// Starts typed by hand are overwritten.
void DialogColumnsSelector::recomputeStarts()
{
    long start = 1;
    for (int c : m_exported) {
        Column& col = m_values.columns[static_cast<std::size_t>(c)];
        col.start = start;
        start += col.width + m_values.separators;
    }
}

void DialogColumnsSelector::moveUp()
{
    if (!canMoveUp())
        return;
    std::swap(m_exported[static_cast<std::size_t>(m_exportedSelection)],
              m_exported[static_cast<std::size_t>(m_exportedSelection - 1)]);
    --m_exportedSelection;
    // Where positions are shown, the list must stay in start order, so the starts are recomputed
    // to fit the new order instead of the list being sorted back.
    if (showsPositions())
        recomputeStarts();
    showSelected();
}

void DialogColumnsSelector::moveDown()
{
    if (!canMoveDown())
        return;
    std::swap(m_exported[static_cast<std::size_t>(m_exportedSelection)],
              m_exported[static_cast<std::size_t>(m_exportedSelection + 1)]);
    ++m_exportedSelection;
    if (showsPositions())
        recomputeStarts();
    // The selection follows the moved column, whose start may just have changed, so the edits are
    // loaded again.
    showSelected();
}

void DialogColumnsSelector::setDecimals(long decimals)
{
    m_decimals = decimals;
    if (m_exportedSelection >= 0)
        m_values.columns[static_cast<std::size_t>(m_exported[static_cast<std::size_t>(m_exportedSelection)])].decimals =
            decimals;
}

void DialogColumnsSelector::setWidth(long width)
{
    m_width = width;
    if (m_exportedSelection >= 0)
        m_values.columns[static_cast<std::size_t>(m_exported[static_cast<std::size_t>(m_exportedSelection)])].width = width;
}

void DialogColumnsSelector::setStart(long start)
{
    m_start = start;
    if (m_exportedSelection < 0)
        return;
    // The column number is taken before sorting, since the selected row may then hold another
    // column. If starts are 1, 10, 20 and the first becomes 15, that column moves to the second
    // row and stays selected.
    const int c = m_exported[static_cast<std::size_t>(m_exportedSelection)];
    m_values.columns[static_cast<std::size_t>(c)].start = start;
    sortExportedByStart(c);
}

void DialogColumnsSelector::setDelimiterText(const std::string& text)
{
    // Clearing the box leaves an empty text, for which onOk keeps the previous delimiter.
    m_delimiterText = text.substr(0, 1);
}

void DialogColumnsSelector::setTableNameText(const std::string& text)
{
    // An empty name is ignored, so the last one that was not empty is what onOk stores.
    if (!text.empty())
        m_tableNameText = text;
}

// Checks the choice and, if it holds, writes order, delimiter and table name into m_values. It
// returns false with a warning for overlapping positions, and false with an empty warning when no
// column is exported.
bool DialogColumnsSelector::onOk(std::string& warning)
{
    warning.clear();
    if (showsPositions()) {
        // First position still free. Relies on the list being in start order. With A at 1 width 5,
        // B at 4 and C at 6, A moves the end to 6, B is refused and C is kept; a refused column
        // does not move the end. A start below 1 is refused too.
        long end = 1;
        std::vector<int> kept;
        bool failed = false;
        for (int c : m_exported) {
            const Column& col = column(c);
            if (col.start < end) {
                m_notExported.push_back(c);
                failed = true;
                continue;
            }
            end = col.start + col.width;
            kept.push_back(c);
        }
        if (failed) {
            // The refused columns have already gone to the other list, so a further call checks
            // only those that were kept.
            m_exported = std::move(kept);
            sortNotExported();
            m_exportedSelection = -1;
            m_notExportedSelection.clear();
            resetEdits();
            warning = "Invalid positions.";
            return false;
        }
    }
    if (m_exported.empty())
        return false;
    // The first places take the exported column numbers in order and the rest take -1, the layout
    // onInitDialog reads. One exported column out of three, number 2, gives 2, -1, -1.
    for (std::size_t i = 0; i < m_values.columns.size(); ++i)
        m_values.columns[i].perm = i < m_exported.size() ? m_exported[i] : -1;
    if (showsDelimiter())
        m_values.delimiter = DialogImportCsv::delimiterFromText(m_delimiterText, m_values.delimiter);
    if (showsTableName())
        m_values.tableName = m_tableNameText;
    return true;
}

// Writes the description as XML with a style sheet, and as an HTML page which is opened and whose
// path is returned. On failure the result is empty and error says why. It reads the file object,
// not the edits made in this dialog.
std::string DialogColumnsSelector::viewFormat(std::string& error) const
{
    GeoUserFlatFile* file = m_values.file;
    if (!file) {
        error = "There is no description to show.";
        return {};
    }
    try {
        const std::filesystem::path folder = previewFolders().make();
        const std::filesystem::path xml = folder / "flatfile.xml";
        const std::filesystem::path xsl = folder / "flatfile.xsl";
        const std::filesystem::path page = folder / "flatfile.html";

        // The tagged mode is needed only for this save, so the caller's mode is put back before
        // the result is tested.
        const std::int32_t mode = file->getSerialMode();
        file->setSerialMode(GEO_SERIAL_TAGGED);
        const bool saved = file->saveToFile(xml.c_str(), "<?xml:stylesheet type=\"text/xsl\" href=\"flatfile.xsl\"?>");
        file->setSerialMode(mode);
        if (!saved)
            throw std::runtime_error("Cannot write " + xml.string());

        const std::string date = todayText();
        const char* const lines[] = {
            "<?xml version='1.0'?>",
            "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\">",
            "<xsl:template match=\"/\">",
            "<html>",
            "<body>",
            "<xsl:value-of select=\"GeoUserFlatFile/filename\"/>",
            nullptr, // the date
            "<hr></hr>",
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">",
            "<tr bgcolor=\"#FFFF00\">",
            "<td>Field</td>",
            "<td>Starting</td>",
            "<td>Length</td>",
            "<td>Precision</td>",
            "</tr>",
            "<xsl:for-each select=\"GeoUserFlatFile/ColumnInputFormat\" order-by=\"+number(columnsPosition)\">",
            "<tr>",
            "<td><xsl:value-of select=\"columnsNames\"/></td>",
            "<td><xsl:value-of select=\"columnsPosition\"/></td>",
            "<td><xsl:value-of select=\"columnsLength\"/></td>",
            "<td><xsl:value-of select=\"columnsPrecision\"/></td>",
            "</tr>",
            "</xsl:for-each>",
            "</table>",
            "</body>",
            "</html>",
            "</xsl:template>",
            "</xsl:stylesheet>",
        };
        std::string sheet;
        // The null entry marks where the date goes; a new line of the sheet can be added without
        // counting entries.
        for (const char* line : lines)
            sheet += (line ? std::string(line) : date + " ") + "\n";
        platform::writeFileAtomically(xsl, sheet);

        // No current browser applies that draft dialect of XSL: the same
        // table as a plain page.
        std::vector<GeoUserFlatFile::InputColumn> rows = file->columns();
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.position < b.position; });
        std::string html = "<html>\n<head><meta charset=\"utf-8\"><title>" + htmlEscape(file->getFileName())
                           + "</title></head>\n<body>\n" + htmlEscape(file->getFileName()) + "\n" + date
                           + " \n<hr></hr>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                             "<tr bgcolor=\"#FFFF00\"><td>Field</td><td>Starting</td><td>Length</td><td>Precision</td></tr>\n";
        for (const auto& c : rows)
            html += "<tr><td>" + htmlEscape(c.name) + "</td><td>" + std::to_string(c.position) + "</td><td>"
                    + std::to_string(c.length) + "</td><td>" + std::to_string(c.precision) + "</td></tr>\n";
        html += "</table>\n</body>\n</html>\n";
        platform::writeFileAtomically(page, html);
        FlatFilePrompts::current().openDocument(page.string());
        return page.string();
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}
