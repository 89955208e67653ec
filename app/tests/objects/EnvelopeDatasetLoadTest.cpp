// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope dataset load and export through the program's prompts.
#include "../loaders/LoaderFixture.h"

#include "model/NamesInUse.h"
#include "objects/EnvelopeDataset.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"

#include "project/CProjectSettings.h"
#include "shell/loaders/LoadResult.h"

#include "view/ViewSettings.h"

#include "platform/ClassicFormat.h"
#include "platform/CodePage1252.h"

#include "scene/Scene.h"

#include "../view/SceneItems.h"
#include "FileSizeLimit.h"
#include "LineEnds.h"
#include "RealNames.h"
#include "TextDialects.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const char* const kTaggedFile = "1 0001   A\n"
                                "2     10.00     10.00      5.00\n"
                                "2     20.00     10.00      5.00\n"
                                "1 0001   B\n"
                                "2     30.00     10.00      5.00\n"
                                "1 0002   A\n"
                                "2     10.00     10.00     15.00\n";

class EnvelopeDatasetLoadTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        EnvelopeSet& set = theEnvelopeSet();
        set = EnvelopeSet();
        Envelope kept;
        kept.name = "Kept";
        kept.contours = {{{1, 1, 1}, {2, 1, 1}, {2, 2, 1}}};
        kept.contourCount = 1;
        Envelope bare;
        bare.name = "Bare";
        set.envelopes = {kept, bare};
        set.count = 2;
        set.priority = {1, 0};
        theProjectSettings().m_bEnvelopesLoaded = 1;
    }

    // The tag in columns 10 to 29.
    ColumnLayout TaggedLayout() const
    {
        ColumnLayout layout = EnvelopeSet().digColumns;
        layout.starts[0] = 10;
        layout.widths[0] = 20;
        return layout;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Envelope& e : theEnvelopeSet().envelopes)
            names.push_back(e.name);
        return names;
    }

    // The tagged file loaded without its tag field, merged into the
    // envelope named.
    LoadResult LoadUntaggedInto(const std::string& name, std::int32_t mode)
    {
        ColumnLayout untagged = EnvelopeSet().digColumns;
        untagged.widths[0] = 0;
        m_ui.openPaths = {File("plain.dig", kTaggedFile)};
        m_ui.datasetPages = {untagged};
        EnvelopeChoice merge;
        merge.name = name;
        merge.merge = true;
        m_ui.envelopeChoices = {merge};
        return LoadEnvelopeDataset(mode);
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(EnvelopeDatasetLoadTest, TagsAreAskedOnceAndEveryEnvelopeIsCounted)
{
    m_ui.openPaths = {File("tagged.dig", kTaggedFile)};
    m_ui.datasetPages = {TaggedLayout()};
    m_ui.envelopeChoices = {EnvelopeChoice{}, EnvelopeChoice{}};
    ASSERT_EQ(LoadEnvelopeDataset(1), LoadResult::Loaded);
    ASSERT_EQ(m_ui.envelopeDialogs.size(), 2u);
    EXPECT_EQ(m_ui.envelopeDialogs[0].first, "A");
    EXPECT_EQ(m_ui.envelopeDialogs[1].first, "B");
    EXPECT_FLOAT_EQ(m_ui.envelopeDialogs[0].second, static_cast<float>(theProjectSettings().m_dDefaultSG));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "Bare", "A", "B"}));
    const EnvelopeSet& set = theEnvelopeSet();
    EXPECT_EQ(set.envelopes[2].contourCount, 2);
    EXPECT_EQ(set.envelopes[3].contourCount, 1);
    EXPECT_EQ(set.priority, (std::vector<std::int32_t>{1, 0, 2, 3}));
    EXPECT_EQ(set.digColumns.starts[0], 10);
    // The load's own envelopes are counted, not those it found there.
    ASSERT_FALSE(m_ui.messages.empty());
    EXPECT_EQ(m_ui.messages.back().first, "2 Envelopes Loaded");
    EXPECT_EQ(m_ui.offered.at(0), (std::vector<std::string>{"Envelope Name", "X Coordinate", "Y Coordinate",
                                                             "Z Coordinate"}));
}

