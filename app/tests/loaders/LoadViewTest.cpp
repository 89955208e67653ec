// SPDX-License-Identifier: GPL-3.0-or-later
// The document's load and block-grid commands bring the view onto the data.
#include "shell/options/CGridSettingsDialog.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"

#include "../ModalHelper.h"
#include "LoaderFixture.h"

#include "sections/CSectionSet.h"
#include "view/ProcessScene.h"
#include "view/SceneWindow.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include "shell/loaders/BlockLoader.h"

#include "FileSizeLimit.h"

#include "platform/ClassicFormat.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>

namespace {

// The loader project with the scene built in an 800 x 600 window, looking
// down on the plan, and a log of its own.
class LoadView : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        theScene().reset();
        theScene().setWindowPixels(800, 600);
        CProjectSettings& ps = theProjectSettings();
        ps.m_ptOrigin = {0.0, 0.0, 0.0};
        ps.m_strLogFile = m_temp.file("project.log");
        theSectionSet().currentSection = CSection{};
        theViewSettings().InitializeScene(1);
    }
    void TearDown() override
    {
        theScene().reset();
        theSectionSet() = m_sections;
    }

    // Forgets the composites and the extents they gave, and puts the view
    // back to where it started.
    void NewComposites()
    {
        CProjectSettings& ps = theProjectSettings();
        theCompositeModel().composites.clear();
        theCompositeModel().compositeCount = 0;
        ps.m_bCompositesLoaded = 0;
        ps.m_bOriginSet = 0;
        ps.m_ptMin.fill(CProjectSettings::kLoaderEmptyMin);
        ps.m_ptMax.fill(CProjectSettings::kLoaderEmptyMax);
        theSectionSet().currentSection = CSection{};
        theViewSettings().UpdateView();
    }

    CSectionSet m_sections = theSectionSet();
    CQuarrixDoc doc;
};

constexpr const char* kHeader = "Name,X Coordinate,Y Coordinate,Z Coordinate,Au,Cu\n";

} // namespace

TEST_F(LoadView, CompositeLoadFitsTheViewOnlyAfterSuccessWithAScene)
{
    const struct {
        const char* rows; // null: cancelled at the page
        bool scene;
        bool moves;
    } cases[] = {
        {"a,100,0,10,1,1\nb,200,40,30,1,1\n", true, true},
        {"a,100,0,10,1,1\nb,x,40,30,1,1\n", true, false}, // a bad row
        {nullptr, true, false},
        {"a,100,0,10,1,1\nb,200,40,30,1,1\n", false, false}, // no scene yet
    };
    for (const auto& c : cases) {
        NewComposites();
        theViewSettings().sceneInitialised = c.scene ? 1 : 0;
        const CSection before = theSectionSet().currentSection;
        const scene::Camera camera = theScene().cameraOf("?Picture");
        if (c.rows) {
            m_ui.importPath = File("c.csv", std::string(kHeader) + c.rows);
            m_ui.composites = CompositeLoadChoice{};
        } else {
            m_ui.composites.reset();
        }
        doc.OnLoadComposites();
        const CSection& after = theSectionSet().currentSection;
        if (c.moves) {
            // The zoom extents 100..200 by 0..40 with a margin of 5%.
            EXPECT_NEAR(after.viewWidth, 105.0, 1e-3);
            EXPECT_NEAR(after.viewHeight, 42.0, 1e-3);
            EXPECT_NEAR(after.viewCentreX, 150.0, 1e-3);
            EXPECT_NEAR(after.viewCentreY, 20.0, 1e-3);
            EXPECT_NE(theScene().cameraOf("?Picture"), camera);
        } else {
            EXPECT_EQ(after.viewWidth, before.viewWidth) << c.scene;
            EXPECT_EQ(after.viewHeight, before.viewHeight);
            EXPECT_EQ(after.viewCentreX, before.viewCentreX);
            EXPECT_EQ(theScene().cameraOf("?Picture"), camera);
        }
    }
}

