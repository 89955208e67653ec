// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileImport.h"

#include "flatfile/CsvFileReader.h"
#include "flatfile/DialogImportAccess.h"
#include "flatfile/DialogImportCol.h"
#include "flatfile/DialogImportCsv.h"
#include "flatfile/DialogImportExcel.h"
#include "flatfile/FlatFileDialogs.h"
#include "flatfile/GeoUserFlatFile.h"

#include "platform/ByteOrderMark.h"
#include "platform/StoredPath.h"

#include <cstdio>
#include <filesystem>

namespace {

const char* const kRulerTens =
    "         1         2         3         4         5         6         7         8         9          ";
const char* const kRulerUnits =
    "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890";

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
    return replaceAll("Fixed Length Columns (*.dat%s)|*.dat%s|Comma Separated Values (*.csv%s)|*.csv%s|"
                      "Access Database (*.mdb%s)|*.mdb%s|Access Database (*.accdb%s)|*.accdb%s|"
                      "Excel Spreadsheet (*.xls%s)|*.xls%s|Excel Spreadsheet (*.xlsx%s)|*.xlsx%s|",
                      "%s", extra);
}

bool FlatFileImport::selectFile(const std::string& title, GeoUserFlatFile* file, const std::string& extraExtension)
{
    if (!file)
        return false;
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
    // The file must at least open; no message when it does not.
    std::FILE* test = std::fopen(choice.chosenPath.c_str(), "rb");
    if (!test)
        return false;
    std::fclose(test);
    file->setFileType(choice.typeIndex);
    file->setFileName(std::filesystem::path(choice.chosenPath).filename().string());
    file->setFolder(choice.chosenPath);
    return true;
}

bool FlatFileImport::previewText(const std::string& path, bool ruler, std::string& text)
{
    text.clear();
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    // The readers count a line's columns from after a byte-order mark: so
    // does the preview that columns are chosen on.
    platform::skipByteOrderMark(in);
    std::vector<std::string> lines;
    char buffer[512];
    for (int i = 0; i < 10; ++i) {
        std::string line;
        if (std::fgets(buffer, sizeof buffer, in)) {
            line = buffer;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    std::fclose(in);
    if (ruler) {
        const std::size_t first = lines.front().size();
        const std::size_t width = first < 50 ? 50 : first > 100 ? 100 : first;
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
        if (!previewText(path, false, values.preview))
            return false;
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
