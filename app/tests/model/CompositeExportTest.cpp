// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"
#include "ExportFixture.h"

#include "model/ModelSources.h"
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CompositeTagSet.h"
#include "shell/CQuarrixDoc.h"
#include "shell/loaders/CompositeLoader.h"

#include "../loaders/ScriptedLoaderUi.h"

#include "tests/RecordingPrompts.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// Two composites with one loaded variable Au, no envelopes and no seams,
// one manual tag "Assay2019" that the second composite carries; the export
// chooses both, as its page left it: the tag and the composites without one.
class CompositeExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        defineVariables(theBlockModel(), {{"Au"}, {0.0}, {-99.0}, {}, {}});
        CompositeModel& m = theCompositeModel();
        m.composites = {Composite(1, 0), Composite(1, 0)};
        m.composites[0].name = "DH1";
        m.composites[0].x = 1;
        m.composites[0].y = 2;
        m.composites[0].z = 3;
        m.composites[0].values = {1.5f};
        m.composites[1].name = "DH2";
        m.composites[1].x = 4;
        m.composites[1].y = 5;
        m.composites[1].z = 6;
        m.composites[1].values = {2.25f};
        m.composites[1].userTag = 0;
        m.compositeCount = 2;
        CompositeTagSet& tags = theCompositeTags();
        tags = CompositeTagSet{};
        tags.m_aTags = {Tag("Assay2019", Tag::kManual)};
        tags.m_aTags[0].m_nReserved3 = 1;
        tags.m_nTagCount = 1;
        tags.m_nSwitch[CompositeTagSet::kExportNoManualTag] = 1;
        // The project's log in the test's own folder, whatever ran before.
        theProjectSettings().m_strLogFile = (fs::path(dir.path().toStdString()) / "Quarrix.txt").string();
    }

    fs::path Target() const { return fs::path(dir.path().toStdString()) / "composites.csv"; }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    CompositeTagSet savedTags = theCompositeTags();
    struct TagsBack {
        CompositeTagSet& saved;
        ~TagsBack() { theCompositeTags() = saved; }
    } tagsBack{savedTags};
    ScriptedExportPrompts prompts;
    QTemporaryDir dir;
    tabulix_test::RecordingPrompts fileMessages;
};

} // namespace

TEST_F(CompositeExportTest, SmallExportWritesTheHandWrittenFile)
{
    // The manual tag chosen, and composites without one.
    prompts.editComposites = [](CompositeExportPage& p) {
        p.noManualTag = 1;
        p.tags.m_aTags[0].m_nReserved3 = 1;
    };
    prompts.path = Target().string();
    bool cancelled = true;
    ASSERT_EQ(theCompositeModel().ExportCompositesFile(&cancelled), 1);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(prompts.fileTitles, (std::vector<std::string>{"Composite File"}));
    EXPECT_EQ(FileBytes(Target()), "Name,X Coordinate,Y Coordinate,Z Coordinate,Tag,Au\n"
                                   "DH1,1.00,2.00,3.00,None,1.50\n"
                                   "DH2,4.00,5.00,6.00,Assay2019,2.25\n");
    EXPECT_EQ(theCompositeModel().exportFilter.userTags, (std::vector<std::int32_t>{-1, 0}));
    EXPECT_EQ(theCompositeTags().m_nSwitch[CompositeTagSet::kExportNoManualTag], 1);

    // The viewer shows the same rows.
    EXPECT_EQ(theCompositeModel().ViewComposites(), 1);
    EXPECT_EQ(prompts.tableTitle, "View Composites");
    ASSERT_EQ(prompts.tableRows.size(), 2u);
    EXPECT_EQ(prompts.tableRows[1][0], "DH2");
    EXPECT_EQ(prompts.tableRows[1][4], "Assay2019");
}

