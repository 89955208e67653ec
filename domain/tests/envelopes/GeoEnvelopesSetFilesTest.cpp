// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelopesSet.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/geometry/GeoPolygon.h"
#include "domain/solids/GeoPolyFacesEnvelope.h"
#include "domain/solids/GeoSurfaceEnvelope.h"
#include "domain/sql/SqlQuery.h"
#include "domain/sql/SqlResult.h"
#include "domain/sql/Sqlite3Context.h"
#include "envelopes/EnvelopesSetSupport.h"
#include "envelopes/TestFacesEnvelopes.h"
#include "tests/TestFiles.h"

#include "AddressSpaceLimit.h"
#include "LineEnds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>

#include <sys/resource.h>
#include <typeinfo>

using envelopes_test::addBool;
using envelopes_test::addEnvelope;
using envelopes_test::addPlain;
using envelopes_test::ExposedSet;
using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// The loops over all stream forms run through this list, so a mode added here is tested by them
// too.
const std::int32_t kModes[] = {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED};

// Names in index order, so that comparing two lists checks the order of the envelopes as well as
// their presence.
std::vector<std::string> namesOf(const GeoEnvelopesSet& set)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < set.size(); ++i)
        names.push_back(set.getNameByIndex(i));
    return names;
}

// The indices 0 to size - 1, which as a selection save the whole set in its own order.
std::vector<std::int32_t> allOf(const GeoEnvelopesSet& set)
{
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < set.size(); ++i)
        indices.push_back(i);
    return indices;
}

// One tagged field as the stream writes it.
std::string field(const std::string& tag, const std::string& value)
{
    return "<" + tag + ">\n" + value + "\n</" + tag + ">\n";
}

// The block that the base object writes at the head of a tagged stream. The id is the fixed text
// "ID", to match what withoutIds leaves in the text read from the file.
std::string objectPart(const std::string& type, const std::string& version, const std::string& name)
{
    return "<GeoObject>\n<serializeMode>\nC\n</serializeMode>\n" + field("geoId", "ID") + field("geoType", type) +
        field("geoVersion", version) + field("geoName", name) + "</GeoObject>\n";
}

// Object ids depend on what else lives in the process.
std::string withoutIds(std::string text)
{
    const std::string tag = "<geoId>\n";
    // Replaces the text between the tag's line feed and the next one, whatever its length:
    // "<geoId>\n123\n" becomes "<geoId>\nID\n". The search goes on from p + 1, which is past the
    // start of the tag just handled, so the loop ends.
    for (std::size_t p = text.find(tag); p != std::string::npos; p = text.find(tag, p + 1)) {
        const std::size_t value = p + tag.size();
        text.replace(value, text.find('\n', value) - value, "ID");
    }
    return text;
}

// A set of pit and ore (plain envelopes, which every stream reads back)
// and zone = pit /\ ore.
struct PitOreZone {
    // The order of adding fixes the indices that the tests use as plain numbers: pit 0, ore 1,
    // zone 2. The set is made master before zone comes, whose formula names the other two.
    PitOreZone()
    {
        GeoEnvelopesSet::getMaster(&set);
        addPlain(set, "pit");
        addPlain(set, "ore");
        addBool(set, "zone", "pit /\\ ore");
    }
    ExposedSet set;
    TempFolder dir;
};

// One envelope of every kind the set streams know: a plain envelope, a
// faces envelope (the unit cube), a multi-part envelope (two cubes beside
// x 0.5 to 1.5 and x 3 to 4) and zone = cube /\ parts.
struct EveryKind {
    EveryKind()
    {
        GeoEnvelopesSet::getMaster(&set);
        addPlain(set, "plain");
        auto* cube = new GeoFacesEnvelope();
        addCube(*cube, 0, 0, 0);
        addEnvelope(set, cube, "cube");
        auto* parts = new GeoPolyFacesEnvelope();
        // The first part overlaps the unit cube from x 0.5 to 1 and the second lies clear of it,
        // so zone has exactly one stretch to find along x.
        for (double x : {0.5, 3.0}) {
            auto* part = new GeoFacesEnvelope();
            addCube(*part, x, 0, 0);
            parts->addEnvelope(part);
        }
        addEnvelope(set, parts, "parts");
        auto* surface = new GeoSurfaceEnvelope();
        // Four corners of a 2 by 2 square with heights 0, 2, 2 and 4, the fewest points that give
        // more than one triangle.
        for (double x : {0.0, 2.0})
            for (double y : {0.0, 2.0})
                surface->addPoint(x, y, x + y);
        surface->triangulate();
        addEnvelope(set, surface, "surface");
        GeoBlocksGrid grid;
        // Blocks of size 1 with centres from 0.5 to 3.5, indices 1 to 4 along each axis.
        grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 4, 4, 4);
        GeoL3d runs(grid);
        // Runs are pairs of first and last index: in the row at Y 2, Z 3 these are blocks 1 to 2
        // and block 4 alone, which leaves a gap at 3.
        TestRunsWriter::add(&runs, 2, 3, {1, 2, 4, 4});
        addEnvelope(set, new GeoBlocksEnvelope(runs), "blocks");
        auto* sections = new GeoDigEnvelope();
        // A triangle in plan at elevation 1, with both thicknesses 0.5.
        sections->addPolygon({0, 0, 1, 3, 0, 1, 3, 3, 1}, 0.5, 0.5);
        addEnvelope(set, sections, "sections");
        addBool(set, "zone", "cube /\\ parts");
    }
    ExposedSet set;
    TempFolder dir;
};

} // namespace

