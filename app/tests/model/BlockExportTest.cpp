// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"
#include "ExportFixture.h"

#include "model/BlockClassification.h"
#include "model/ColumnExport.h"
#include "model/FrameworkObjects.h"
#include "model/ModelSources.h"
#include "objects/GoneEnvelopeChoices.h"
#include "shell/loaders/BlockLoader.h"
#include "shell/options/COptionsSurfacePage.h"
#include "shell/CQuarrixDoc.h"
#include "exchange/export/CExportBlocksPage.h"

#include "../ModalHelper.h"
#include "../loaders/OverwriteSurfaces.h"
#include "../loaders/ScriptedLoaderUi.h"

#include "FileSizeLimit.h"

#include "tests/RecordingPrompts.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "../../../domain/tests/envelopes/TestFacesEnvelopes.h"
#include "flatfile/GeoUserFlatFile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWizard>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// A model of columns x rows x 1 blocks of 10 m, block (0, 0, 0) centred at
// (100, 200, 300), one loaded variable Au; the given blocks stored with
// Au = 1 + their number / 4.
class BlockExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        defineVariables(model(), {{"Au"}, {0.0}, {-99.0}, {}, {}});
        savedRotation = model().exportRotation;
        ResetExportSettings();
        theProjectSettings().m_dDefaultSG = 2.5;
        theProjectSettings().m_bVariableSG = 0;
        theProjectSettings().m_nTopSurface = -1;
        theProjectSettings().m_nBottomSurface = -1;
        theProjectSettings().m_nOverburdenSurface = -1;
        // The project's log in the test's own folder, whatever ran before.
        theProjectSettings().m_strLogFile = Target("Quarrix.txt").string();
        Grid(2, 2, {0, 3});
    }

    void TearDown() override
    {
        ResetExportSettings();
        model().exportRotation = savedRotation;
    }

    static BlockModel& model() { return theBlockModel(); }

    // The export settings of a new model.
    static void ResetExportSettings()
    {
        BlockModel& m = model();
        m.exportEnvelopes.clear();
        m.exportTopSurface = m.exportBottomSurface = m.exportOverburdenSurface = -1;
        m.exportSeam = m.exportOrder = m.exportEmptyBlocks = m.exportBySlices = m.exportSliceKind = 0;
        m.rotateExportOutput = 0;
        theEnvelopeSet().blockExportLimit = FrameworkEnvelopeChoice{};
    }

    void Grid(std::int32_t columns, std::int32_t rows, const std::vector<std::int64_t>& stored)
    {
        ASSERT_TRUE(model().SetUpGrid(10, 10, 10, 100, 200, 300, 0, 0, 0, columns - 1, rows - 1, 0));
        for (const std::int64_t n : stored) {
            Block b = numberedBlock(model(), 1.0f + static_cast<float>(n) / 4.0f);
            ASSERT_TRUE(model().PutBlock(n, b));
        }
    }

    fs::path Target(const char* name = "blocks.csv") const { return fs::path(dir.path().toStdString()) / name; }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    ScriptedExportPrompts prompts;
    QTemporaryDir dir;
    CParamsRotation savedRotation;
    tabulix_test::RecordingPrompts fileMessages;
};

} // namespace

TEST_F(BlockExportTest, SmallModelWritesTheHandWrittenFile)
{
    prompts.path = Target().string();
    bool cancelled = true;
    ASSERT_EQ(model().ExportBlocksFile(&cancelled), 1);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(prompts.fileTitles, (std::vector<std::string>{"Blocks File"}));
    // The columns: the three indices, ore and waste shares, specific gravity,
    // the coordinates, Au and the class.
    EXPECT_EQ(FileBytes(Target()), "IX (Column),IY (Row),IZ (Bench),% Ore,% Waste,Spec Gravity,X Coordinate,"
                                   "Y Coordinate,Z Coordinate,Au,Classification\n"
                                   "1,1,1,1.00,0.00,2.50,100.00,200.00,300.00,1.00,-\n"
                                   "2,2,1,1.00,0.00,2.50,110.00,210.00,300.00,1.75,-\n");
}

TEST_F(BlockExportTest, OrdersAndTheViewerGiveTheSameRows)
{
    Grid(3, 2, {5, 0, 3, 4});
    std::vector<std::vector<std::vector<std::string>>> results;
    for (const std::int32_t order : {0, 2}) {
        prompts.editBlocks = [order](BlockExportPages& p) { p.order = order; };
        RecordedRows rows;
        ASSERT_EQ(model().ExportBlocks(rows), 1);
        std::sort(rows.rows.begin(), rows.rows.end());
        results.push_back(rows.rows);
    }
    ASSERT_EQ(results[0].size(), 4u);
    EXPECT_EQ(results[0], results[1]);

    prompts.editBlocks = [](BlockExportPages& p) { p.order = 0; };
    EXPECT_EQ(model().ViewBlocks(), 1);
    ASSERT_EQ(prompts.tablesShown, 1);
    EXPECT_EQ(prompts.tableTitle, "View Blocks");
    ASSERT_EQ(prompts.tableRows.size(), 4u);
    EXPECT_EQ(prompts.tableRows[0][0], "1");
    EXPECT_EQ(prompts.tableRows[3][0], "3"); // block 5: column 3, row 2
    EXPECT_EQ(prompts.tableRows[3][1], "2");
}

