// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoBoolEnvelope.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "envelopes/EnvelopesSetSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using envelopes_test::addBool;
using envelopes_test::addBox;
using envelopes_test::addEnvelope;
using envelopes_test::ExposedSet;

namespace {

using List = std::vector<double>;

// ore spans x 0..10, pit x 5..20, ore2 x 30..40, all over y and z 0..10.
struct OrePit {
    // The set becomes the current master before any envelope is added. Later tests rely on it:
    // getMaster(nullptr) returns this set, and an envelope read back from a stream reports it as
    // its master.
    OrePit()
    {
        GeoEnvelopesSet::getMaster(&set);
        addBox(set, "ore", 0, 10);
        addBox(set, "pit", 5, 20);
        addBox(set, "ore2", 30, 40);
    }
    ExposedSet set;
};

// Gives the protected whole-word helpers a face.
class WordTests : public GeoBoolEnvelope {
public:
    static bool names(const std::string& name, const std::string& text) { return depandOf(name, text); }
    // Takes text by value because rename edits the string in place, so the caller's string stays
    // as it was.
    std::string replaced(const std::string& oldName, const std::string& newName, std::string text)
    {
        rename(oldName, newName, &text);
        return text;
    }
};

} // namespace

TEST(GeoBoolEnvelopeTest, formulasAreCheckedBeforeTheyAreKept)
{
    OrePit f;
    GeoBoolEnvelope* zone = addBool(f.set, "zone", "ore /\\ pit");
    // Crossings come as entry and exit pairs along x: ore 0..10 and pit 5..20 share 5..10. At y 50
    // the line misses both boxes, so the list is empty.
    EXPECT_EQ(zone->crossByYZ(5, 5), (List{5, 10}));
    EXPECT_EQ(zone->crossByYZ(5, 50), List{});
    // "other" has to exist, so that refusing it below shows its kind is rejected and not merely a
    // missing name.
    addBool(f.set, "other", "ore \\/ pit");

    struct Case {
        const char* formula;
        const char* error;
    };
    const Case refused[] = {
        {"ore /\\ nothing", "Unknow expression: \"nothing\""},
        {"ore /\\ other", "Unknow expression: \"other\""},  // a boolean envelope is no operand
        {"(ore", "Bad parenthesed expression: \"(ore\""},
        {"", "Empty expression."},
    };
    // The error text starts fresh for each case, and the old formula must survive every refusal,
    // so one bad edit cannot affect the next case.
    for (const Case& c : refused) {
        std::string error;
        EXPECT_FALSE(zone->setFormula(c.formula, &error)) << c.formula;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(zone->getFormula(), "ore /\\ pit");
    }
    // Evaluation is checked as well as the text: a refused formula must not leave a half-built
    // expression behind the old string.
    EXPECT_EQ(zone->crossByYZ(5, 5), (List{5, 10}));
}

TEST(GeoBoolEnvelopeTest, onlyANewFormulaTellsTheSetAndDropsTheCachedRuns)
{
    OrePit f;
    GeoBoolEnvelope* zone = addBool(f.set, "zone", "ore /\\ pit");
    // Read after addBool has set the first formula, so only the calls below can move the stamp.
    const std::int64_t stamp = f.set.record("zone").timeStamp;
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 40, 10, 10);
    GeoL3d runs(grid);
    ASSERT_TRUE(zone->getL3d(&runs));
    // The run holds the first block, counted from 1, and the block after the last: x 5..10 on unit
    // blocks is blocks 6 to 10, hence 6 and 11.
    EXPECT_EQ(runs.getX(5, 5), (std::vector<std::int32_t>{6, 11}));

    std::string error;
    // Setting the same text succeeds but must not advance the stamp, or whatever compares stamps
    // would recompute for nothing.
    ASSERT_TRUE(zone->setFormula("ore /\\ pit", &error));
    EXPECT_EQ(f.set.record("zone").timeStamp, stamp);

    ASSERT_TRUE(zone->setFormula("ore - pit", &error));
    // Within the same second too: the set's cache compares time stamps.
    EXPECT_GT(f.set.record("zone").timeStamp, stamp);
    // The same runs object is filled again, so the earlier 6 and 11 must be replaced. ore - pit
    // leaves x 0..5, blocks 1 to 5, hence 1 and 6.
    ASSERT_TRUE(zone->getL3d(&runs));
    EXPECT_EQ(runs.getX(5, 5), (std::vector<std::int32_t>{1, 6}));
}