// Builds the complete expected text by hand and compares it with the file, so a changed field,
// order or line feed in the tagged form shows up here. The second half reads the same file into
// another set.
TEST(GeoEnvelopesSetFilesTest, aTaggedFileIsTheSetStreamOfTheSelection)
{
    PitOreZone f;
    GeoEnvelopesSetInfo& pit = f.set.record("pit");
    pit.extension = "dxf";
    pit.path = "/data";
    pit.filename = "pit.dxf";
    pit.comment = "final pit";
    pit.red = 255;
    pit.display = 3;
    pit.timeStamp = 1236262020;
    f.set.record("ore").timeStamp = 4000000000;  // beyond 2038
    std::int32_t* colors = nullptr;
    f.set.getCustomColorsPtr(&colors);
    // Set in the live set alone. The expected text has 0 for all sixteen colours, because a
    // selection is written through a set of its own and does not take these along.
    colors[1] = 65280;

    const std::string path = f.dir.file("two.xenv");
    ASSERT_TRUE(f.set.saveToFile(path.c_str(), {0, 1}, GEO_SERIAL_TAGGED, false));

    std::string expected = "<GeoEnvelopesSet>\n" + objectPart("107", "0", "");
    for (int k = 0; k < 16; ++k)
        expected += field("customColors" + std::to_string(k), "0");  // the file's own set
    expected += field("len", "2") + "<informations>\n";
    const char* names[] = {"pit", "ore"};
    const char* extensions[] = {"dxf", ""};
    const char* paths[] = {"/data", ""};
    const char* files[] = {"pit.dxf", ""};
    const char* comments[] = {"final pit", ""};
    const char* reds[] = {"255", "100"};
    const char* displays[] = {"3", "0"};
    // The stamp is written as a signed 32-bit number: 4000000000 - 4294967296 = -294967296.
    // Reading takes it as unsigned again and gets 4000000000 back.
    const char* stamps[] = {"1236262020", "-294967296"};
    // Mode 0: "A\n*", id, type, version (4 + 4 + 8 bytes), name and line feed.
    const char* sizes[] = {"32", "32"};
    // The size of 32 adds up as 3 for the mark, 16 for the fixed fields, 12 for "pit geometry" or
    // "ore geometry" and 1 for the line feed. It is counted in binary form although this file is
    // tagged.
    for (int i = 0; i < 2; ++i) {
        expected += "<information>\n" + field("name", names[i]) + field("extension", extensions[i]) +
            field("path", paths[i]) + field("filename", files[i]) + field("comment", comments[i]) +
            field("type", "0") + field("size", sizes[i]) + field("key", f.set.geKeyByIndex(i)) +
            field("r", reds[i]) + field("g", "100") + field("b", "100") + field("display", displays[i]) +
            field("rendering", "0") + field("transparency", "0") + field("timestamp", stamps[i]) +
            "</information>\n";
    }
    // After the records come the envelopes themselves, as a list object with its own object part,
    // in the same order as the records.
    expected += "</informations>\n<list>\n<GeoDeque>\n" + objectPart("11", "1", "") + field("len", "2") +
        field("isSorted", "0");
    for (int i = 0; i < 2; ++i)
        expected += field("theType", "0") + objectPart("0", "0", std::string(names[i]) + " geometry");
    expected += "</GeoDeque>\n</list>\n</GeoEnvelopesSet>\n";
    // The ids are masked on the side read from the file; the expected text was built with the mask
    // in place.
    EXPECT_EQ(withoutIds(readAll(path)), expected);

    // Read back: records as written, time stamps unsigned, density anew.
    f.set.setDensity("pit", 1.5);
    ExposedSet other;
    std::vector<std::string> inserted;
    ASSERT_TRUE(other.insert(path.c_str(), GEO_SERIAL_TAGGED, &inserted));
    // The insert reports the names under which the envelopes went into the target, in file order.
    EXPECT_EQ(inserted, (std::vector<std::string>{"pit", "ore"}));
    const GeoEnvelopesSetInfo& back = other.record("pit");
    EXPECT_EQ((std::vector<std::string>{back.extension, back.path, back.filename, back.comment}),
              (std::vector<std::string>{"dxf", "/data", "pit.dxf", "final pit"}));
    EXPECT_EQ(back.red, 255);
    EXPECT_EQ(back.display, 3);
    EXPECT_EQ(back.timeStamp, 1236262020);
    EXPECT_EQ(other.record("ore").timeStamp, 4000000000);
    // The record in the stream has no density field, so the inserted one starts at 2.7 and not at
    // the 1.5 given to the source set.
    EXPECT_DOUBLE_EQ(back.density, 2.7);
    EXPECT_TRUE(back.loaded);
    EXPECT_EQ(back.size, 32);
    // The envelope's own name travels in its own stream and is separate from the name the set
    // knows it by.
    EXPECT_EQ(std::string(other.getEnvelope("pit")->getName()), "pit geometry");
}

// Saves a set with all the kinds in each mode and compares what comes back, envelope by envelope.
TEST(GeoEnvelopesSetFilesTest, everyKindComesBackEqualInEveryMode)
{
    EveryKind f;
    for (std::int32_t mode : kModes) {
        const std::string path = f.dir.file("all." + std::to_string(mode));
        ASSERT_TRUE(f.set.saveToFile(path.c_str(), allOf(f.set), mode, false));
        GeoEnvelopesSet other;
        std::vector<std::string> names;
        ASSERT_TRUE(other.insert(path.c_str(), mode, &names)) << mode;
        ASSERT_EQ(names, namesOf(f.set));
        // A successful insert makes the receiving set the master, which the boolean envelope needs
        // to find cube and parts there and not in the source.
        EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), &other);
        for (std::int32_t i = 0; i < f.set.size(); ++i) {
            GeoEnvelope* original = f.set.getEnvelope(i);
            GeoEnvelope* copy = other.getEnvelope(i);
            // The exact class is compared first, and as an assertion, since the checks below have
            // no meaning for two different kinds.
            ASSERT_EQ(typeid(*copy), typeid(*original)) << mode << " " << i;
            // A boolean envelope has no geometry of its own to compare, so it is checked by its
            // formula, by the set it looks names up in and by one evaluated line.
            if (auto* boolean = dynamic_cast<GeoBoolEnvelope*>(copy)) {
                EXPECT_EQ(boolean->getFormula(), "cube /\\ parts");
                EXPECT_EQ(boolean->getMaster(), &other);
                // Along x at Y 0.5, Z 0.5 the cube covers 0 to 1 and the first part 0.5 to 1.5, so
                // the intersection runs from 0.5 to 1.
                EXPECT_EQ(boolean->crossByYZ(0.5, 0.5), (std::vector<double>{0.5, 1}));
            } else {
                EXPECT_TRUE(original->equals(*copy)) << mode << " " << i;
            }
        }
        // The link from parts to zone is not just read as text: the new set must know which
        // envelopes depend on which.
        EXPECT_EQ(other.getDependences("parts"), std::vector<std::string>{"zone"});
        // The inserted set goes out of scope with this pass, so the master is put back to one that
        // outlives it.
        GeoEnvelopesSet::getMaster(&f.set);
    }
}

