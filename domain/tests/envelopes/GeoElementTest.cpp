// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoElement.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Gives the tests a GeoElement whose createInstance makes an object of its own type.
class TestElement : public GeoElement
{
public:
    GeoStream* createInstance() const override { return new TestElement; }
};

} // namespace

TEST(GeoElementTest, modifiedFlagFollowsCopiesButNotStreams)
{
    TestElement fresh;
    EXPECT_FALSE(fresh.getIsModified());
    TestElement copyOfFresh(fresh);
    EXPECT_FALSE(copyOfFresh.getIsModified());

    TestElement changed;
    changed.setName("ore");
    // The flag is set by hand, so the copies are checked against a known true value.
    changed.setIsModified(true);
    TestElement copyOfChanged(changed);
    EXPECT_TRUE(copyOfChanged.getIsModified());
    TestElement assigned;
    assigned = changed;
    EXPECT_TRUE(assigned.getIsModified());

    // Both starting values are needed: false shows that the writer's true flag is not carried
    // over, and true shows that reading does not clear the flag.
    for (bool readerFlag : {false, true}) {
        for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
            changed.setSerialMode(mode);
            std::stringstream stream;
            changed.serialize(&stream, false, true);
            TestElement reader;
            // Reader and writer must use the same mode; the second argument of serialize is false
            // to write and true to read.
            reader.setSerialMode(mode);
            reader.setIsModified(readerFlag);
            reader.serialize(&stream, true, true);
            EXPECT_STREQ(reader.getName(), "ore");
            EXPECT_EQ(reader.getIsModified(), readerFlag);
        }
    }
}
