// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileImport.h"

#include "flatfile/CsvFileReader.h"
#include "flatfile/DialogImportAccess.h"
#include "flatfile/DialogImportCol.h"
#include "flatfile/DialogImportCsv.h"
#include "flatfile/DialogImportExcel.h"
#include "flatfile/FlatFileDialogs.h"
#include "flatfile/FlatFilePrompts.h"
#include "flatfile/GeoUserFlatFile.h"

#include "platform/ByteOrderMark.h"
#include "platform/CodePage1252.h"
#include "platform/StoredPath.h"
#include "platform/TextReading.h"
#include "platform/TextLine.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

const char* const kRulerTens =
    "         1         2         3         4         5         6         7         8         9          ";
const char* const kRulerUnits =
    "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890";

// A read of the preview: at most 511 characters of a line, as a read of 511
// bytes would take in a file of one byte a character.
constexpr std::size_t kPreviewRead = 511;

// Opens path for reading as a file; null, with why, when it cannot be. A
// folder opens like a file here but reads nothing.
std::FILE* openFile(const std::string& path, std::string& why)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        why = "it is a folder, not a file";
        return nullptr;
    }
    return file;
}

// A file the import chose but cannot open: shown, as a reader shows a file
// it refuses, and kept for the caller's words.
bool refuseFile(GeoUserFlatFile& file, const std::string& path, const std::string& why)
{
    const std::string text = "Unable to open the file " + path + ": " + why + ".";
    file.setRefusal(path, text);
    FlatFilePrompts::current().showError(text);
    return false;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

} // namespace

std::string FlatFileImport::filterText(const std::string& extraExtension)
{
    const std::string extra = extraExtension.empty() ? std::string() : ";*." + extraExtension;
    // A spreadsheet saves its tab-delimited text as ".txt".
    return replaceAll("Fixed Length Columns (*.dat%s)|*.dat%s|Comma Separated Values (*.csv;*.txt%s)|*.csv;*.txt%s|"
                      "Access Database (*.mdb%s)|*.mdb%s|Access Database (*.accdb%s)|*.accdb%s|"
                      "Excel Spreadsheet (*.xls%s)|*.xls%s|Excel Spreadsheet (*.xlsx%s)|*.xlsx%s|",
                      "%s", extra);
}

bool FlatFileImport::selectFile(const std::string& title, GeoUserFlatFile* file, const std::string& extraExtension)
{
    if (!file)
        return false;
    file->setRefusal({}, {});
    FileOpenChoice choice;
    choice.title = title;
    const std::string filter = filterText(extraExtension);
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t next = bar == std::string::npos ? std::string::npos : filter.find('|', bar + 1);
        if (bar == std::string::npos || next == std::string::npos)
            break;
        choice.filters.emplace_back(filter.substr(start, bar - start), filter.substr(bar + 1, next - bar - 1));
        start = next + 1;
    }
    choice.initialName = file->getFileName();
    const std::string& folder = file->getFolder();
    std::size_t cut = folder.rfind('\\');
    if (cut == std::string::npos)
        cut = folder.rfind('/');
    choice.initialFolder = cut == std::string::npos ? folder : folder.substr(0, cut);
    choice.typeIndex = file->getFileType();
    if (!FlatFileDialogs::current().chooseFileToOpen(choice))
        return false;
    // The file must at least open: the user is told why it does not.
    std::string why;
    std::FILE* test = openFile(choice.chosenPath, why);
    if (!test)
        return refuseFile(*file, choice.chosenPath, why);
    std::fclose(test);
    file->setFileType(choice.typeIndex);
    file->setFileName(std::filesystem::path(choice.chosenPath).filename().string());
    file->setFolder(choice.chosenPath);
    return true;
}