// Inserts one file twice into a set that already holds a pit, and checks new names, formulas,
// dependences and keys.
TEST(GeoEnvelopesSetFilesTest, insertedNamesBecomeUniqueAndFormulasFollowThem)
{
    PitOreZone f;
    const std::string path = f.dir.file("set.benv");
    ASSERT_TRUE(f.set.saveToFile(path.c_str(), allOf(f.set), GEO_SERIAL_BINARY, false));

    ExposedSet target;
    // Differs from the file's "pit" in case only, which is enough to count as taken and to make
    // the incoming one "pit_1".
    addPlain(target, "PIT");
    addBool(target, "own", "PIT");
    std::vector<std::string> names;
    ASSERT_TRUE(target.insert(path.c_str(), GEO_SERIAL_BINARY, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"pit_1", "ore", "zone"}));
    // Twice in a row, within the same second too.
    ASSERT_TRUE(target.insert(path.c_str(), GEO_SERIAL_BINARY, &names));
    // The list is appended to and not cleared, so it holds both inserts. In the second one pit and
    // pit_1 are taken, which gives pit_2, while ore and zone now clash for the first time and get
    // _1.
    EXPECT_EQ(names, (std::vector<std::string>{"pit_1", "ore", "zone", "pit_2", "ore_1", "zone_1"}));
    EXPECT_EQ(namesOf(target), (std::vector<std::string>{"PIT", "own", "pit_1", "ore", "zone", "pit_2", "ore_1",
                                                          "zone_1"}));
    EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), &target);

    auto formula = [&](const std::string& name) {
        return dynamic_cast<GeoBoolEnvelope*>(target.getEnvelope(name))->getFormula();
    };
    // Formulas that were in the target before are left alone: own still means the target's PIT,
    // not the pit that came with the file.
    EXPECT_EQ(formula("own"), "PIT");
    EXPECT_EQ(formula("zone"), "pit_1 /\\ ore");
    // Each inserted formula follows the renames of its own insert, so the second zone names the
    // second pit and ore.
    EXPECT_EQ(formula("zone_1"), "pit_2 /\\ ore_1");
    EXPECT_EQ(target.getDependences("pit_2"), std::vector<std::string>{"zone_1"});
    // A lookup by key must lead back to the same index, which holds only if no two envelopes share
    // a key, including those inserted within one second.
    for (std::int32_t i = 0; i < target.size(); ++i)
        EXPECT_EQ(target.findKey(target.geKeyByIndex(i)), i) << "key of " << target.getNameByIndex(i);
}

// Saves zone before pit and leaves ore out, then checks the order in the file, the renewed keys
// and the formula.
TEST(GeoEnvelopesSetFilesTest, aSelectionIsWrittenInItsOrderAndRenewsTheKeys)
{
    PitOreZone f;
    // A value that no save hands out, so that a renewed key can be told from one left as it was.
    f.set.record(0).key = "stale";
    const std::string path = f.dir.file("sel.tenv");
    ASSERT_TRUE(f.set.saveToFile(path.c_str(), {2, 0}, GEO_SERIAL_TEXT, false));
    EXPECT_NE(f.set.geKeyByIndex(0), "stale");
    // The mode asked of the save applies to the file; the set's own stream mode stays what it was.
    EXPECT_EQ(f.set.getSerialMode(), GEO_SERIAL_BINARY);

    ExposedSet other;
    std::vector<std::string> names;
    ASSERT_TRUE(other.insert(path.c_str(), GEO_SERIAL_TEXT, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"zone", "pit"}));
    // ore was not written: the formula keeps naming it.
    EXPECT_EQ(dynamic_cast<GeoBoolEnvelope*>(other.getEnvelope("zone"))->getFormula(), "pit /\\ ore");
}

// Lists the boolean envelopes of a selection whose formulas name something outside that selection,
// which a file of it would leave open.
TEST(GeoEnvelopesSetFilesTest, unresolvedBooleanEnvelopesOfASelection)
{
    PitOreZone f;
    // The fourth envelope, at index 3, needs ore alone, while zone needs both pit and ore.
    addBool(f.set, "rest", "!ore");
    struct Case {
        std::vector<std::int32_t> indices;
        std::vector<std::string> unresolved;
    };
    // The answer follows the order of the selection: {3, 2, 3} gives rest before zone, and rest
    // once although it is selected twice. In {7, 2} the index 7 is past the four envelopes and is
    // passed over, while zone still lacks pit and ore.
    const Case cases[] = {
        {{0, 2}, {"zone"}},
        {{2, 0, 1}, {}},
        {{2, 3}, {"zone", "rest"}},
        {{3, 2, 3}, {"rest", "zone"}},
        {{0, 1}, {}},
        {{7, 2}, {"zone"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.set.getUnnresolved(c.indices), c.unresolved);
}

// Lets saves fail for a bad index, a bad path and a full file, and checks that neither the old
// file nor the keys have changed.
TEST(GeoEnvelopesSetFilesTest, aFailedWriteLeavesTheFileAsItWas)
{
    PitOreZone f;
    const std::string path = f.dir.file("kept.xenv");
    writeAll(path, "previous");
    const std::string key = f.set.geKeyByIndex(0);
    // The set holds indices 0 to 2, so 3 is one past the end. One bad index refuses the whole
    // selection, although 0 is good.
    EXPECT_FALSE(f.set.saveToFile(path.c_str(), {0, 3}, GEO_SERIAL_TAGGED, false));
    EXPECT_FALSE(f.set.saveToFile(path.c_str(), {-1}, GEO_SERIAL_TAGGED, false));
    EXPECT_EQ(f.set.geKeyByIndex(0), key);  // nothing was renewed
    EXPECT_FALSE(f.set.saveToFile(f.dir.file("no/such/folder.xenv").c_str(), {0}, GEO_SERIAL_TAGGED, false));
    EXPECT_FALSE(f.set.saveToFile("", {0}, GEO_SERIAL_TAGGED, false));
    {
        // The limit of 300 bytes is smaller than the three envelopes need, so writing starts and
        // then fails partway. The block ends the limit before the file is read and saved again.
        tabulix_test::FileSizeLimit limit(300);
        EXPECT_FALSE(f.set.saveToFile(path.c_str(), {0, 1, 2}, GEO_SERIAL_TAGGED, false));
    }
    EXPECT_EQ(readAll(path), "previous");
    // Shows that the refusals above came from their causes and not from the path: the same file
    // can be written once the selection is good.
    EXPECT_TRUE(f.set.saveToFile(path.c_str(), {0}, GEO_SERIAL_TAGGED, false));
    EXPECT_NE(readAll(path), "previous");
}

// Each refusal says where the file was cut short or damaged, or what else
// it holds.
TEST(GeoEnvelopesSetFilesTest, aShortDamagedOrForeignFileChangesNothing)
{
    PitOreZone f;
    ExposedSet target;
    addPlain(target, "pit");
    // A successful insert would make target the master. With the other set installed first, a
    // refused insert can be seen to have left the master alone.
    GeoEnvelopesSet::getMaster(&f.set);

    // Tries one insert that must be refused and checks everything it could have touched: the list
    // of names, the target's envelopes and the master. The reason given must match word for word.
    auto expectUnchanged = [&](const std::string& path, std::int32_t mode, const std::string& what,
                               const std::string& told) {
        // Filled beforehand, so that a list cleared or added to by a refused insert would show.
        std::vector<std::string> names{"before"};
        std::string why;
        EXPECT_FALSE(target.insert(path.c_str(), mode, &names, &why)) << what;
        EXPECT_EQ(why, told) << what;
        EXPECT_EQ(names, std::vector<std::string>{"before"}) << what;
        EXPECT_EQ(namesOf(target), std::vector<std::string>{"pit"}) << what;
        EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), &f.set) << what;
    };
    for (std::int32_t mode : kModes) {
        const std::string path = f.dir.file("whole");
        ASSERT_TRUE(f.set.saveToFile(path.c_str(), allOf(f.set), mode, false));
        const std::string whole = readAll(path);
        // Cut inside the records, inside the envelopes, and in the last
        // envelope's last field.
        const std::size_t last = whole.rfind("geometry");
        ASSERT_NE(last, std::string::npos);
        // The cuts at a quarter and at half fall before the envelopes start. The cut at last + 3
        // leaves "ore geo", so the records and pit are whole and ore is the one that ends too
        // early.
        for (std::size_t keep : {whole.size() / 4, whole.size() / 2, last + 3}) {
            const std::string cut = f.dir.file("cut");
            writeAll(cut, whole.substr(0, keep));
            expectUnchanged(cut, mode, "mode " + std::to_string(mode) + " cut at " + std::to_string(keep),
                            keep == last + 3 ? "the envelope \"ore\" is cut short"
                                             : "the set is cut short before its envelopes");
        }
    }
    // A count far beyond what follows, and one below none.
    const std::string text = f.dir.file("count.tenv");
    ASSERT_TRUE(f.set.saveToFile(text.c_str(), {0}, GEO_SERIAL_TEXT, false));
    const std::string one = readAll(text);
    // The sixteen custom colours, all 0, stand right before the count of envelopes, which makes
    // this pattern a way to find the count.
    const std::size_t zeros = one.find("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 ");
    ASSERT_NE(zeros, std::string::npos) << one;
    for (const auto& [count, told] : {std::pair<std::string, std::string>{"2000000000",
                                                                         "the set is cut short before its envelopes"},
                                      {"-1", "the set counts -1 envelopes"}}) {
        std::string damaged = one;
        // Sixteen times "0 " is 32 characters, so the single digit of the count sits at zeros +
        // 32.
        damaged.replace(zeros + 32, 1, count);
        writeAll(text, damaged);
        expectUnchanged(text, GEO_SERIAL_TEXT, "a count of " + count, told);
    }
    // An envelope's mode letter that no mode has.
    const std::string all = f.dir.file("letter.tenv");
    ASSERT_TRUE(f.set.saveToFile(all.c_str(), allOf(f.set), GEO_SERIAL_TEXT, false));
    std::string damaged = readAll(all);
    // Searches backwards from ore's name to the nearest mode mark, which is the one that opens
    // ore's own stream and not that of pit or of the set.
    const std::size_t letter = damaged.rfind("B\n*", damaged.find("ore geometry"));
    ASSERT_NE(letter, std::string::npos);
    damaged[letter] = 'Z';
    writeAll(all, damaged);
    expectUnchanged(all, GEO_SERIAL_TEXT, "a damaged envelope", "the envelope \"ore\" is damaged");
    // Another object's stream, and no file at all.
    GeoBoolEnvelope alone;
    alone.setSerialMode(GEO_SERIAL_TAGGED);
    const std::string foreign = f.dir.file("foreign.xenv");
    // A stream that is whole and well formed but has another type at its head, so the refusal must
    // come from the type and not from a failed read.
    ASSERT_TRUE(alone.saveToFile(foreign.c_str()));
    expectUnchanged(foreign, GEO_SERIAL_TAGGED, "a boolean envelope's file",
                    "it holds an object of type 101, not an envelope set");
    expectUnchanged(f.dir.file("missing.benv"), GEO_SERIAL_BINARY, "no file", "the file could not be opened");
}