// The composites the page chose are written, whichever of envelopes, seams
// and user tags the project has: a list the project has no item of stands
// aside (it lets every composite through its part) but never chooses every
// composite by itself; only where there is nothing to choose from is every
// composite written.
TEST_F(CompositeExportTest, FiltersChooseTheComposites)
{
    // Eight composites named after what they are in: "e" in the envelope
    // E (block column 0), "s" in the seam S (below elevation 0), "t" with
    // the user tag T, where the project has each.
    BlockModel& model = theBlockModel();
    ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 1, 0, 0));
    SurfaceStd top = flatSurface(model, 0.0f), base = flatSurface(model, -10.0f);
    top.name = "top";
    base.name = "base";
    setSurfaces({top, base});
    const std::vector<std::string> names = {"est", "es-", "e-t", "e--", "-st", "-s-", "--t", "---"};
    struct Project {
        bool envelope, seam, userTag;
    };
    const auto makeProject = [&](const Project& p) {
        EnvelopeSet& envelopes = theEnvelopeSet();
        envelopes.Reset();
        if (p.envelope) {
            Envelope e;
            e.name = "E";
            e.blockRuns.assign(1, std::vector<std::vector<std::int32_t>>(1));
            e.blockRuns[0][0] = {0, 0};
            envelopes.envelopes = {e};
            envelopes.count = 1;
            envelopes.priority = {0};
        }
        theSeamSet().Reset();
        if (p.seam) {
            setSeams({{0, 1}});
            theSeamSet().seams[1].name = "S";
        }
        CompositeTagSet& tags = theCompositeTags();
        tags = CompositeTagSet{};
        if (p.userTag)
            tags.m_aTags = {Tag("T", Tag::kManual)};
        tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
        CompositeModel& m = theCompositeModel();
        m.composites.clear();
        for (const std::string& name : names) {
            Composite c(1, 0);
            c.name = name;
            c.x = name[0] == 'e' ? 0 : 10;
            c.z = name[1] == 's' ? -2 : 2;
            c.values = {1.0f};
            c.userTag = p.userTag && name[2] == 't' ? 0 : -1;
            m.composites.push_back(c);
        }
        m.compositeCount = static_cast<std::int32_t>(m.composites.size());
    };
    // The page's choice: the tags chosen by name, and its switches.
    struct Choice {
        std::vector<std::string> tags;
        std::int32_t notInEnvelope = 0, notInSeam = 0, noManualTag = 0;
    };
    const struct {
        Project project;
        Choice choice;
        std::string written;
    } cases[] = {
        // A project with all three.
        {{true, true, true}, {{"E", "S"}}, "est es-"},
        {{true, true, true}, {{"T"}}, "est e-t -st --t"},
        {{true, true, true}, {{"E"}, 0, 1}, "e-t e--"},
        {{true, true, true}, {}, ""},
        // Without user tags the envelope and seam choices are read.
        {{true, false, false}, {{"E"}}, "est es- e-t e--"},
        {{true, true, false}, {{"E", "S"}}, "est es-"},
        {{false, true, false}, {{"S"}}, "est es- -st -s-"},
        {{true, false, false}, {{}, 1}, "-st -s- --t ---"},
        {{true, false, false}, {}, ""},
        // Without envelopes and seams the user-tag choice is.
        {{false, false, true}, {{"T"}}, "est e-t -st --t"},
        {{false, false, true}, {{}, 0, 0, 1}, "es- e-- -s- ---"},
        {{false, false, true}, {}, ""},
        // Nothing to choose from: every composite.
        {{false, false, false}, {}, "est es- e-t e-- -st -s- --t ---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.project.envelope ? "E" : "") + (c.project.seam ? "S" : "")
                     + (c.project.userTag ? "T" : "") + " project, " + std::to_string(c.choice.tags.size())
                     + " tags chosen: " + c.written);
        makeProject(c.project);
        prompts.editComposites = [&c](CompositeExportPage& p) {
            for (Tag& tag : p.tags.m_aTags)
                tag.m_nReserved3 =
                    std::find(c.choice.tags.begin(), c.choice.tags.end(), tag.m_strName) != c.choice.tags.end() ? 1 : 0;
            p.notInEnvelope = c.choice.notInEnvelope;
            p.notInSeam = c.choice.notInSeam;
            p.noManualTag = c.choice.noManualTag;
        };
        RecordedRows rows;
        ASSERT_EQ(theCompositeModel().ExportComposites(rows), 1);
        std::string written;
        for (const auto& r : rows.rows)
            written += (written.empty() ? "" : " ") + r[0];
        EXPECT_EQ(written, c.written);
    }
}