TEST(GeoBoolEnvelopeTest, keysFollowRenamedEnvelopes)
{
    OrePit f;
    GeoBoolEnvelope* zone = addBool(f.set, "zone", "ore /\\ pit");
    // The element set's own rename leaves formulas alone; the keys find the
    // envelopes' new names.
    std::string rock = "rock";
    // The qualified call picks the base class version whatever the derived set defines, which
    // leaves the formula stale until assignNameByKey runs.
    ASSERT_TRUE(f.set.GeoSet::rename("ore", &rock, nullptr));
    EXPECT_EQ(zone->getFormula(), "ore /\\ pit");
    zone->assignNameByKey();
    EXPECT_EQ(zone->getFormula(), "rock /\\ pit");
    EXPECT_EQ(zone->crossByYZ(5, 5), (List{5, 10}));

    // A key formula never derived (no master when the formula was set)
    // keeps the formula.
    GeoBoolEnvelope loose;
    loose.setMaster(nullptr);
    // The set holds neither a nor b; the formula passes because without a master there is nothing
    // to look the names up in.
    ASSERT_TRUE(loose.setFormula("a /\\ b", nullptr));
    loose.setMaster(&f.set);
    loose.assignNameByKey();
    EXPECT_EQ(loose.getFormula(), "a /\\ b");
}

TEST(GeoBoolEnvelopeTest, wholeWordsByTheTwoCharacterRules)
{
    struct Found {
        const char* name;
        const char* text;
        bool found;
    };
    const Found found[] = {
        {"ore", "ore2 /\\ ore", true},  // the second occurrence counts
        {"ore", "ore2", false},
        {"ore", "ore", true},
        {"ore", "(ore)-pit", true},
        {"ore", "a\\ore", false},  // "\" is a name character
        {"ore", "pit/ore", true},  // "/" is not
        {"ore", "my_ore", false},
        {"", "ore", false},
    };
    for (const Found& c : found)
        EXPECT_EQ(WordTests::names(c.name, c.text), c.found) << c.name << " in " << c.text;

    struct Replaced {
        const char* oldName;
        const char* newName;
        const char* text;
        const char* result;
    };
    // The slash ends a word in the search table above but is part of one here, so neither table
    // can be derived from the other. A longer new name shifts the text, yet the second occurrence
    // must still be replaced, and an empty old name must match nothing.
    const Replaced replaced[] = {
        {"ore", "rock", "ore \\/ ore2", "rock \\/ ore2"},
        {"ore", "rock", "ore-ore", "rock-rock"},
        {"ore", "rock", "(ore)", "(rock)"},
        {"ore", "rock", "ore/\\pit", "ore/\\pit"},  // "/" belongs to names here
        {"ore", "ore_1", "ore \\/ ore", "ore_1 \\/ ore_1"},
        {"", "rock", "ore", "ore"},
    };
    WordTests words;
    for (const Replaced& c : replaced)
        EXPECT_EQ(words.replaced(c.oldName, c.newName, c.text), c.result) << c.text;
}

TEST(GeoBoolEnvelopeTest, renameChangesTheFormulaOnly)
{
    OrePit f;
    GeoBoolEnvelope* zone = addBool(f.set, "zone", "ore \\/ ore2");
    // Cleared first, so that the flag seen below can only come from rename.
    zone->setIsModified(false);
    // The set still calls its envelope "ore", so the formula now names an operand the set lacks;
    // the test therefore checks text and never evaluates.
    zone->rename("ore", "rock");
    EXPECT_EQ(zone->getFormula(), "rock \\/ ore2");
    EXPECT_TRUE(zone->getIsModified());
    EXPECT_TRUE(zone->depandOf("ore2"));
    EXPECT_FALSE(zone->depandOf("ore"));
}

TEST(GeoBoolEnvelopeTest, theBoxSpansEveryOperandWhateverTheOperator)
{
    ExposedSet set;
    GeoEnvelopesSet::getMaster(&set);
    addEnvelope(set, new TestBoxEnvelope(0, 1, 0, 1, 0, 1), "a");
    addEnvelope(set, new TestBoxEnvelope(10, 12, -5, -4, 20, 30), "b");
    for (const char* formula : {"a /\\ b", "a \\/ b", "a - b", "!a /\\ b"}) {
        GeoBoolEnvelope* envelope = addBool(set, "c", formula);
        double box[6];
        EXPECT_TRUE(envelope->getBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]));
        EXPECT_EQ(std::vector<double>(box, box + 6), (List{0, 12, -5, 1, 0, 30})) << formula;
    }
    GeoBoolEnvelope* empty = set.newBool(nullptr);
    // The nines show that getBox writes zeros for an envelope without a formula, instead of
    // leaving the outputs alone.
    double box[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(empty->getBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]));
    EXPECT_EQ(std::vector<double>(box, box + 6), List(6, 0.0));
}