namespace {

// A digitised-section envelope of two plan outlines of "A" read from a
// ".dig" file at path, with the usual columns (header: record kind at 1, name
// at 2, 20 wide; vertex: kind at 1, easting, northing, elevation of ten from
// 2), but for one item of the header (header) or vertex layout given the
// column and the width.
GeoDigEnvelope* sectionsWith(const std::string& path, bool header, int item, long pos, long len)
{
    GeoDigEnvelope::DataFile headerLayout;
    GeoDigEnvelope::DataFile vertex;
    const char* const names[] = {"Record ID", "Easting", "Northing", "Elevation"};
    // Column and width of each item, columns counted from 1. The numbers follow on without gaps (2
    // to 11, 12 to 21, 22 to 31) and match the lines that twoPlansOfA writes.
    const long columns[4][2] = {{1, 1}, {2, 10}, {12, 10}, {22, 10}};
    for (int i = 0; i < 4; ++i) {
        std::strncpy(vertex.name[i], names[i], GeoDigEnvelope::kItemNameSize - 1);
        vertex.Pos[i] = columns[i][0];
        vertex.Len[i] = columns[i][1];
        vertex.Dec[i] = 2;
    }
    vertex.NbItem = 4;
    headerLayout.NbItem = 2;
    headerLayout.Pos[0] = 1, headerLayout.Len[0] = 1, headerLayout.Pos[1] = 2, headerLayout.Len[1] = 20;
    // Picks the one layout to alter. The change must be made before the layouts are handed to the
    // envelope below.
    GeoDigEnvelope::DataFile& changed = header ? headerLayout : vertex;
    changed.Pos[item] = pos;
    changed.Len[item] = len;
    auto* sections = new GeoDigEnvelope();
    // A triangle to store before any file is read. Reloading from the file replaces it, as the
    // count of two outlines in the test shows.
    sections->addPolygon({0, 0, 1, 3, 0, 1, 3, 3, 1}, 0.5, 0.5);
    sections->setDigFormat("A", headerLayout, vertex, 0, 1);
    sections->setFilePath(path);
    return sections;
}

// Two outlines of A and one of B between them, each vertex line in its ten
// columns.
std::string twoPlansOfA()
{
    std::string text;
    // Writes one header line with the name and then the four corners of a square of the given size
    // at one elevation.
    const auto plan = [&text](const char* name, double z, double size) {
        char line[64];
        // Pads or cuts the name to exactly 20 characters, so the header fills columns 2 to 21 as
        // the layout says.
        std::snprintf(line, sizeof line, "1%-20.20s\n", name);
        text += line;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {size, 0.0}, {size, size}, {0.0, size}}) {
            // A vertex line has 1 + 3 * 10 = 31 characters before its line feed, which leaves no
            // column after the elevation.
            std::snprintf(line, sizeof line, "2%10.2f%10.2f%10.2f\n", x, y, z);
            text += line;
        }
    };
    plan("A", 0, 10);
    // Differs from A in elevation and size, so an outline of B taken by mistake would change the
    // reloaded result.
    plan("B", 5, 4);
    plan("A", 10, 6);
    return text;
}

