// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/SectionMapGenerator.h"

#include "sections/SectionMapWriter.h"

#include "tests/TestFiles.h"

#include "SectionMapFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace quarrix;
using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Tests the way from range settings and section names to map files: path building, the conversion
// of the settings to plain numbers, the sections made for block ranges, the choice of user
// sections and the summary text. The generator tests write real files into a temporary folder and
// compare the returned count with the names found there. Messages are counted instead of shown, so
// that a run with failing maps can go through to its end.
struct SilentPrompts : SectionMapPrompts {
    int messages = 0;
    void Message(const std::string&) override { ++messages; }
};

class SectionMapGeneratorTest : public SectionMapFixture {
protected:
    void SetUp() override
    {
        SectionMapFixture::SetUp();
        // The process-wide pointer refers to a member of this fixture, so TearDown must clear it
        // before the fixture is destroyed.
        sectionMapPrompts() = &m_prompts;
    }
    void TearDown() override
    {
        sectionMapPrompts() = nullptr;
        SectionMapFixture::TearDown();
    }

    // A set has no writing order; where the order matters the tests compare the list of written
    // paths instead.
    std::set<std::string> files() const
    {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(m_folder.file("")))
            out.insert(e.path().filename().string());
        return out;
    }

    TempFolder m_folder;
    SilentPrompts m_prompts;
};

} // namespace