// An envelope the file brings takes no name a seam or a user tag holds,
// which would leave it without a tag of its own: the user is told and asked
// again.
TEST_F(EnvelopeDatasetLoadTest, ANewEnvelopeTakesNoNameASeamOrAUserTagHolds)
{
    Seam seam;
    seam.name = "S1";
    theSeamSet().seams.push_back(seam);
    theCompositeTags().m_aTags = {Tag("T2", Tag::kManual)};
    m_ui.openPaths = {File("tagged.dig", kTaggedFile)};
    m_ui.datasetPages = {TaggedLayout()};
    // Blanks at the ends are no part of a name.
    std::vector<EnvelopeChoice> answers(5);
    answers[0].name = "T2";
    answers[1].name = "S1";
    answers[2].name = " S1\t";
    answers[3].name = "Lens ";
    m_ui.envelopeChoices = answers;
    ASSERT_EQ(LoadEnvelopeDataset(1), LoadResult::Loaded);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "Bare", "Lens", "B"}));
    std::vector<std::string> messages;
    for (const auto& [text, icon] : m_ui.messages)
        messages.push_back(text);
    ASSERT_EQ(messages.size(), 5u); // the file's short contours told fourth
    EXPECT_EQ(messages[0], kObjectNameTaken);
    EXPECT_EQ(messages[1], kObjectNameTaken);
    EXPECT_EQ(messages[2], kObjectNameTaken);
    EXPECT_EQ(messages[4], "2 Envelopes Loaded");
}

// A tag read from a Windows file (code page 1252) is the tag read from a
// UTF-8 file, blanks at its ends aside: one envelope "Zoné", held in UTF-8
// as the name check and the exports hold it, takes both contours. In a
// UTF-8 file whose second tag ends in a no-break space typed in a code-page
// editor only that byte is read as code page 1252 (not "ZonÃ©"), and the
// stray byte is told as every fixed-column load tells it. In a Windows
// file "É" before a no-break space is also UTF-8 ("ɠ"): the line is read in
// code page 1252 whole, one envelope "CAFÉ", and told.
TEST_F(EnvelopeDatasetLoadTest, ATagFromAWindowsFileIsTheTagFromAUtf8File)
{
    const std::string zone = "Zon\xC3\xA9";
    const std::string cafe = "CAF\xC3\x89";
    const std::string contour = "2     10.00     10.00      5.00\n"
                                "2     20.00     10.00      5.00\n"
                                "2     20.00     20.00      5.00\n";
    const std::string text = "1 0001   " + zone + "\n" + contour + "1 0002    " + zone + "  \n" + contour;
    const struct {
        const char* what;
        std::string zone;
        std::string bytes;
        const char* told;
    } files[] = {
        {"UTF-8", zone, text, ""},
        {"code page 1252", zone, platform::utf8ToCp1252(text), ""},
        {"UTF-8 with a stray byte", zone,
         "1 0001   " + zone + "\n" + contour + "1 0002    " + zone + "\xA0 \n" + contour,
         "\n\nzone.dig holds UTF-8 text and a byte that is not UTF-8, the first 0xA0 at line 5, byte 16: "},
        {"code page 1252 that is UTF-8 too", cafe,
         platform::utf8ToCp1252("1 0001   " + cafe + "\n" + contour + "1 0002    " + cafe + "\xC2\xA0 \n" + contour),
         "\n\nzone.dig holds a line whose bytes read as code page 1252 and as UTF-8 alike: read in code page 1252, "
         "since UTF-8 would give a character no name holds (\"\xC9\xA0\", U+0260); line 5 was read "
         "\"1 0002    CAF\xC3\x89\xC2\xA0\", not \"1 0002    CAF\xC9\xA0\" as in UTF-8."},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        m_ui.messages.clear();
        m_ui.openPaths = {File("zone.dig", f.bytes)};
        m_ui.datasetPages = {TaggedLayout()};
        m_ui.envelopeChoices = {EnvelopeChoice{}};
        ASSERT_EQ(LoadEnvelopeDataset(1), LoadResult::Loaded);
        ASSERT_EQ(m_ui.envelopeDialogs.size(), 1u);
        EXPECT_EQ(m_ui.envelopeDialogs[0].first, f.zone);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "Bare", f.zone}));
        EXPECT_EQ(theEnvelopeSet().envelopes.at(2).contourCount, 2);
        ASSERT_FALSE(m_ui.messages.empty());
        const std::string& loaded = m_ui.messages.back().first;
        if (*f.told)
            EXPECT_EQ(loaded.rfind("1 Envelopes Loaded" + std::string(f.told), 0), 0u) << loaded;
        else
            EXPECT_EQ(loaded, "1 Envelopes Loaded");
        SetUp();
        m_ui.envelopeDialogs.clear();
    }
}

