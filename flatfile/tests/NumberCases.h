// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A number as other programs write it, and what every reader takes it for.
struct NumberCase {
    const char* text;
    double value;
    bool whole; // an integer without a dot, which every reader takes as one
};

// Reads one row a case, the number in its first column: as a double on the
// first pass, as an integer (the whole ones) on the second; then the end.
inline void ExpectNumbersRead(FlatFileReader& reader, const std::vector<NumberCase>& cases, int pass,
                              const std::string& what)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(what + ", \"" + c.text + "\"");
        ASSERT_TRUE(reader.readLine());
        EXPECT_TRUE(reader.isDouble());
        if (pass == 0) {
            EXPECT_DOUBLE_EQ(reader.getDouble(-999), c.value);
            EXPECT_EQ(reader.lastNumberField(), FlatFileReader::NumberField::Number);
        } else if (c.whole) {
            EXPECT_TRUE(reader.isLong());
            EXPECT_EQ(reader.getLong(-999), static_cast<long>(c.value));
        }
    }
    EXPECT_FALSE(reader.readLine());
}

// One table of number fields as users' files hold them, and what each reads
// as through the user flat file's getDouble and getLong in every kind of
// file: a fixed-width column, a delimited field read in order and by its
// title, and a workbook's text cell. A field is one number or none: not its
// leading part ("1e+" is not 1, "1.5 2.5" not 1.5, "1.5D+02" not 1.5), and
// an integer is a whole value however it is written ("5.", "12.000",
// "1.2e+01"), never a fraction cut to one ("2.5" is not 2) nor one beyond 32
// bits. Only a fixed-width column may hold a word after its number ("12x",
// "5 m"), as it always could.
namespace number_fields {

enum Kind { Fixed, InOrder, ByTitles, Workbook, Kinds };

// What a field reads as: a value, Empty or NotNumber (the default), beyond
// the range or not.
struct Read {
    FlatFileReader::NumberField field = FlatFileReader::NumberField::Number;
    double value = 0;
    bool beyond = false;
};

struct Case {
    const char* text;
    Read asDouble[Kinds];
    Read asLong[Kinds];
};

inline std::vector<Case> cases()
{
    using Field = FlatFileReader::NumberField;
    using Reads = std::vector<Read>;
    const auto number = [](double value) { return Read{Field::Number, value}; };
    const Read no{Field::NotNumber};
    const Read beyond{Field::NotNumber, 0, true};
    const Read blank{Field::Empty};
    const auto same = [](const Read& read) { return Reads(Kinds, read); };
    // A number in a fixed-width column only, a word after it.
    const auto fixedOnly = [&](double value) { return Reads{number(value), no, no, no}; };
    std::vector<Case> all;
    const auto add = [&](const char* text, const Reads& d, const Reads& l) {
        Case c{text, {}, {}};
        for (int k = 0; k < Kinds; ++k) {
            c.asDouble[k] = d[static_cast<std::size_t>(k)];
            c.asLong[k] = l[static_cast<std::size_t>(k)];
        }
        all.push_back(c);
    };
    // Not one number, though made of a number's characters.
    for (const char* text : {"1e+", "1e", "1.5e+", "1e+0.5", "1e++3", "1.2.3", "1-2", "abc", "-"})
        add(text, same(no), same(no));
    // Two numbers, digits grouped by blanks, a Fortran exponent.
    for (const char* text : {"1.5 2.5", "0    1", "2 296 021.09", "414 095.85", "12 345", "1.5D+02", "-8.5D+01",
                             "1.5d2", "1.2 -3"})
        add(text, same(no), same(no));
    add("2e+1x", fixedOnly(20), fixedOnly(20));
    add("12x", fixedOnly(12), fixedOnly(12));
    add("5 m", fixedOnly(5), fixedOnly(5));
    // Integers at and beyond 32 bits.
    add("3000000000", same(number(3e9)), same(beyond));
    add("1e+10", same(number(1e10)), same(beyond));
    add("-2147483649", same(number(-2147483649.0)), same(beyond));
    add("99999999999999999999", same(number(1e20)), same(beyond));
    add("2147483647", same(number(2147483647)), same(number(2147483647)));
    add("-2147483648", same(number(-2147483648.0)), same(number(-2147483648.0)));
    add(" 7 ", same(number(7)), same(number(7)));
    // Whole values written with a dot or an exponent, and fractions.
    add("1e+03", same(number(1000)), same(number(1000)));
    add("5.", same(number(5)), same(number(5)));
    add("12.000", same(number(12)), same(number(12)));
    add("1.2e+01", same(number(12)), same(number(12)));
    add("12.5", same(number(12.5)), same(no));
    add("2.5", same(number(2.5)), same(no));
    add(".5", same(number(0.5)), same(no));
    add("0001.5", same(number(1.5)), same(no));
    add("1e-3", same(number(0.001)), same(no));
    // Beyond the range of every number read.
    add("1e999", same(beyond), same(beyond));
    add("2e51", same(beyond), same(beyond));
    add("-1e51", same(number(-1e51)), same(beyond));
    // Blanks, quoted or not.
    add("", same(blank), same(blank));
    add("   ", same(blank), same(blank));
    add("\"  \"", same(blank), same(blank));
    return all;
}

} // namespace number_fields
