// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelopesSet.h"

#include "envelopes/EnvelopesSetSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

using envelopes_test::addBool;
using envelopes_test::addBox;
using envelopes_test::addEnvelope;
using envelopes_test::ExposedSet;

// Adding returns the name finally used. Each case depends on the names added before it, so their
// order is part of the test.
TEST(GeoEnvelopesSetTest, addedNamesAreNormalisedAndUnique)
{
    ExposedSet set;
    struct Case {
        const char* given;
        const char* final;
    };
    // Spaces and dots become underscores, while a slash is kept. A clash appends a counter to the
    // whole name given: "pit_1" is already taken by the second case, so the last becomes "pit_1_1"
    // and not "pit_3".
    const Case cases[] = {
        {"PIT", "PIT"},
        {"pit", "pit_1"},  // names compare without regard to case
        {"pit", "pit_2"},
        {"my pit.dig", "my_pit_dig"},
        {"zone/a", "zone/a"},
        {"pit_1", "pit_1_1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addBox(set, c.given, 0, 1), c.final) << c.given;
    EXPECT_EQ(set.size(), 6);

    // The record of an envelope added in memory.
    auto* box = new TestBoxEnvelope(0, 1, 0, 1, 0, 1);
    // Set before adding, so the type in the record can be seen to come from the envelope.
    box->setType(GEO_TYPE_FACES_ENVELOPE);
    std::string name = "ore";
    // A lower bound for the stamp. Both are whole seconds, so an add within the same second gives
    // an equal value.
    const std::time_t before = std::time(nullptr);
    set.add(box, "dxf", &name, "/data", "ore.dxf", "");
    const GeoEnvelopesSetInfo& record = set.record("ore");
    EXPECT_EQ(record.extension, "dxf");
    EXPECT_EQ(record.path, "/data");
    EXPECT_EQ(record.filename, "ore.dxf");
    EXPECT_EQ(record.type, GEO_TYPE_FACES_ENVELOPE);
    // The recorded size is the length of the serialised stream, and adding leaves the envelope in
    // binary mode, so getStream here yields the same form that was measured.
    EXPECT_EQ(record.size, static_cast<std::int32_t>(box->getStream().size()));
    EXPECT_EQ(box->getSerialMode(), GEO_SERIAL_BINARY);
    EXPECT_GE(record.timeStamp, before);
    // rfind with position 0 tests for a prefix. The key starts with name and size, such as
    // "ore_120_" for 120 bytes; what follows is left open here.
    EXPECT_EQ(record.key.rfind("ore_" + std::to_string(record.size) + "_", 0), 0u) << record.key;
    EXPECT_EQ((std::vector<std::int32_t>{record.red, record.green, record.blue, record.display, record.rendering,
                                         record.transparency}),
              (std::vector<std::int32_t>{100, 100, 100, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(record.density, 2.7);
    EXPECT_TRUE(record.loaded);

    // A key given is kept.
    name = "keyed";
    set.add(new GeoEnvelope(), "", &name, "", "", "my key");
    EXPECT_EQ(set.getKeyByName("keyed"), "my key");
    EXPECT_EQ(set.getEnvelopeByKey("my key"), set.getEnvelope("KEYED"));
}

TEST(GeoEnvelopesSetTest, renameReportsItsThreeErrorsAndFollowsFormulas)
{
    ExposedSet set;
    GeoEnvelopesSet::getMaster(&set);
    addBox(set, "pit", 0, 10);
    addBox(set, "ore", 5, 20);
    GeoBoolEnvelope* zone = addBool(set, "zone", "ore /\\ pit");

    struct Case {
        const char* oldName;
        const char* newName;
        bool renamed;
        const char* normalised;
        const char* error;
    };
    // Another casing of the envelope's own name counts as taken, but exactly the same name is
    // accepted and changes nothing. The new name is written back even on failure, and the error
    // stays empty on success.
    const Case cases[] = {
        {"pit", "PIT", false, "PIT", "The envelope \"PIT\" already exists."},
        {"pit", "ore", false, "ore", "The envelope \"ore\" already exists."},
        {"pit", "pit", true, "pit", ""},
        {"pit", "", false, "", "The name can't be empty."},
        {"x", "y", false, "y", "Unknow name \"x\"."},
    };
    for (const Case& c : cases) {
        std::string newName = c.newName;
        std::string error;
        EXPECT_EQ(set.rename(c.oldName, &newName, &error), c.renamed) << c.oldName << " to " << c.newName;
        EXPECT_EQ(newName, c.normalised);
        EXPECT_EQ(error, c.error);
    }
    // After the refused renames and the rename to itself, the first entry still has its old name.
    EXPECT_EQ(set.getNameByIndex(0), "pit");

    // The new name is normalised in place, as when adding, and the caller reads the result from
    // it. A null error pointer is accepted.
    std::string core = "the core";
    ASSERT_TRUE(set.rename("PIT", &core, nullptr));  // found without regard to case
    EXPECT_EQ(core, "the_core");
    EXPECT_EQ(zone->getFormula(), "ore /\\ the_core");
    // Formulas refer to operands by name, so the rename has to rewrite them. The crossing from 5
    // to 10, where x 0..10 and 5..20 overlap, shows that the rewritten formula still finds both
    // boxes.
    EXPECT_EQ(zone->crossByYZ(5, 5), (std::vector<double>{5, 10}));
    // Renaming the boolean envelope itself touches no formula.
    GeoBoolEnvelope* other = addBool(set, "other", "ore - the_core");
    std::string zoneName = "zone_b";
    ASSERT_TRUE(set.rename("zone", &zoneName, nullptr));
    EXPECT_EQ(other->getFormula(), "ore - the_core");
    // Renaming keeps the position: zone was added third and stays at index 2.
    EXPECT_EQ(set.findName("zone_b"), 2);
}

TEST(GeoEnvelopesSetTest, removeTakesDependentsWhenAsked)
{
    // The same set is built twice, once removing the dependents along with pit and once leaving
    // them.
    for (bool withDependents : {true, false}) {
        ExposedSet set;
        GeoEnvelopesSet::getMaster(&set);
        addBox(set, "pit", 0, 10);
        addBox(set, "ore", 5, 20);
        addBox(set, "waste", 5, 20);
        addBool(set, "zone", "ore /\\ pit");
        addBool(set, "rest", "waste");
        addBool(set, "core", "!pit /\\ ore");
        // Dependents come in set order. "core" counts although its formula negates pit, and "rest"
        // does not, since it names just waste.
        EXPECT_EQ(set.getDependences("pit"), (std::vector<std::string>{"zone", "core"}));
        EXPECT_EQ(set.getDependences("zone"), std::vector<std::string>{});
        EXPECT_EQ(set.getDependences("nothing"), std::vector<std::string>{});

        EXPECT_TRUE(set.remove("PIT", withDependents));
        // The first call found pit as "PIT"; the second finds nothing and reports it.
        EXPECT_FALSE(set.remove("pit", withDependents));
        std::vector<std::string> left;
        for (std::int32_t i = 0; i < set.size(); ++i)
            left.push_back(set.getNameByIndex(i));
        // Taking the dependents along drops zone and core. Otherwise both stay, although their
        // formulas name an envelope that is gone.
        if (withDependents)
            EXPECT_EQ(left, (std::vector<std::string>{"ore", "waste", "rest"}));
        else
            EXPECT_EQ(left, (std::vector<std::string>{"ore", "waste", "zone", "rest", "core"}));
        // Types and envelopes are both looked up by index, so a removal from the middle must shift
        // them together.
        for (std::int32_t i = 0; i < set.size(); ++i)
            EXPECT_EQ(set.getEnvelopeType(i), set.getEnvelope(i)->getType()) << i;
    }
}

// Follows the serial through the operations that keep an envelope's identity (rename, new keys,
// replace) and through removal and adding again, which ends it.
TEST(GeoEnvelopesSetTest, eachEnvelopeHasASerialThatAReadingAgainKeepsAndNothingElseGives)
{
    ExposedSet set;
    addBox(set, "pit", 0, 10);
    addBox(set, "ore", 5, 20);
    const std::uint64_t pit = set.getSerial(0);
    const std::uint64_t ore = set.getSerial(1);
    EXPECT_NE(pit, ore);
    EXPECT_NE(pit, 0u);
    // One past the end gives 0, the answer for no envelope, which is why a real serial must differ
    // from 0.
    EXPECT_EQ(set.getSerial(2), 0u);
    const std::string key = set.getKeyByName("pit");

    // A rename and renewed keys keep it.
    std::string core = "core";
    ASSERT_TRUE(set.rename("pit", &core, nullptr));
    set.makeAllKey();
    EXPECT_EQ(set.getSerial(set.findName("core")), pit);

    // A reading again keeps it with the name and the key.
    set.record("core").key = key;
    auto* again = new TestBoxEnvelope(0, 30, 0, 10, 0, 10);
    // The new envelope takes the old one's place in the set, found without regard to case. Name,
    // key, serial and index stay, while the file details are the ones given here.
    ASSERT_TRUE(set.replace("CORE", again, "volumedxf", "/data/core.dxf", "core.dxf"));
    // A failed replace leaves the envelope with the caller, so the test holds it in a unique_ptr.
    // After a successful one, as above, the set holds it.
    const std::unique_ptr<GeoEnvelope> stray(new TestBoxEnvelope(0, 1, 0, 1, 0, 1));
    EXPECT_FALSE(set.replace("nothing", stray.get(), "", "", ""));
    const std::int32_t index = set.findName("core");
    EXPECT_EQ(set.getEnvelope(index), again);
    EXPECT_EQ(set.getSerial(index), pit);
    EXPECT_EQ(set.getKeyByName("core"), key);
    EXPECT_EQ(set.record("core").path, "/data/core.dxf");
    EXPECT_EQ(set.size(), 2);

    // Removed and added again under its name, it is another envelope.
    ASSERT_TRUE(set.remove("ore", false));
    // Same name and same box as before, yet a new serial: identity follows neither the name nor
    // the contents.
    addBox(set, "ore", 5, 20);
    EXPECT_NE(set.getSerial(set.findName("ore")), ore);
}

// A failed lookup answers by its return value: null for envelopes, -1 for indexes and types, false
// for the rest.
TEST(GeoEnvelopesSetTest, lookupsOutsideTheSetAnswerNothing)
{
    ExposedSet set;
    addBox(set, "pit", 0, 10);
    GeoEnvelope* pit = set.getEnvelope("pit");
    ASSERT_NE(pit, nullptr);
    EXPECT_EQ(set.getEnvelope(0), pit);
    EXPECT_EQ(set.getEnvelope(1), nullptr);
    EXPECT_EQ(set.getEnvelope(-1), nullptr);
    EXPECT_EQ(set.getEnvelope("nothing"), nullptr);
    EXPECT_EQ(set.getEnvelopeByKey("nothing"), nullptr);
    EXPECT_EQ(set.indexOf(pit), 0);
    // A null pointer is answered like an envelope that is not in the set.
    EXPECT_EQ(set.indexOf(nullptr), -1);

    std::string name, extension;
    EXPECT_TRUE(set.getStringInfo(0, &name, &extension, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, "pit");
    EXPECT_FALSE(set.getStringInfo(-1, &name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(set.getStringInfo(1, &name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(set.getStringInfo("x", &extension, nullptr, nullptr, nullptr));
    EXPECT_FALSE(set.getStringInfoByKey("x", &name, nullptr, nullptr, nullptr, nullptr));
    // -1 marks the output as untouched: the three failing calls must not write through the
    // pointer.
    int red = -1;
    EXPECT_FALSE(set.getDisplay(1, &red, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(set.getDisplay("x", &red, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(set.getDisplayByKey("x", &red, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(red, -1);
    EXPECT_FALSE(set.setDisplay("x", 1, 2, 3, 1, 0, 0));
    EXPECT_FALSE(set.setFileInfo("x", "a", "b", "c"));
    EXPECT_FALSE(set.setDensity("x", 1.0));

    // The type by the exact name only.
    EXPECT_EQ(set.getEnvelopeType("pit"), 0);
    EXPECT_EQ(set.getEnvelopeType("PIT"), -1);
    EXPECT_EQ(set.getEnvelopeType("x"), -1);
}

TEST(GeoEnvelopesSetTest, recordsAreReadAndWrittenByNameKeyAndIndex)
{
    ExposedSet set;
    addBox(set, "pit", 0, 10);
    addBox(set, "ore", 0, 10);
    const std::string key = set.getKeyByName("ore");

    // The record is found as "ORE" but keeps its name "ore", as the read by key below shows.
    EXPECT_TRUE(set.setFileInfo("ORE", "dig", "/sections", "ore.dig"));
    set.setComment("ore", "main lens");
    std::string name, extension, path, filename, comment;
    EXPECT_TRUE(set.getStringInfoByKey(key, &name, &extension, &path, &filename, &comment));
    EXPECT_EQ((std::vector<std::string>{name, extension, path, filename, comment}),
              (std::vector<std::string>{"ore", "dig", "/sections", "ore.dig", "main lens"}));

    EXPECT_TRUE(set.setDisplay("ore", 1, 2, 3, 4, 5, 6));
    // The six values come back in the order they were set: red, green, blue, display, rendering,
    // transparency. Distinct numbers reveal any two that are swapped.
    int v[6] = {};
    EXPECT_TRUE(set.getDisplay(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Null pointers skip the values a caller does not want.
    EXPECT_TRUE(set.getDisplayByKey(key, &v[0], nullptr, nullptr, nullptr, nullptr, nullptr));

    // The density reaches the envelope each time it is fetched.
    set.getEnvelope("ore")->setType(GEO_TYPE_FACES_ENVELOPE);
    set.record("ore").type = GEO_TYPE_FACES_ENVELOPE;
    EXPECT_TRUE(set.setDensity("ore", 3.1));
    EXPECT_DOUBLE_EQ(set.getEnvelope("ore")->getRelativeDensity(), 3.1);
}

TEST(GeoEnvelopesSetTest, theInformationIteratorGivesLocalTimeToTheMinute)
{
    ExposedSet set;
    addBox(set, "pit", 0, 10);
    addBool(set, "zone", "pit");
    std::tm when{};
    when.tm_year = 2009 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    // The last second of the minute shows that the text drops seconds and does not round: 14:07:59
    // reads 14:07.
    when.tm_sec = 59;
    // -1 lets mktime work out daylight saving itself.
    when.tm_isdst = -1;
    // mktime takes the fields as local time and the iterator prints local time, so the expected
    // text holds in any time zone.
    set.record(0).timeStamp = std::mktime(&when);
    set.setDensity("pit", 1.5);

    set.resetInfoIterator();
    // The extension starts as "x" to show that an empty value in the record is written out too.
    std::string extension = "x", name, path, filename, comment, stamp, key;
    std::int32_t type = -1, size = -1;
    double density = 0;
    ASSERT_TRUE(set.getNextInfo(&extension, &name, &path, &filename, &comment, &type, &size, &stamp, &key, &density));
    EXPECT_EQ(name, "pit");
    EXPECT_EQ(extension, "");
    EXPECT_EQ(stamp, "05-03-2009 14:07");
    EXPECT_EQ(type, 0);
    EXPECT_EQ(size, set.record(0).size);
    EXPECT_EQ(key, set.geKeyByIndex(0));
    EXPECT_DOUBLE_EQ(density, 1.5);
    // Each call moves on one record, whichever outputs are asked for; unwanted ones may be null.
    ASSERT_TRUE(set.getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, &type, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, "zone");
    EXPECT_EQ(type, GEO_TYPE_BOOL_ENVELOPE);
    // Asking a type leaves the iteration where it was.
    EXPECT_EQ(set.getEnvelopeType("zone"), GEO_TYPE_BOOL_ENVELOPE);
    EXPECT_FALSE(set.getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    set.resetInfoIterator();
    ASSERT_TRUE(set.getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // A type lookup between two steps must not move the position. If it shared the iterator, the
    // next call could repeat pit or miss zone.
    EXPECT_EQ(set.getEnvelopeType("pit"), 0);
    ASSERT_TRUE(set.getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, "zone");
}

// What clear resets and what it leaves: the envelopes and custom colours go, the grid and the
// iterator position stay.
TEST(GeoEnvelopesSetTest, clearKeepsTheGridAndTheIteratorPosition)
{
    ExposedSet set;
    addBox(set, "pit", 0, 10);
    // The pointer leads into the set's own table of colours. It is read again after clear, which
    // therefore has to zero the table in place.
    std::int32_t* colors = nullptr;
    set.getCustomColorsPtr(&colors);
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors[15], 0);
    colors[3] = 0x00FF00;
    GeoBlocksGrid grid;
    grid.setGridA(2, 2, 2, 0, 0, 0, 1, 1, 1, 5, 5, 5);
    set.setGridModel(grid);
    set.resetInfoIterator();
    ASSERT_TRUE(set.getNextInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    set.clear();
    EXPECT_EQ(set.size(), 0);
    EXPECT_EQ(colors[3], 0);
    EXPECT_TRUE(set.getGridModel().equals(grid));
    // The new record sits at index 0 but the iterator already stands at 1, so nothing is found.
    // Callers that fill a cleared set must call resetInfoIterator before iterating.
    addBox(set, "ore", 0, 10);
    // The iterator stood after the first record and stays there.
    EXPECT_FALSE(set.getNextInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(GeoEnvelopesSetTest, theFirstSetIsMasterUntilReplacedOrDestroyed)
{
    // Whatever an earlier test left, this one starts without a master.
    ASSERT_EQ(GeoEnvelopesSet::getMaster(nullptr), nullptr);
    auto first = std::make_unique<GeoEnvelopesSet>();
    GeoEnvelopesSet second;
    EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), first.get());
    // An instance made through the stream interface is a full set, but neither its creation nor
    // its life alters the master.
    std::unique_ptr<GeoStream> made(second.createInstance());
    EXPECT_NE(dynamic_cast<GeoEnvelopesSet*>(made.get()), nullptr);
    EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), first.get());
    EXPECT_EQ(GeoEnvelopesSet::getMaster(&second), &second);
    EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), &second);
    // A boolean envelope takes the master of its time; newBool its own set.
    GeoBoolEnvelope loose;
    EXPECT_EQ(loose.getMaster(), &second);
    // first is no longer master here, so the result shows that newBool binds the envelope to the
    // set it is called on. A null name is accepted.
    EXPECT_EQ(first->newBool(nullptr)->getMaster(), first.get());

    // Destroying the master leaves none. second is still alive but is not promoted in its place,
    // so a new master has to be installed explicitly.
    GeoEnvelopesSet::getMaster(first.get());
    first.reset();
    EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), nullptr);
}

// newBool creates the envelope, adds it and returns it. The name goes through the same rule as in
// add, ignoring case, so "ZONE" becomes "ZONE_1" and callers must read the name back.
TEST(GeoEnvelopesSetTest, newBoolNamesItsEnvelope)
{
    ExposedSet set;
    std::string name = "zone";
    GeoBoolEnvelope* zone = set.newBool(&name);
    std::string again = "ZONE";
    GeoBoolEnvelope* other = set.newBool(&again);
    EXPECT_EQ(again, "ZONE_1");
    EXPECT_EQ(set.getEnvelope("zone"), zone);
    EXPECT_EQ(set.getEnvelope("zone_1"), other);
    EXPECT_EQ(set.getEnvelopeType("zone"), GEO_TYPE_BOOL_ENVELOPE);
    EXPECT_EQ(set.record("zone").extension, "");
}
