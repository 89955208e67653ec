// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoValue.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The value is taken by copy, so setting the mode leaves the caller's object alone and works for
// the const cases below.
std::string written(GeoValue value, int mode, bool framed)
{
    value.setSerialMode(mode);
    std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
    value.serialize(&buffer, false, framed);
    return buffer.str();
}

} // namespace

TEST(GeoValue, typesAndSlotsWithoutConversion)
{
    GeoValue value(std::int32_t(7));
    // isLong and isInt are two questions about the same type: a 32-bit integer answers yes to
    // both.
    EXPECT_TRUE(value.isLong());
    EXPECT_TRUE(value.isInt());
    // The -1 is a marker: asking for a type that the value does not hold leaves the target
    // untouched, so callers must initialise it or check the type first.
    double d = -1;
    value.getValue(&d);
    EXPECT_EQ(d, -1); // no conversion
    std::int32_t l = 0;
    value.getValue(&l);
    EXPECT_EQ(l, 7);

    value.setValue(2.5);
    EXPECT_TRUE(value.isDouble());
    value.getValue(&l);
    EXPECT_EQ(l, 7); // the long slot is only read when the type is long
    value.setValue(std::int32_t(9));
    value.getValue(&l);
    EXPECT_EQ(l, 9);

    // The float is widened, not rounded back to the decimal: 0.1f becomes about 0.100000001, so it
    // equals the widened constant and differs from 0.1.
    GeoValue fromFloat(0.1f);
    fromFloat.getValue(&d);
    EXPECT_EQ(d, static_cast<double>(0.1f));
    EXPECT_NE(d, 0.1);

    GeoValue text("abc");
    EXPECT_TRUE(text.isString());
    std::string s;
    text.getValue(&s);
    EXPECT_EQ(s, "abc");

    GeoValue none;
    EXPECT_FALSE(none.isBool() || none.isLong() || none.isFloat() || none.isString());
}

TEST(GeoValue, storedFormInBinaryAndTextModes)
{
    struct Case {
        GeoValue value;
        int mode;
        std::string expected;
    };
    // A letter names the type, A for none up to E for a string. Binary mode appends the raw bytes,
    // low byte first, so -2 becomes fe ff ff ff; text mode puts a blank after each item. Strings
    // end with a newline in both, since they may contain blanks. Explicit lengths keep the zero
    // bytes in the expected text.
    const Case cases[] = {
        {GeoValue(), 0, "A"},
        {GeoValue(), 1, "A "},
        {GeoValue(true), 0, std::string("B\x01", 2)},
        {GeoValue(true), 1, "B 1 "},
        {GeoValue(std::int32_t(-2)), 0, std::string("C\xfe\xff\xff\xff", 5)},
        {GeoValue(std::int32_t(-2)), 1, "C -2 "},
        {GeoValue(2.5), 0, std::string("D\x00\x00\x00\x00\x00\x00\x04\x40", 9)},
        {GeoValue(2.5), 1, "D 2.5 "},
        {GeoValue("north zone"), 0, "Enorth zone\n"},
        {GeoValue("north zone"), 1, "E north zone\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.value, c.mode, false), c.expected) << c.expected;

    // Framed, text mode: frame line of 11 bytes plus "D 2.5 ".
    EXPECT_EQ(written(GeoValue(2.5), 1, true), "17        \nD 2.5 ");
    // In tagged mode just the slot that matches the type is written, here lValue; the others do
    // not appear.
    EXPECT_EQ(written(GeoValue(std::int32_t(3)), 2, false),
              "<GeoValue>\n<type>\nC\n</type>\n<lValue>\n3\n</lValue>\n</GeoValue>\n");
}

TEST(GeoValue, roundTripsInEveryModeFramedAndNot)
{
    // The values cover edge cases: no type, false, a negative number, a double that needs its
    // exponent, outer blanks and an empty string.
    const GeoValue values[] = {GeoValue(), GeoValue(false), GeoValue(std::int32_t(-5)),
                               GeoValue(1e-300), GeoValue("  padded  "), GeoValue("")};
    for (int mode : {0, 1, 2}) {
        for (bool framed : {false, true}) {
            // The six values share one stream, so a reader that takes a byte too many or too few
            // spoils the values after it.
            std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
            for (GeoValue value : values) {
                value.setSerialMode(mode);
                value.serialize(&buffer, false, framed);
            }
            buffer.seekg(0);
            for (const GeoValue& expected : values) {
                // Starting from a long 99 shows up a reader that fails to replace the old type,
                // for instance when the stored value has none.
                GeoValue read(std::int32_t(99));
                read.setSerialMode(mode);
                read.serialize(&buffer, true, framed);
                EXPECT_EQ(read.getValueType(), expected.getValueType()) << mode << framed;
                // Only the slot that belongs to the type is compared, because the others may hold
                // leftovers.
                switch (expected.getValueType()) {
                case GEO_VALUE_BOOL:
                    EXPECT_EQ(read.boolSlot(), expected.boolSlot());
                    break;
                case GEO_VALUE_LONG:
                    EXPECT_EQ(read.longSlot(), expected.longSlot());
                    break;
                case GEO_VALUE_DOUBLE:
                    EXPECT_EQ(read.doubleSlot(), expected.doubleSlot());
                    break;
                case GEO_VALUE_STRING:
                    // Leading and trailing blanks do not survive.
                    EXPECT_EQ(read.stringSlot(), GeoStream::trimString(expected.stringSlot(), " "));
                    break;
                default:
                    break;
                }
            }
            // Reading the last value may reach the end of the stream, but it must not ask for more
            // than is there.
            EXPECT_FALSE(buffer.fail()) << mode << framed;
        }
    }
}