TEST_F(BlockExportTest, CancelsChangeNoSettingAndWriteNothing)
{
    const std::string old = "an older export\n";
    std::ofstream(Target(), std::ios::binary) << old;
    prompts.path = Target().string();
    model().exportOrder = 2;
    model().exportSeam = 0;
    model().exportRotation.SetAngles(10, 0, 0);
    const auto edit = [](BlockExportPages& p) {
        p.order = 0;
        p.bySlices = 1;
        p.topChoice = 3;
    };
    prompts.editBlocks = edit;

    struct Case {
        const char* what;
        bool finish, rotate, rotationOk;
        int result;
    } cases[] = {{"wizard cancelled", false, false, true, 1}, {"rotation cancelled", true, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.finish = c.finish;
        prompts.rotate = c.rotate;
        prompts.rotationOk = c.rotationOk;
        prompts.editRotation = [](CParamsRotation& r) { r.SetAngles(45, 0, 0); };
        bool cancelled = false;
        EXPECT_EQ(model().ExportBlocksFile(&cancelled), c.result);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(FileBytes(Target()), old);
        EXPECT_EQ(model().exportOrder, 2);
        EXPECT_EQ(model().exportBySlices, 0);
        EXPECT_EQ(model().exportTopSurface, -1);
        EXPECT_EQ(model().exportRotation.GetTheta(), 10);
        EXPECT_EQ(model().rotateExportOutput, 0);
        prompts.tablesShown = 0;
        EXPECT_EQ(model().ViewBlocks(), 1);
        EXPECT_EQ(prompts.tablesShown, 0);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Target().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(BlockExportTest, AnExternalLimitWithoutItsEnvelopeRefusesTheBlockAndCompositeExports)
{
    Grid(2, 2, {0, 1, 2, 3});
    const std::string old = "an older export\n";
    std::ofstream(Target(), std::ios::binary) << old;
    prompts.path = Target().string();
    EnvelopeSet& set = theEnvelopeSet();
    struct Export {
        const char* name;
        FrameworkEnvelopeChoice EnvelopeSet::*limit;
        std::function<void(const char*)> choose; // ticked, with the name given
        std::function<std::string()> run;        // the name the page showed
    };
    const Export exports[] = {
        {"Blocks", &EnvelopeSet::blockExportLimit,
         [this](const char* name) {
             prompts.editBlocks = [name](BlockExportPages& p) {
                 p.limitByEnvelope = 1;
                 p.limitEnvelope = name;
             };
         },
         [this] {
             bool cancelled = false;
             EXPECT_EQ(model().ExportBlocksFile(&cancelled), 1);
             return prompts.shownBlockPages.limitEnvelope;
         }},
        {"Composites", &EnvelopeSet::compositeExportLimit,
         [this](const char* name) {
             prompts.editComposites = [name](CompositeExportPage& p) {
                 p.useExternal = 1;
                 p.externalName = name;
             };
         },
         [this] {
             bool cancelled = false;
             theCompositeModel().ExportCompositesFile(&cancelled);
             return prompts.shownCompositePage.externalName;
         }},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.name);
        const std::string what = std::string("the exported ") + (e.name[0] == 'B' ? "blocks" : "composites");
        const std::string settings = std::string("\"Export ") + e.name + "\".";
        // One the set never held, chosen on the page.
        e.choose("Nowhere");
        prompts.messages.clear();
        e.run();
        EXPECT_EQ(prompts.messages, std::vector<std::string>{"The external envelope \"Nowhere\" that limits " + what
                                                             + " is not in the envelope set.\nChoose another one, "
                                                               "or none, in "
                                                             + settings});
        // One that went is shown as none, to choose again, and named; one
        // of its name read in since is not taken for it.
        const std::string deleted = "The external envelope \"Pit\" that limits " + what + " was deleted";
        const struct {
            const char* what;
            bool importedAgain;
            std::string told;
        } gone[] = {
            {"deleted", false, deleted + ".\nChoose another one, or none, in " + settings},
            {"deleted and imported again", true,
             deleted + "; the envelope \"Pit\" in the envelope set now is a new one.\nChoose it again, another "
                       "one, or none, in "
                 + settings},
        };
        for (const auto& g : gone) {
            SCOPED_TRACE(g.what);
            std::string pit = "Pit";
            if (g.importedAgain) {
                auto* cube = new GeoFacesEnvelope;
                addCube(*cube, 0, 100, 200, 300);
                theGeoEnvelopesSet().add(cube, "stl", &pit, "", "pit.stl", "");
            }
            set.*e.limit = {1, "Pit", 0, true};
            prompts.editBlocks = {};
            prompts.editComposites = {};
            prompts.messages.clear();
            EXPECT_EQ(e.run(), "");
            EXPECT_EQ(prompts.messages, std::vector<std::string>{g.told});
            // Nothing written, no setting changed.
            EXPECT_EQ(FileBytes(Target()), old);
            EXPECT_EQ((set.*e.limit).name, "Pit");
            EXPECT_TRUE((set.*e.limit).gone);
            if (g.importedAgain) {
                // Chosen again on the page: the new one is the limit.
                e.choose("Pit");
                prompts.messages.clear();
                e.run();
                EXPECT_TRUE(prompts.messages.empty());
                EXPECT_FALSE((set.*e.limit).gone);
                EXPECT_EQ(static_cast<GeoElement*>((set.*e.limit).getEnvelope()), theGeoEnvelopesSet().getElement(pit));
                std::ofstream(Target(), std::ios::binary) << old;
            }
            theGeoEnvelopesSet().remove(pit, true);
        }
        set.*e.limit = {};
    }
}

// The envelopes or the seam the export chose went while the other list
// still chooses: the question says what Yes writes, the blocks that list
// chooses, and Yes writes them; with nothing else chosen, the whole model.
TEST_F(BlockExportTest, TheQuestionOfAChoiceThatWentSaysWhatYesWrites)
{
    // Blocks 1,1,1 and 2,2,1; the envelope A holds the first, the seam
    // Seam1 lies above both.
    model().seamEntryCount = 2;
    Grid(2, 2, {0, 3});
    setSurfaces({flatSurface(model(), 400.0f), flatSurface(model(), 350.0f)});
    setSeams({{0, 1}});
    theProjectSettings().m_bIgnoreSeams = 0;
    Envelope a;
    a.name = "A";
    a.blockRuns = {{{0, 0}}};
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.envelopes = {a};
    envelopes.count = 1;
    envelopes.priority = {0};
    envelopes.limitsValid = 0;
    const std::string wholeAfterEnvelopes = "Every envelope chosen in \"Export Blocks\" was deleted, and the choice "
                                            "is now none.\nExport the whole model?";
    const std::string wholeAfterSeam = "The seam chosen in \"Export Blocks\" was removed, and the choice is now "
                                       "none.\nExport the whole model?";
    const struct {
        const char* what;
        std::vector<std::int32_t> exported;
        std::int32_t seam;
        std::int32_t gone;
        std::string asked;
        std::vector<std::string> written;
    } cases[] = {
        {"the seam went, the envelope A chosen", {0}, 0, GoneEnvelopeChoices::kBlockExportSeam,
         "The seam chosen in \"Export Blocks\" was removed, and the choice of seam is now none.\nExport the "
         "blocks of the envelopes chosen (A), whatever their seam?",
         {"1 1 1"}},
        {"the seam went, no envelope chosen", {}, 0, GoneEnvelopeChoices::kBlockExportSeam, wholeAfterSeam,
         {"1 1 1", "2 2 1"}},
        {"the envelopes went, Seam1 chosen", {}, 1, GoneEnvelopeChoices::kBlockExport,
         "Every envelope chosen in \"Export Blocks\" was deleted, and the choice of envelopes is now none.\n"
         "Export the blocks of the seam \"Seam1\", whatever their envelope?",
         {}},
        {"the envelopes went, no seam chosen", {}, 0, GoneEnvelopeChoices::kBlockExport, wholeAfterEnvelopes,
         {"1 1 1", "2 2 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model().exportEnvelopes = c.exported;
        model().exportSeam = c.seam;
        envelopes.choicesGone = c.gone;
        prompts.yes = true;
        prompts.questions.clear();
        RecordedRows rows;
        ASSERT_EQ(model().ExportBlocks(rows), 1);
        EXPECT_EQ(prompts.questions, std::vector<std::string>{c.asked});
        std::vector<std::string> written;
        for (const auto& row : rows.rows)
            written.push_back(row.at(0) + " " + row.at(1) + " " + row.at(2));
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(BlockExportTest, PagesShowTheSettingsAndGiveThemBack)
{
    Envelope ore;
    ore.name = "Ore";
    theEnvelopeSet().envelopes = {ore, ore};
    theEnvelopeSet().envelopes[1].name = "Waste";
    theEnvelopeSet().count = 2;
    setSeams({{-1, -1}});
    model().seamEntryCount = 2;
    model().exportEnvelopes = {1, 7};
    model().exportSeam = 1;

    // Stored seam 1 opens on the third entry; an index past the envelopes is
    // not shown. Finishing unchanged keeps the settings.
    ASSERT_EQ(model().AskExportSettings(), 1);
    EXPECT_EQ(prompts.shownBlockPages.seamChoice, 2);
    EXPECT_EQ(prompts.shownBlockPages.exported, (std::vector<std::string>{"Waste"}));
    EXPECT_EQ(model().exportSeam, 1);
    EXPECT_EQ(model().exportEnvelopes, (std::vector<std::int32_t>{1}));

    // "Entire Model" and "Outside All Seams" (seam entry 0) are two
    // choices, each shown again as itself; two envelopes of one name are
    // listed once each, not twice.
    theEnvelopeSet().envelopes[1].name = "Ore";
    for (const auto& [choice, stored] : {std::pair{0, 0}, std::pair{1, BlockModel::kExportOutsideAllSeams}}) {
        prompts.editBlocks = [choice = choice](BlockExportPages& p) {
            p.seamChoice = choice;
            p.exported = {"Ore", "Ore"};
        };
        ASSERT_EQ(model().AskExportSettings(), 1);
        EXPECT_EQ(model().exportSeam, stored) << choice;
        EXPECT_EQ(model().exportEnvelopes, (std::vector<std::int32_t>{0, 1}));
        prompts.editBlocks = nullptr;
        ASSERT_EQ(model().AskExportSettings(), 1);
        EXPECT_EQ(prompts.shownBlockPages.seamChoice, choice);
        EXPECT_EQ(model().exportSeam, stored) << choice;
    }

    // Envelope by envelope without an envelope is refused at Finish.
    prompts.editBlocks = [](BlockExportPages& p) {
        p.exported.clear();
        p.order = 1;
    };
    model().exportOrder = 2;
    EXPECT_EQ(model().AskExportSettings(), 999);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(model().exportOrder, 2);
}

TEST_F(BlockExportTest, SlicesLimitTheBlocksWritten)
{
    Grid(6, 3, {});
    for (std::int64_t n = 0; n < 18; ++n)
        ASSERT_TRUE(model().PutBlock(n, numberedBlock(model(), 1.0f)));
    struct Case {
        std::int32_t kind, from, to;
        std::vector<std::string> columns, rows;
    } cases[] = {
        {2, 3, 5, {"3", "4", "5"}, {"1", "2", "3"}}, // North - South: ix 2 to 4, every row
        {1, 2, 2, {"1", "2", "3", "4", "5", "6"}, {"2"}},
        {0, 1, 1, {"1", "2", "3", "4", "5", "6"}, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        prompts.editBlocks = [&c](BlockExportPages& p) {
            p.bySlices = 1;
            p.sliceKind = c.kind;
            p.northSouthFrom = p.eastWestFrom = p.planFrom = c.from;
            p.northSouthTo = p.eastWestTo = p.planTo = c.to;
            // Limits of the other kinds do not apply.
            if (c.kind != 1) {
                p.eastWestFrom = 3;
                p.eastWestTo = 3;
            }
        };
        RecordedRows rows;
        ASSERT_EQ(model().ExportBlocks(rows), 1);
        std::set<std::string> columns, rowIndices;
        for (const auto& r : rows.rows) {
            columns.insert(r[0]);
            rowIndices.insert(r[1]);
        }
        EXPECT_EQ(std::vector<std::string>(columns.begin(), columns.end()), c.columns) << c.kind;
        EXPECT_EQ(std::vector<std::string>(rowIndices.begin(), rowIndices.end()), c.rows) << c.kind;
    }
}

TEST_F(BlockExportTest, EmptyBlocksAndEnvelopeOrder)
{
    // Order 0 with empty blocks: every position, the absent ones with the
    // variable's default and no class.
    theCompositeModel().defaultValues = {-5.0};
    prompts.editBlocks = [](BlockExportPages& p) { p.emptyBlocks = 1; };
    RecordedRows rows;
    ASSERT_EQ(model().ExportBlocks(rows), 1);
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_EQ(rows.rows[1], (std::vector<std::string>{"2", "1", "1", "1", "0", "2.5", "110", "200", "300", "-5", ""}));
    EXPECT_EQ(rows.rows[3][9], "1.75");

    // Envelope by envelope, in a model whose rows and benches start above 0:
    // the blocks of the envelope's runs at their own indices.
    ASSERT_TRUE(model().SetUpGrid(10, 10, 10, 100, 200, 300, 0, 2, 5, 3, 4, 6));
    Envelope e;
    e.name = "Pit";
    e.blockRuns = {{{}, {1, 2}}, {{3, 3}}}; // bench 5: row 3 columns 1-2; bench 6: row 2 column 3
    theEnvelopeSet().envelopes = {e};
    theEnvelopeSet().count = 1;
    theEnvelopeSet().limitsValid = 0;
    for (const auto& [ix, iy, iz] : {std::tuple{1, 3, 5}, std::tuple{2, 3, 5}, std::tuple{3, 2, 6}, std::tuple{0, 2, 5}})
        ASSERT_TRUE(model().PutBlock(model().GetBlockNumber(ix, iy, iz), numberedBlock(model(), 2.0f)));
    prompts.editBlocks = [](BlockExportPages& p) {
        p.order = 1;
        p.emptyBlocks = 0;
        p.exported = {"Pit"};
    };
    rows.rows.clear();
    ASSERT_EQ(model().ExportBlocks(rows), 1);
    std::vector<std::vector<std::string>> indices;
    for (const auto& r : rows.rows)
        indices.push_back({r[0], r[1], r[2]});
    EXPECT_EQ(indices, (std::vector<std::vector<std::string>>{{"2", "4", "6"}, {"3", "4", "6"}, {"4", "3", "7"}}));
}

TEST_F(BlockExportTest, SurfacesComeBackAfterAThrownError)
{
    setSurfaces({flatSurface(model(), 1000.0f)});
    theProjectSettings().m_nTopSurface = -1;
    model().exportTopSurface = 0;
    model().exportSeam = 3; // no such seam entry
    RecordedRows rows;
    EXPECT_THROW(model().WriteExportBlocks(rows), std::out_of_range);
    EXPECT_EQ(theProjectSettings().m_nTopSurface, -1);
}

TEST_F(BlockExportTest, AFailedWriteKeepsTheOldFile)
{
    const std::string old = "an older export\n";
    std::ofstream(Target(), std::ios::binary) << old;
    struct Case {
        rlim_t limit;
        std::string path;
    } cases[] = {{8, Target().string()}, {70, Target().string()}, {0, "/dev/full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        prompts.path = c.path;
        {
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.limit)
                full.emplace(c.limit);
            fileMessages.errors.clear();
            std::string reason;
            EXPECT_EQ(model().ExportBlocksFile(nullptr, &reason), 0);
            EXPECT_FALSE(reason.empty());
        }
        EXPECT_EQ(FileBytes(Target()), old);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Target().parent_path()), fs::directory_iterator()), 1);
}

// An export that writes no file, cancelled at the wizard or at the rotation
// or failed at the file's creation, at a row the file refuses or at a full
// disk, changes no setting: the next "Blocks File" dialog opens on the file
// written before, and the file's description, the wizard's choices and the
// rotation are those it was written with. A failure is told once, by the
// command after its own words, not by the file besides; the files written
// before stay whole.
TEST_F(BlockExportTest, AnExportThatWritesNoFileChangesNoSettingAndTellsItsFailureOnce)
{
    enum class How { CancelAtWizard, CancelAtRotation, FailAtCreate, FailAtRow, FailAtFullDisk };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        {"cancelled at the wizard", How::CancelAtWizard},
        {"cancelled at the rotation", How::CancelAtRotation},
        {"failed at the file's creation", How::FailAtCreate},
        {"failed at a value the file refuses", How::FailAtRow},
        {"failed at a full disk", How::FailAtFullDisk},
    };
    CQuarrixDoc doc;
    const auto settings = [] {
        const BlockModel& m = model();
        const FrameworkEnvelopeChoice& limit = theEnvelopeSet().blockExportLimit;
        return std::make_tuple(m.exportFile->getStream(), m.exportEnvelopes,
                               std::vector<std::int32_t>{m.exportOrder, m.exportEmptyBlocks, m.exportBySlices,
                                                         m.exportSliceKind, m.exportPlanFrom, m.exportPlanTo,
                                                         m.exportSeam, m.rotateExportOutput, limit.selected},
                               limit.name, m.exportRotation.GetTheta(), theEnvelopeSet().choicesGone);
    };
    const std::string old = "an older export\n";
    // The external envelope the second export's wizard chooses to limit it,
    // around every block.
    auto* cube = new GeoFacesEnvelope;
    addCube(*cube, 0, 100, 200, 300);
    std::string pit = "Pit";
    theGeoEnvelopesSet().add(cube, "stl", &pit, "", "pit.stl", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Grid(2, 2, {0, 3});
        prompts.path = Target("first.csv").string();
        prompts.fileType = GeoUserFlatFile::TypeDelimited;
        prompts.finish = true;
        prompts.rotate = false;
        prompts.editBlocks = {};
        prompts.messages.clear();
        doc.OnExportBlocks();
        ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
        // The envelopes the export chose all went, as their deletion leaves
        // it: the second export asks, and is told to export the whole model.
        theEnvelopeSet().choicesGone = GoneEnvelopeChoices::kBlockExport;
        prompts.yes = true;
        const auto written = settings();
        const std::string first = FileBytes(Target("first.csv"));

        // Another file of another kind, other choices, rotated.
        std::ofstream(Target("second.dat"), std::ios::binary | std::ios::trunc) << old;
        prompts.path = Target("second.dat").string();
        prompts.fileType = GeoUserFlatFile::TypeFixedWidth;
        prompts.editBlocks = [](BlockExportPages& p) {
            p.order = 2;
            p.emptyBlocks = 1;
            p.bySlices = 1;
            p.limitByEnvelope = 1;
            p.limitEnvelope = "Pit";
        };
        prompts.rotate = true;
        prompts.editRotation = [](CParamsRotation& r) { r.SetAngles(45, 0, 0); };
        prompts.finish = c.how != How::CancelAtWizard;
        prompts.rotationOk = c.how != How::CancelAtRotation;
        if (c.how == How::FailAtCreate)
            prompts.path = Target("no such folder/second.dat").string();
        if (c.how == How::FailAtRow) {
            ASSERT_TRUE(model().PutBlock(3, numberedBlock(model(), std::nanf(""))));
        }
        fileMessages.errors.clear();
        {
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.how == How::FailAtFullDisk)
                full.emplace(8);
            doc.OnExportBlocks();
        }
        const bool failed = c.how != How::CancelAtWizard && c.how != How::CancelAtRotation;
        ASSERT_EQ(prompts.messages.size(), failed ? 1u : 0u) << (prompts.messages.empty() ? std::string() : prompts.messages.front());
        if (failed) {
            EXPECT_EQ(prompts.messages[0].rfind("Error in exporting Blocks\nError", 0), 0u) << prompts.messages[0];
        }
        EXPECT_TRUE(fileMessages.errors.empty()) << fileMessages.errors.front();
        EXPECT_EQ(settings(), written);
        EXPECT_EQ(FileBytes(Target("first.csv")), first);
        EXPECT_EQ(FileBytes(Target("second.dat")), old);

        prompts.path.clear();
        prompts.openedOn.clear();
        doc.OnExportBlocks();
        EXPECT_EQ(prompts.openedOn, std::vector<std::string>{Target("first.csv").string()});
    }
    theGeoEnvelopesSet().remove(pit, true);
    theEnvelopeSet().choicesGone = 0;
}

// The rows throw part way (a seam past the model's), at the first row or
// after rows already on the disk: the export fails and the old file stays
// byte for byte, with no temporary file beside it.
TEST_F(BlockExportTest, RowsThatThrowKeepTheOldFile)
{
    const std::string old = "an older export\n";
    for (const int goodPasses : {0, 1, 2000}) {
        SCOPED_TRACE(goodPasses);
        std::ofstream(Target(), std::ios::binary) << old;
        prompts.path = Target().string();
        GeoUserFlatFile file;
        ASSERT_TRUE(model().PrepareExportFile(file));
        const int result = columnexport::WriteFile(file, [&](FlatFileWriter& writer) {
            for (int i = 0; i < goodPasses; ++i)
                model().WriteExportBlocks(writer);
            model().exportSeam = 3; // no such seam entry
            model().WriteExportBlocks(writer);
        });
        model().exportSeam = 0;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(FileBytes(Target()), old);
        EXPECT_EQ(std::distance(fs::directory_iterator(Target().parent_path()), fs::directory_iterator()), 1);
        // The file is closed: a new export writes it whole.
        ASSERT_EQ(columnexport::WriteFile(file, [&](FlatFileWriter& writer) { model().WriteExportBlocks(writer); }), 1);
        EXPECT_NE(FileBytes(Target()), old);
    }
}

TEST_F(BlockExportTest, RemovingOneBlock)
{
    struct Case {
        std::int64_t number;
        bool yes;
        bool removed;
        std::size_t questions;
    } cases[] = {{3, true, true, 1}, {0, false, true, 1}, {1, true, false, 0}, {99, true, false, 0}};
    theProjectSettings().m_bBlocksEstimated = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ProgressTexts progress;
        prompts.questions.clear();
        prompts.yes = c.yes;
        const std::int32_t before = model().storedBlockCount;
        EXPECT_EQ(model().RemoveBlock(c.number), c.removed);
        EXPECT_EQ(prompts.questions.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(prompts.questions[0], "Rebin blocks now?");
        }
        EXPECT_EQ(model().storedBlockCount, before - (c.removed ? 1 : 0));
        EXPECT_FALSE(model().BlockExists(c.number));
        const bool processed = std::any_of(progress.texts.begin(), progress.texts.end(),
                                           [](const auto& t) { return t.first == "Processing Blocks"; });
        EXPECT_EQ(processed, c.removed && c.yes);
    }
}

TEST_F(BlockExportTest, TheDocumentLogsWrittenExportsOnly)
{
    CQuarrixDoc doc;
    const fs::path log = Target("Quarrix.txt");
    theProjectSettings().m_strLogFile = log.string();
    const auto logged = [&] { return FileBytes(log); };

    // Cancelled at the file, at the wizard, at the rotation: nothing said,
    // nothing logged.
    doc.OnExportBlocks();
    prompts.path = Target().string();
    prompts.finish = false;
    doc.OnExportBlocks();
    prompts.finish = true;
    prompts.rotate = true;
    prompts.rotationOk = false;
    doc.OnExportBlocks();
    // A rotation cancelled is a cancel: no error either.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(logged(), "");
    EXPECT_FALSE(fs::exists(Target()));

    // A file that cannot be written: the error with what the system said,
    // no entry.
    prompts.rotate = false;
    prompts.path = "/dev/full";
    doc.OnExportBlocks();
    EXPECT_EQ(prompts.messages, (std::vector<std::string>{"Error in exporting Blocks\nError : unable to create this "
                                                          "file.\nCannot create /dev/full: it is not a regular file"}));
    EXPECT_EQ(logged(), "");

    prompts.path = Target().string();
    doc.OnExportBlocks();
    EXPECT_NE(logged().find("BLOCK EXPORT"), std::string::npos);
    EXPECT_NE(logged().find(Target().string()), std::string::npos);
    EXPECT_TRUE(doc.IsModified());

    // A file named like the folder that holds it is that file.
    fs::create_directory(Target("x.csv"));
    prompts.path = (Target("x.csv") / "x.csv").string();
    prompts.messages.clear();
    doc.OnExportBlocks();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_TRUE(fs::is_regular_file(Target("x.csv") / "x.csv"));
}

TEST_F(BlockExportTest, TheWizardShowsAndReturnsItsPages)
{
    setSeams({{-1, -1}});
    Envelope pit;
    pit.name = "Pit";
    theEnvelopeSet().envelopes = {pit};
    theEnvelopeSet().count = 1;
    QtExportPrompts windows;
    BlockExportPages pages;
    pages.seamChoice = 2; // seam entry 1: the third entry
    pages.order = 1;
    int seamShown = -1;
    QStringList refusals;
    {
        // Finish with envelope by envelope and no envelope is refused; with
        // "Pit" exported it goes through. The refusal's box comes up while
        // the wizard's answerer is busy: a second one accepts it.
        ModalAnswerer boxes;
        ModalAnswerer answer([&](QWidget* w) {
            auto* wizard = qobject_cast<QWizard*>(w);
            if (!wizard)
                return;
            auto* fields = qobject_cast<CExportBlocksPage*>(wizard->page(wizard->pageIds().front()));
            seamShown = fields->m_seam->currentIndex();
            wizard->next();
            wizard->next();
            wizard->button(QWizard::FinishButton)->click();
            refusals << (wizard->isVisible() ? QStringLiteral("refused") : QStringLiteral("finished"));
            wizard->back();
            wizard->back();
            fields->m_notExportedList->setCurrentRow(0);
            fields->OnMoveToExported();
            wizard->next();
            wizard->next();
            wizard->button(QWizard::FinishButton)->click();
        });
        ASSERT_TRUE(windows.BlockWizard(pages));
        EXPECT_EQ(boxes.messages, QStringList{QString::fromLatin1(ExportPrompts::kNoEnvelopeToExport)});
    }
    EXPECT_EQ(seamShown, 2);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("refused")});
    EXPECT_EQ(pages.exported, (std::vector<std::string>{"Pit"}));
    EXPECT_EQ(pages.seamChoice, 2);
    EXPECT_EQ(pages.order, 1);

    // Cancel: false, the pages' values as they were.
    BlockExportPages untouched;
    ModalAnswerer cancel([](QWidget* w) { w->close(); });
    EXPECT_FALSE(windows.BlockWizard(untouched));
    EXPECT_TRUE(untouched.exported.empty());
}