// The envelopes the export chose all went while its user tags still
// choose: its question says that the choice by envelope is none and how
// many composites Yes writes, and Yes writes those.
TEST_F(CompositeExportTest, TheQuestionOfAListThatWentSaysWhatYesWrites)
{
    const std::string gone = "Every envelope whose composites \"Export Composites\" chose was deleted, and the choice "
                             "of composites by envelope is now none.\nExport the composites the page chooses now (";
    const struct {
        const char* what;
        std::int32_t tagChosen, untaggedChosen;
        std::string asked;
        std::vector<std::string> written;
    } cases[] = {
        {"the tag and the untagged composites", 1, 1, gone + "2 of 2)?", {"DH1", "DH2"}},
        {"the tag", 1, 0, gone + "1 of 2)?", {"DH2"}},
        {"nothing", 0, 0, gone + "none of 2)?", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompositeTagSet& tags = theCompositeTags();
        tags.m_aTags[0].m_nReserved3 = c.tagChosen;
        tags.m_nSwitch[CompositeTagSet::kExportNoManualTag] = c.untaggedChosen;
        theEnvelopeSet().choicesGone = GoneEnvelopeChoices::kExportComposites;
        prompts.yes = true;
        prompts.questions.clear();
        RecordedRows rows;
        theCompositeModel().ExportComposites(rows);
        EXPECT_EQ(prompts.questions, std::vector<std::string>{c.asked});
        std::vector<std::string> written;
        for (const auto& row : rows.rows)
            written.push_back(row.at(0));
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(CompositeExportTest, TagColumnAndTwoDimensions)
{
    setSeams({{-1, -1}, {-1, -1}});
    Envelope pit;
    pit.name = "Pit";
    theEnvelopeSet().envelopes = {pit};
    CompositeModel& m = theCompositeModel();
    struct Case {
        std::int32_t user, envelope, seam;
        const char* tag;
    } cases[] = {{0, 0, 2, "Assay2019"}, {-1, 0, 2, "Pit"}, {-1, -1, 2, "Seam2"}, {-1, -1, 0, "None"}, {-1, -1, -1, "None"}};
    for (const Case& c : cases) {
        m.composites[0].userTag = c.user;
        m.composites[0].envelopeTag = c.envelope;
        m.composites[0].seamTag = c.seam;
        RecordedRows rows;
        m.WriteExportRow(rows, 0);
        ASSERT_EQ(rows.rows.size(), 1u);
        EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"DH1", "1", "2", "3", c.tag, "1.5"}));
    }

    theProjectSettings().m_nModelType = 1;
    std::vector<std::string> names;
    std::vector<long> types;
    std::vector<double> defaults;
    EXPECT_EQ(m.GetExportColumns(names, types, defaults), 5);
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "X Coordinate", "Y Coordinate", "Tag", "Au"}));
    EXPECT_EQ(defaults, std::vector<double>(5, -999.0));
    RecordedRows rows;
    m.WriteExportRow(rows, 1);
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"DH2", "4", "5", "Assay2019", "2.25"}));
}

