// SPDX-License-Identifier: GPL-3.0-or-later
#include "MdbTableFile.h"

#include <mdbtools.h>

#include <charconv>
#include <cstring>

namespace platform::tables {
namespace {

// Reads an Access database through mdbtools and hands its tables out as in-memory copies. The
// constructor opens the file, sets how values are bound and loads the catalog, keeping the user
// table names for tableNames(). openTable() searches that same catalog, binds a buffer to each
// column and turns the fetched rows into a MemoryTable by way of readValue(). The returned table
// holds its own names and values, so it stays usable after the file object, which owns the
// mdbtools handle, is gone.
MdbHandle* handle(void* p)
{
    return static_cast<MdbHandle*>(p);
}

// A table read whole into memory.
class MemoryTable : public Table {
public:
    std::vector<std::string> names;
    std::vector<std::vector<TableValue>> rows;

    std::size_t fieldCount() const override { return names.size(); }
    const std::string& fieldName(std::size_t field) const override { return names[field]; }
    std::size_t rowCount() const override { return rows.size(); }
    const TableValue& value(std::size_t row, std::size_t field) const override
    {
        // Static because a reference is returned: it must outlive the call. Only the field is
        // checked against the row; the row index must be below rowCount().
        static const TableValue kNull{};
        const auto& cells = rows[row];
        return field < cells.size() ? cells[field] : kNull;
    }
};

// Long text fields are read up to this many bytes.
constexpr std::size_t kBindSize = 1 << 16;

// Works on the row fetched last, since both the bound text and the position in the page buffer
// change with the next mdb_fetch_row().
TableValue readValue(MdbHandle* mdb, MdbColumn* column, const char* bound, int length)
{
    const int type = column->col_type;
    // Decided before the length test, so a yes/no field gives true or false here and not null. The
    // '1' relies on the number format set in the constructor.
    if (type == MDB_BOOL)
        return TableValue::ofBoolean(bound[0] == '1');
    if (length <= 0)
        return TableValue::null();
    // Numbers and dates straight from the row, without a round trip
    // through text.
    const int start = column->cur_value_start;
    switch (type) {
    case MDB_BYTE: return TableValue::ofInteger(ValueKind::Byte, mdb_get_byte(mdb->pg_buf, start));
    case MDB_INT: return TableValue::ofInteger(ValueKind::Int16, mdb_get_int16(mdb->pg_buf, start));
    case MDB_LONGINT: return TableValue::ofInteger(ValueKind::Int32, static_cast<std::int32_t>(mdb_get_int32(mdb->pg_buf, start)));
    case MDB_FLOAT: {
        // The value is held as a double; only the kind records that the column has single
        // precision.
        TableValue v = TableValue::ofDouble(mdb_get_single(mdb->pg_buf, start));
        v.kind = ValueKind::Float;
        return v;
    }
    case MDB_DOUBLE: return TableValue::ofDouble(mdb_get_double(mdb->pg_buf, start));
    case MDB_DATETIME: return TableValue::ofDate(mdb_get_double(mdb->pg_buf, start));
    case MDB_MONEY: {
        TableValue v;
        v.kind = ValueKind::Currency;
        return v;
    }
    // Keeps the text with its digits as they are, and beside it the nearest double: "12.10" stays
    // "12.10" in text while number becomes 12.1.
    case MDB_NUMERIC: {
        TableValue v;
        v.kind = ValueKind::Decimal;
        v.text.assign(bound, static_cast<std::size_t>(length));
        double number = 0;
        std::from_chars(v.text.data(), v.text.data() + v.text.size(), number);
        v.number = number;
        return v;
    }
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID: return TableValue::ofText(std::string(bound, static_cast<std::size_t>(length)));
    default: {
        TableValue v;
        v.kind = ValueKind::Binary;
        return v;
    }
    }
}

} // namespace

MdbTableFile::MdbTableFile(const std::filesystem::path& path) : m_path(path)
{
    // mdbtools reports a missing file on the standard error itself.
    std::error_code ec;
    // The overload with an error code does not throw, so a missing path or a folder ends in the
    // same TableError as a file mdbtools refuses.
    MdbHandle* mdb = std::filesystem::is_regular_file(path, ec) ? mdb_open(path.c_str(), MDB_NOFLAGS) : nullptr;
    if (!mdb)
        throw TableError(TableError::kCannotOpen, "Cannot read " + path.string()
                                                      + ": the file does not exist or is not an Access database.");
    m_mdb = mdb;
    mdb_set_bind_size(mdb, kBindSize);
    // Makes mdbtools write booleans as "1" and "0", the form readValue() tests for.
    mdb_set_boolean_fmt_numbers(mdb);
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        throw TableError(TableError::kCannotOpen, "Cannot read the tables of " + path.string() + ".");
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            m_tables.push_back(entry->object_name);
    }
}

MdbTableFile::~MdbTableFile()
{
    if (m_mdb)
        mdb_close(handle(m_mdb));
}

std::vector<std::string> MdbTableFile::tableNames() const
{
    return m_tables;
}

std::shared_ptr<Table> MdbTableFile::openTable(const std::string& name)
{
    MdbHandle* mdb = handle(m_mdb);
    MdbCatalogEntry* found = nullptr;
    for (unsigned int i = 0; i < mdb->num_catalog && !found; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && sameTableName(entry->object_name, name))
            found = entry;
    }
    if (!found)
        throw TableError(TableError::kNoTable, "The database " + m_path.filename().string() + " has no table \"" + name
                                                   + "\".");
    MdbTableDef* def = mdb_read_table(found);
    if (!def)
        throw TableError(TableError::kCannotOpen, "The table \"" + name + "\" cannot be read.");
    // Frees the definition on every way out, including an exception while rows are read.
    struct Free {
        MdbTableDef* def;
        ~Free() { mdb_free_tabledef(def); }
    } freeDef{def};
    mdb_read_columns(def);
    mdb_rewind_table(def);

    auto table = std::make_shared<MemoryTable>();
    const unsigned int count = def->num_cols;
    // One extra byte leaves room for a terminator. With ten columns this takes about 640 KB for
    // the length of the call.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(count, 0);
    std::vector<MdbColumn*> columns(count);
    for (unsigned int i = 0; i < count; ++i) {
        columns[i] = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        table->names.push_back(columns[i]->name);
        // mdbtools counts columns from 1, hence i + 1. It keeps the two pointers and writes
        // through them on each fetch, so buffers and lengths must not be resized until the loop
        // below ends.
        mdb_bind_column(def, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }
    while (mdb_fetch_row(def)) {
        std::vector<TableValue> row;
        row.reserve(count);
        for (unsigned int i = 0; i < count; ++i)
            row.push_back(readValue(mdb, columns[i], buffers[i].data(), lengths[i]));
        table->rows.push_back(std::move(row));
    }
    return table;
}

} // namespace platform::tables