// A block class labelled with "é" that fills its column of 14 characters,
// exported in fixed columns, is written whole (cut by bytes it lost its
// last characters), and the block import over the columns written gives
// the blocks their grades and their class back.
TEST_F(BlockExportTest, AFixedWidthExportOfAnAccentedClassImportsBack)
{
    BlockClassification rule;
    rule.name = "m";
    rule.classLabel = "Indiqu\xC3\xA9-Mesur\xC3\xA9";
    theClassificationSettings().selectedClasses = {rule};
    ASSERT_TRUE(model().PutBlock(3, numberedBlock(model(), 1.75f, Block::kEstimated, 0)));
    prompts.path = Target("blocks.dat").string();
    prompts.fileType = GeoUserFlatFile::TypeFixedWidth;
    bool cancelled = true;
    ASSERT_EQ(model().ExportBlocksFile(&cancelled), 1);
    ASSERT_FALSE(cancelled);
    EXPECT_NE(FileBytes(Target("blocks.dat")).find("Indiqu\xC3\xA9-Mesur\xC3\xA9\n"), std::string::npos)
        << FileBytes(Target("blocks.dat"));

    // Imported over the columns the export wrote, found by their names.
    ScriptedLoaderUi ui;
    ui.importPath = prompts.path;
    ui.blocks = BlockLoadChoice{0, 2, ""};
    ui.describeFile = OverColumnsWritten(model().exportFile->fields());
    theProjectSettings().m_bProjectInitialised = 1;
    ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << (ui.messages.empty() ? "" : ui.messages[0].first);
    const CompositeModel& c = theCompositeModel();
    for (const auto& [number, au, classIndex] :
         {std::tuple{std::int64_t{0}, 1.0f, -1}, std::tuple{std::int64_t{3}, 1.75f, 0}}) {
        Block b(c.loadedCount, c.calculatedCount, model().seamEntryCount);
        ASSERT_TRUE(model().GetBlock(number, b, false, false, false, false, 0)) << number;
        EXPECT_EQ(b.values[0][0], au) << number;
        EXPECT_EQ(b.classIndex, classIndex) << number;
    }
}