TEST_F(CompositeExportTest, CancelsWriteNothingAndKeepTheSettings)
{
    const std::string old = "an older export\n";
    std::ofstream(Target(), std::ios::binary) << old;
    prompts.path = Target().string();
    prompts.editComposites = [](CompositeExportPage& p) { p.noManualTag = 0; };
    const CompositeFilter before = theCompositeModel().exportFilter;
    struct Case {
        bool finish, rotate;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        prompts.finish = c.finish;
        prompts.rotate = c.rotate;
        prompts.rotationOk = false;
        bool cancelled = false;
        EXPECT_EQ(theCompositeModel().ExportCompositesFile(&cancelled), 1);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(FileBytes(Target()), old);
        EXPECT_EQ(theCompositeTags().m_nSwitch[CompositeTagSet::kExportNoManualTag], 1);
        EXPECT_EQ(theCompositeModel().exportFilter, before);
        EXPECT_EQ(theCompositeModel().ViewComposites(), 1);
        EXPECT_EQ(prompts.tablesShown, 0);
    }
}

// As the block export: an export that writes no file, cancelled or failed
// at the file's creation or at a value the file refuses, keeps the file's
// description (the next "Composite File" dialog opens on the file written
// before), the page's choices and the rotation; a failure is told once, by
// the command.
TEST_F(CompositeExportTest, AnExportThatWritesNoFileChangesNoSettingAndTellsItsFailureOnce)
{
    enum class How { CancelAtPage, CancelAtRotation, FailAtCreate, FailAtRow };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        {"cancelled at the page", How::CancelAtPage},
        {"cancelled at the rotation", How::CancelAtRotation},
        {"failed at the file's creation", How::FailAtCreate},
        {"failed at a value the file refuses", How::FailAtRow},
    };
    CQuarrixDoc doc;
    CompositeModel& m = theCompositeModel();
    const auto settings = [&m] {
        const CompositeTagSet& tags = theCompositeTags();
        return std::make_tuple(m.exportFile->getStream(), tags.m_nSwitch, tags.m_aTags.at(0).m_nReserved3,
                               m.exportFilter, m.rotateOutput, m.exportRotation.GetTheta());
    };
    const fs::path first = Target(), second = fs::path(dir.path().toStdString()) / "second.dat";
    const std::string old = "an older export\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m.composites[1].values = {2.25f};
        prompts.path = first.string();
        prompts.fileType = GeoUserFlatFile::TypeDelimited;
        prompts.finish = true;
        prompts.rotate = false;
        prompts.editComposites = {};
        prompts.messages.clear();
        doc.OnExportComposites();
        ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
        const auto written = settings();
        const std::string firstBytes = FileBytes(first);

        std::ofstream(second, std::ios::binary | std::ios::trunc) << old;
        prompts.path = second.string();
        prompts.fileType = GeoUserFlatFile::TypeFixedWidth;
        prompts.editComposites = [](CompositeExportPage& p) {
            p.noManualTag = 1;
            p.tags.m_aTags[0].m_nReserved3 = 1;
        };
        prompts.rotate = true;
        prompts.editRotation = [](CParamsRotation& r) { r.SetAngles(45, 0, 0); };
        prompts.finish = c.how != How::CancelAtPage;
        prompts.rotationOk = c.how != How::CancelAtRotation;
        if (c.how == How::FailAtCreate)
            prompts.path = (fs::path(dir.path().toStdString()) / "no such folder" / "second.dat").string();
        if (c.how == How::FailAtRow)
            m.composites[1].values = {std::nanf("")};
        fileMessages.errors.clear();
        doc.OnExportComposites();
        const bool failed = c.how == How::FailAtCreate || c.how == How::FailAtRow;
        ASSERT_EQ(prompts.messages.size(), failed ? 1u : 0u);
        if (failed) {
            EXPECT_EQ(prompts.messages[0].rfind("Error in exporting Composites\nError", 0), 0u) << prompts.messages[0];
        }
        EXPECT_TRUE(fileMessages.errors.empty()) << fileMessages.errors.front();
        EXPECT_EQ(settings(), written);
        EXPECT_EQ(FileBytes(first), firstBytes);
        EXPECT_EQ(FileBytes(second), old);

        prompts.path.clear();
        prompts.openedOn.clear();
        doc.OnExportComposites();
        EXPECT_EQ(prompts.openedOn, std::vector<std::string>{first.string()});
    }
}

