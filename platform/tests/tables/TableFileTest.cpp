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
