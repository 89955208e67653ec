// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/LoaderGeoDatabase.h"

#include "drillholes/DrillHoleRecords.h"
#include "drillholes/RecordBytes.h"
#include "AddressSpaceLimit.h"
#include "FileSizeLimit.h"
#include "TableFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace bindora;
using bindora_test::RecordingPrompts;
using bindora_test::fileText;
using bindora_test::RowsReader;
using bindora_test::withSchema;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Loads small in-memory drill holes through LoaderGeoDatabase and checks what the final tables,
// counts, log and prompts hold afterwards, whether the load succeeds, is refused, is stopped or
// fails. A Source carries the rows of three of the nine inputs; load wraps them in readers that
// live for that one call and passes null for the other six. The holes function fills a Source with
// a regular series. A load that is meant to work needs withSchema first, and the prompts are
// declared ahead of the loader so that its messages land in them. The failure tests compare file
// bytes or counts with the previous load.
struct Source {
    Rows collars, surveys, assays;
    bool load(LoaderGeoDatabase& loader) const
    {
        RowsReader c(collars), s(surveys), a(assays);
        return loader.loadFromReaders({&c, &s, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    }
};

// Each hole is vertical and gets one collar, one survey at half its depth and one assay over its
// upper half. For example holes(2, 2, 20, 5000) makes DH2 at easting 5002, surveyed at 10, with an
// assay from 0 to 10. The lower half has no assay.
Source holes(int first, int last, double depth, double east)
{
    Source source;
    for (int i = first; i <= last; ++i) {
        const std::string name = "DH" + std::to_string(i);
        source.collars.push_back({"", name, std::to_string(east + i), "0", "100", "0", "-90", std::to_string(depth)});
        source.surveys.push_back({"A", name, "0", "-90", std::to_string(depth / 2)});
        source.assays.push_back({name, "0", std::to_string(depth / 2), "1.5"});
    }
    return source;
}
} // namespace

TEST(LoaderGeoDatabase, DefaultsAndSchemaRequired)
{
    RecordingPrompts prompts;
    LoaderGeoDatabase loader;
    EXPECT_EQ(loader.assaysIncrement(), 1.0);
    EXPECT_TRUE(loader.isMetric());
    EXPECT_FALSE(loader.usesDilution() || loader.usesAltCoordinate() || loader.appends() || loader.overwrites() ||
                 loader.usesImportLimits());
    const ExtentBox box = loader.importLimits();
    EXPECT_EQ(box.xMin, -99999999.0);
    EXPECT_EQ(box.zMax, 99999999.0);
    EXPECT_EQ(loader.getNbHoles(), 0);
    // The loader is metric by default, so 10 feet come back as 10 x 0.3048 = 3.048 metres.
    EXPECT_NEAR(loader.ifMetric(10), 3.048, 1e-12);

    // withSchema is left out on purpose here: without assay variables the load must stop with this
    // one message. Comparing the whole list also shows that the getters above prompted nothing.
    EXPECT_FALSE(holes(1, 1, 10, 0).load(loader));
    EXPECT_EQ(prompts.texts, std::vector<std::string>{"You must define assay variables before."});
}

TEST(LoaderGeoDatabase, OneHoleWithThreeSurveys)
{
    RecordingPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    Source source;
    source.collars = {{"", "dh1", "10", "20", "30", "45", "-60", "40"}};
    // The surveys write DH1 where the collar has dh1, so names must match without regard to case.
    // ORPHAN has no collar, and its survey must not reach the table.
    source.surveys = {{"A", "DH1", "45", "-60", "10"}, {"A", "DH1", "45", "-60", "20"}, {"A", "DH1", "45", "-60", "30"},
                      {"A", "ORPHAN", "45", "-60", "30"}};
    source.assays = {{"dh1", "5", "10", "2.5"}};
    ASSERT_TRUE(source.load(loader));
    EXPECT_EQ(loader.getNbHoles(), 1);
    // The survey and assay counts include record 0, which holds no data of a hole. Three surveys
    // plus a station at each end of the hole make 5, and record 0 makes 6; the single assay gives
    // 2 in the same way. The hole count leaves that record out.
    EXPECT_EQ(loader.getNbSurveys(), 6);
    EXPECT_EQ(loader.getNbAssays(), 2);
    ASSERT_FALSE(prompts.texts.empty());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(prompts.texts.back().rfind("A total of 1 holes are loaded.\n5 deviations are loaded or calculated.\n"
                                         "1 assays are loaded.\n",
                                         0),
              0u);
    EXPECT_NE(loader.getOriginX(), 0);

    // The assay's chain and value as stored.
    WrapperForTable& assays = loader.finalTable(LoaderGeoDatabase::Assays);
    ASSERT_TRUE(assays.openRecordFile(true));
    // Data starts at record 1; the seek must come before readNext, which fills the current record
    // used by the checks below.
    ASSERT_TRUE(assays.seekRecord(1));
    ASSERT_NE(assays.readNext(), nullptr);
    EXPECT_EQ(assays.holeName(), "DH1");
    EXPECT_EQ(getDouble(assays.currentRecord(), 120), 2.5);
    // A next link of 0 ends a hole's chain, and this hole has a single assay.
    EXPECT_EQ(assays.link(assays.layout().next), 0);
    assays.closeRecordFile();
}

TEST(LoaderGeoDatabase, DuplicatesAndNothingOffered)
{
    RecordingPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    Source source = holes(1, 2, 10, 0);
    // DH1 is offered twice within one input. The load still succeeds, with the repeat only noted
    // in the log.
    source.collars.push_back(source.collars[0]);
    ASSERT_TRUE(source.load(loader));
    EXPECT_EQ(loader.getNbHoles(), 2);
    EXPECT_NE(loader.getLog().find("Warning, hole DH1 already exist in collars table. Duplicate is ignored.\n"),
              std::string::npos);

    // When appending, holes already in the table do not count as new. DH1 and DH2 are both there,
    // so the load returns false, and the collar file must stay the same to the byte.
    loader.appendToFile(true);
    const std::string before = fileText(loader.finalTable(LoaderGeoDatabase::Collars).recordPath());
    EXPECT_FALSE(holes(1, 2, 10, 0).load(loader));
    EXPECT_EQ(prompts.texts.back(), "The selected file don't contains a different hole to append.");
    EXPECT_EQ(fileText(loader.finalTable(LoaderGeoDatabase::Collars).recordPath()), before);
}

TEST(LoaderGeoDatabase, OverwriteKeepsThePlaceAndDropsTheOldChain)
{
    RecordingPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    ASSERT_TRUE(holes(1, 10, 10, 0).load(loader));
    const long surveysBefore = loader.getNbSurveys();
    ASSERT_EQ(loader.getNbHoles(), 10);

    loader.overwriteInFile(true);
    Source source = holes(2, 2, 20, 5000); // DH2 again, longer and elsewhere
    // Only the collar of DH11 is added to the input. When overwriting, a hole missing from the
    // table is not taken in, so the count stays at 10.
    const Source extra = holes(11, 11, 10, 0);
    source.collars.push_back(extra.collars[0]);
    ASSERT_TRUE(source.load(loader));
    EXPECT_EQ(loader.getNbHoles(), 10); // DH11 was not offered
    // DH2 gets three stations again, at 0, 10 and 20, so the table holds 1 + 10 x 3 = 31 records
    // before and after. Old stations left behind would raise the count.
    EXPECT_EQ(loader.getNbSurveys(), surveysBefore); // the same count of stations, none left of the old chain

    WrapperForTable& collars = loader.finalTable(LoaderGeoDatabase::Collars);
    ASSERT_TRUE(collars.openRecordFile(true));
    std::vector<std::string> names;
    double east = 0;
    while (const unsigned char* r = collars.readNext()) {
        names.push_back(collars.holeName());
        if (collars.holeName() == "DH2")
            east = getDouble(r, records::hole::east);
    }
    collars.closeRecordFile();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[1], "DH10"); // the first load sorted by name: DH1, DH10, DH2, ...
    EXPECT_EQ(names[2], "DH2");
    EXPECT_EQ(east, 5002);

