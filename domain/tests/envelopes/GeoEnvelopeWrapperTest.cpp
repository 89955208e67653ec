// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelopeWrapper.h"

#include "envelopes/EnvelopesSetSupport.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

using envelopes_test::addPlain;
using envelopes_test::ExposedSet;
using tabulix_test::TempFolder;

namespace {

// Fixture of two plain envelopes. Its set is installed as master before anything resolves, because
// the references in these tests are given a name but no set, and look that name up in the master.
struct PitSet {
    PitSet()
    {
        GeoEnvelopesSet::getMaster(&set);
        addPlain(set, "pit");
        addPlain(set, "ore");
    }
    ExposedSet set;
};

} // namespace

// Follows one reference through a key change, a rename and a removal of the envelope it was bound
// to by name.
TEST(GeoEnvelopeWrapperTest, aReferenceFollowsRenamesAndRenewedKeys)
{
    PitSet f;
    GeoEnvelopeWrapper reference;
    reference.setEnvelopeName("pit");
    EXPECT_EQ(reference.getEnvelope(), f.set.getEnvelope("pit"));

    // Keys renewed, as by a file save.
    TempFolder dir;
    const std::string file = dir.file("all.benv");
    // Overwriting the key by hand means the one bound earlier no longer matches the record. The
    // save then hands out another, and the reference must still find pit.
    f.set.record("pit").key = "old key";
    ASSERT_TRUE(f.set.saveToFile(file.c_str(), {0, 1}, GEO_SERIAL_BINARY, false));
    EXPECT_EQ(reference.getEnvelopeName(), "pit");

    std::string core = "core";
    ASSERT_TRUE(f.set.rename("pit", &core, nullptr));
    EXPECT_EQ(reference.getEnvelopeName(), "core");
    EXPECT_EQ(reference.getEnvelope(), f.set.getEnvelope("core"));
    EXPECT_FALSE(reference.isEmpty());

    // Removed: lost for good, also when a new pit or core comes.
    ASSERT_TRUE(f.set.remove("core", false));
    // This lookup finds nothing and empties the reference, which is why the new core added below
    // does not revive it.
    EXPECT_TRUE(reference.isEmpty());
    EXPECT_EQ(reference.getEnvelope(), nullptr);
    addPlain(f.set, "core");
    EXPECT_EQ(reference.getEnvelopeName(), "");
}

TEST(GeoEnvelopeWrapperTest, aNameIsBoundWhenItsEnvelopeComesAndEmptyMeansNone)
{
    PitSet f;
    GeoEnvelopeWrapper reference;
    reference.setEnvelopeName("later");
    EXPECT_TRUE(reference.isEmpty());
    // Resolving emptied the name; set it again and add the envelope.
    reference.setEnvelopeName("later");
    // Names match without regard to case: "later" finds "LATER", and the reference gives back its
    // own spelling.
    addPlain(f.set, "LATER");
    EXPECT_EQ(reference.getEnvelopeName(), "later");
    EXPECT_EQ(reference.getEnvelope(), f.set.getEnvelope("later"));

    reference.setEnvelopeName("");
    EXPECT_TRUE(reference.isEmpty());
    // Emptying the reference lets go of the name and leaves the envelope in its set.
    EXPECT_NE(f.set.getEnvelope("later"), nullptr);

    // Without a set nothing resolves.
    GeoElementWrapper* element = &reference;
    // Through the base interface the set is passed explicitly. A null set resolves nothing, even
    // though a master set is installed at this point.
    element->setElementName("pit", nullptr);
    EXPECT_EQ(element->getElementName(nullptr), "");
    EXPECT_EQ(element->getElement(nullptr), nullptr);
    element->setElementName("pit", &f.set);
    EXPECT_EQ(element->getElementName(&f.set), "pit");
    // Copies carry key and name.
    GeoEnvelopeWrapper copy(reference);
    EXPECT_EQ(copy.getEnvelopeName(), "pit");
}