// Every outline's vertices, with its position and thicknesses.
std::vector<std::vector<double>> outlinesOf(const GeoDigEnvelope& dig)
{
    // Each outline becomes one flat row: position, the two thicknesses, then x, y, z for each
    // vertex. Two envelopes can then be compared with a single equality.
    std::vector<std::vector<double>> outlines;
    for (long i = 0; i < dig.size(); ++i) {
        GeoPolygon polygon;
        double position = 0, back = 0, front = 0;
        dig.getPolygon(i, &polygon, &position, &back, &front, nullptr);
        std::vector<double> outline{position, back, front};
        for (long p = 0; p < polygon.getControlPointsCount(); ++p) {
            double x = 0, y = 0, z = 0;
            polygon.getControlPoint(p, &x, &y, &z);
            outline.insert(outline.end(), {x, y, z});
        }
        outlines.push_back(outline);
    }
    return outlines;
}

} // namespace

// A stored layout is bounded where it is read: an item that begins past the
// columns of a line that the dataset reader reads, an item wider than the
// layout dialog makes one, or more items than a layout holds, refuses the
// set file with the envelope and the fault named; the set it was to go into
// keeps what it held. A width past the lines, as the dialog gives, reads and
// reloads the outlines as the width of the line's field does (the field read
// is cut where the line ends), and the bound itself reads back.
TEST(GeoEnvelopesSetFilesTest, aStoredLayoutPastTheLinesIsRefusedAndTheSetKeepsItsEnvelopes)
{
    const std::string envelope = "the envelope \"sections\": the vertex layout ";
    constexpr long largest = std::numeric_limits<std::int32_t>::max(); // the largest the stream stores
    // Each row alters one item of an otherwise usual layout. Item is counted from 0, while the
    // messages count from 1, so item 1 is reported as "item 2 of 4". The rows take both sides of
    // each bound: column 2047 is read and 2048 refused, width 99999 is read and 100000 refused.
    const struct {
        const char* what;
        bool header;
        int item;
        long pos;
        long len;
        long sameAs; // the width that reloads the same outlines; 0: none
        std::string why; // empty: read
    } cases[] = {
        {"the record kind 3000 wide", true, 0, 1, 3000, 20, ""},
        {"the name as wide as the dialog gives", true, 1, 2, 99999, 20, ""},
        {"the easting 3000 wide", false, 1, 2, 3000, 0, ""},
        {"the last column, as wide as a line", false, 1, 2047, 2047, 0, ""},
        {"a column past the lines", false, 1, 2048, 10, 0,
         envelope + "places item 2 of 4 (\"Easting\") at column 2048, past the 2047 columns of a line that are read"},
        {"a width past the dialog's", false, 1, 2, 100000, 0,
         envelope + "gives item 2 of 4 (\"Easting\") 100000 columns, more than the 99999 an item can take"},
        {"the largest column a file stores", false, 1, largest, 10, 0,
         envelope + "places item 2 of 4 (\"Easting\") at column 2147483647, past the 2047 columns of a line that are "
                    "read"},
        {"the largest width a file stores", false, 3, 22, largest, 0,
         envelope + "gives item 4 of 4 (\"Elevation\") 2147483647 columns, more than the 99999 an item can take"},
    };
    TempFolder dir;
    const std::string dig = dir.file("plans.dig");
    writeAll(dig, twoPlansOfA());
    for (std::int32_t mode : kModes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
            ExposedSet source;
            addPlain(source, "pit");
            // Saving does not check the layout: the source writes the bad ones as well, and the
            // bound takes effect on reading.
            addEnvelope(source, sectionsWith(dig, c.header, c.item, c.pos, c.len), "sections");
            const std::string path = dir.file("sections");
            ASSERT_TRUE(source.saveToFile(path.c_str(), allOf(source), mode, false));

            ExposedSet target;
            addPlain(target, "held");
            // The source is made master so that the refused cases below can show that the insert
            // did not take that place.
            GeoEnvelopesSet::getMaster(&source);
            std::vector<std::string> names;
            // Filled beforehand: a successful insert must leave the reason as it was, and a
            // refused one must replace it.
            std::string why = "before";
            const bool read = target.insert(path.c_str(), mode, &names, &why);
            if (c.why.empty()) {
                ASSERT_TRUE(read);
                EXPECT_EQ(namesOf(target), (std::vector<std::string>{"held", "pit", "sections"}));
                auto* sections = dynamic_cast<GeoDigEnvelope*>(target.getEnvelope("sections"));
                ASSERT_TRUE(sections);
                const auto& layout = c.header ? sections->getHeaderLayout() : sections->getVertexLayout();
                // The stored numbers come back as they were and are not cut down to the line, so
                // saving again would write the same layout.
                EXPECT_EQ(layout.Pos[c.item], c.pos);
                EXPECT_EQ(layout.Len[c.item], c.len);
                EXPECT_EQ(why, "before");
                if (c.sameAs == 0)
                    continue;
                // Reloaded from its file as the narrower field reads it.
                std::string reason;
                ASSERT_TRUE(sections->loadFromDig(&reason)) << reason;
                // The same layout with the usual width, held here because it belongs to no set.
                // Both read the same file, so equal outlines mean that the excess width changed
                // nothing.
                std::unique_ptr<GeoDigEnvelope> narrow(sectionsWith(dig, c.header, c.item, c.pos, c.sameAs));
                ASSERT_TRUE(narrow->loadFromDig(&reason)) << reason;
                // Two of the three outlines in the file: those named A, without B and without the
                // triangle the envelope began with.
                EXPECT_EQ(sections->size(), 2);
                EXPECT_EQ(outlinesOf(*sections), outlinesOf(*narrow));
                continue;
            }
            EXPECT_FALSE(read);
            EXPECT_EQ(why, c.why);
            // In the file pit comes before the faulty envelope and reads well, yet it is neither
            // reported nor added: a file goes in whole or not at all.
            EXPECT_TRUE(names.empty());
            EXPECT_EQ(namesOf(target), std::vector<std::string>{"held"});
            EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), &source);
        }
    }

    // A tagged file whose vertex layout counts more items than a layout has.
    ExposedSet source;
    addEnvelope(source, sectionsWith(dir.file("plans.dig"), false, 1, 2, 10), "sections");
    const std::string path = dir.file("count.xenv");
    ASSERT_TRUE(source.saveToFile(path.c_str(), allOf(source), GEO_SERIAL_TAGGED, false));
    std::string text = readAll(path);
    // The header layout has 2 items, so the first count of 4 in the text is that of the vertex
    // layout.
    const std::size_t count = text.find(field("NbItem", "4"));
    ASSERT_NE(count, std::string::npos) << text;
    // One more than the 50 items a layout can hold. The count alone is raised; the refusal names
    // it before any missing item matters.
    text.replace(count, field("NbItem", "4").size(), field("NbItem", "51"));
    writeAll(path, text);
    ExposedSet target;
    addPlain(target, "held");
    std::string why;
    EXPECT_FALSE(target.insert(path.c_str(), GEO_SERIAL_TAGGED, nullptr, &why));
    EXPECT_EQ(why, envelope + "holds 51 items, where a layout has 50 at most");
    EXPECT_EQ(namesOf(target), std::vector<std::string>{"held"});
}

