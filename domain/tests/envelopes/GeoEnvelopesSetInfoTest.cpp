// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelopesSetInfo.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The expected schema, in order. kNames and kKinds run in parallel, so index i means the same
// field in both, and the tests below address values by these positions: 3 is "R", 14 is
// "Timestamp" and 15 is "Density". A field inserted in the middle shifts those literals too.
const std::vector<std::string> kNames = {"Extension", "Path",      "Filename", "R",    "G",    "B",
                                         "Display",   "Rendering", "Transparency", "Name", "Comment", "Key",
                                         "Type",      "Size",      "Timestamp", "Density"};
const std::vector<unsigned char> kKinds = {
    GEO_VALUE_STRING, GEO_VALUE_STRING, GEO_VALUE_STRING, GEO_VALUE_LONG,   GEO_VALUE_LONG, GEO_VALUE_LONG,
    GEO_VALUE_LONG,   GEO_VALUE_LONG,   GEO_VALUE_LONG,   GEO_VALUE_STRING, GEO_VALUE_STRING, GEO_VALUE_STRING,
    GEO_VALUE_LONG,   GEO_VALUE_LONG,   GEO_VALUE_LONG,   GEO_VALUE_DOUBLE};

// Reduces values to their kinds, so a list can be checked against kKinds whatever the values hold.
std::vector<unsigned char> kindsOf(const std::vector<GeoValue>& values)
{
    std::vector<unsigned char> kinds;
    for (const GeoValue& value : values)
        kinds.push_back(value.getValueType());
    return kinds;
}

} // namespace

TEST(GeoEnvelopesSetInfoTest, newRecordHasTheSixteenFieldSchema)
{
    GeoEnvelopesSetInfo record;
    // The leftover entry must be gone afterwards: getNames replaces the list rather than appending
    // to it.
    std::vector<std::string> names{"stale"};
    record.getNames(&names);
    EXPECT_EQ(names, kNames);
    EXPECT_EQ(kindsOf(record.getDefaults()), kKinds);

    // Three values go in and sixteen must come out, so getValues sizes the list itself. The kinds
    // are asserted, not just expected, because the lines after index up to 15.
    std::vector<GeoValue> values(3);
    record.getValues(&values);
    ASSERT_EQ(kindsOf(values), kKinds);
    EXPECT_EQ(values[0].stringSlot(), "");
    EXPECT_EQ(values[3].longSlot(), 0);
    EXPECT_DOUBLE_EQ(values[15].doubleSlot(), 2.7);
    EXPECT_FALSE(record.loaded);

    // A copy carries the schema.
    GeoEnvelopesSetInfo copy(record);
    std::vector<std::string> copied;
    copy.getNames(&copied);
    EXPECT_EQ(copied, kNames);
}

TEST(GeoEnvelopesSetInfoTest, valuesRoundTripAndWrongKindsAreSkipped)
{
    GeoEnvelopesSetInfo source;
    source.extension = "benv";
    source.path = "/data";
    source.filename = "pit.benv";
    source.red = 10, source.green = 20, source.blue = 30;
    source.display = 3, source.rendering = 1, source.transparency = 50;
    source.name = "Pit";
    source.comment = "main";
    source.key = "Pit_1";
    source.type = 100;
    source.size = 1234;
    source.density = 3.1;

    // timegm reads the fields as UTC, so the stamp is the same in any time zone. The start of 2040
    // is 2208988800, above the signed 32-bit limit of 2147483647.
    std::tm when{};
    when.tm_year = 2040 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 1;
    const std::time_t in2040 = timegm(&when);
    // The first stamp fits in signed 32 bits. The other two fit only when read as unsigned:
    // 0xFFFFFFFE is 4294967294 and would come back as -2 if its sign were extended on the way.
    for (std::int64_t stamp : {std::int64_t{1236236889}, static_cast<std::int64_t>(in2040), std::int64_t{0xFFFFFFFE}}) {
        source.timeStamp = stamp;
        std::vector<GeoValue> values;
        source.getValues(&values);
        GeoEnvelopesSetInfo target;
        target.setValues(values);
        std::vector<GeoValue> again;
        target.getValues(&again);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(values[i].equals(again[i])) << kNames[i];
        EXPECT_EQ(target.timeStamp, stamp);
        EXPECT_DOUBLE_EQ(target.density, 3.1);
    }

    std::vector<GeoValue> values;
    source.getValues(&values);
    values[3] = GeoValue("red");               // a string where "R" is expected
    values[14] = GeoValue(1.5);                // a double for "Timestamp"
    values[15] = GeoValue(std::int32_t{2});    // a long for "Density"
    GeoEnvelopesSetInfo target;
    // Both fields start away from their defaults, so a skipped value (77 and 5 stay) can be told
    // from a reset to zero. Density keeps its default 2.7 instead of taking the long 2, and green
    // still arrives as 20, so a mismatch at index 3 does not stop the fields after it.
    target.red = 77;
    target.timeStamp = 5;
    target.setValues(values);
    EXPECT_EQ(target.red, 77);
    EXPECT_EQ(target.green, 20);
    EXPECT_EQ(target.timeStamp, 5);
    EXPECT_DOUBLE_EQ(target.density, 2.7);

    // A short list sets the fields it reaches.
    GeoEnvelopesSetInfo partial;
    // Two values reach indexes 0 and 1; the file name at index 2 keeps its empty default.
    partial.setValues({GeoValue("dxf"), GeoValue("/p")});
    EXPECT_EQ(partial.path, "/p");
    EXPECT_EQ(partial.filename, "");
}