// A block class labelled with a quote, the delimiter and a quote at its
// end, exported to a delimited file, loads back as that class: the export
// doubles its quotes inside the quotes that enclose it, and the load kept
// them doubled (Indicated 2"" A), a label of no class, leaving the block
// without one. Exported again, the same bytes.
TEST_F(BlockExportTest, ADelimitedExportOfAClassWithQuotesLoadsBack)
{
    BlockClassification rule;
    rule.name = "i";
    rule.classLabel = "Indicated 2\" A, \"B\"";
    theClassificationSettings().selectedClasses = {rule};
    ASSERT_TRUE(model().PutBlock(3, numberedBlock(model(), 1.75f, Block::kEstimated, 0)));
    prompts.path = Target().string();
    bool cancelled = true;
    ASSERT_EQ(model().ExportBlocksFile(&cancelled), 1);
    const std::string written = FileBytes(Target());
    EXPECT_NE(written.find(",1.75,\"Indicated 2\"\" A, \"\"B\"\"\"\n"), std::string::npos) << written;

    ScriptedLoaderUi ui;
    ui.importPath = prompts.path;
    ui.blocks = BlockLoadChoice{0, 2, ""};
    theProjectSettings().m_bProjectInitialised = 1;
    ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << (ui.messages.empty() ? "" : ui.messages[0].first);
    const CompositeModel& c = theCompositeModel();
    for (const auto& [number, au, classIndex] :
         {std::tuple{std::int64_t{0}, 1.0f, -1}, std::tuple{std::int64_t{3}, 1.75f, 0}}) {
        Block b(c.loadedCount, c.calculatedCount, model().seamEntryCount);
        ASSERT_TRUE(model().GetBlock(number, b, false, false, false, false, 0)) << number;
        EXPECT_EQ(b.values[0][0], au) << number;
        EXPECT_EQ(b.classIndex, classIndex) << number;
    }
    ASSERT_EQ(model().ExportBlocksFile(&cancelled), 1);
    EXPECT_EQ(FileBytes(Target()), written);
}