TEST(GeoBoolEnvelopeTest, anOddResultAndAMissingMasterGiveNoCrossings)
{
    ExposedSet set;
    GeoEnvelopesSet::getMaster(&set);
    // Three crossings cannot be paired into entries and exits, so the whole result is dropped, not
    // just the last value.
    addEnvelope(set, new TestListEnvelope({1, 2, 3}), "odd");
    GeoBoolEnvelope* envelope = addBool(set, "c", "odd");
    EXPECT_EQ(envelope->crossByYZ(0, 0), List{});

    GeoBoolEnvelope orphan;
    orphan.setMaster(nullptr);
    // The old text shows that a successful setFormula clears the error string.
    std::string error = "old";
    EXPECT_TRUE(orphan.setFormula("anything /\\ at all", &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(orphan.crossByYZ(0, 0), List{});
    EXPECT_FALSE(orphan.isInside(0, 0, 0));
}

TEST(GeoBoolEnvelopeTest, theStoredFormRoundTripsInEveryMode)
{
    OrePit f;
    GeoBoolEnvelope* zone = addBool(f.set, "zone", "ore /\\ pit");
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        zone->setSerialMode(mode);
        const std::string stream = zone->getStream();
        std::unique_ptr<GeoStream> made(GeoEnvelope().createInstance(GEO_TYPE_BOOL_ENVELOPE));
        auto* copy = dynamic_cast<GeoBoolEnvelope*>(made.get());
        ASSERT_NE(copy, nullptr);
        // The reader must be in the writer's mode before setStream, since the stream is laid out
        // by that mode.
        copy->setSerialMode(mode);
        // Set so that the check below proves setStream clears it.
        copy->setIsModified(true);
        copy->setStream(stream);
        EXPECT_EQ(copy->getFormula(), "ore /\\ pit") << mode;
        EXPECT_FALSE(copy->getIsModified());
        EXPECT_EQ(copy->getMaster(), &f.set);
        EXPECT_EQ(copy->crossByYZ(5, 5), (List{5, 10}));
        // The key formula came along: the names follow the keys.
        std::string rock = "rock";
        f.set.GeoSet::rename("ore", &rock, nullptr);
        copy->assignNameByKey();
        EXPECT_EQ(copy->getFormula(), "rock /\\ pit");
        // The old name is restored because the next mode again streams "ore" and expects the set
        // to hold it.
        rock = "ore";
        f.set.GeoSet::rename("rock", &rock, nullptr);
    }
    zone->setSerialMode(GEO_SERIAL_TAGGED);
    const std::string tagged = zone->getStream();
    EXPECT_EQ(tagged.rfind("<GeoBoolEnvelope>\n<GeoObject>\n", 0), 0u) << tagged;
    EXPECT_NE(tagged.find("</GeoObject>\n<formula>\nore /\\ pit\n</formula>\n<keyformula>\n"), std::string::npos);
    // The closing tags with their line ends are 14 and 19 characters, 33 in all, so nothing may
    // follow them.
    EXPECT_EQ(tagged.substr(tagged.size() - 33), "</keyformula>\n</GeoBoolEnvelope>\n");
}

TEST(GeoBoolEnvelopeTest, theMirrorSetHoldsMirroredOperandsAndTheFormula)
{
    OrePit f;
    // Not named in the formula, so a mirror of size 3 proves that only operands are copied.
    addBox(f.set, "far", 0, 1, 50, 60, 0, 1);
    GeoBoolEnvelope* zone = addBool(f.set, "zone", "ore /\\ pit");
    std::unique_ptr<GeoEnvelopesSet> mirror(zone->invertBoolXY());
    ASSERT_NE(mirror, nullptr);
    // Building the mirror must not leave it as the current master.
    EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), &f.set);
    ASSERT_EQ(mirror->size(), 3);
    // Operands from the last to the first, then the copy.
    EXPECT_EQ(mirror->getNameByIndex(0), "pit");
    EXPECT_EQ(mirror->getNameByIndex(1), "ore");
    EXPECT_EQ(mirror->getNameByIndex(2), "zone");
    auto* copy = dynamic_cast<GeoBoolEnvelope*>(mirror->getEnvelope("zone"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, zone);
    EXPECT_EQ(copy->getMaster(), mirror.get());
    // ore /\ pit is x 5..10 over y 0..10: mirrored, y 5..10 over x 0..10.
    EXPECT_EQ(copy->crossByYZ(7, 5), (List{0, 10}));
    EXPECT_EQ(copy->crossByYZ(2, 5), List{});
    EXPECT_EQ(zone->crossByYZ(5, 5), (List{5, 10}));
}

TEST(GeoBoolEnvelopeTest, envelopeCodesBuildTheirKinds)
{
    const GeoEnvelope prototype;
    std::unique_ptr<GeoStream> boolean(prototype.createInstance(GEO_TYPE_BOOL_ENVELOPE));
    EXPECT_NE(dynamic_cast<GeoBoolEnvelope*>(boolean.get()), nullptr);
    EXPECT_EQ(dynamic_cast<GeoObject*>(boolean.get())->getType(), GEO_TYPE_BOOL_ENVELOPE);
    std::unique_ptr<GeoStream> unknown(prototype.createInstance(999));
    // The cast gives null for a null result as well as for another kind, so either answer to an
    // unknown code passes.
    EXPECT_EQ(dynamic_cast<GeoBoolEnvelope*>(unknown.get()), nullptr);
}
