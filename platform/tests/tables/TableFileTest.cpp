// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tables/TableFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::tables;

namespace {

// Titles only, as a workbook's first row gives them.
class Titles : public Table {
public:
    explicit Titles(std::vector<std::string> names) : m_names(std::move(names)) {}
    std::size_t fieldCount() const override { return m_names.size(); }
    const std::string& fieldName(std::size_t field) const override { return m_names.at(field); }
    std::size_t rowCount() const override { return 0; }
    const TableValue& value(std::size_t, std::size_t) const override { return m_null; }

private:
    std::vector<std::string> m_names;
    TableValue m_null;
};

} // namespace

// A field is found by its name whatever the letter case, and a title typed
// with blanks around it by the name without them; the name as it stands
// comes first.
TEST(TableFileTest, aFieldIsFoundByItsNamePaddedOrNot)
{
    const Titles titles({"Hole", " Au ", "Cu\t", "From", "From "});
    const struct {
        const char* name;
        long field;
    } cases[] = {
        {"hole", 0}, {"Au", 1}, {"AU ", 1}, {" Au ", 1}, {"cu", 2},
        {"From", 3}, {"From ", 4}, {"Ag", -1}, {"", -1}, {"  ", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles.findField(c.name), c.field) << '"' << c.name << '"';
}

// A title held by several fields (letter case and blanks around ignored):
// its name reads the first of them, as it always did, and the fields that
// hold it are known, so that the choice can be told; a name that gives the
// column ("XCOLLAR (column 4)") reads that field when it holds the title.
// A title that is itself such a name reads as that title.
TEST(TableFileTest, aTitleHeldTwiceIsFoundByItsColumn)
{
    const Titles titles({"BHID", "XCOLLAR", "LENGTH", "xcollar ", "A (column 1)", "A"});
    const struct {
        const char* name;
        long field;
        std::vector<std::size_t> titled;
    } cases[] = {
        {"XCOLLAR", 1, {1, 3}},
        {" xcollar", 1, {1, 3}},
        {"XCOLLAR (column 2)", 1, {}},
        {"XCOLLAR (column 4)", 3, {}},
        {" xcollar (column 4) ", 3, {}},
        {"XCOLLAR (column 3)", -1, {}}, // another title's column
        {"XCOLLAR (column 7)", -1, {}}, // past the last field
        {"XCOLLAR (column 0)", -1, {}},
        {"XCOLLAR (column x)", -1, {}},
        {"BHID", 0, {0}},
        {"A (column 1)", 4, {4}},
        {"A (column 6)", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles.findField(c.name), c.field);
        EXPECT_EQ(titles.fieldsTitled(c.name), c.titled);
    }
}
