// SPDX-License-Identifier: GPL-3.0-or-later
// The flat-file readers: the first byte chooses the reader, the rest is the
// file. A delimited file (delimiter found as the import finds it), a
// fixed-width file, a described delimited file read by column names, a
// file description in one of its three stored forms, or an .xlsx workbook.
#include "FuzzSupport.h"

#include "flatfile/ColFileReader.h"
#include "flatfile/CsvFileReader.h"
#include "flatfile/GeoUserFlatFile.h"
#include "platform/tables/TableFile.h"
#include "platform/tables/TableValue.h"

#include <memory>

namespace {

// Every field of every row, as the loaders read them.
void readAll(FlatFileReader& reader)
{
    while (reader.readLine()) {
        if (reader.rowUnfit())
            (void)reader.unfitRowText("rows.csv").size();
        const int columns = reader.countColumns();
        for (int c = 0; c < columns && c < 64; ++c) {
            reader.isDouble();
            reader.getDouble(-1);
            reader.isLong();
            reader.getLong(-1);
            reader.getString();
        }
    }
}

void describedRows(const std::string& text)
{
    GeoUserFlatFile file;
    const std::string names[] = {"Hole", "Depth", "Au"};
    const long types[] = {1, 2, 3};
    const double defaults[] = {0, -999, -0.5};
    file.setMembers(names, types, defaults, 3);
    file.setFileType(GeoUserFlatFile::TypeDelimited);
    file.setHeader(true);
    file.setDelimiter(',');
    file.column(0)->peer = "HOLE";
    file.column(1)->peer = "DEPTH";
    file.column(2)->peer = "AU";
    if (file.openForReadingText(text.data(), text.size(), true))
        readAll(file);
}

void workbook(const std::string& bytes)
{
    const std::string path = fuzz::file("table.xlsx", bytes);
    try {
        auto tables = platform::tables::openTableFile(path);
        for (const std::string& name : tables->tableNames()) {
            auto table = tables->openTable(name);
            for (std::size_t f = 0; f < table->fieldCount(); ++f)
                (void)table->fieldName(f);
            for (std::size_t r = 0; r < table->rowCount() && r < 10000; ++r)
                for (std::size_t f = 0; f < table->fieldCount(); ++f)
                    (void)table->value(r, f).text.size();
        }
    } catch (const platform::tables::TableError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest = fuzz::text(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0: {
        const std::string path = fuzz::file("rows.csv", rest);
        const char delimiter = CsvFileReader::getFileDelimiter(path.c_str());
        // Rows over lines, or one line a row as the loaders read them.
        CsvFileReader reader(path.c_str(), delimiter == '?' ? ',' : delimiter,
                             data[0] / 5 % 2 ? CsvFileReader::Rows::OneLine : CsvFileReader::Rows::SpanLines);
        readAll(reader);
        break;
    }
    case 1: {
        static const long positions[] = {1, 11, 21, 31};
        static const long widths[] = {10, 10, 10, 8};
        const std::string path = fuzz::file("rows.dat", rest);
        ColFileReader reader(path.c_str(), positions, widths, 4);
        readAll(reader);
        break;
    }
    case 2:
        describedRows(rest);
        break;
    case 3: {
        GeoUserFlatFile file;
        file.setSerialMode(static_cast<std::int32_t>(data[0] / 5 % 3));
        file.setStream(rest);
        (void)file.getColumnCount();
        (void)file.getFieldCount();
        break;
    }
    default:
        workbook(rest);
        break;
    }
    return 0;
}
