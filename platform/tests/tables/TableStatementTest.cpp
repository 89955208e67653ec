// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tables/TableStatement.h"

#include <gtest/gtest.h>

using namespace platform::tables;

TEST(TableStatementTest, theWritersStatementsParse)
{
    // The blanks before the closing parenthesis and the final semicolon are part of the case: both
    // must be accepted.
    const TableStatement create = parseStatement("CREATE TABLE [T] ( [A] TEXT,[B] DOUBLE  );");
    EXPECT_EQ(create.kind, TableStatement::Kind::Create);
    EXPECT_EQ(create.table, "T");
    ASSERT_EQ(create.columns.size(), 2u);
    EXPECT_EQ(create.columns[0].name, "A");
    EXPECT_EQ(create.columns[0].type, ColumnType::Text);
    EXPECT_EQ(create.columns[1].type, ColumnType::Double);

    // This form has lower-case keywords, a blank inside a bracketed name, a name without brackets
    // and a size after the type. The doubled mark in [a]]b] stands for one, giving "a]b".
    const TableStatement named = parseStatement("create table [a]]b] ([x y] integer, z text(255))");
    EXPECT_EQ(named.table, "a]b");
    EXPECT_EQ(named.columns[0].name, "x y");
    EXPECT_EQ(named.columns[0].type, ColumnType::Integer);
    EXPECT_EQ(named.columns[1].name, "z");

    const TableStatement drop = parseStatement("DROP TABLE [Sheet]] 1];");
    EXPECT_EQ(drop.kind, TableStatement::Kind::Drop);
    EXPECT_EQ(drop.table, "Sheet] 1");
}

TEST(TableStatementTest, otherTextIsRefused)
{
    // Each text breaks one rule: nothing at all, another statement, an unknown type, a bracket not
    // closed where the name ends, a missing parenthesis, a second statement after the first, and
    // an empty name.
    for (const char* bad : {"", "SELECT * FROM [T]", "CREATE TABLE [T] ([A] BLOB)", "CREATE TABLE [T ([A] TEXT)",
                            "CREATE TABLE [T] ([A] TEXT", "DROP TABLE [T]; DROP TABLE [U]", "DROP TABLE []"}) {
        try {
            parseStatement(bad);
            // Reached only when the parser accepted the text; without this line such a case would
            // pass unnoticed.
            ADD_FAILURE() << bad;
        } catch (const TableError& e) {
            EXPECT_EQ(e.code(), TableError::kBadStatement) << bad;
        }
    }
}

TEST(TableStatementTest, bracketsNestAndDoubleTheirClosingMark)
{
    const struct {
        const char* name;
        const char* once;
    } cases[] = {{"T", "[T]"}, {"a]b", "[a]]b]"}, {"x]", "[x]]]"}, {"Sheet1$", "[Sheet1$]"}};
    // For "x]" the mark inside is doubled and the closing one added, which gives "[x]]]".
    for (const auto& c : cases) {
        EXPECT_EQ(bracketName(c.name), c.once);
        EXPECT_EQ(unbracketName(c.once), c.name);
        // One call undoes two rounds of brackets, so a name bracketed twice still comes back bare.
        EXPECT_EQ(unbracketName(bracketName(bracketName(c.name))), c.name);
    }
    EXPECT_EQ(unbracketName("  plain "), "plain");
    EXPECT_EQ(unbracketName("[a] [b]"), "[a] [b]"); // not one name
}