// Envelope names of real places, three a language and every language in one
// file, in UTF-8 with and without a byte-order mark and in code page 1252
// where it holds them: each envelope takes its name as written and its
// contour's coordinates, and the load says nothing more.
TEST_F(EnvelopeDatasetLoadTest, NamesOfEveryLanguageLoadAsWritten)
{
    std::vector<real_names::Language> sets = real_names::languages();
    sets.push_back({"every language", real_names::allNames(), false});
    for (const real_names::Language& set : sets) {
        for (int encoding = 0; encoding < 3; ++encoding) {
            if (encoding == 2 && !set.codePage)
                continue;
            SCOPED_TRACE(std::string(set.language) + (encoding == 0 ? ", UTF-8" : encoding == 1 ? ", marked" : ", 1252"));
            std::string text = encoding == 1 ? real_names::kMark : std::string();
            for (std::size_t k = 0; k < set.names.size(); ++k) {
                const double x = 10.25 + static_cast<double>(k);
                text += "1 0001   " + set.names[k] + "\n" +
                        platform::formatClassic("2 %9.2f     10.00      5.00\n", x) +
                        platform::formatClassic("2 %9.2f     10.00      5.00\n", x + 10.0) +
                        "2     20.00     20.00      5.00\n";
            }
            m_ui.messages.clear();
            m_ui.envelopeDialogs.clear();
            m_ui.openPaths = {File("zones.dig", encoding == 2 ? platform::utf8ToCp1252(text) : text)};
            m_ui.datasetPages = {TaggedLayout()};
            m_ui.envelopeChoices = std::vector<EnvelopeChoice>(set.names.size());
            ASSERT_EQ(LoadEnvelopeDataset(1), LoadResult::Loaded);
            std::vector<std::string> names = {"Kept", "Bare"};
            names.insert(names.end(), set.names.begin(), set.names.end());
            EXPECT_EQ(Names(), names);
            for (std::size_t k = 0; k < set.names.size(); ++k) {
                const Envelope& envelope = theEnvelopeSet().envelopes.at(k + 2);
                ASSERT_EQ(envelope.contourCount, 1);
                ASSERT_EQ(envelope.contours.at(0).size(), 3u);
                EXPECT_EQ(envelope.contours[0][0].x, 10.25 + static_cast<double>(k));
                EXPECT_EQ(envelope.contours[0][1].x, 20.25 + static_cast<double>(k));
            }
            ASSERT_FALSE(m_ui.messages.empty());
            EXPECT_EQ(m_ui.messages.back().first, std::to_string(set.names.size()) + " Envelopes Loaded");
            SetUp();
        }
    }
}