// What the export writes for a block without envelope, "None", loads back
// with "Load block envelopes from file" as a block without envelope, in
// fixed columns or delimited: the load makes the envelopes the blocks had
// and no other, each under a name the project's envelopes do not hold (the
// project holds "Ore" still), which is told. Where the project has an
// envelope named "None" its blocks and the blocks without envelope are
// written alike; they load into one new envelope, and that is told.
TEST_F(BlockExportTest, BlocksWithoutEnvelopeExportAndLoadBackWithoutEnvelope)
{
    CQuarrixDoc doc;
    theProjectSettings().m_bProjectInitialised = 1;
    using Runs = std::vector<std::vector<std::int32_t>>; // of rows 1 and 2
    const std::string told = "Block Set Loaded.\n0 Blocks were outside of the defined block model\n\nThe envelope "
                             "name \"Ore\" of 2 blocks is the name of an envelope, seam or tag of the project too: "
                             "those blocks were loaded into a new envelope \"Ore 2\".";
    const std::string namedTold = told
                                + "\nThe envelope name \"None\" of 4 blocks is the block export's word for a block "
                                  "without envelope and the name of an envelope of the project too: those blocks were "
                                  "loaded into a new envelope \"None 2\".";
    const struct {
        const char* what;
        long type;
        bool namedNone; // the project has an envelope "None" (column 3 of row 2)
        std::vector<std::string> made;
        std::vector<Runs> runs;
        std::string message;
    } cases[] = {
        {"delimited", GeoUserFlatFile::TypeDelimited, false, {"Ore 2"}, {{{0, 1}, {}}}, told},
        {"fixed columns", GeoUserFlatFile::TypeFixedWidth, false, {"Ore 2"}, {{{0, 1}, {}}}, told},
        {"delimited, an envelope named None", GeoUserFlatFile::TypeDelimited, true, {"Ore 2", "None 2"},
         {{{0, 1}, {}}, {{2, 2}, {0, 2}}}, namedTold},
        {"fixed columns, an envelope named None", GeoUserFlatFile::TypeFixedWidth, true, {"Ore 2", "None 2"},
         {{{0, 1}, {}}, {{2, 2}, {0, 2}}}, namedTold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Three columns and two rows of blocks: "Ore" holds the first two
        // of row 1.
        Grid(3, 2, {0, 1, 2, 3, 4, 5});
        EnvelopeSet& set = theEnvelopeSet();
        Envelope ore;
        ore.name = "Ore";
        ore.blockRuns = {{{0, 1}, {}}};
        set.envelopes = {ore};
        if (c.namedNone) {
            Envelope none;
            none.name = "None";
            none.blockRuns = {{{}, {2, 2}}};
            set.envelopes.push_back(none);
        }
        set.count = static_cast<std::int32_t>(set.envelopes.size());
        set.priority.clear();
        set.limitsValid = 0;
        const std::size_t before = set.envelopes.size();

        prompts.path = Target(c.type == GeoUserFlatFile::TypeDelimited ? "blocks.csv" : "blocks.dat").string();
        prompts.fileType = c.type;
        prompts.messages.clear();
        doc.OnExportBlocks();
        ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
        if (c.type == GeoUserFlatFile::TypeDelimited) {
            EXPECT_NE(FileBytes(prompts.path).find("\n3,1,1,None,"), std::string::npos) << FileBytes(prompts.path);
        }

        ScriptedLoaderUi ui;
        ui.importPath = prompts.path;
        ui.blocks = BlockLoadChoice{0, 0, ""};
        if (c.type == GeoUserFlatFile::TypeFixedWidth)
            ui.describeFile = OverColumnsWritten(model().exportFile->fields());
        doc.OnLoadBlocks();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].first, c.message);
        EXPECT_EQ(ui.messages[0].second, LoaderUi::Icon::Exclamation);
        EXPECT_EQ(model().storedBlockCount, 6);
        std::vector<std::string> made;
        std::vector<Runs> runs;
        for (std::size_t e = before; e < set.envelopes.size(); ++e) {
            made.push_back(set.envelopes[e].name);
            runs.push_back(set.envelopes[e].blockRuns.at(0));
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(ui.envelopeDialogs.size(), c.made.size());
    }
}