bool FlatFileImport::previewText(const std::string& path, bool ruler, std::string& text)
{
    text.clear();
    std::string why;
    std::FILE* in = openFile(path, why);
    if (!in)
        return false;
    // The readers count a line's columns from after a byte-order mark: so
    // does the preview that columns are chosen on.
    // A file that begins with the mark is UTF-8, as the readers read it.
    platform::TextReadingFile file(platform::skipByteOrderMark(in));
    // The bytes the ten reads can take, four a character at most.
    std::string head(10 * (kPreviewRead * 4 + 2), '\0');
    head.resize(std::fread(head.data(), 1, head.size(), in));
    std::fclose(in);
    std::string_view rest(head);
    std::vector<std::string> lines;
    std::size_t firstLength = 0;
    for (int i = 0; i < 10; ++i) {
        // One read: to its line end, or 511 characters of a longer line,
        // counted as the fixed-width reader counts each line: a UTF-8
        // character one, and every byte that is part of none, or every
        // byte one in a line read as code page 1252, each line read in its
        // file as the readers read it.
        const std::string_view line = rest.substr(0, rest.find_first_of("\r\n"));
        const platform::TextReading reading = file.read(line);
        const bool counted = file.countsCharacters();
        std::size_t bytes = 0, characters = 0;
        while (bytes < line.size() && characters < kPreviewRead) {
            bytes += counted ? platform::utf8CharacterBytes(line.substr(bytes)) : 1;
            ++characters;
        }
        const bool ended = characters < kPreviewRead && bytes == line.size() && line.size() < rest.size();
        const std::string_view read = rest.substr(0, bytes);
        // Past the line end (LF, CR or CR LF), as the readers take it: read
        // from there, the empty line before it.
        std::size_t next = bytes;
        std::string_view lineEnd;
        if (ended)
            platform::readTextLine(rest, next, lineEnd);
        rest.remove_prefix(std::min(rest.size(), next));
        if (i == 0)
            firstLength = characters;
        // Shown in UTF-8, a byte of no character as code page 1252 has it:
        // one character of the line one character shown.
        std::string shown(read);
        platform::holdAsUtf8(shown, reading);
        lines.push_back(std::move(shown));
    }
    if (ruler) {
        const std::size_t width = firstLength < 50 ? 50 : firstLength > 100 ? 100 : firstLength;
        text += std::string(kRulerTens).substr(0, width) + "\r\n";
        text += std::string(kRulerUnits).substr(0, width) + "\r\n";
    }
    for (const std::string& line : lines)
        text += line + "\r\n";
    return true;
}

bool FlatFileImport::selectColumns(const std::string&, GeoUserFlatFile* file)
{
    if (!file)
        return false;
    file->setRefusal({}, {});
    const std::string path = platform::localPathFromStored(file->getFullPath()).string();
    std::vector<std::string> names;
    std::vector<std::string> peers;
    std::vector<long> positions;
    std::vector<long> widths;
    for (const auto& c : file->columns()) {
        names.push_back(c.name);
        peers.push_back(c.peer);
        positions.push_back(c.position);
        widths.push_back(c.length);
    }
    FlatFileDialogs& dialogs = FlatFileDialogs::current();
    switch (file->getFileType()) {
    case GeoUserFlatFile::TypeFixedWidth: {
        DialogImportCol dialog(path, names, positions, widths);
        if (!dialogs.runImportCol(dialog))
            return false;
        for (long i = 0; i < file->getColumnCount(); ++i) {
            file->column(i)->position = dialog.positions()[static_cast<std::size_t>(i)];
            file->column(i)->length = dialog.widths()[static_cast<std::size_t>(i)];
        }
        return true;
    }
    case GeoUserFlatFile::TypeDelimited: {
        if (file->getDelimiter() == '?')
            file->setDelimiter(CsvFileReader::getFileDelimiter(path.c_str()));
        DialogImportCsv::Values values;
        values.path = path;
        if (!previewText(path, false, values.preview)) {
            std::string why;
            if (std::FILE* in = openFile(path, why))
                std::fclose(in);
            return refuseFile(*file, path, why.empty() ? "it could not be read" : why);
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            values.hint += (i ? std::string(1, file->getDelimiter()) : std::string()) + names[i];
        values.names = names;
        values.peers = peers;
        values.header = file->getHeader();
        values.readMethod = file->getLoadType();
        values.delimiter = file->getDelimiter();
        DialogImportCsv dialog(std::move(values));
        if (!dialogs.runImportCsv(dialog))
            return false;
        file->setDelimiter(dialog.delimiter());
        file->setLoadType(dialog.readMethod());
        file->setHeader(dialog.header());
        for (long i = 0; i < file->getColumnCount(); ++i)
            file->column(i)->peer = dialog.peers()[static_cast<std::size_t>(i)];
        return true;
    }
    case GeoUserFlatFile::TypeAccess:
    case GeoUserFlatFile::TypeAccess2007: {
        DialogImportAccess dialog(names, peers, file->getTableName(), file->getLoadType());
        if (!dialogs.runImportAccess(dialog))
            return false;
        file->setTableName(dialog.tableName());
        file->setLoadType(dialog.readMethod());
        for (long i = 0; i < file->getColumnCount(); ++i)
            file->column(i)->peer = dialog.peers()[static_cast<std::size_t>(i)];
        return true;
    }
    case GeoUserFlatFile::TypeExcel:
    case GeoUserFlatFile::TypeExcel2007: {
        DialogImportExcel dialog(names, peers, file->getTableName(), file->getTableType(), file->getLoadType());
        if (!dialogs.runImportExcel(dialog))
            return false;
        file->setTableName(dialog.tableName());
        file->setLoadType(dialog.readMethod());
        file->setTableType(dialog.sourceKind());
        for (long i = 0; i < file->getColumnCount(); ++i)
            file->column(i)->peer = dialog.peers()[static_cast<std::size_t>(i)];
        return true;
    }
    default:
        return false;
    }
}
