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
