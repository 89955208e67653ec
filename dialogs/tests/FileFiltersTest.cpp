// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FileFilters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FileFiltersTest, eachTextAndPatternPairBecomesOneNameFilter)
{
    struct Case {
        const char* filter;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"Envelope Set Binary File (*.benv)|*.benv|Envelope Set Text File (*.tenv)|*.tenv||",
         {"Envelope Set Binary File (*.benv)", "Envelope Set Text File (*.tenv)"}},
        // Patterns listed with ";" are blank-separated for the dialog, and
        // the label's own list gives way to them.
        {"Blocks index file fixed width (*.blk, *.dat)|*.blk;*.dat|", {"Blocks index file fixed width (*.blk *.dat)"}},
        {"L3D Corvane Legacy Format(*.l3d)|*.l3d||", {"L3D Corvane Legacy Format(*.l3d)"}},
        // A pattern left out gives every file; the empty entry ends the list.
        {"Anything|", {"Anything (*)"}},
        {"Envelope Dataset Files (*.dig)|*.dig|*.dig||", {"Envelope Dataset Files (*.dig)", "*.dig (*)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(dialtrix::nameFilters(c.filter), c.expected);
    }
}