TEST(SectionMapFilePathTest, namesNeverLeaveTheFolder)
{
    struct Case {
        const char* folder;
        const char* name;
        int type;
        const char* path;
    };
    // Dots, slashes and the tab in a name each become one underscore, so "../x" turns into "___x".
    // The folder is left as it is, dot included, and a closing slash is not doubled. Type 0 gives
    // .plt and type 1 gives .dxf.
    const Case cases[] = {
        {"/maps", "Plan 1250.00", 0, "/maps/Plan 1250_00.plt"},
        {"/maps/", "SEC.1", 1, "/maps/SEC_1.dxf"},
        {"/site.2/maps", "a/b", 0, "/site.2/maps/a_b.plt"},
        {"/maps", "../x\ty", 0, "/maps/___x_y.plt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionMapFilePath(c.folder, c.name, c.type), c.path);
}

TEST(SectionMapSettingsTest, choicesRoundTripInTheDocumentOrder)
{
    std::array<std::int32_t, 18> choices{};
    // Each choice gets a value of its own, so two swapped fields would show up.
    for (int i = 0; i < 18; ++i)
        choices[static_cast<std::size_t>(i)] = i + 1;
    const SectionMapSettings s = SectionMapSettings::FromChoices(choices, {1, 1});
    // Range 2 takes the elements 6 to 8, with the values 7, 8 and 9. The order is enabled, last,
    // first, and the braced ranges in the tests below use it too.
    EXPECT_EQ(s.ranges[2].enabled, 7);
    EXPECT_EQ(s.ranges[2].last, 8);
    EXPECT_EQ(s.ranges[2].first, 9);
    std::array<std::int32_t, 18> back{};
    std::array<std::int32_t, 2> extra{};
    s.ToChoices(back, extra);
    EXPECT_EQ(back, choices);
    EXPECT_EQ(extra, (std::array<std::int32_t, 2>{1, 1}));
}

TEST_F(SectionMapGeneratorTest, rangesNameTheirMapsByTheBlockCentres)
{
    SectionMapSettings s;
    s.ranges[SectionMapSettings::kPlan] = {1, 2, 1};
    // Rows 3 to 5 are numbered from one: 5 + (3 - 1) * 10 = 25 for the first, then 35 and 45. With
    // the two plans and no east-west map that makes five.
    s.ranges[SectionMapSettings::kNorthSouth] = {1, 5, 3};
    s.ranges[SectionMapSettings::kEastWest] = {1, 3, 5}; // last below first: none
    std::vector<std::string> said;
    const int n = GenerateSectionMaps(s, {}, 0, m_folder.file(""), "", [&](const std::string& t) { said.push_back(t); });
    EXPECT_EQ(n, 5);
    EXPECT_EQ(files(), (std::set<std::string>{"Plan 1000_00.plt", "Plan 1010_00.plt", "North-South 25_00.plt",
                                              "North-South 35_00.plt", "North-South 45_00.plt"}));
    ASSERT_EQ(said.size(), 5u);
    // The message shows the section's name with its dot; only the file name carries the
    // underscore.
    EXPECT_EQ(said[0], "Generating section Plan 1000.00 into " + m_folder.file("") + "Plan 1000_00.plt");

    // Bench 2 is centred at 1000 + 10 = 1010. The corridors of 5 are half a block each way, so
    // neighbouring plans meet without overlap.
    const CSection plan = RangeSection(SectionMapSettings::kPlan, 2);
    EXPECT_FLOAT_EQ(plan.anchorZ, 1010);
    EXPECT_FLOAT_EQ(plan.anchorX, 200);
    EXPECT_FLOAT_EQ(plan.corridorMinus, 5);
    EXPECT_FLOAT_EQ(plan.corridorPlus, 5);
    EXPECT_FLOAT_EQ(plan.viewWidth, 400);
    EXPECT_FLOAT_EQ(plan.viewHeight, 300);
    // This kind of section steps through the columns, so index 1 lies at x = 5. Its view is as
    // wide as the Y extent (300) and as high as the Z extent (200).
    const CSection sn = RangeSection(SectionMapSettings::kSouthNorth, 1);
    EXPECT_EQ(sn.name, "South-North 5.00");
    EXPECT_FLOAT_EQ(sn.azimuth, 90);
    EXPECT_EQ(sn.planeKind, CSection::kNorthSouth);
    EXPECT_FLOAT_EQ(sn.viewWidth, 300);
    EXPECT_FLOAT_EQ(sn.viewHeight, 200);
    // The limits are the block counts, one more than the largest indices: 10 benches and 30 rows.
    EXPECT_EQ(RangeLimit(SectionMapSettings::kPlan), 10);
    EXPECT_EQ(RangeLimit(SectionMapSettings::kWestEast), 30);
}

TEST_F(SectionMapGeneratorTest, userSectionsOfferedAndMappedByName)
{
    theSectionSet().AddSection(userSection("SEC.1", 0, 0));
    theSectionSet().AddSection(userSection("Oblique", 45, 0));
    theSectionSet().AddSection(userSection("Nearly", 90.7f, 0));
    // The section at 45 degrees is not offered. The one at 90.7 is, yet it is mapped as oblique,
    // since it is not square to the axes.
    EXPECT_EQ(OfferedSectionNames(), (std::vector<std::string>{"SEC.1", "Nearly"}));
    EXPECT_EQ(UserSectionForMap(userSection("Nearly", 90.7f, 0)).planeKind, CSection::kOblique);
    const CSection ew = UserSectionForMap(userSection("EW", 0, 0));
    EXPECT_EQ(ew.planeKind, CSection::kEastWest);
    EXPECT_FLOAT_EQ(ew.viewWidth, 400);
    EXPECT_FLOAT_EQ(ew.viewHeight, 200);

    SectionMapSettings s;
    s.outputType = 1;
    // "Gone" was deleted meanwhile; "SEC.1" chosen twice and "SEC_1" make
    // one file name, and every map keeps a file of its own.
    theSectionSet().AddSection(userSection("SEC_1", 0, 0));
    std::vector<std::string> written;
    const int n = GenerateSectionMaps(s, {"SEC.1", "Gone", "Nearly", "SEC.1", "SEC_1"}, 0, m_folder.file(""), "",
                                      nullptr, &written);
    // Five names less the deleted "Gone" make four maps.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(files(), (std::set<std::string>{"SEC_1.dxf", "Nearly.dxf", "SEC_1 (2).dxf", "SEC_1 (3).dxf"}));
    const std::string at = m_folder.file("");
    // The paths come in the order of the chosen names, and each is the name really used, number in
    // brackets included.
    EXPECT_EQ(written, (std::vector<std::string>{at + "SEC_1.dxf", at + "Nearly.dxf", at + "SEC_1 (2).dxf",
                                                 at + "SEC_1 (3).dxf"}));
    EXPECT_EQ(GenerateSectionMaps(s, {"SEC.1"}, -1, m_folder.file("none"), "", nullptr), 0);
}

TEST(SectionMapSummaryTest, namesEveryFileWritten)
{
    std::vector<std::string> written;
    EXPECT_EQ(SectionMapSummary(written), "No section map was written.");
    written = {"/maps/a.plt"};
    EXPECT_EQ(SectionMapSummary(written), "1 section map was written:\n/maps/a.plt");
    // Brings the list to 14 paths, two more than the 12 that the text shows when there is a place
    // for the rest.
    for (int i = 2; i <= 14; ++i)
        written.push_back("/maps/" + std::to_string(i) + ".plt");
    std::string more;
    const std::string text = SectionMapSummary(written, &more);
    EXPECT_EQ(text.rfind("14 section maps were written:\n/maps/a.plt\n/maps/2.plt\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n/maps/12.plt\n... and 2 more (see the details)."), std::string::npos) << text;
    EXPECT_EQ(more, "/maps/13.plt\n/maps/14.plt");
    // Without a place for the rest, all are in the text.
    EXPECT_NE(SectionMapSummary(written).find("/maps/14.plt"), std::string::npos);
}

TEST_F(SectionMapGeneratorTest, aFailedMapKeepsTheEarlierFileAndTheRunGoesOn)
{
    SectionMapSettings s;
    s.ranges[SectionMapSettings::kPlan] = {1, 2, 1};
    writeAll(m_folder.file("Plan 1000_00.plt"), "old map");
    {
        // Neither map can be written: none is counted.
        tabulix_test::FileSizeLimit limit(300);
        EXPECT_EQ(GenerateSectionMaps(s, {}, 0, m_folder.file(""), "", nullptr), 0);
    }
    EXPECT_EQ(readAll(m_folder.file("Plan 1000_00.plt")), "old map");
    // One message for each of the two maps: the second was still tried after the first had failed.
    EXPECT_EQ(m_prompts.messages, 2);
    // The limit ended with its block, so the same settings now write both maps, and the old file
    // is replaced.
    EXPECT_EQ(GenerateSectionMaps(s, {}, 0, m_folder.file(""), "", nullptr), 2);
    EXPECT_NE(readAll(m_folder.file("Plan 1000_00.plt")), "old map");
}

TEST_F(SectionMapGeneratorTest, escapeStopsAfterTheMapBeingWritten)
{
    SectionMapSettings s;
    s.ranges[SectionMapSettings::kPlan] = {1, 5, 1};
    // The break is set from the progress message of the second plan. That map is still finished
    // and counted, and plans 3 to 5 are not begun.
    const int n = GenerateSectionMaps(s, {}, 0, m_folder.file(""), "", [&](const std::string& text) {
        if (text.find("1010") != std::string::npos)
            g_bUserBreak = 1;
    });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(files().size(), 2u);
}