TEST_F(EnvelopeDatasetLoadTest, OverwriteAllKeepsContourlessEnvelopesAndMergesOnRequest)
{
    m_ui.openPaths = {File("tagged.dig", kTaggedFile)};
    m_ui.datasetPages = {TaggedLayout()};
    EnvelopeChoice merge;
    merge.name = "Bare";
    merge.merge = true;
    merge.red = 200;
    m_ui.envelopeChoices = {merge, EnvelopeChoice{}};
    ASSERT_EQ(LoadEnvelopeDataset(3), LoadResult::Loaded);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bare", "B"}));
    const EnvelopeSet& set = theEnvelopeSet();
    EXPECT_EQ(set.envelopes[0].contourCount, 2);
    EXPECT_EQ(set.envelopes[0].red, 200);
    EXPECT_EQ(set.priority, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(set.count, 2);
}

TEST_F(EnvelopeDatasetLoadTest, FailuresAndCancelsLeaveTheCollection)
{
    const std::string noHeaders = File("none.dig", "2      1.00      1.00      1.00\n");
    ColumnLayout untagged = EnvelopeSet().digColumns;
    untagged.widths[0] = 0;
    const std::string message = "No valid envelopes were found in the selected file.\nPlease check that the file "
                                "is a properly formatted envelope file.";
    struct Case {
        const char* what;
        std::string path;
        ColumnLayout layout;
        std::int32_t mode;
        std::size_t answers;
        LoadResult result;
        std::size_t dialogs;
    } cases[] = {
        {"no header, tagged", noHeaders, TaggedLayout(), 3, 0, LoadResult::Failed, 0},
        {"no header, untagged", noHeaders, untagged, 1, 1, LoadResult::Failed, 1},
        {"cancelled properties", File("tagged.dig", kTaggedFile), TaggedLayout(), 3, 1, LoadResult::Cancelled, 2},
        {"missing file", m_temp.file("absent.dig"), TaggedLayout(), 1, 0, LoadResult::Failed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.messages.clear();
        m_ui.envelopeDialogs.clear();
        m_ui.openPaths = {c.path};
        m_ui.datasetPages = {c.layout};
        m_ui.envelopeChoices.assign(c.answers, EnvelopeChoice{});
        EXPECT_EQ(LoadEnvelopeDataset(c.mode), c.result);
        EXPECT_EQ(m_ui.envelopeDialogs.size(), c.dialogs);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "Bare"}));
        EXPECT_EQ(theEnvelopeSet().priority, (std::vector<std::int32_t>{1, 0}));
        EXPECT_EQ(theProjectSettings().m_bEnvelopesLoaded, 1);
        if (c.result == LoadResult::Cancelled)
            EXPECT_TRUE(m_ui.messages.empty());
        else if (c.dialogs == 0 && c.path != noHeaders)
            EXPECT_EQ(m_ui.messages.at(0).first.rfind("Cannot open ", 0), 0u);
        else
            EXPECT_EQ(m_ui.messages.at(0).first, message);
    }
    // The untagged load offered the file's name.
    m_ui.envelopeDialogs.clear();
    m_ui.openPaths = {noHeaders};
    m_ui.datasetPages = {untagged};
    LoadEnvelopeDataset(1);
    ASSERT_EQ(m_ui.envelopeDialogs.size(), 1u);
    EXPECT_EQ(m_ui.envelopeDialogs[0].first, "none.dig");
}

TEST_F(EnvelopeDatasetLoadTest, ExportWritesTheChosenEnvelopesWholeOrNotAtAll)
{
    const std::string target = File("out.dig", "old contents\n");
    // Cancelling the save dialog leaves the file.
    m_ui.exportChoice = std::vector<std::string>{"Kept"};
    EXPECT_EQ(ExportEnvelopeDataset(), LoadResult::Cancelled);
    EXPECT_EQ(Read(target), "old contents\n");
    EXPECT_TRUE(m_ui.messages.empty());

    m_ui.savePaths = {target};
    ASSERT_EQ(ExportEnvelopeDataset(), LoadResult::Loaded);
    EXPECT_EQ(Read(target), "1 0001   Kept\n"
                            "2      1.00      1.00      1.00\n"
                            "2      2.00      1.00      1.00\n"
                            "2      2.00      2.00      1.00\n");
    EXPECT_EQ(theEnvelopeSet().envelopes[0].exportSelected, 1);
    EXPECT_EQ(theEnvelopeSet().envelopes[1].exportSelected, 0);
    EXPECT_EQ(theProjectSettings().m_strEnvelopeFile, target);

    // A coordinate too wide for its field: refused before any file dialog.
    theEnvelopeSet().envelopes[0].contours[0][1].x = 123456789012.0;
    m_ui.fileDialogs.clear();
    m_ui.savePaths = {target};
    EXPECT_EQ(ExportEnvelopeDataset(), LoadResult::Failed);
    EXPECT_TRUE(m_ui.fileDialogs.empty());
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first.rfind("Error in exporting Envelope\n", 0), 0u);
    EXPECT_NE(m_ui.messages[0].first.find("X Coordinate"), std::string::npos);

    // A write that fails at the disk leaves the old file whole and is told
    // with the system's reason: at the close (the file within the stream's
    // buffer) and at a write (a file of 64 KB).
    theEnvelopeSet().envelopes[0].contours[0][1].x = 2.0;
    const std::string before = Read(target);
    const struct {
        std::size_t points;
        std::vector<rlim_t> limits;
    } cases[] = {{0, {10, 60}}, {2000, {10, 8192}}};
    for (const auto& [points, limits] : cases) {
        Envelope::Contour& contour = theEnvelopeSet().envelopes[0].contours[0];
        for (std::size_t i = 0; i < points; ++i)
            contour.push_back({3.0 + static_cast<double>(i), 1.0, 1.0});
        for (const rlim_t limit : limits) {
            SCOPED_TRACE(std::to_string(points) + " more points, limit " + std::to_string(limit));
            m_ui.messages.clear();
            m_ui.savePaths = {target};
            quarrix_test::FileSizeLimit full(limit);
            EXPECT_EQ(ExportEnvelopeDataset(), LoadResult::Failed);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, "Error in exporting Envelope\nCannot write " + target +
                                                  ": the data could not be written (File too large)");
        }
    }
    EXPECT_EQ(Read(target), before);
}