// Composites named with "é", "Ã" and "É", exported in fixed columns, have
// their names padded and cut by characters (the Name column holds 14: the
// longer name loses its last characters, never a part of one), and the
// composite import over the columns written reads back the names and the
// values.
TEST_F(CompositeExportTest, AFixedWidthExportOfAccentedNamesImportsBack)
{
    CompositeModel& m = theCompositeModel();
    m.composites[0].name = "F\xC3\xA9" "b\xC3\xA9-3";
    m.composites[1].name = "S\xC3\x83O-1-\xC3\x89tage-nord";
    prompts.path = (fs::path(dir.path().toStdString()) / "composites.dat").string();
    prompts.fileType = GeoUserFlatFile::TypeFixedWidth;
    bool cancelled = true;
    ASSERT_EQ(m.ExportCompositesFile(&cancelled), 1);
    ASSERT_FALSE(cancelled);
    const std::string written = FileBytes(prompts.path);
    const std::string first = "F\xC3\xA9" "b\xC3\xA9-3" + std::string(8, ' ') + "      1.00";
    EXPECT_EQ(written.substr(0, first.size()), first);
    EXPECT_NE(written.find("\nS\xC3\x83O-1-\xC3\x89tage-no      4.00"), std::string::npos) << written;

    // Imported over the columns the export wrote, found by their names.
    ScriptedLoaderUi ui;
    ui.importPath = prompts.path;
    ui.composites = CompositeLoadChoice{};
    ui.describeFile = OverColumnsWritten(m.exportFile->fields());
    theProjectSettings().m_bProjectInitialised = 1;
    ASSERT_EQ(LoadComposites(3), LoadResult::Loaded) << (ui.messages.empty() ? "" : ui.messages[0].first);
    ASSERT_EQ(m.composites.size(), 2u);
    EXPECT_EQ(m.composites[0].name, "F\xC3\xA9" "b\xC3\xA9-3");
    EXPECT_EQ(m.composites[1].name, "S\xC3\x83O-1-\xC3\x89tage-no");
    EXPECT_EQ((std::vector<double>{m.composites[1].x, m.composites[1].y, m.composites[1].z}),
              (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(m.composites[0].values, std::vector<float>{1.5f});
    EXPECT_EQ(m.composites[1].values, std::vector<float>{2.25f});
}

// Composites named with a quote, the delimiter and a quote at the end,
// exported to a delimited file, load back with the same names: the export
// doubles the quotes inside the quotes that enclose a name, and the load
// kept them doubled (RC 2"" A), doubling them again on every round trip.
// Exported again, the same bytes.
TEST_F(CompositeExportTest, ADelimitedExportOfNamesWithQuotesLoadsBack)
{
    CompositeModel& m = theCompositeModel();
    m.composites[0].name = "RC 2\" A, \"B\"";
    m.composites[1].name = "5'11\" core";
    prompts.path = Target().string();
    bool cancelled = true;
    ASSERT_EQ(m.ExportCompositesFile(&cancelled), 1);
    const std::string written = FileBytes(Target());
    EXPECT_EQ(written, "Name,X Coordinate,Y Coordinate,Z Coordinate,Tag,Au\n"
                       "\"RC 2\"\" A, \"\"B\"\"\",1.00,2.00,3.00,None,1.50\n"
                       "\"5'11\"\" core\",4.00,5.00,6.00,Assay2019,2.25\n");

    ScriptedLoaderUi ui;
    ui.importPath = prompts.path;
    ui.composites = CompositeLoadChoice{};
    theProjectSettings().m_bProjectInitialised = 1;
    ASSERT_EQ(LoadComposites(3), LoadResult::Loaded) << (ui.messages.empty() ? "" : ui.messages[0].first);
    ASSERT_EQ(m.composites.size(), 2u);
    EXPECT_EQ(m.composites[0].name, "RC 2\" A, \"B\"");
    EXPECT_EQ(m.composites[1].name, "5'11\" core");
    EXPECT_EQ(m.composites[1].values, std::vector<float>{2.25f});

    m.composites[1].userTag = 0;
    ASSERT_EQ(m.ExportCompositesFile(&cancelled), 1);
    EXPECT_EQ(FileBytes(Target()), written);
}

// What the export writes for a composite without tag, "None", loads back
// with "Load composite envelope tags from file" as a composite without
// tag, in fixed columns or delimited, and no tag "None" is made. Where the
// project has a tag "None" its composites and the untagged ones are written
// alike; they load with that tag, and that is told.
TEST_F(CompositeExportTest, UntaggedCompositesExportAndLoadBackUntagged)
{
    CQuarrixDoc doc;
    doc.m_askLoadOptions = [](const QString&) { return 3; }; // overwrite all
    theProjectSettings().m_bProjectInitialised = 1;
    const std::string namedTold = "2 Composites Loaded\n\nThe tag name \"None\" of 2 composites is the composite "
                                  "export's word for a composite without tag and the name of a tag, envelope or seam "
                                  "of the project too: those composites were loaded with the tag \"None\".";
    const struct {
        const char* what;
        long type;
        bool namedNone; // the second composite carries a manual tag "None"
        std::vector<std::int32_t> userTags;
        std::string message;
    } cases[] = {
        {"delimited", GeoUserFlatFile::TypeDelimited, false, {-1, 0}, "2 Composites Loaded"},
        {"fixed columns", GeoUserFlatFile::TypeFixedWidth, false, {-1, 0}, "2 Composites Loaded"},
        {"delimited, a tag named None", GeoUserFlatFile::TypeDelimited, true, {1, 1}, namedTold},
        {"fixed columns, a tag named None", GeoUserFlatFile::TypeFixedWidth, true, {1, 1}, namedTold},
    };
    CompositeModel& m = theCompositeModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompositeTagSet& tags = theCompositeTags();
        tags.m_aTags = {Tag("Assay2019", Tag::kManual)};
        if (c.namedNone)
            tags.m_aTags.emplace_back("None", Tag::kManual);
        tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
        m.composites.resize(2, Composite(1, 0));
        m.composites[0].userTag = -1;
        m.composites[1].userTag = c.namedNone ? 1 : 0;
        m.compositeCount = 2;

        // Every composite: without a manual tag and with each one.
        prompts.editComposites = [](CompositeExportPage& p) {
            p.noManualTag = 1;
            for (Tag& tag : p.tags.m_aTags)
                tag.m_nReserved3 = 1;
        };
        prompts.path = Target().string() + (c.type == GeoUserFlatFile::TypeDelimited ? "" : ".dat");
        prompts.fileType = c.type;
        prompts.messages.clear();
        doc.OnExportComposites();
        ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
        const std::vector<Tag> before = tags.m_aTags;
        if (c.type == GeoUserFlatFile::TypeDelimited) {
            EXPECT_NE(FileBytes(prompts.path).find("DH1,1.00,2.00,3.00,None,1.50\n"), std::string::npos)
                << FileBytes(prompts.path);
        }

        ScriptedLoaderUi ui;
        ui.importPath = prompts.path;
        ui.composites = CompositeLoadChoice{1, "", false};
        if (c.type == GeoUserFlatFile::TypeFixedWidth)
            ui.describeFile = OverColumnsWritten(m.exportFile->fields());
        doc.OnLoadComposites();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].first, c.message);
        EXPECT_EQ(ui.messages[0].second, c.namedNone ? LoaderUi::Icon::Exclamation : LoaderUi::Icon::Information);
        ASSERT_EQ(m.composites.size(), 2u);
        EXPECT_EQ((std::vector<std::int32_t>{m.composites[0].userTag, m.composites[1].userTag}), c.userTags);
        EXPECT_EQ(tags.m_aTags, before);
        EXPECT_EQ(m.composites[0].name, "DH1");
        EXPECT_EQ(m.composites[1].values, std::vector<float>{2.25f});
    }
}

