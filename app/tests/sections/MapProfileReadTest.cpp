// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapProfileDef.h"

#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A profile record of version 1070 written field by field: no cone or
// composite lists, no cone style, no envelope limits.
std::string record1070(const std::string& name)
{
    // The record has no field names, so the order and the type of each write are the format. The
    // typed constants fix the widths: a double in place of the float would shift everything after
    // it.
    platform::CArchive ar;
    const std::int32_t zero = 0, one = 1;
    const double d = 0.5;
    const float f = 0.0f;
    const std::string empty;
    ar << name << zero << zero;                                       // block and figure lists
    ar << zero << empty << one << f << one << one;                    // frame
    for (int i = 0; i < 5; ++i)
        ar << empty;                                                  // sub-titles, drawing number
    ar << d << one << one << one << one << one << one << d << one << zero << d << zero << zero; // style
    ar << zero << d << zero << zero << d;                             // figures (531, 533)
    ar << d << d << d << d << d << zero << d;                         // 535
    ar << std::string("old.sty") << d;                                // 536, 545
    for (int i = 0; i < 3; ++i)
        ar << d;                                                      // intervals
    for (int i = 0; i < 6; ++i)
        ar << empty;                                                  // notations
    for (int i = 0; i < 3; ++i)
        ar << d;
    for (int i = 0; i < 3; ++i)
        ar << one;
    for (int i = 0; i < 6; ++i)
        ar << d;                                                      // box
    ar << zero;                                                       // extent mode
    return ar.buffer();
}

// Reading a profile depends on the project's file version and replaces the current profile. Both
// are copied when the fixture is constructed, before a test body runs, and put back in TearDown.
class MapProfileReadTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        theProjectSettings().m_nFileVersion = m_version;
        CurrentMapProfile() = m_current;
    }

private:
    std::int32_t m_version = theProjectSettings().m_nFileVersion;
    MapProfileDef m_current = CurrentMapProfile();
};

} // namespace

TEST_F(MapProfileReadTest, AnOlderProfileReadAfterANewerOneTakesTheDefaults)
{
    // These cone and envelope values are ones a 1070 record does not carry, so any that leak into
    // the later read can be seen.
    MapProfileDef newer;
    newer.name = "NEW";
    newer.coneVariables.resize(2);
    newer.style.coneTextSize = 9;
    newer.extent.noBlockEnvelopeLimit = 0;
    newer.style.compositeNameTable = 4;
    platform::CArchive out;
    newer.Serialize(out);

    // The reader chooses its fields by this version, so it must be set before each read.
    theProjectSettings().m_nFileVersion = 1095;
    platform::CArchive in(out.buffer());
    // The result is a reference, so it is compared before the next read can change what it refers
    // to.
    const MapProfileDef& read = ReadMapProfile(in);
    // Equal but for what the record does not keep.
    MapProfileDef expected = newer;
    expected.style.compositeNameTable = MapProfileDef().style.compositeNameTable;
    EXPECT_TRUE(read == expected);

    theProjectSettings().m_nFileVersion = 1070;
    platform::CArchive older(record1070("OLD"));
    const MapProfileDef& old = ReadMapProfile(older);
    // Nothing left over means that the reader took exactly the fields record1070 wrote.
    EXPECT_EQ(older.remaining(), 0u);
    EXPECT_EQ(old.name, "OLD");
    EXPECT_EQ(old.style.patternFile, "old.sty");
    // Had the second read started from the profile before it, two cone entries, a text size of 9
    // and a limit of 0 would show here.
    EXPECT_TRUE(old.coneVariables.empty());
    EXPECT_EQ(old.style.coneTextSize, MapStyleDef().coneTextSize);
    EXPECT_EQ(old.extent.noBlockEnvelopeLimit, 1);
}

TEST_F(MapProfileReadTest, ATruncatedProfileLeavesTheCurrentOneWhole)
{
    theProjectSettings().m_nFileVersion = 1070;
    CurrentMapProfile().name = "KEPT";
    const std::string whole = record1070("CUT");
    // Three bytes cannot hold the name "CUT" with its length, the half ends mid-record, and the
    // last cut leaves only the closing extent mode a byte short.
    for (std::size_t cut : {std::size_t{3}, whole.size() / 2, whole.size() - 1}) {
        platform::CArchive in(whole.substr(0, cut));
        EXPECT_ANY_THROW(ReadMapProfile(in)) << cut;
        // Even with the name and nearly every field already read, a failed read must not have
        // touched the current profile.
        EXPECT_EQ(CurrentMapProfile().name, "KEPT") << cut;
    }
}