TEST_F(EnvelopeDatasetLoadTest, AnUntaggedFileGoesToTheEnvelopeChosen)
{
    ASSERT_EQ(LoadUntaggedInto("Kept", 1), LoadResult::Loaded);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "Bare"}));
    EXPECT_EQ(theEnvelopeSet().envelopes[0].contourCount, 4);
    EXPECT_EQ(theEnvelopeSet().envelopes[1].contourCount, 0);
    ASSERT_FALSE(m_ui.messages.empty());
    EXPECT_EQ(m_ui.messages.back().first, "1 Envelopes Loaded");
}

// A cut last line, a field that is not a number, a coordinate beyond any
// model, or a file whose headers hold no point: the load is refused, naming
// the line and the field, before anything changes (an Overwrite All
// included).
TEST_F(EnvelopeDatasetLoadTest, ABadLineOrAFileOfNoContourLeavesTheCollection)
{
    const std::string refused = "The file " + m_temp.file("bad.dig") + " was not loaded.\n";
    const std::string none = "No valid envelopes were found in the selected file.\nPlease check that the file is a "
                             "properly formatted envelope file.";
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"cut last line", std::string(kTaggedFile) + "2     10.00",
         refused + "Line 8: the file ends inside this line, after column 11, before column 31 where its fields end: "
                   "the file was cut short."},
        // Refused before the tag "Wa" is asked for.
        {"cut inside a header line", std::string(kTaggedFile) + "1 0002   Wa",
         refused + "Line 8: the file ends inside this header line, before the outline that follows a header: the "
                   "file was cut short."},
        {"not a number", std::string(kTaggedFile) + "2     10.00     10.00       5,5\n",
         refused + "Line 8: the field \"Z Coordinate\" (columns 22 to 31) holds \"5,5\", which is not a number."},
        {"beyond any model", std::string(kTaggedFile) + "2     10.00    -1e300      5.00\n",
         refused + "Line 8: the Y Coordinate -1e+300 lies more than 1e9 from the origin, beyond any model."},
        {"headers without a point", "1 0001   A\n1 0001   B\n", none},
        // It was refused for a field that is no number.
        {"saved as UTF-16", quarrix_test::inUtf16(kTaggedFile),
         refused + "Line 1: the file is in UTF-16 (a spreadsheet's \"Unicode Text\"): save it as UTF-8 or as ANSI "
                   "text to load it."},
    };
    for (const auto& c : cases) {
        for (const std::int32_t mode : {1, 3}) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            m_ui.messages.clear();
            m_ui.envelopeDialogs.clear();
            m_ui.openPaths = {File("bad.dig", c.text)};
            m_ui.datasetPages = {TaggedLayout()};
            m_ui.envelopeChoices = {EnvelopeChoice{}, EnvelopeChoice{}};
            EXPECT_EQ(LoadEnvelopeDataset(mode), LoadResult::Failed);
            // A cut file is refused before any tag is asked for.
            if (c.message.find("cut short") != std::string::npos) {
                EXPECT_TRUE(m_ui.envelopeDialogs.empty());
            }
            EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "Bare"}));
            EXPECT_EQ(theEnvelopeSet().envelopes[0].contourCount, 1);
            EXPECT_EQ(theProjectSettings().m_bEnvelopesLoaded, 1);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, c.message);
        }
    }
}