// Envelope names a block load would read back as one name refuse the
// export, delimited or in fixed columns, and the old file stays: the load
// would put the blocks of both into one envelope. The same name in code
// page 1252 and in UTF-8, names alike but for a blank at an end, and in
// fixed columns names cut alike to the column; names that differ in case
// are written.
TEST_F(BlockExportTest, EnvelopeNamesALoadCouldNotTellApartRefuseTheExport)
{
    const long delimited = GeoUserFlatFile::TypeDelimited, fixed = GeoUserFlatFile::TypeFixedWidth;
    std::vector<NamePairCase> cases = NamePairCases("envelope", "Envelope", "Ore");
    cases.insert(cases.end(), {
        {"fixed columns, a blank before", fixed, " Ore", "Ore",
         "The envelopes \" Ore\" and \"Ore\" would both be written \"Ore\" in the field \"Envelope\" (width 14), and "
         "a load could not tell them apart."},
        {"fixed columns, cut alike", fixed, "NorthEastPit-01", "NorthEastPit-02",
         "The envelopes \"NorthEastPit-01\" and \"NorthEastPit-02\" would both be written \"NorthEastPit-0\" in the "
         "field \"Envelope\" (width 14), and a load could not tell them apart."},
        {"delimited, cut alike in fixed columns only", delimited, "NorthEastPit-01", "NorthEastPit-02", ""},
    });
    CQuarrixDoc doc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Grid(2, 1, {0, 1});
        EnvelopeSet& set = theEnvelopeSet();
        Envelope first, second;
        first.name = c.first;
        first.blockRuns = {{{0, 0}}};
        second.name = c.second;
        second.blockRuns = {{{1, 1}}};
        set.envelopes = {first, second};
        set.count = 2;
        set.priority.clear();
        set.limitsValid = 0;
        ExpectWrittenOrRefused(prompts, Target(c.type == delimited ? "blocks.csv" : "blocks.dat"), c.type, c.reason,
                               "Error in exporting Blocks", [&doc] { doc.OnExportBlocks(); });
    }
}