TEST(GeoEnvelopeWrapperTest, theStreamHoldsTheNameFromVersionOne)
{
    PitSet f;
    // Each mode first goes through a stream of the current version, then through one of version
    // 0.5.
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        GeoEnvelopeWrapper reference;
        EXPECT_DOUBLE_EQ(reference.getVersion(), 1.0);
        reference.setEnvelopeName("ore");
        reference.setSerialMode(mode);
        // The instance comes back as a base pointer that the caller must delete; the cast checks
        // that it has the wrapper's own type.
        std::unique_ptr<GeoStream> made(reference.createInstance());
        auto* back = dynamic_cast<GeoEnvelopeWrapper*>(made.get());
        ASSERT_NE(back, nullptr);
        back->setSerialMode(mode);
        back->setStream(reference.getStream());
        EXPECT_EQ(back->getEnvelopeName(), "ore");

        // An older reference stored its key only.
        reference.setVersion(0.5);
        const std::string old = reference.getStream();
        GeoEnvelopeWrapper read;
        read.setSerialMode(mode);
        // The name set beforehand must not survive the read. If it did, the lookup below would
        // give "pit" instead of the "ore" that the stored key leads to.
        read.setEnvelopeName("pit");
        read.setStream(old);
        EXPECT_DOUBLE_EQ(read.getVersion(), 1.0);
        // No name: found by the key, and then named.
        EXPECT_EQ(read.getEnvelopeName(), "ore") << mode;
        EXPECT_EQ(old.find("ore\n"), std::string::npos) << mode;
        // The name is in the stream again because the lookup by key above filled it in and the
        // version is back at 1.0.
        EXPECT_NE(read.getStream().find("ore\n"), std::string::npos) << mode;
    }
    GeoEnvelopeWrapper reference;
    reference.setEnvelopeName("ore");
    reference.setSerialMode(GEO_SERIAL_TAGGED);
    const std::string key = f.set.getKeyByName("ore");
    const std::string tagged = reference.getStream();
    EXPECT_EQ(tagged.rfind("<GeoEnvelopeWrapper>\n<GeoObject>\n", 0), 0u);
    const std::string tail = "</GeoObject>\n<key>\n" + key + "\n</key>\n<name>\nore\n</name>\n</GeoEnvelopeWrapper>\n";
    // Compares just the end of the stream, since the object part before it holds an id that
    // varies. The key comes before the name.
    EXPECT_EQ(tagged.substr(tagged.size() - tail.size()), tail);
    // 0.9 lies just under the first version that stores the name, so the field must be missing.
    reference.setVersion(0.9);
    const std::string older = reference.getStream();
    EXPECT_EQ(older.find("<name>"), std::string::npos);
}

TEST(GeoEnvelopeWrapperTest, aReferenceWhoseEnvelopeWentKeepsItsNameAndTakesNoNewEnvelopeOfIt)
{
    // One set serves all three modes: each pass removes ore and adds another, which leaves the
    // next pass an ore to start from.
    PitSet f;
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        SCOPED_TRACE(mode);
        GeoEnvelopeWrapper reference;
        reference.setEnvelopeName("ore");
        ASSERT_TRUE(f.set.remove("ore", false));
        // The mark has to be set before the replacement arrives, as a plain lookup by name or key
        // could bind to the newcomer.
        reference.markGone("ore");
        // Another ore comes, under the same name and, within the same second,
        // perhaps the same key.
        addPlain(f.set, "ore");
        EXPECT_TRUE(reference.isGone());
        EXPECT_EQ(reference.getEnvelope(), nullptr);
        EXPECT_EQ(reference.getEnvelopeName(), "");
        // The lost name stays readable here, while the ordinary getter answers with an empty one.
        EXPECT_EQ(reference.heldName(), "ore");

        // Stored and read back, it is still gone under its name.
        reference.setSerialMode(mode);
        GeoEnvelopeWrapper read;
        read.setSerialMode(mode);
        read.setStream(reference.getStream());
        EXPECT_TRUE(read.isGone());
        EXPECT_EQ(read.heldName(), "ore");
        EXPECT_EQ(read.getEnvelope(), nullptr);

        // Chosen again by its name, it is the new envelope.
        read.setEnvelopeName("ore");
        EXPECT_FALSE(read.isGone());
        EXPECT_EQ(read.getEnvelope(), f.set.getEnvelope("ore"));
    }
}
