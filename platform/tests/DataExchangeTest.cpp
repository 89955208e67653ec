// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataExchange.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::DataExchange;

// Checks how numbers pass between typed variables and the text of dialog controls. The conversion
// functions and the standard messages are tested first on their own, then DataExchange, which
// joins them. There a variable is bound to a control, toControls writes its text, the test
// overwrites that text as a user would, and fromControls parses it back, either storing the values
// or giving a message. FakeEdit stands in for the control, so no window is needed.
TEST(DataExchangeTest, entriesConvertOnlyWhenTheWholeEntryIsANumber)
{
    struct Case {
        const char* text;
        bool isReal;
        double real;
        bool isInteger;
        std::int32_t integer;
    };
    // The same text is tried as a double and as a 32-bit integer, and the answers may differ:
    // "1e3" is the number 1000 but is refused as an integer because of its form, and 2147483648 is
    // one past the largest integer yet a fine double. Blanks around an entry are allowed, blanks
    // inside it are not.
    const std::vector<Case> cases = {
        {"2.25", true, 2.25, false, 0},
        {" -7 ", true, -7.0, true, -7},
        {"+5", true, 5.0, true, 5},
        {"1e3", true, 1000.0, false, 0},
        {"1E-002", true, 0.01, false, 0},
        {"4.5", true, 4.5, false, 0},
        {"12,5", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"   ", false, 0, false, 0},
        {"x1", false, 0, false, 0},
        {"3 4", false, 0, false, 0},
        {"2147483647", true, 2147483647.0, true, 2147483647},
        {"2147483648", true, 2147483648.0, false, 0},
        {"-2147483648", true, -2147483648.0, true, INT32_MIN},
        {"1e400", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -1, so a refused parse that still wrote to its output would show.
        double real = -1.0;
        std::int32_t integer = -1;
        EXPECT_EQ(platform::parseExchangeNumber(c.text, real), c.isReal);
        EXPECT_EQ(platform::parseExchangeNumber(c.text, integer), c.isInteger);
        EXPECT_EQ(real, c.isReal ? c.real : -1.0) << "a refused entry leaves the value";
        EXPECT_EQ(integer, c.isInteger ? c.integer : -1);
    }
    // 1e39 fits a double but exceeds the largest float, about 3.4e38: the limit is that of the
    // variable's type.
    float single = 0.0f;
    EXPECT_FALSE(platform::parseExchangeNumber("1e39", single)) << "beyond the float range";
}

TEST(DataExchangeTest, numbersShowWithTheirTypesDigitsAndReadBackTheSame)
{
    EXPECT_EQ(platform::formatExchangeNumber(0.1), "0.1");
    EXPECT_EQ(platform::formatExchangeNumber(1e10), "10000000000");
    EXPECT_EQ(platform::formatExchangeNumber(1.5f), "1.5");
    EXPECT_EQ(platform::formatExchangeNumber(std::int32_t{-42}), "-42");
    // 0.1 in single precision, widened: 15 digits would read back as another value.
    EXPECT_EQ(platform::formatExchangeNumber(static_cast<double>(0.1f)), "0.10000000149011612");
    // Fifteen digits, 0.333333333333333, would read back as another double, so the text has
    // seventeen.
    EXPECT_EQ(platform::formatExchangeNumber(1.0 / 3.0), "0.33333333333333331");

    // A decimal comma of the user's locale never reaches the text.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null for a locale that is not installed; with neither present this check
    // is skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(platform::formatExchangeNumber(2.5), "2.5");
        double value = 0.0;
        EXPECT_TRUE(platform::parseExchangeNumber("2.5", value));
        EXPECT_EQ(value, 2.5);
    }
    // The locale belongs to the whole process, and std::stod further down depends on it: under a
    // decimal comma "12.5" would read as 12. The name was copied into a string because later
    // setlocale calls may overwrite the returned buffer.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DataExchangeTest, messagesAreTheStandardTexts)
{
    EXPECT_EQ(platform::numberMessage(), "Please enter a number.");
    EXPECT_EQ(platform::integerMessage(), "Please enter an integer.");
    EXPECT_EQ(platform::numberRangeMessage(0.5, 100.0), "Please enter a number between 0.5 and 100.");
    EXPECT_EQ(platform::integerRangeMessage(1, 10000), "Please enter an integer between 1 and 10000.");
}

// A control that is only a text.
struct FakeEdit {
    std::string text;
    int refused = 0;
    DataExchange::Control control()
    {
        // The callbacks hold this object's address, so it must stay in place and outlive their
        // use.
        return {[this] { return text; }, [this](const std::string& t) { text = t; }, [this] { ++refused; }, {}};
    }
};

TEST(DataExchangeTest, aRefusedNamedFieldIsNamedWithItsEntryAfterTheStandardMessage)
{
    const struct {
        const char* entry;
        const char* name;
        const char* message;
    } cases[] = {
        {"8o", "Major Axis", "Please enter a number.\n\nMajor Axis: \"8o\""},
        {"", "Major Axis", "Please enter a number.\n\nMajor Axis: \"\""},
        {"-5", "Major Axis", "Please enter a number between 0 and 100.\n\nMajor Axis: \"-5\""},
        {"8o", "", "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        FakeEdit edit;
        DataExchange::Control control = edit.control();
        control.name = c.name;
        double radius = 1.0;
        DataExchange exchange;
        // "-5" parses and fails only against these bounds, hence the range message instead of the
        // plain one.
        exchange.bind(control, radius, 0.0, 100.0);
        edit.text = c.entry;
        std::string message;
        EXPECT_FALSE(exchange.fromControls(message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(edit.refused, 1);
        EXPECT_EQ(radius, 1.0);
    }
}

TEST(DataExchangeTest, controlsAreReadInOrderAndTheFirstRefusalChangesNoMember)
{
    struct Case {
        const char* what;
        std::vector<std::string> entries; // size, count, factor
        const char* message;              // null: accepted
        int refusedControl;
    };
    // In the second row all three entries are bad, yet only the first is reported. 3000000000 is a
    // whole number too big for the variable and gets the range message, not "Please enter an
    // integer."
    const std::vector<Case> cases = {
        {"all good", {"12.5", "3", "0.25"}, nullptr, -1},
        {"range of the first", {"0.05", "x", "x"}, "Please enter a number between 0.1 and 1000.", 0},
        {"integer", {"12.5", "3.5", "x"}, "Please enter an integer.", 1},
        {"integer range", {"12.5", "11", "x"}, "Please enter an integer between 1 and 10.", 1},
        {"integer past 32 bits", {"12.5", "3000000000", "x"}, "Please enter an integer between 1 and 10.", 1},
        {"last", {"12.5", "3", "abc"}, "Please enter a number.", 2},
        {"range bound is allowed", {"1000", "10", "-1e30"}, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double size = 1.0;
        std::int32_t count = 2;
        float factor = 0.5f;
        // Declared before the exchange, so the controls are still there when it is destroyed.
        FakeEdit edits[3];
        DataExchange exchange;
        exchange.bind(edits[0].control(), size, 0.1, 1000.0);
        exchange.bind(edits[1].control(), count, 1, 10);
        exchange.bind(edits[2].control(), factor);
        exchange.toControls();
        EXPECT_EQ(edits[0].text, "1");
        EXPECT_EQ(edits[1].text, "2");
        EXPECT_EQ(edits[2].text, "0.5");
        for (int i = 0; i < 3; ++i)
            edits[i].text = c.entries[static_cast<std::size_t>(i)];
        std::string message;
        const bool accepted = exchange.fromControls(message);
        EXPECT_EQ(accepted, c.message == nullptr);
        // An accepted row has -1 here, which matches no index, so no control may be refused.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(edits[i].refused, i == c.refusedControl ? 1 : 0) << i;
        if (c.message) {
            EXPECT_EQ(message, c.message);
            // In the "last" row 12.5 and 3 are valid but must not be stored, since the third entry
            // fails.
            EXPECT_EQ(size, 1.0);
            EXPECT_EQ(count, 2);
            EXPECT_EQ(factor, 0.5f);
        } else {
            EXPECT_EQ(size, std::stod(c.entries[0]));
            EXPECT_EQ(count, std::stoi(c.entries[1]));
            EXPECT_EQ(factor, std::stof(c.entries[2]));
        }
    }
}

} // namespace