// Rewrites saved text and tagged files with carriage returns before the line feeds and expects the
// same set from them. The binary mode is left out, as its bytes are not lines.
TEST(GeoEnvelopesSetFilesTest, textFilesReadWithCarriageReturns)
{
    PitOreZone f;
    // The space matters in text mode, where numbers are parted by spaces but a comment must be
    // read up to the end of its line.
    f.set.setComment("pit", "two words");
    for (std::int32_t mode : {GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        const std::string path = f.dir.file("crlf");
        ASSERT_TRUE(f.set.saveToFile(path.c_str(), allOf(f.set), mode, false));
        std::string text = readAll(path);
        // The file as saved must have plain line feeds, or the conversion below would not be what
        // brings the carriage returns in.
        EXPECT_EQ(text.find('\r'), std::string::npos);
        writeAll(path, quarrix_test::withCrLf(text));
        ExposedSet other;
        std::vector<std::string> names;
        ASSERT_TRUE(other.insert(path.c_str(), mode, &names)) << mode;
        EXPECT_EQ(names, namesOf(f.set));
        EXPECT_EQ(other.record("pit").comment, "two words");
        // Strings are where a carriage return would stay behind unnoticed, so names, the comment
        // and the formula are compared in full.
        EXPECT_EQ(std::string(other.getEnvelope("ore")->getName()), "ore geometry");
        EXPECT_EQ(dynamic_cast<GeoBoolEnvelope*>(other.getEnvelope("zone"))->getFormula(), "pit /\\ ore");
        GeoEnvelopesSet::getMaster(&f.set);
    }
}

// Writes the set itself to a stream and reads it into another, in each mode, with and without the
// frame.
TEST(GeoEnvelopesSetFilesTest, theSetStreamRoundTripsFramedAndReplacesTheContents)
{
    PitOreZone f;
    f.set.setDisplay("ore", 1, 2, 3, 2, 1, 50);
    for (std::int32_t mode : kModes) {
        for (bool framed : {false, true}) {
            f.set.setSerialMode(mode);
            std::stringstream stream;
            f.set.serialize(&stream, false, framed);
            // Text behind the set. Finding it intact afterwards shows that the reader stopped
            // exactly at the end of the set, neither short of it nor beyond.
            stream << "after";
            ExposedSet other;
            // Must be gone after the read: reading the stream replaces the contents, unlike
            // insert, which adds to them.
            addPlain(other, "leftover");
            // The reader has to be set to the writer's mode first, and framed must agree on both
            // sides.
            other.setSerialMode(mode);
            other.serialize(&stream, true, framed);
            ASSERT_FALSE(stream.fail()) << mode << framed;
            EXPECT_EQ(namesOf(other), namesOf(f.set));
            EXPECT_EQ(other.geKeyByIndex(1), f.set.geKeyByIndex(1));
            int v[6] = {};
            other.getDisplay("ore", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
            // Six different settings in one comparison, so that swapped fields would show.
            EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{1, 2, 3, 2, 1, 50}));
            std::string rest;
            stream >> rest;
            EXPECT_EQ(rest, "after") << mode << framed;
        }
    }
}

// Saves a set to a database table and loads it into another, then tries a database that has no
// such table.
TEST(GeoEnvelopesSetFilesTest, theTableLoadsRecordsAndEveryEnvelope)
{
    EveryKind f;
    auto* foreign = new GeoEnvelope();
    // A type number that none of the known kinds has, placed between rows that can be read, to
    // show that loading goes on after it.
    foreign->setType(999);
    addEnvelope(f.set, foreign, "foreign");
    addBool(f.set, "rest", "!cube");
    // Unlike the set stream, the table keeps the density, so 1.25 must come back with the record
    // and in the envelope.
    f.set.setDensity("rest", 1.25);
    f.set.setComment("zone", "inside");
    const std::string path = f.dir.file("set.db");
    f.set.saveToDB(new Sqlite3Context(path));

    ExposedSet loaded;
    // The loading set is master before the load, so that the formulas of zone and rest find their
    // envelopes in it and not in the source.
    GeoEnvelopesSet::getMaster(&loaded);
    loaded.loadFromDB(new Sqlite3Context(path));
    // Rows of kinds that are no envelope (the plain one's 0, 999) are passed
    // over whole.
    EXPECT_EQ(namesOf(loaded),
              (std::vector<std::string>{"cube", "parts", "surface", "blocks", "sections", "zone", "rest"}));
    // Every envelope was read with its record: nothing is left to the first
    // fetch, when the table may have changed or gone.
    for (std::int32_t i = 0; i < loaded.size(); ++i) {
        EXPECT_TRUE(loaded.record(i).loaded) << i;
        // Loading must not mark an envelope as changed, although its contents were just filled in.
        EXPECT_FALSE(loaded.getEnvelope(i)->getIsModified()) << i;
    }
    EXPECT_EQ(loaded.getError(), "");
    EXPECT_EQ(loaded.record("zone").comment, "inside");
    EXPECT_DOUBLE_EQ(loaded.record("rest").density, 1.25);
    // The key comes back from the table as it was saved and is not made anew.
    EXPECT_EQ(loaded.record("zone").key, f.set.getKeyByName("zone"));

    auto* zone = dynamic_cast<GeoBoolEnvelope*>(loaded.getEnvelope("zone"));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getFormula(), "cube /\\ parts");
    EXPECT_EQ(zone->crossByYZ(0.5, 0.5), (std::vector<double>{0.5, 1}));
    for (const char* name : {"cube", "parts", "surface", "blocks", "sections"}) {
        GeoEnvelope* envelope = loaded.getEnvelope(name);
        const GeoEnvelope& held = *f.set.getEnvelope(name);
        EXPECT_EQ(typeid(*envelope), typeid(held)) << name;
        EXPECT_TRUE(envelope->equals(*f.set.getEnvelope(name))) << name;
    }
    EXPECT_DOUBLE_EQ(loaded.getEnvelope("rest")->getRelativeDensity(), 1.25);

    // A database without the table is refused: the set keeps what it held
    // and the connection it had.
    ExposedSet kept;
    addPlain(kept, "x");
    // The first load replaces x and gives the set contents and a connection; the second, which is
    // refused, must leave both in place.
    kept.loadFromDB(new Sqlite3Context(path));
    kept.loadFromDB(new Sqlite3Context(f.dir.file("other.db")));
    EXPECT_EQ(namesOf(kept), (std::vector<std::string>{"cube", "parts", "surface", "blocks", "sections", "zone", "rest"}));
    EXPECT_NE(kept.getError(), "");
    // Looks at the geometry too, as names alone would not show an envelope emptied by the refused
    // load.
    EXPECT_TRUE(kept.getEnvelope("cube")->equals(*f.set.getEnvelope("cube")));
}