    // Every survey record is reached from its collar: a walk over the chains
    // covers the table.
    WrapperForTable& surveys = loader.finalTable(LoaderGeoDatabase::Surveys);
    ASSERT_TRUE(surveys.openRecordFile(true));
    // Starts at 1 to account for record 0, which the walk skips by beginning at index 1.
    long reached = 1;
    long index = 1;
    while (index != 0 && surveys.seekRecord(index) && surveys.readNext()) {
        ++reached;
        const long next = surveys.link(surveys.layout().next);
        // Within a hole the walk follows the links; at a link of 0 it steps to the following
        // record, taken as the start of the next chain, and it ends after the last record. This
        // relies on the chains lying one behind the other in the table.
        index = next != 0 ? next : (index + 1 < surveys.recordCount() ? index + 1 : 0);
    }
    surveys.closeRecordFile();
    EXPECT_EQ(reached, surveys.recordCount());
}

TEST(LoaderGeoDatabase, TwoLoadersAndTheirFolders)
{
    RecordingPrompts prompts;
    // Kept outside the block so that the path can still be tested once both loaders are destroyed.
    std::filesystem::path kept;
    {
        LoaderGeoDatabase a, b;
        withSchema(a);
        withSchema(b);
        // Both loaders live in one process, so the process id alone cannot tell their folders
        // apart. Sharing a folder would let the second load replace the tables of the first.
        ASSERT_NE(a.folder(), b.folder());
        ASSERT_TRUE(holes(1, 3, 10, 0).load(a));
        ASSERT_TRUE(holes(1, 5, 10, 0).load(b));
        EXPECT_EQ(a.getNbHoles(), 3);
        EXPECT_EQ(b.getNbHoles(), 5);
        kept = a.folder();
        EXPECT_TRUE(std::filesystem::exists(kept));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(LoaderGeoDatabase, FullDiskMidMergeLeavesThePreviousLoad)
{
    // The merged survey table (three stations a hole) is refused when it is
    // closed, or at a write when it is more than a block (256 KiB); the
    // scratch tables fit.
    const struct {
        const char* when;
        int holes;
        // Bytes that a single file may reach. Forty holes make 1 + 40 x 3 = 121 survey records
        // against 6240 bytes, which stay in the buffer until the close; 1500 holes make 4501
        // records, enough to force a write earlier.
        rlim_t limit;
    } cases[] = {{"at the close", 40, 104 * 60}, {"at a write", 1500, 210000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        RecordingPrompts prompts;
        LoaderGeoDatabase loader;
        withSchema(loader);
        ASSERT_TRUE(holes(1, 2, 10, 0).load(loader));
        // The bytes of every table are kept, not only those of the surveys, since a failure in one
        // table must leave all the others untouched too.
        std::array<std::string, LoaderGeoDatabase::kTables> before;
        for (int t = 0; t < LoaderGeoDatabase::kTables; ++t)
            before[t] = fileText(loader.finalTable(static_cast<LoaderGeoDatabase::Table>(t)).recordPath());

        Source big = holes(1, c.holes, 100, 0);
        // With only five assays left the assay table stays small, so the survey table is the one
        // that meets the limit.
        big.assays.resize(5);
        bool loaded = true;
        {
            // The limit is confined to this block, so the checks that follow run without it.
            quarrix_test::FileSizeLimit limit(c.limit);
            loaded = big.load(loader);
        }
        EXPECT_FALSE(loaded);
        for (int t = 0; t < LoaderGeoDatabase::kTables; ++t)
            EXPECT_EQ(fileText(loader.finalTable(static_cast<LoaderGeoDatabase::Table>(t)).recordPath()), before[t])
                << t;
        ASSERT_FALSE(prompts.texts.empty());
        // The message names the new survey table that could not be written,
        // then the system's reason.
        const std::string& told = prompts.texts.back();
        EXPECT_EQ(told.rfind("Unable to write the temporary file ", 0), 0u) << told;
        EXPECT_NE(told.find("Merge/SurveyFile_"), std::string::npos) << told;
        // The text from .tmp to the end must match exactly, so the system's reason has to close
        // the message.
        EXPECT_EQ(told.substr(told.find(".tmp")), ".tmp: File too large.") << told;
    }
}

namespace {
// Records each progress line as "title|text" and asks the loader to stop once the hole traces are
// being processed, which is after the load has begun but before its tables are final.
class StoppingPrompts : public RecordingPrompts {
public:
    bool progress(const std::string& title, const std::string& text) override
    {
        lines.push_back(title + "|" + text);
        return text == "Process drill hole trace.";
    }
    std::vector<std::string> lines;
};
} // namespace

TEST(LoaderGeoDatabase, ProgressLinesAndStop)
{
    StoppingPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    EXPECT_FALSE(loader.passToReader(std::string(150, 't'), "x", true));
    ASSERT_EQ(prompts.lines.size(), 1u);
    // A title of 150 characters is cut to 99 before it reaches the prompts.
    EXPECT_EQ(prompts.lines[0], std::string(99, 't') + "|x");
    EXPECT_FALSE(loader.passToReader("soon", "again")); // within 20 ms: not shown
    EXPECT_EQ(prompts.lines.size(), 1u);

    // Stopping during the load leaves the final tables as they were.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The pause of 25 ms takes the loader past its 20 ms interval, so that it may report progress
    // again. Without a report the prompts could not stop it.
    EXPECT_FALSE(holes(1, 3, 10, 0).load(loader));
    EXPECT_EQ(loader.getNbHoles(), 0);
    EXPECT_NE(std::find(prompts.lines.begin(), prompts.lines.end(), "Sorting|Sorting collars and deviations."),
              prompts.lines.end());
}

TEST(LoaderGeoDatabase, TheTablesAreReplacedAsOne)
{
    // A final table that a rename cannot replace (a folder stands in its
    // place): a table-by-table swap stopped half way, with the collars
    // already new and the assays old.
    RecordingPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    ASSERT_TRUE(holes(1, 2, 10, 0).load(loader));
    const auto blocked = loader.finalTable(LoaderGeoDatabase::Assays).recordPath();
    std::filesystem::remove(blocked);
    // The inner folder keeps the blocking folder from being empty, so a plain remove of it would
    // fail as well as a rename onto it.
    std::filesystem::create_directories(blocked / "in the way");

    const bool loaded = holes(1, 5, 10, 0).load(loader);
    // Either every table is new, or every one as it was: the counts read
    // from the files agree with one load.
    if (loaded) {
        EXPECT_EQ(loader.getNbHoles(), 5);
        EXPECT_EQ(loader.getNbAssays(), 1 + 5);
        // Record 0 and three stations for each of the five holes make 16.
        EXPECT_EQ(loader.getNbSurveys(), 1 + 5 * 3);
    } else {
        EXPECT_EQ(loader.getNbHoles(), 2);
        EXPECT_EQ(loader.getNbSurveys(), 1 + 2 * 3);
    }
    // The branches above only show which state a failed load left behind. The load itself is
    // required to succeed despite the folder standing in the way.
    EXPECT_TRUE(loaded);
    // Nothing is left of the staging.
    for (const auto& entry : std::filesystem::directory_iterator(loader.folder()))
        EXPECT_EQ(entry.path(), loader.tablesFolder());
}

TEST(LoaderGeoDatabase, ANewLoaderRemovesTheFoldersOfDeadProcesses)
{
    RecordingPrompts prompts;
    // A process that ran and ended: its id names no process any more.
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
    // buffers it inherited from the test program.
    if (child == 0)
        ::_exit(0);
    // The child must also be waited for before the loader is made: until it is reaped, an ended
    // process still holds its id and would look alive.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const auto temp = std::filesystem::temp_directory_path();
    const auto dead = temp / ("Bindora-" + std::to_string(child) + "-kIlLd1");
    // The parent of the test is still running, so a folder with its id belongs to a live process
    // and must be kept.
    const auto alive = temp / ("Bindora-" + std::to_string(::getppid()) + "-aLiVe1");
    // The id is dead here too, but the ending is longer than the six characters of the other two
    // names. Such a folder is not taken for a loader's own and stays.
    const auto other = temp / ("Bindora-" + std::to_string(child) + "-toolongname");
    for (const auto& folder : {dead, alive, other}) {
        std::filesystem::create_directories(folder / "Tables");
        // A file inside a subfolder means that the removal has to go through the whole tree.
        std::ofstream(folder / "Tables" / "HoleFile_1.tmp") << "left behind";
    }
    {
        // Constructing the loader is enough to trigger the removal; nothing is loaded.
        LoaderGeoDatabase loader;
        EXPECT_FALSE(std::filesystem::exists(dead));
        EXPECT_TRUE(std::filesystem::exists(alive / "Tables" / "HoleFile_1.tmp"));
        EXPECT_TRUE(std::filesystem::exists(other));
        // Its own folder carries this process's id.
        EXPECT_EQ(loader.folder().filename().string().rfind("Bindora-" + std::to_string(::getpid()) + "-", 0), 0u);
    }
    std::filesystem::remove_all(alive);
    std::filesystem::remove_all(other);
}

TEST(LoaderGeoDatabase, DepthsAndLengthsBeyondAnyHoleAreRefused)
{
    RecordingPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    Source source;
    struct Case {
        std::string hole, length, surveyDepth, from, to;
        bool stored;
        std::string line;
    };
    // The record numbers in the expected lines are places in this array counted from 1, as each
    // case adds one row to every input: SURVEY_NAN is the fifth, hence record 5. LAST sits exactly
    // on the limit of 100000 and is accepted.
    const Case cases[] = {
        {"NAN", "nan", "5", "0", "5", false, "Warning, hole NAN has the length nan, which is no finite number"},
        {"INF", "inf", "5", "0", "5", false, "Warning, hole INF has the length inf, which is no finite number"},
        {"HUGE", "1e300", "5", "0", "5", false, "Warning, hole HUGE has the length 1e+300, which is no finite"},
        // 5e6 would trace 1.64 million stations of a curved hole.
        {"DEEP", "5e6", "2500000", "0", "5", false, "Warning, hole DEEP has the length 5e+06, which is no finite"},
        {"SURVEY_NAN", "20", "nan", "0", "5", true,
         "Warning, hole SURVEY_NAN has a deviation at the depth nan (record 5, line 5), which is no finite number. "
         "This deviation is SKIPPED.\n"},
        {"FROM_NAN", "20", "5", "nan", "5", true,
         "Warning in hole \"FROM_NAN\" the assay record nan-5 (record 6, line 6) has a depth that is no finite "
         "number or beyond 100000. This assay record is SKIPPED.\n"},
        {"TO_HUGE", "20", "5", "-1e300", "5", true,
         "Warning in hole \"TO_HUGE\" the assay record -1e+300-5 (record 7, line 7) has a depth that is no finite "
         "number"},
        {"LAST", "100000", "5", "0", "5", true, ""},
    };
    for (const Case& c : cases) {
        // The collar points to 30/-60 and the survey to 60/-45, so a hole with a usable survey is
        // curved and gets traced in steps.
        source.collars.push_back({"", c.hole, "0", "0", "100", "30", "-60", c.length});
        source.surveys.push_back({"A", c.hole, "60", "-45", c.surveyDepth});
        source.assays.push_back({c.hole, c.from, c.to, "1.5"});
    }
    ASSERT_TRUE(source.load(loader));
    std::vector<std::string> stored;
    for (const Case& c : cases) {
        if (c.stored)
            stored.push_back(c.hole);
        if (!c.line.empty()) {
            EXPECT_NE(loader.getLog().find(c.line), std::string::npos) << c.hole << "\n" << loader.getLog();
        }
    }
    std::sort(stored.begin(), stored.end());
    // A bad length drops the whole hole, while a bad survey or assay depth drops only that row.
    // The names come back sorted, so the expected ones are sorted as well.
    EXPECT_EQ(loader.holeNames(), stored);
    // The 100 km hole, curved from 5 down, traces a station every 10 feet.
    EXPECT_LT(loader.getNbSurveys(), 40000);
    // Only the three assays at finite depths within the holes.
    EXPECT_EQ(loader.getNbAssays(), 1 + 2);
}

// With dilution on, a hole whose gaps would take more intervals than the
// bound is left out before any is made; the others are filled.
TEST(LoaderGeoDatabase, GapIntervalsAreBoundedBeforeAnyIsMade)
{
    RecordingPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    loader.useDilutionForAssays(true);
    // The estimate takes the full length of the hole, not only its gaps: 90000 / 0.001 is 90
    // million for LONG, far over the bound, and 10 / 0.001 is 10000 for SHORT, which is under it.
    loader.setAssaysIncrement(0.001);
    Source source;
    source.collars = {{"", "LONG", "0", "0", "0", "0", "-90", "90000"}, {"", "SHORT", "5", "0", "0", "0", "-90", "10"}};
    source.assays = {{"LONG", "0", "5", "1.5"}, {"SHORT", "0", "5", "1.5"}};
    ASSERT_TRUE(source.load(loader));
    EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"SHORT"});
    EXPECT_NE(loader.getLog().find("Warning, hole LONG of length 90000.00 would take 90000000 gap intervals of 0.001, "
                                   "more than 100000. This hole is SKIPPED.\n"),
              std::string::npos)
        << loader.getLog();
    // 5 to 10 in steps of a millimetre, and the assay.
    EXPECT_NEAR(loader.getNbAssays(), 1 + 5000 + 1, 1);
    ASSERT_FALSE(prompts.texts.empty());
    EXPECT_NE(prompts.texts.back().find("\nHoles whose assay gaps would take more than 100000 intervals: 1."),
              std::string::npos)
        << prompts.texts.back();
}

TEST(LoaderGeoDatabase, AMemoryFailureIsToldAndChangesNothing)
{
    // Hundreds of 90 km holes, each curved from its collar to its end,
    // trace a station every 10 feet: more than there is memory for. The
    // load says so and returns.
#ifdef QUARRIX_TEST_ADDRESS_SANITIZER
    // AddressSanitizer reserves its own address space, so no limit can make
    // the load run short of memory here; it would only load for minutes.
    GTEST_SKIP() << "no address-space limit under AddressSanitizer";
#endif
    // The lambda reports through the string it returns, empty meaning success, so that each way of
    // going wrong has its own text in the final check.
    const std::string answer = quarrix_test::underAddressSpaceLimit(std::size_t(256) << 20, [] {
        RecordingPrompts prompts;
        LoaderGeoDatabase loader;
        withSchema(loader);
        // An ordinary load has to fit within the 256 MiB, otherwise the failure below would say
        // nothing about the long holes.
        if (!holes(1, 2, 10, 0).load(loader))
            return std::string("the first load failed");
        const std::string before = fileText(loader.finalTable(LoaderGeoDatabase::Collars).recordPath());
        Source source;
        for (int i = 0; i < 400; ++i) {
            const std::string name = "LONG" + std::to_string(i);
            source.collars.push_back({"", name, std::to_string(i), "0", "0", "0", "-60", "90000"});
            // A survey at the very end, in another direction than the collar, bends the hole over
            // its full 90 km. That is some 29500 stations a hole and 11.8 million for 400 holes,
            // leaving less than 23 bytes for each.
            source.surveys.push_back({"A", name, "90", "-50", "90000"});
        }
        bool loaded = true;
        try {
            // The loader has to catch the failed allocation itself, return false and tell the
            // user. An exception arriving here is a failure of its own.
            loaded = source.load(loader);
        } catch (const std::bad_alloc&) {
            return std::string("std::bad_alloc escaped the load");
        }
        if (loaded)
            return std::string("the load went through");
        if (prompts.texts.empty() || prompts.texts.back().find("not enough memory") == std::string::npos)
            return "told: " + (prompts.texts.empty() ? std::string() : prompts.texts.back());
        if (fileText(loader.finalTable(LoaderGeoDatabase::Collars).recordPath()) != before)
            return std::string("the collars changed");
        return std::string();
    });
    EXPECT_EQ(answer, "");
}
