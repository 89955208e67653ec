// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileReader.h"
#include "flatfile/FlatFileWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CColumnViewerDlg;

// A table of typed columns kept in memory: a caller writes rows into it as
// into any row writer, reads them back as from any row reader, and shows
// them with view(). Column types: 1 text, 2 long integer, 3 double.
//
// A cell keeps a long, a double and a text side by side; a put stores into
// the member of its own kind whatever the column's type. Numbers take 16
// bytes a cell; texts are kept apart, only for cells that have one.
class GeoFlatEditor : public FlatFileReader, public FlatFileWriter {
public:
    GeoFlatEditor(std::string title, const std::string* names, const long* types, long count);
    GeoFlatEditor(const GeoFlatEditor&) = delete;
    GeoFlatEditor& operator=(const GeoFlatEditor&) = delete;
    ~GeoFlatEditor() override;

    bool inError() const { return false; }
    const char* getError() const { return ""; }

    // --- Writer face ---------------------------------------------------------
    // Empties the table; writing starts at the first column of the first row.
    void openForWriting();
    void writeLine() override;
    void putDouble(double value) override;
    void putLong(long value) override;
    void putString(const char* text) override;

    // --- Reader face ---------------------------------------------------------
    // Reading starts before the first row.
    void openForReading();
    bool readLine() override;
    bool isDouble() override;
    double getDouble(double defaultValue) override;
    bool isLong() override;
    long getLong(long defaultValue) override;
    // The cell's own text (valid while the table is unchanged), "" for a cell
    // without one; null past the row's end or without a current row.
    const char* getString() override;
    int countColumns() override;

    // Shows the table modally, doubles with the given decimals; "No data to
    // display." for a table without rows.
    virtual void view(long decimals);

    // The table as the viewer reads it.
    const std::string& title() const { return m_title; }
    int columnCount() const { return static_cast<int>(m_names.size()); }
    int rowCount() const { return m_rowCount; }
    int rowCapacity() const { return m_rowCapacity; }
    const std::string& columnName(int col) const { return m_names[static_cast<std::size_t>(col)]; }
    std::int32_t columnType(int col) const { return m_types[static_cast<std::size_t>(col)]; }
    // Rows are made by their first put or by writeLine, so every row up to
    // the row count exists; a row without puts shows empty cells.
    bool rowExists(int row) const { return row >= 0 && row < m_rowCount; }
    // The cell as the viewer shows it before formatting: "%s", "%ld" or
    // "%lf" by the column's type; "" for a cell of an empty row or another type.
    std::string cellText(int row, int col) const;
    // The cell's number as its column's type keeps it: the long of a type-2
    // column, the double of a type-3 one; 0 for another type or no row.
    double numberAt(int row, int col) const;
    // For each column, the rows of its smallest and its largest number as
    // numberAt reads them (the first met of equal ones; row 0 for a column
    // of another type or a table without rows). Kept as the rows are
    // written, so that a view sizes its columns without reading every row.
    void numberExtremes(std::vector<int>& lowest, std::vector<int>& highest) const;

    // Messages of view(), answered by tests.
    static void setMessageHandler(void (*handler)(const char* text));

protected:
    void addLine();
    void expand();

private:
    struct Number {
        double value = 0.0;
        std::int32_t integer = 0;
        std::int32_t set = 0; // bit 0 double stored, bit 1 long stored
    };
    static_assert(sizeof(Number) == 16);
    Number* cell(int row, int col);
    const Number* cell(int row, int col) const;
    static std::uint64_t textKey(int row, int col)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
    }

    std::unique_ptr<CColumnViewerDlg> m_dialog;
    std::string m_title;
    std::vector<std::string> m_names;
    std::vector<std::int32_t> m_types;
    int m_columnCursor = 0;
    int m_rowCursor = 0;
    int m_rowCount = 0;
    int m_rowCapacity = 100;
    // Rows in blocks of kBlockRows, row r's numbers in block r / kBlockRows
    // from (r % kBlockRows) * columns on, when row r exists. Growing never
    // moves the rows written: a table grown by doubling one array would copy
    // and touch twice its memory.
    static constexpr int kBlockRows = 4096;
    std::vector<std::unique_ptr<Number[]>> m_blocks;
    std::unordered_map<std::uint64_t, std::string> m_texts;
    // Per column, its smallest and largest number so far and their rows,
    // over the rows before m_rowsMeasured; a row is measured when it ends.
    struct Extremes {
        double low = 0.0, high = 0.0;
        int lowRow = -1, highRow = -1;
        void meet(double value, int row);
    };
    mutable std::vector<Extremes> m_extremes;
    mutable int m_rowsMeasured = 0;
    void measureRows(int until) const;
};