// Composites are exported between the surfaces of the estimation settings:
// one the project no longer has (a surface load that replaced them all
// leaves the choice) refuses the export and the viewer before anything is
// asked or written, naming where to choose again. It failed the export
// ("vector::_M_range_check") after the file and the settings were asked.
TEST_F(CompositeExportTest, AnEstimationSurfaceTheProjectNoLongerHasRefusesTheExport)
{
    CQuarrixDoc doc;
    ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 1, 1, 1));
    theBlockModel().gridDefined = 1;
    setSurfaces({flatSurface(theBlockModel(), 100.0f)});
    CEstimationSettings& settings = theEstimationSettings();
    const CEstimationSettings saved = settings;
    const std::string refusal = "A surface of the estimation settings, which limits the composites exported, no "
                                "longer exists.\nChoose the surfaces again in \"Estimation Settings\". Nothing was "
                                "written.";
    const struct {
        std::int32_t top, bottom;
        bool refused;
    } cases[] = {{0, -1, false}, {1, -1, true}, {-1, 1, true}, {-2, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + " " + std::to_string(c.bottom));
        settings.m_topSurface = c.top;
        settings.m_bottomSurface = c.bottom;
        const std::string old = "an older export\n";
        std::ofstream(Target(), std::ios::binary) << old;
        prompts.path = Target().string();
        prompts.messages.clear();
        prompts.fileTitles.clear();
        prompts.wizards = 0;
        doc.OnExportComposites();
        if (c.refused) {
            EXPECT_EQ(prompts.messages, (std::vector<std::string>{"Error in exporting Composites\n" + refusal}));
            EXPECT_TRUE(prompts.fileTitles.empty());
            EXPECT_EQ(prompts.wizards, 0);
            EXPECT_EQ(FileBytes(Target()), old);
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
            EXPECT_NE(FileBytes(Target()), old);
        }
        prompts.messages.clear();
        prompts.tablesShown = 0;
        EXPECT_EQ(theCompositeModel().ViewComposites(), 1);
        EXPECT_EQ(prompts.tablesShown, c.refused ? 0 : 1);
        EXPECT_EQ(prompts.messages, c.refused ? std::vector<std::string>{"Error in viewing Composites: " + refusal}
                                              : std::vector<std::string>{});
    }
    settings = saved;
}