// A file cut after a whole line (after the last header, or after the last
// contour's first point) loads what it holds, as the file format keeps
// contours of any number of points, and the load tells what it found short;
// the whole file, in every dialect, loads without a word.
TEST_F(EnvelopeDatasetLoadTest, AFileCutAfterAWholeLineIsTold)
{
    const std::string a = "1 0001   A\n"
                          "2     10.00     10.00      5.00\n"
                          "2     20.00     10.00      5.00\n"
                          "2     20.00     20.00      5.00\n";
    const std::string b = "1 0001   B\n"
                          "2     30.00     10.00      5.00\n"
                          "2     40.00     10.00      5.00\n"
                          "2     40.00     20.00      5.00\n";
    const std::string noPoint = "There were 1 envelope headers without a contour point.\nThese headers have made no "
                                "contour.";
    const std::string short3 = "There were 1 contours with less than 3 contour points.\nThese contours have been "
                               "kept.";
    struct Case {
        std::string what;
        std::string text;
        std::int32_t contoursOfB;
        std::vector<std::string> told;
    };
    std::vector<Case> cases;
    for (const TextDialect& d : WholeDialects(a + b))
        cases.push_back({std::string("whole, ") + d.name, d.text, 1, {"2 Envelopes Loaded"}});
    cases.push_back({"cut after the last header", a + "1 0001   B\n", 0, {noPoint, "2 Envelopes Loaded"}});
    cases.push_back({"cut after the last header, CR LF", quarrix_test::withCrLf(a) + "1 0001   B\r\n", 0,
                     {noPoint, "2 Envelopes Loaded"}});
    cases.push_back({"cut after the first point", a + b.substr(0, 43), 1, {short3, "2 Envelopes Loaded"}});
    cases.push_back({"a header without points, then a cut after the first point",
                     "1 0001   B\n" + a + b.substr(0, 43), 1, {noPoint + "\n" + short3, "2 Envelopes Loaded"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        m_ui.messages.clear();
        m_ui.openPaths = {File("cut.dig", c.text)};
        m_ui.datasetPages = {TaggedLayout()};
        m_ui.envelopeChoices = {EnvelopeChoice{}, EnvelopeChoice{}};
        ASSERT_EQ(LoadEnvelopeDataset(1), LoadResult::Loaded);
        const std::vector<std::string> names = Names();
        ASSERT_EQ(names.size(), 4u);
        const std::size_t ofB = names[2] == "B" ? 2 : 3;
        EXPECT_EQ(names[ofB], "B");
        EXPECT_EQ(theEnvelopeSet().envelopes[ofB].contourCount, c.contoursOfB);
        std::vector<std::string> told;
        for (const auto& [text, icon] : m_ui.messages)
            told.push_back(text);
        EXPECT_EQ(told, c.told);
    }
}

// The load draws what it read at once; an Overwrite All that leaves fewer
// envelopes leaves no drawing of those it removed.
TEST_F(EnvelopeDatasetLoadTest, TheLoadedEnvelopesAreDrawnAndTheRemovedOnesGo)
{
    scene::Scene& scene = theScene();
    struct SceneBack {
        ~SceneBack() { theScene().reset(); }
    } sceneBack;
    scene.reset();
    theViewSettings().InitializeScene(1);
    theEnvelopeSet().RedrawEnvelopes();
    ASSERT_EQ(SceneItems(static_cast<std::int32_t>(scene.findSegment("?Model/envelopes/env0"))).size(), 1u);
    ASSERT_NE(scene.findSegment("?Model/envelopes/env1"), 0);

    ASSERT_EQ(LoadUntaggedInto("Bare", 3), LoadResult::Loaded);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Bare"}));
    // The three contours of the file, in the segment of the envelope left.
    EXPECT_EQ(SceneItems(static_cast<std::int32_t>(scene.findSegment("?Model/envelopes/env0"))).size(), 3u);
    EXPECT_EQ(scene.findSegment("?Model/envelopes/env1"), 0);
}

// A line is read to column 511: a tag or a coordinate laid out past it
// would read cut ("HGRA" for "HGRADE", 1234 for 123456) or blank, so the
// load is refused naming the field before any envelope is asked for, the
// untagged load included; a tag that ends at column 511 reads whole.
TEST_F(EnvelopeDatasetLoadTest, AFieldPastTheColumnsALineKeepsIsRefusedByName)
{
    const auto file = [](std::int32_t tagColumn) {
        return "1" + std::string(static_cast<std::size_t>(tagColumn - 2), ' ') + "HGRADE\n" +
               "2     10.00     10.00      5.00\n2     20.00     10.00      5.00\n2     20.00     20.00      5.00\n";
    };
    const struct {
        const char* what;
        std::size_t field;
        std::int32_t start, width;
        std::int32_t tagColumn;
        std::string offered; // the tag offered as the envelope's name; empty: refused
    } cases[] = {
        {"a tag ending at column 511", 0, 506, 6, 506, "HGRADE"},
        {"a tag crossing column 511", 0, 508, 6, 508, ""},
        {"a tag past column 511", 0, 512, 6, 512, ""},
        {"a coordinate crossing column 511, untagged", 1, 505, 10, 10, ""},
    };
    const EnvelopeSet start = theEnvelopeSet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theEnvelopeSet() = start;
        m_ui.messages.clear();
        m_ui.envelopeDialogs.clear();
        ColumnLayout layout = TaggedLayout();
        if (c.field != 0)
            layout.widths[0] = 0;
        layout.starts[c.field] = c.start;
        layout.widths[c.field] = c.width;
        m_ui.datasetPages = {layout};
        m_ui.openPaths = {File("long.dig", file(c.tagColumn))};
        m_ui.envelopeChoices = {EnvelopeChoice{}};
        if (!c.offered.empty()) {
            ASSERT_EQ(LoadEnvelopeDataset(1), LoadResult::Loaded);
            ASSERT_EQ(m_ui.envelopeDialogs.size(), 1u);
            EXPECT_EQ(m_ui.envelopeDialogs[0].first, c.offered);
            EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "Bare", c.offered}));
            continue;
        }
        EXPECT_EQ(LoadEnvelopeDataset(1), LoadResult::Failed);
        EXPECT_TRUE(m_ui.envelopeDialogs.empty());
        EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "Bare"}));
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first,
                  "The file " + m_temp.file("long.dig") + " was not loaded.\n" +
                      platform::formatClassic("Field \"%s\" (column %d, width %d) reaches past column 511, the last "
                                              "column a line is read to.",
                                              layout.names[c.field].c_str(), c.start, c.width));
    }
}