namespace {

// The bytes of the set's table file, saved and closed.
std::string savedTable(EveryKind& f)
{
    const std::string path = f.dir.file("set.db");
    f.set.saveToDB(new Sqlite3Context(path));
    EXPECT_EQ(f.set.getError(), "");
    // The connection is closed before the file is read, so that the bytes are those of a finished
    // database with nothing still held back.
    f.set.closeDB();
    return readAll(path);
}

} // namespace

// A table file cut anywhere in its last page, or with a page of zeros: the
// load is refused with the set as it was, or every envelope comes back
// whole; none reads as a blank envelope or is left to fail when fetched.
TEST(GeoEnvelopesSetFilesTest, aCutOrDamagedTableNeverGivesBlankEnvelopes)
{
    EveryKind f;
    const std::string whole = savedTable(f);
    const std::size_t page = 4096;
    // At least one page beyond the second is needed, so that the damage below can strike more than
    // the first page and one other.
    ASSERT_GT(whole.size(), 2 * page);
    // Where the last page begins. Taking 1 off keeps a file of whole pages from giving its own
    // length: 40960 bytes give 40959 / 4096 * 4096 = 36864.
    const std::size_t lastPage = (whole.size() - 1) / page * page;
    std::vector<std::pair<std::string, std::string>> damaged;
    // Starts with the last page gone altogether and then keeps 256 bytes more of it each time.
    for (std::size_t cut = lastPage; cut < whole.size(); cut += 256)
        damaged.emplace_back("cut at " + std::to_string(cut), whole.substr(0, cut));
    // Begins at the second page, so the first one, which holds the database header, stays whole
    // and the file is still recognised as a database.
    for (std::size_t at = page; at < whole.size(); at += page) {
        std::string zeroed = whole;
        // The end is bounded by the file size, in case the last page is not a full one.
        std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(at),
                  zeroed.begin() + static_cast<std::ptrdiff_t>(std::min(at + page, whole.size())), '\0');
        damaged.emplace_back("page at " + std::to_string(at) + " zeroed", zeroed);
    }
    int refusedLoads = 0;
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        const std::string copy = f.dir.file("damaged.db");
        std::filesystem::remove(copy);
        writeAll(copy, bytes);
        ExposedSet loaded;
        GeoEnvelopesSet::getMaster(&loaded);
        // A name that the table does not hold. If it is the one name left after the load, the
        // table was refused; otherwise the load was accepted and has replaced it.
        addPlain(loaded, "live");
        loaded.loadFromDB(new Sqlite3Context(copy));
        // Either outcome is allowed for a given damage, since a cut or a zeroed page may hit bytes
        // that the load does not need. A refusal must give an error and an accepted load must give
        // none.
        if (namesOf(loaded) == std::vector<std::string>{"live"}) {
            EXPECT_NE(loaded.getError(), "");
            ++refusedLoads;
            continue;
        }
        EXPECT_EQ(loaded.getError(), "");
        for (std::int32_t i = 0; i < loaded.size(); ++i) {
            const std::string name = loaded.getNameByIndex(i);
            EXPECT_TRUE(loaded.record(i).loaded) << name;
            GeoEnvelope* envelope = loaded.getEnvelope(i);
            ASSERT_NE(envelope, nullptr);
            // Looked up by name and not by index, because the plain envelope is not loaded from
            // the table and the indices shift.
            GeoEnvelope* original = f.set.getEnvelope(name);
            ASSERT_NE(original, nullptr) << name;
            EXPECT_TRUE(envelope->equals(*original)) << name;
        }
    }
    // Without at least one refusal the damage would have missed the data, and the loop would have
    // shown nothing about refusing.
    EXPECT_GT(refusedLoads, 0);
    GeoEnvelopesSet::getMaster(&f.set);
}