// Surfaces chosen for the export that the project no longer has, after a
// surface load that replaced them all, are shown on the export page as
// none and the export writes; a surface deleted is followed by the choice.
// They failed the export ("vector::_M_range_check") before anything was
// written.
TEST_F(BlockExportTest, ChosenSurfacesTheProjectNoLongerHasAreShownAsNone)
{
    CQuarrixDoc doc;
    theProjectSettings().m_bProjectInitialised = 1;
    const struct {
        const char* what;
        std::function<void()> change;
        std::int32_t top, bottom; // shown: 0 none, k surface k - 1
    } cases[] = {
        {"a surface load replaced them all",
         [&] {
             OverwriteSurfaces(doc, Target("topo.grd").string());
             ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
         },
         1, 0},
        {"the top surface deleted", [] { COptionsSurfacePage::DeleteSurface(0); }, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SurfaceStd top = flatSurface(model(), 1000.0f), bottom = flatSurface(model(), -1000.0f);
        top.name = "top";
        bottom.name = "bottom";
        setSurfaces({top, bottom});
        prompts.path = Target().string();
        prompts.messages.clear();
        prompts.editBlocks = [](BlockExportPages& p) {
            p.topChoice = 1;
            p.bottomChoice = 2;
        };
        doc.OnExportBlocks();
        ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
        ASSERT_EQ(model().exportBottomSurface, 1);

        c.change();
        fs::remove(Target());
        prompts.editBlocks = nullptr;
        doc.OnExportBlocks();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
        EXPECT_EQ(prompts.shownBlockPages.topChoice, c.top);
        EXPECT_EQ(prompts.shownBlockPages.bottomChoice, c.bottom);
        EXPECT_EQ(model().exportTopSurface, c.top - 1);
        EXPECT_EQ(model().exportBottomSurface, c.bottom - 1);
        // Both blocks lie between what is left of the surfaces.
        const std::string written = FileBytes(Target());
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3) << written;
    }
}