// An export refused for a field past the line leaves the layout as it was:
// the file written before with it loads back the same.
TEST_F(EnvelopeDatasetLoadTest, ARefusedExportKeepsTheLayoutTheFileWasWrittenWith)
{
    const std::string path = m_temp.file("kept.dig");
    m_ui.exportChoice = std::vector<std::string>{"Kept"};
    m_ui.savePaths = {path};
    ASSERT_EQ(ExportEnvelopeDataset(), LoadResult::Loaded);
    const ColumnLayout written = theEnvelopeSet().digColumns;

    ColumnLayout past = written;
    past.starts[1] = 505;
    m_ui.exportPage = past;
    m_ui.savePaths = {path};
    EXPECT_EQ(ExportEnvelopeDataset(), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first,
              "Error in exporting Envelope\nField \"X Coordinate\" (column 505, width 10) reaches past column 511.");
    EXPECT_EQ(theEnvelopeSet().digColumns, written);

    m_ui.messages.clear();
    m_ui.datasetPages = {ColumnLayout{}};
    m_ui.openPaths = {path};
    m_ui.envelopeChoices = {EnvelopeChoice{}};
    ASSERT_EQ(LoadEnvelopeDataset(3), LoadResult::Loaded);
    ASSERT_EQ(theEnvelopeSet().envelopes.size(), 2u);
    EXPECT_EQ(theEnvelopeSet().envelopes[1].contours,
              (std::vector<Envelope::Contour>{{{1, 1, 1}, {2, 1, 1}, {2, 2, 1}}}));
}