// One envelope of the table that cannot be read (its form cut, replaced or
// emptied) refuses the whole table with that envelope's name: the live set
// keeps its envelopes and its connection, and a save writes the live set,
// not a blank envelope.
TEST(GeoEnvelopesSetFilesTest, oneDamagedEnvelopeRefusesTheWholeTable)
{
    EveryKind f;
    const std::string whole = savedTable(f);
    // Each statement harms the row of parts and leaves the others good, so the refusal has to come
    // from that one row. An emptied value counts as not found, a cut or replaced one as damaged.
    struct Case {
        const char* damage;
        const char* statement;
        const char* why;
    } cases[] = {
        {"cut", "UPDATE KRV_SET_ENVELOPE SET Value = substr(Value, 1, length(Value) / 2) WHERE Name = 'parts';",
         "the stored element is damaged."},
        {"replaced", "UPDATE KRV_SET_ENVELOPE SET Value = 'garbage' WHERE Name = 'parts';",
         "the stored element is damaged."},
        {"emptied", "UPDATE KRV_SET_ENVELOPE SET Value = NULL WHERE Name = 'parts';",
         "the stored element was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        const std::string copy = f.dir.file("damaged.db");
        std::filesystem::remove(copy);
        writeAll(copy, whole);
        {
            // The block closes this connection before the live set opens the same file.
            Sqlite3Context db(copy);
            SqlQuery{db}(c.statement);
        }
        ExposedSet live;
        GeoEnvelopesSet::getMaster(&live);
        addPlain(live, "live");
        const std::string livePath = f.dir.file("live.db");
        std::filesystem::remove(livePath);
        // The live set gets a database of its own first, so that it has a connection the refused
        // load could wrongly take away.
        live.saveToDB(new Sqlite3Context(livePath));
        SqlDatabase* connection = live.getDB();
        live.loadFromDB(new Sqlite3Context(copy));
        EXPECT_EQ(live.getError(), std::string("Failed to read \"parts\": ") + c.why + "\n");
        EXPECT_EQ(namesOf(live), std::vector<std::string>{"live"});
        EXPECT_EQ(live.getDB(), connection);
        EXPECT_TRUE(live.record(0).loaded);
        // Must write to the live set's own file. Had the refused load switched the connection, the
        // row would have gone to the damaged copy.
        live.updateDB();
        // Reads the file through a second connection, so the result is what was stored and not
        // what the live set remembers.
        Sqlite3Context check(livePath);
        SqlResult rows;
        SqlQuery{check}("SELECT Name FROM KRV_SET_ENVELOPE;", &rows);
        EXPECT_EQ(rows.fetch(), "live");
        // The fetch above took the one row; nothing may follow it.
        EXPECT_TRUE(rows.empty());
    }
    GeoEnvelopesSet::getMaster(&f.set);
}

// Blocks envelopes whose stored grid and runs reach the largest index a
// file can hold (a run that long, or rows that many), in every stored form
// of a set: opening them, taking their runs on a model's grid, measuring
// them, mirroring them and making a solid of them take memory and work in
// the measure of the model and of the rows stored, not of the grid the file
// names.
TEST(GeoEnvelopesSetFilesTest, aRunAsLongAsAnIndexCanCountCostsOnlyTheModelsBlocks)
{
    // 2147483647, the largest index a signed 32-bit number holds. Adding 1 to it overflows, so
    // loops and sizes built on it are put to the test as well.
    constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
    TempFolder dir;
    std::string sqlite;
    std::vector<std::pair<std::string, std::int32_t>> files;
    {
        ExposedSet source;
        GeoEnvelopesSet::getMaster(&source);
        GeoBlocksGrid huge;
        huge.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, kLast, 1, 1);
        GeoL3d runs(huge);
        // One row with a single run from the first block to the last, stored as its two ends.
        TestRunsWriter::add(&runs, 1, 1, {1, kLast});
        addEnvelope(source, new GeoBlocksEnvelope(runs), "long");
        GeoBlocksGrid tall;
        tall.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 1, kLast, 1);
        GeoL3d tallRuns(tall);
        TestRunsWriter::add(&tallRuns, 1, 1, {1, 1});
        // Two rows of one block each, at the two ends of the Y range, with nothing stored for the
        // rows between them.
        TestRunsWriter::add(&tallRuns, kLast, 1, {1, 1});
        addEnvelope(source, new GeoBlocksEnvelope(tallRuns), "tall");
        for (const std::int32_t mode : kModes) {
            files.emplace_back(dir.file("long" + std::to_string(mode)), mode);
            ASSERT_TRUE(source.saveToFile(files.back().first.c_str(), {0, 1}, mode, false));
            // Shows that the files name a huge grid but store just the runs, which makes their
            // size no hint of the cost of reading them blindly.
            EXPECT_LT(std::filesystem::file_size(files.back().first), 16384u);
        }
        sqlite = dir.file("long.db");
        source.saveToDB(new Sqlite3Context(sqlite));
        ASSERT_EQ(source.getError(), "");
        // The source set ends with this block, so it is taken out as master first.
        GeoEnvelopesSet::getMaster(nullptr);
    }
    GeoBlocksGrid model;  // 10 x 10 x 10 blocks of 10, centres 5 to 95
    model.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 10, 10, 10);

    // Tries the operations on one envelope and returns an empty string when all is well, or else
    // what went wrong. Text is used because the answer has to come back through the limited run.
    const auto check = [&](ExposedSet& set, std::int32_t index, std::size_t modelBlocks) -> std::string {
        GeoEnvelope* envelope = set.getEnvelope(index);
        if (!envelope)
            return "the envelope did not read";
        GeoL3d runs(model);
        if (!set.getL3d(set.getNameByIndex(index), &runs))
            return "no runs";
        std::size_t blocks = 0;
        // Counts the blocks row by row within the model's own indices. The long run covers one
        // model row, which gives 10; of the tall envelope's two rows only Y 1 lies in the model,
        // which gives 1.
        for (std::int32_t z = model.getZMinGridIndex(); z <= model.getZMaxGridIndex(); ++z)
            for (std::int32_t y = model.getYMinGridIndex(); y <= model.getYMaxGridIndex(); ++y)
                blocks += runs.getAllX(y, z, model.getXMinGridIndex(), model.getXMaxGridIndex()).size();
        if (blocks != modelBlocks)
            return "the model holds " + std::to_string(blocks) + " of its blocks";
        if (!(envelope->getVolume(model) > 0))
            return "no volume";
        std::unique_ptr<GeoEnvelope> mirror(envelope->invertXY());
        if (!mirror)
            return "no mirror";
        // The row's one block at Y 5 comes back at X 5 across the grid's Y.
        if (mirror->crossByYZ(5, 5).size() != 2)
            return "the mirror holds " + std::to_string(mirror->crossByYZ(5, 5).size()) + " crossings";
        // A solid of every stored row: one box a row, six sides of two faces.
        auto* blocksEnvelope = dynamic_cast<GeoBlocksEnvelope*>(envelope);
        if (!blocksEnvelope)
            return "not a blocks envelope";
        const std::unique_ptr<GeoFacesEnvelope> solid(blocksEnvelope->createFace());
        const long faces = solid ? solid->sizeFaces() : 0;
        // Twelve faces a box: 12 for the long envelope with its one row and 24 for the tall one
        // with two.
        if (faces != static_cast<long>(12 * (index == 0 ? 1 : 2)))
            return "the solid holds " + std::to_string(faces) + " faces";
        return {};
    };
    // The order in which the envelopes were added makes long index 0 and tall index 1; files and
    // table both keep that order.
    const auto checkBoth = [&](ExposedSet& set) -> std::string {
        if (std::string why = check(set, 0, 10); !why.empty())
            return "long: " + why;
        if (std::string why = check(set, 1, 1); !why.empty())
            return "tall: " + why;
        return {};
    };
    // 100 << 20 is 104857600 bytes. Memory in the measure of the 2147483647 blocks named by the
    // grid would not fit, even at one byte a block.
    const std::string answer = quarrix_test::underAddressSpaceLimit(100u << 20, [&]() -> std::string {
        // A loop without end is stopped by the processor time it may take.
        rlimit cpu{30, 30};
        ::setrlimit(RLIMIT_CPU, &cpu);
        for (const auto& [path, mode] : files) {
            ExposedSet set;
            GeoEnvelopesSet::getMaster(&set);
            std::vector<std::string> names;
            if (!set.insert(path.c_str(), mode, &names))
                return "mode " + std::to_string(mode) + ": the file did not read";
            if (std::string why = checkBoth(set); !why.empty())
                return "mode " + std::to_string(mode) + ": " + why;
        }
        // The table goes through the same checks as the three files, with a set of its own so that
        // nothing read from a file is left in it.
        ExposedSet set;
        GeoEnvelopesSet::getMaster(&set);
        set.loadFromDB(new Sqlite3Context(sqlite));
        if (set.size() != 2)
            return "the table did not read: " + set.getError();
        if (std::string why = checkBoth(set); !why.empty())
            return "table: " + why;
        return {};
    });
    // Any text here names the stored form, the envelope and the step that failed first.
    EXPECT_EQ(answer, "");
}