// Hole names longer than the fixed-width export's 14 characters are cut to
// them, as before, and the export tells it at its end: the two holes load
// back as one name, which is what it warned of. A number that does not fit
// its column, or a value that is no number, refuses the export with the
// field and the row at that row (the rows after it are not gone through),
// and the file written before stays; delimited, only the value that is no
// number is refused.
TEST_F(CompositeExportTest, WhatWouldNotLoadBackIsToldOrRefused)
{
    CompositeModel& m = theCompositeModel();
    m.composites[0].name = "DDH-2019-00123-A";
    m.composites[1].name = "DDH-2019-00123-B";
    prompts.path = (fs::path(dir.path().toStdString()) / "composites.dat").string();
    prompts.fileType = GeoUserFlatFile::TypeFixedWidth;
    bool cancelled = true;
    ASSERT_EQ(m.ExportCompositesFile(&cancelled), 1);
    EXPECT_EQ(prompts.messages,
              (std::vector<std::string>{"Texts of 2 rows were cut to their columns: the first, \"DDH-2019-00123-A\" "
                                        "of field \"Name\" at row 1, was written \"DDH-2019-00123\"."}));
    {
        ScriptedLoaderUi ui;
        ui.importPath = prompts.path;
        ui.composites = CompositeLoadChoice{};
        ui.describeFile = OverColumnsWritten(m.exportFile->fields());
        theProjectSettings().m_bProjectInitialised = 1;
        ASSERT_EQ(LoadComposites(3), LoadResult::Loaded) << (ui.messages.empty() ? "" : ui.messages[0].first);
        ASSERT_EQ(m.composites.size(), 2u);
        EXPECT_EQ(m.composites[0].name, "DDH-2019-00123");
        EXPECT_EQ(m.composites[1].name, "DDH-2019-00123");
    }

    const struct {
        const char* what;
        long type;
        double y;
        float au;
        const char* reason; // empty: written
    } cases[] = {
        {"Y 11 characters wide", GeoUserFlatFile::TypeFixedWidth, 12345678.25, 2.25f,
         "Error : the value 12345678.25 of field \"Y Coordinate\" at row 2 does not fit its 10 columns."},
        {"Au no number", GeoUserFlatFile::TypeFixedWidth, 5, std::nanf(""),
         "Error : the value of field \"Au\" at row 2 is no number (nan): it cannot be written."},
        {"Au no number, delimited", GeoUserFlatFile::TypeDelimited, 5, std::nanf(""),
         "Error : the value of field \"Au\" at row 2 is no number (nan): it cannot be written."},
        {"Y 11 characters wide, delimited", GeoUserFlatFile::TypeDelimited, 12345678.25, 2.25f, ""},
    };
    // A third row, after the one refused.
    m.composites.push_back(m.composites[0]);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m.composites[1].y = c.y;
        m.composites[1].values = {c.au};
        prompts.fileType = c.type;
        prompts.messages.clear();
        const std::string old = "old\n";
        std::ofstream(prompts.path, std::ios::binary | std::ios::trunc) << old;
        std::string reason;
        ProgressTexts progress;
        EXPECT_EQ(m.ExportCompositesFile(&cancelled, &reason), *c.reason ? 0 : 1);
        EXPECT_EQ(reason, c.reason);
        ASSERT_FALSE(progress.texts.empty());
        EXPECT_EQ(progress.texts.back().second, *c.reason ? "1 Composites Saved" : "2 Composites Saved");
        if (*c.reason) {
            EXPECT_EQ(FileBytes(prompts.path), old);
            EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
        } else {
            EXPECT_NE(FileBytes(prompts.path).find(",12345678.25,"), std::string::npos) << FileBytes(prompts.path);
        }
    }
}

// Tag names a composite load that takes its tags from the file would read
// back as one name refuse the export, delimited or in fixed columns, and
// the old file stays: the load would give the composites of both one tag.
// The same name in code page 1252 and in UTF-8, names alike but for a blank
// at an end; names that differ in case are written.
TEST_F(CompositeExportTest, TagNamesALoadCouldNotTellApartRefuseTheExport)
{
    const long delimited = GeoUserFlatFile::TypeDelimited;
    CQuarrixDoc doc;
    for (const NamePairCase& c : NamePairCases("tag", "Tag", "Assay2019")) {
        SCOPED_TRACE(c.what);
        CompositeTagSet& tags = theCompositeTags();
        tags.m_aTags = {Tag(c.first, Tag::kManual), Tag(c.second, Tag::kManual)};
        tags.m_nTagCount = 2;
        theCompositeModel().composites[0].userTag = 1;
        ExpectWrittenOrRefused(prompts, Target().string() + (c.type == delimited ? "" : ".dat"), c.type, c.reason,
                               "Error in exporting Composites", [&doc] { doc.OnExportComposites(); });
    }
}