TEST_F(LoadView, NewBlockGridFitsTheViewToTheZoomExtents)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_ptZoomMin = {0.0, 0.0, 0.0};
    ps.m_ptZoomMax = {40.0, 30.0, 20.0};
    doc.m_runGridSettings = [](CGridSettingsDialog& d) {
        d.m_grid.size = {10, 10, 10};
        d.m_grid.origin = {0, 0, 0};
        d.m_grid.startIndex = {1, 1, 1};
        d.m_grid.endIndex = {4, 3, 2};
        return true;
    };
    BoxAnswer replace(QMessageBox::Ok); // a grid is defined already
    doc.OnSetupBlockModel();
    EXPECT_TRUE(replace.seen);
    const CSection& section = theSectionSet().currentSection;
    EXPECT_NEAR(section.viewWidth, 42.0, 1e-3);
    EXPECT_NEAR(section.viewHeight, 31.5, 1e-3);
    EXPECT_NEAR(section.viewCentreX, 20.0, 1e-3);
    EXPECT_NEAR(section.viewCentreY, 15.0, 1e-3);
}

TEST_F(LoadView, LoadedCompositesArePaintedWithoutAClick)
{
    CMainFrame frame(&doc);
    LoaderUi::Install(&m_ui); // the frame installs its own pages
    InstallSceneWindow(frame);
    int repaints = 0;
    const int listener = theScene().addUpdateListener([&repaints] { ++repaints; });
    struct Remove {
        int listener;
        ~Remove()
        {
            theScene().removeUpdateListener(listener);
            RemoveSceneWindow();
        }
    } remove{listener};
    NewComposites();
    theViewSettings().sceneInitialised = 1;
    m_ui.importPath = File("c.csv", std::string(kHeader) + "a,100,0,10,1,1\nb,200,40,30,1,1\n");
    m_ui.composites = CompositeLoadChoice{};
    doc.OnLoadComposites();
    ASSERT_EQ(theCompositeModel().composites.size(), 2u);
    EXPECT_GE(repaints, 1) << "the picture is drawn again once the composites are in";
}

// A mode-2 load that cannot write a record (the paging file under a size
// limit inside it) fails with the loader's message and logs nothing; the
// records rewritten before the failed write hold their rows, the record it
// stopped in and all after it are as they were: none is left half written.
TEST_F(LoadView, OverwriteUnderASizeLimitFailsLeavingEveryRecordWhole)
{
    BlockModel& model = theBlockModel();
    const std::int64_t total = static_cast<std::int64_t>(model.columnCount) * model.rowCount * model.benchCount;
    const auto prepare = [&] {
        model.InitializeBlocks();
        for (std::int64_t n = 0; n < total; ++n)
            ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, static_cast<float>(n))));
        ASSERT_TRUE(model.Store().flush());
    };
    const auto storeBytes = [&] {
        std::ifstream in(model.Store().getFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::vector<std::int64_t> order(static_cast<std::size_t>(total));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    std::string text = "IX (Column),IY (Row),IZ (Bench),Au,Cu,Classification\n";
    for (const std::int64_t n : order) {
        std::int32_t ix = 0, iy = 0, iz = 0;
        model.BlockNumberToIndices(n, ix, iy, iz);
        text += platform::formatClassic("%d,%d,%d,%g,7,\n", ix + 1, iy + 1, iz + 1, static_cast<double>(n) + 0.5);
    }
    m_ui.importPath = File("over.csv", text);
    m_ui.blocks = BlockLoadChoice{2, 2, ""};
    // The store before and after the load.
    prepare();
    const std::string before = storeBytes();
    ASSERT_EQ(LoadBlocks(), LoadResult::Loaded);
    const std::string after = storeBytes();
    ASSERT_EQ(after.size(), before.size());
    const std::size_t record = before.size() / static_cast<std::size_t>(total);
    // The limit falls among the values of the 161st record.
    const std::size_t whole = 161 * record;
    const auto kLimit = static_cast<rlim_t>(whole + record - 10);
    const std::string log = theProjectSettings().m_strLogFile;
    struct RunsBack {
        ~RunsBack() { SetOverwriteInRuns(std::int64_t{1} << 20); }
    } runsBack;
    for (const std::int64_t runBytes : {std::int64_t{1} << 20, std::int64_t{300}}) {
        SCOPED_TRACE(runBytes);
        SetOverwriteInRuns(runBytes);
        prepare();
        doc.SetModifiedFlag(false);
        m_ui.messages.clear();
        {
            quarrix_test::FileSizeLimit full(kLimit);
            doc.OnLoadBlocks();
        }
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, "An Error Occured While Trying To Load From Specified File");
        EXPECT_TRUE(model.Store().hasError());
        const std::string bytes = storeBytes();
        ASSERT_EQ(bytes.size(), before.size());
        EXPECT_EQ(bytes.compare(0, whole, after, 0, whole), 0);
        EXPECT_EQ(bytes.compare(whole, std::string::npos, before, whole, std::string::npos), 0);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(std::filesystem::exists(log));
    }
}

