// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileExport.h"

#include "flatfile/CFileExportDialog.h"
#include "flatfile/DialogColumnsSelector.h"
#include "flatfile/FlatFileDialogs.h"
#include "flatfile/GeoUserFlatFile.h"

// Asks the user for an export file and for the columns to write, and stores the answers in the
// GeoUserFlatFile. Each step fills a dialog object from the file, runs it through
// FlatFileDialogs::current, and copies the results back only if it was accepted.
std::string FlatFileExport::labelText(const std::string& extraExtension)
{
    // An extra extension "txt" turns the first pattern into "*.dat;*.txt". The order of the
    // entries matters: the place in this list, counted from 1, is stored as the file type.
    const std::string x = extraExtension.empty() ? std::string() : ";*." + extraExtension;
    return "Fixed Length Columns (*.dat" + x + ")|Comma Separated Values (*.csv" + x + ")|Access Database (*.mdb" + x
           + ")|Access Database (*.accdb" + x + ")|Excel Spreadsheet (*.xls" + x + ")|Excel Spreadsheet (*.xlsx" + x
           + ")|";
}

bool FlatFileExport::selectFile(const std::string& title, GeoUserFlatFile* file, const std::string& extraExtension)
{
    if (!file)
        return false;
    if (file->getFolder().empty())
        file->setFolder("*.dat");
    CFileExportDialog dialog(title, labelText(extraExtension), file->getFolder(), file->getFileType());
    if (!FlatFileDialogs::current().chooseFileToSave(dialog))
        return false;
    file->setFileName(dialog.chosenPath);
    file->setFolder(dialog.chosenPath);
    file->setFileType(dialog.typeIndex());
    return true;
}

bool FlatFileExport::selectColumns(const std::string& title, GeoUserFlatFile* file)
{
    if (!file)
        return false;
    DialogColumnsSelector::Values values;
    values.title = title;
    values.fileType = file->getFileType();
    values.delimiter = file->getDelimiter();
    values.tableName = file->getTableName();
    file->getFormat(nullptr, nullptr, nullptr, nullptr, &values.separators);
    values.file = file;
    for (const auto& c : file->columns()) {
        // Starts from the column's own format; if several fields bear its name, the last one wins.
        DialogColumnsSelector::Column column{c.name, c.perm, c.type, c.precision, c.length, c.position};
        // A field already chosen under that name keeps its format.
        for (const auto& f : file->fields())
            if (f.name == c.name) {
                column.decimals = f.precision;
                column.width = f.length;
                column.start = f.position;
            }
        values.columns.push_back(std::move(column));
    }
    DialogColumnsSelector dialog(std::move(values));
    if (!FlatFileDialogs::current().runColumnsSelector(dialog))
        return false;

    file->setDelimiter(dialog.delimiter());
    file->setTableName(dialog.tableName());
    const auto& chosen = dialog.columns();
    std::vector<GeoUserFlatFile::OutputField> fields;
    // Stops at the shorter of the two lists, so no column outside the file is asked for.
    for (std::size_t i = 0; i < chosen.size() && i < static_cast<std::size_t>(file->getColumnCount()); ++i)
        file->column(static_cast<long>(i))->perm = chosen[i].perm;
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        // perm gives the column for place j, and the format is read from that column's entry, not
        // from entry j. Perms 2, 0, -1 produce two fields, column 2 and then column 0; the -1 is
        // skipped.
        const long source = chosen[j].perm;
        if (source < 0 || source >= static_cast<long>(chosen.size()))
            continue;
        const auto& column = file->columns()[static_cast<std::size_t>(source)];
        const auto& format = chosen[static_cast<std::size_t>(source)];
        fields.push_back({column.name, column.type, format.decimals, format.width, format.start});
    }
    file->setFields(std::move(fields));
    return true;
}
