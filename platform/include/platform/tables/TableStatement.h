// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tables/TableFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::tables {

// The two statements the table writers run on a database or workbook:
//     CREATE TABLE [T] ( [A] TEXT,[B] DOUBLE  );
//     DROP TABLE [T];
// Names stand in square brackets, a "]" inside one doubled; the type words
// are TEXT, INTEGER and DOUBLE (with their usual synonyms), letter case
// ignored.
struct TableStatement {
    enum class Kind { Create, Drop };
    Kind kind = Kind::Create;
    std::string table;
    std::vector<ColumnDefinition> columns;
};

// Throws TableError (kBadStatement) for any other text.
TableStatement parseStatement(std::string_view text);

// "[" + name + "]" with every "]" of the name doubled.
std::string bracketName(std::string_view name);

// The name inside the brackets, undoing bracketName as often as it was
// applied ("[[Sheet1$]]" gives "Sheet1$"); text without brackets is
// returned trimmed.
std::string unbracketName(std::string_view text);

// Applies one column definition's type word; false for an unknown word.
bool columnTypeFromWord(std::string_view word, ColumnType& type);

} // namespace platform::tables