// Names longer than the tag field are read cut to it and told, with their
// count and the first; names the cut makes one are offered free names, so
// that each keeps its own envelope and contours, and told. A name that
// fills the field and ends there is no cut.
TEST_F(EnvelopeDatasetLoadTest, NamesLongerThanTheTagFieldAreToldAndNeverMadeOne)
{
    const std::string stem = "Main ore body north " "Main ore body north " "of the fault, zone 1";
    ASSERT_EQ(stem.size(), 60u);
    const std::string field = "60 columns of the field \"Envelope Name\"";
    const std::string upper = stem + "-upper", lower = stem + "-lower";
    const struct {
        const char* what;
        std::vector<std::string> names; // one contour each, in file order
        std::vector<std::string> loaded;
        std::string told;
    } cases[] = {
        {"two names cut alike", {upper, lower, upper}, {stem, stem + " 2"},
         "2 Envelopes Loaded\n\n2 of the envelope names ran on past the " + field +
             " and were read cut to it; the first, \"" + upper + "\" read as \"" + stem +
             "\".\n1 name read as another's was offered a name of its own: \"" + lower +
             "\" was loaded into envelope \"" + stem + " 2\"."},
        {"one name cut", {upper, "Waste"}, {stem, "Waste"},
         "2 Envelopes Loaded\n\n1 of the envelope names ran on past the " + field + " and was read cut to it: \"" +
             upper + "\" read as \"" + stem + "\"."},
        // The blank after the field's last character ends no name.
        {"a name cut after a blank, beside the name it was cut to", {stem + " 2", stem}, {stem + " 3", stem},
         "2 Envelopes Loaded\n\n1 of the envelope names ran on past the " + field + " and was read cut to it: \"" +
             stem + " 2\" read as \"" + stem + "\".\n1 name read as another's was offered a name of its own: \"" +
             stem + " 2\" was loaded into envelope \"" + stem + " 3\"."},
        {"names that fill the field", {stem, "Waste"}, {stem, "Waste"}, "2 Envelopes Loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string file;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            file += "1 0001   " + c.names[i] + "\n" +
                    platform::formatClassic("2%10.2f%10.2f%10.2f\n", i * 1.0, 0.0, 5.0) +
                    platform::formatClassic("2%10.2f%10.2f%10.2f\n", i + 10.0, 10.0, 5.0) +
                    platform::formatClassic("2%10.2f%10.2f%10.2f\r\n", i + 20.0, 10.0, 5.0);
        m_ui.openPaths = {File("long.dig", file)};
        ColumnLayout layout = TaggedLayout();
        layout.widths[0] = 60;
        m_ui.datasetPages = {layout};
        m_ui.envelopeChoices.assign(c.loaded.size(), EnvelopeChoice{});
        ASSERT_EQ(LoadEnvelopeDataset(1), LoadResult::Loaded);
        std::vector<std::string> expected{"Kept", "Bare"};
        expected.insert(expected.end(), c.loaded.begin(), c.loaded.end());
        EXPECT_EQ(Names(), expected);
        // Each name's contours went to its own envelope.
        std::vector<std::int32_t> contours;
        for (std::size_t e = 2; e < theEnvelopeSet().envelopes.size(); ++e)
            contours.push_back(theEnvelopeSet().envelopes[e].contourCount);
        std::vector<std::int32_t> perName;
        for (std::size_t n = 0; n < c.names.size(); ++n)
            if (std::find(c.names.begin(), c.names.begin() + static_cast<std::ptrdiff_t>(n), c.names[n]) ==
                c.names.begin() + static_cast<std::ptrdiff_t>(n))
                perName.push_back(static_cast<std::int32_t>(std::count(c.names.begin(), c.names.end(), c.names[n])));
        EXPECT_EQ(contours, perName);
        ASSERT_FALSE(m_ui.messages.empty());
        EXPECT_EQ(m_ui.messages.back().first, c.told);
    }
}