// Rules of an earlier version whose labels a load cannot match as the
// export writes them (labelled "-", without label, two with one label once
// trimmed) are told at the export, each named, in one message; loaded
// back, the blocks come back as told. Rules with labels of their own are
// not told, and their blocks load back with their classes.
TEST_F(BlockExportTest, LabelsALoadCannotMatchAreToldAtTheExport)
{
    const auto rule = [](const char* name, const char* label) {
        BlockClassification r;
        r.name = name;
        r.classLabel = label;
        r.selected = 1;
        return r;
    };
    const struct {
        const char* what;
        std::vector<BlockClassification> rules;
        std::vector<std::string> told;
        std::vector<std::int32_t> loaded; // the classes of blocks 0 to 5 loaded back
    } cases[] = {
        {"rules of an earlier version",
         {rule("R1", "-"), rule("R2", ""), rule("R3", "A"), rule("R4", "A ")},
         {"Some class labels will not load back as they are written:\n"
          "- the rule \"R1\" is labelled \"-\", as blocks without class are written: a load gives them all its "
          "class\n"
          "- the rule \"R2\" has no label: its blocks are written \"-\", as blocks without class are\n"
          "- the rules \"R3\" and \"R4\" share the label \"A\": their blocks load back as the rule \"R3\"'s\n"
          "Give each rule a label of its own on \"Define Classes\" (Classification Setup)."},
         {0, 0, 0, 2, 2, 0}},
        {"labels of their own",
         {rule("R1", "Measured"), rule("R2", "Indicated"), rule("R3", "A"), rule("R4", "B")},
         {},
         {-1, 0, 1, 2, 3, -1}},
    };
    theProjectSettings().m_bProjectInitialised = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Blocks 0 to 5 of a 3 x 2 model: block k of class k - 1, the first
        // and the last without class.
        Grid(3, 2, {});
        for (std::int64_t k = 0; k < 6; ++k)
            ASSERT_TRUE(model().PutBlock(
                k, numberedBlock(model(), 1.0f, Block::kEstimated, k == 5 ? -1 : static_cast<std::int32_t>(k - 1))));
        theClassificationSettings().definedClasses = c.rules;
        theClassificationSettings().selectedClasses = c.rules;
        prompts.path = Target().string();
        prompts.messages.clear();
        bool cancelled = true;
        ASSERT_EQ(model().ExportBlocksFile(&cancelled), 1);
        EXPECT_EQ(prompts.messages, c.told);

        ScriptedLoaderUi ui;
        ui.importPath = prompts.path;
        ui.blocks = BlockLoadChoice{0, 2, ""};
        ASSERT_EQ(LoadBlocks(), LoadResult::Loaded) << (ui.messages.empty() ? "" : ui.messages[0].first);
        const CompositeModel& composites = theCompositeModel();
        std::vector<std::int32_t> loaded;
        for (std::int64_t k = 0; k < 6; ++k) {
            Block b(composites.loadedCount, composites.calculatedCount, model().seamEntryCount);
            ASSERT_TRUE(model().GetBlock(k, b, false, false, false, false, 0)) << k;
            loaded.push_back(b.classIndex);
        }
        EXPECT_EQ(loaded, c.loaded);
    }
}

// The export of a project without envelopes has no "Envelope" column;
// loaded back with "Load block envelopes from file", the load names the
// field the file lacks and what asked for it, and changes nothing. A file
// that is not there is still one that could not be opened.
TEST_F(BlockExportTest, ALoadAskingForTheEnvelopesAnExportDidNotWriteNamesTheField)
{
    prompts.path = Target().string();
    bool cancelled = true;
    ASSERT_EQ(model().ExportBlocksFile(&cancelled), 1);
    ASSERT_EQ(FileBytes(Target()).find("Envelope"), std::string::npos);
    theProjectSettings().m_bProjectInitialised = 1;
    const struct {
        std::string path;
        std::string told;
    } cases[] = {
        {Target().string(),
         "The field \"Envelope\" was not found in the file \"blocks.csv\".\nThe load page asks for the blocks' "
         "envelopes from the file (\"Load block envelopes from file\"): choose another envelope option to load the "
         "blocks without them."},
        {Target("missing.csv").string(), "Unable To Open The Specified File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ScriptedLoaderUi ui;
        ui.importPath = c.path;
        ui.blocks = BlockLoadChoice{0, 0, ""};
        EXPECT_EQ(LoadBlocks(), LoadResult::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].first, c.told);
        EXPECT_EQ(ui.messages[0].second, LoaderUi::Icon::Error);
        EXPECT_EQ(model().storedBlockCount, 2);
        EXPECT_TRUE(theEnvelopeSet().envelopes.empty());
    }
}