// A file that a blank line cuts short does not take the place of the
// project's composites without a word: Overwrite All asks first, and a No
// leaves the composites, the log and the document as they were. Appending
// loses nothing and says what was not read.
TEST_F(LoadView, OverwriteAllWithAFileCutShortByABlankLineAsksFirst)
{
    const std::string log = theProjectSettings().m_strLogFile;
    const auto logged = [&log] {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t count = 0;
        for (std::size_t at = text.find("COMPOSITE LOAD"); at != std::string::npos;
             at = text.find("COMPOSITE LOAD", at + 1))
            ++count;
        return count;
    };
    const auto names = [] {
        std::string all;
        for (const Composite& c : theCompositeModel().composites)
            all += c.name + " ";
        return all;
    };
    const std::string cut = File("cut.csv", std::string(kHeader) + "x,110,0,10,1,1\ny,120,0,10,1,1\n\n"
                                                                   "z,130,0,10,1,1\nw,140,0,10,1,1\n");
    const std::string told = "The table ends at the blank line 4 of cut.csv: the 2 lines after it were not read.";
    const struct {
        const char* what;
        int how;
        std::vector<bool> answers;
        const char* after;
        bool asked;
    } cases[] = {
        {"overwrite all, No", 3, {false}, "a b c ", true},
        {"overwrite all, Yes", 3, {true}, "x y ", true},
        {"append", 1, {}, "a b c x y ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewComposites();
        doc.m_askLoadOptions = nullptr;
        m_ui.importPath = File("first.csv", std::string(kHeader) + "a,100,0,10,1,1\nb,100,10,10,1,1\nc,100,20,10,1,1\n");
        m_ui.composites = CompositeLoadChoice{};
        doc.OnLoadComposites();
        ASSERT_EQ(names(), "a b c ");
        const std::size_t entries = logged();
        doc.SetModifiedFlag(false);
        m_ui.messages.clear();
        m_ui.questions.clear();
        m_ui.answers = c.answers;
        m_ui.answers.insert(m_ui.answers.begin(), false); // no rotation
        const int how = c.how;
        doc.m_askLoadOptions = [how](const QString&) { return how; };
        m_ui.importPath = cut;
        doc.OnLoadComposites();
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(theCompositeModel().compositeCount, static_cast<std::int32_t>(theCompositeModel().composites.size()));
        std::vector<std::string> questions = {"Rotate the input coordinates?"};
        if (c.asked)
            questions.push_back(told + "\n\nOverwrite the 3 composites of the project with the 2 read?");
        EXPECT_EQ(m_ui.questions, questions);
        const bool loaded = c.after != std::string("a b c ");
        EXPECT_EQ(doc.IsModified(), loaded);
        EXPECT_EQ(logged(), entries + (loaded ? 1 : 0));
        if (loaded) {
            ASSERT_EQ(m_ui.messages.size(), 1u);
            // The two composites read, whatever an Append found there.
            EXPECT_EQ(m_ui.messages[0].first, "2 Composites Loaded\n\n" + told);
            EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Exclamation);
        } else {
            EXPECT_TRUE(m_ui.messages.empty());
            EXPECT_EQ(theProjectSettings().m_strCompositeFile, m_temp.file("first.csv"));
        }
    }
}
