// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextBlanks.h"

#include <gtest/gtest.h>

#include <string>

using platform::trimmed;

// What a user cannot see at a name's ends goes, in every form a name comes
// in; what is seen, or is inside the name, stays.
TEST(TextBlanksTest, aNameLosesWhatCannotBeSeenAtItsEndsAndKeepsTheRest)
{
    const struct {
        const char* what;
        std::string text;
        std::string name;
    } cases[] = {
        {"plain", "Ore", "Ore"},
        {"leading and trailing blanks", "  Ore ", "Ore"},
        {"tabs and line ends", "\tOre\t\r\n", "Ore"},
        {"no-break space at the end", "Ore\xC2\xA0", "Ore"},
        {"no-break space at the start", "\xC2\xA0Ore", "Ore"},
        {"next line", "Ore\xC2\x85", "Ore"},
        {"em space", "Ore\xE2\x80\x83", "Ore"},
        {"hair space", "\xE2\x80\x8AOre", "Ore"},
        {"narrow no-break space", "Ore\xE2\x80\xAF", "Ore"},
        {"ideographic space", "\xE3\x80\x80Ore", "Ore"},
        {"zero-width space", "Ore\xE2\x80\x8B", "Ore"},
        {"zero-width no-break space", "\xEF\xBB\xBFOre", "Ore"},
        {"several kinds mixed", " \xC2\xA0\tOre \xE3\x80\x80\xC2\xA0 ", "Ore"},
        {"an inner blank of each kind kept", " Pit\xC2\xA0North Zone ", "Pit\xC2\xA0North Zone"},
        {"only blanks", " \xC2\xA0\t", ""},
        {"empty", "", ""},
        // Characters that end in a byte a blank ends in are no blanks:
        // "a" with grave accent is C3 A0, the no-break space C2 A0.
        {"a letter ending in A0", "Zon\xC3\xA0", "Zon\xC3\xA0"},
        {"a letter ending in 80 80", "Zone \xE3\x80\x81", "Zone \xE3\x80\x81"},
        {"Greek and Cyrillic", "Zone \xCE\xA9", "Zone \xCE\xA9"},
        {"zero-width non-joiner is no blank", "Ore\xE2\x80\x8C", "Ore\xE2\x80\x8C"},
        // Not UTF-8: the code page's own no-break space byte, a cut
        // sequence and an overlong space are kept as they are.
        {"code page byte A0", "Ore\xA0", "Ore\xA0"},
        {"a lone continuation byte", "\xA0Ore", "\xA0Ore"},
        {"a cut sequence", "Ore\xE2\x80", "Ore\xE2\x80"},
        {"an overlong space", "Ore\xC0\xA0", "Ore\xC0\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trimmed(c.text), c.name);
        EXPECT_EQ(platform::trimmedView(c.text), c.name);
    }
}
