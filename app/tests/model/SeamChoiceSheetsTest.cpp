// SPDX-License-Identifier: GPL-3.0-or-later
// The seams chosen in the estimation, the classification and the report
// settings mean what their seams page shows, after any sequence of OKs,
// whether the page was shown before OK or not.
#include "EstimationFixture.h"
#include "ExportFixture.h"
#include "RunCommands.h"

#include "model/PageControls.h"
#include "model/ResourceReport.h"
#include "model/ResourceReportSheet.h"

#include <QListWidget>

#include <functional>
#include <optional>

namespace {

// The estimation fixture's 5 x 5 x 3 blocks, all stored, on surfaces at
// -5, 5 and 15 m: "Seam1" holds the lowest bench, "Seam2" the middle one,
// and the top bench lies outside all seams. A composite at every block's
// centre, one class rule that every block meets, and a report of Au.
class SeamChoiceSheetsTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bCompositesLoaded = 1;
        ps.m_bIgnoreSeams = 0;
        ps.m_nRecoveryMode = 0;
        ps.m_dDefaultSG = 2.0;
        BlockModel& m = theBlockModel();
        m.seamEntryCount = 3;
        ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 4, 2));
        setSurfaces({flatSurface(m, -5.0f), flatSurface(m, 5.0f), flatSurface(m, 15.0f)});
        theSeamSet() = SeamSet{};
        setSeams({{1, 0}, {2, 1}}, {1, 2});
        theCompositeTags().Reset();
        theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 1;
        theCompositeTags().m_nSwitch[CompositeTagSet::kClassificationNoManualTag] = 1;
        theCompositeTags().SyncTags();

        const CompositeModel& c = theCompositeModel();
        for (std::int64_t n = 0; n < 75; ++n) {
            Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
            b.status = Block::kLoaded;
            ASSERT_TRUE(m.PutBlock(n, b));
        }
        std::vector<Composite> composites;
        for (const double z : {0.0, 10.0, 20.0})
            for (Composite& one : benchLayer(z, [](int, int) { return 1.0f; }))
                composites.push_back(one);
        setComposites(composites);

        BlockClassificationSettings& classes = theClassificationSettings();
        classes.Clear();
        BlockClassification rule;
        rule.name = "R";
        rule.classLabel = "Measured";
        rule.ellipsoidName = "default";
        rule.minSamples = 1;
        rule.selected = 1;
        classes.definedClasses = {rule};
        classes.selectedClasses = {rule};
        classes.endIx = classes.endIy = 4;
        classes.endIz = 2;

        ResourceReport& report = theResourceReport();
        report = ResourceReport{};
        report.loadedSelected = {1};
        report.loadedMinCutoffs = {0.0};
        report.loadedMaxCutoffs = {0.0};
        report.maxColumn = report.maxRow = 4;
        report.maxBench = 2;
        prompts.reportPath = dir.filePath(QStringLiteral("report.txt")).toStdString();
    }
    void TearDown() override
    {
        theResourceReport() = m_report;
        EstimationFixture::TearDown();
    }

    // What a user does with a settings sheet: works on its seams page and
    // presses OK or Cancel.
    using User = std::function<bool(propsheet::CPropertySheet&, CEstimateSeamPage&)>;
    struct Settings {
        const char* name;
        std::function<void(const User&)> open;
        // The run: how many blocks it covered, and what it told.
        std::function<std::int64_t(std::vector<std::string>&)> run;
        // The settings' own "Entire Model".
        std::function<std::int32_t()> entireModel;
    };
    std::vector<Settings> settings()
    {
        return {
            {"Estimation Settings",
             [this](const User& user) {
                 doc.m_runEstimationSettings = [&user](EstimationSettingsSheet& s) { return user(s.sheet, s.seams); };
                 doc.OnEstimationSettings();
             },
             [this](std::vector<std::string>& told) {
                 told = run_commands::EstimateBlocks(doc);
                 return LastEstimationRun().stored;
             },
             [] { return theSeamSet().estimateEntireModel; }},
            {"Classification Setup",
             [this](const User& user) {
                 doc.m_runClassificationSettings = [&user](ClassificationSettingsSheet& s) {
                     return user(s.sheet, s.seams);
                 };
                 doc.OnClassificationSettings();
             },
             [this](std::vector<std::string>& told) {
                 told = run_commands::ClassifyBlocks(doc);
                 return LastClassificationRun().classified;
             },
             [] { return theSeamSet().classifyEntireModel; }},
            {"Resource Report Settings",
             [this](const User& user) {
                 doc.m_runReportSettings = [&user](ResourceReportSheet& s) { return user(s.sheet, s.seams); };
                 doc.OnReportSettings();
             },
             [this](std::vector<std::string>& told) {
                 prompts.messages.clear();
                 theResourceReport().blockCount = 0;
                 doc.OnResourceReport();
                 told = prompts.messages;
                 return static_cast<std::int64_t>(theResourceReport().blockCount);
             },
             [] { return theResourceReport().entireModelSeams; }},
        };
    }

    // OK with the seams page showing these names chosen ("Entire Model"
    // when none); without a list, OK without showing the page.
    static User Ok(const std::optional<std::vector<std::string>>& chosen)
    {
        return [chosen](propsheet::CPropertySheet& sheet, CEstimateSeamPage& page) {
            if (!chosen)
                return sheet.pressOk();
            sheet.show();
            EXPECT_TRUE(sheet.SetActivePage(&page));
            if (!run_commands::ChooseOnPage(page, *chosen))
                return false;
            const QListWidget* shown = run_commands::ShownOnPage<QListWidget>(page, 1075);
            EXPECT_EQ(shown ? ListTexts(shown) : std::vector<std::string>{},
                      chosen->empty() ? std::vector<std::string>{"Entire Model"} : *chosen);
            return sheet.pressOk();
        };
    }

    // What the seams page shows chosen when the sheet opens again.
    std::vector<std::string> Shown(const Settings& s)
    {
        std::vector<std::string> shown;
        s.open([&shown](propsheet::CPropertySheet& sheet, CEstimateSeamPage& page) {
            sheet.show();
            EXPECT_TRUE(sheet.SetActivePage(&page));
            if (const QListWidget* list = run_commands::ShownOnPage<QListWidget>(page, 1075))
                shown = ListTexts(list);
            sheet.pressCancel();
            return false;
        });
        return shown;
    }

    ProcessWideGuard guard;
    ResourceReport m_report = theResourceReport();
    QTemporaryDir dir;
    ScriptedExportPrompts prompts;
    CQuarrixDoc doc;
};

} // namespace

TEST_F(SeamChoiceSheetsTest, OkStoresWhatTheSeamsPageShowsWhetherItWasShownOrNot)
{
    using Choice = std::optional<std::vector<std::string>>;
    const std::vector<std::string> entire{}, seam2{"Seam2"}, outsideAndSeam1{"Outside All Seams", "Seam1"};
    const struct {
        const char* what;
        std::vector<Choice> oks; // in order; std::nullopt: OK without showing the page
        std::vector<std::string> shown;
        // The blocks estimated, classified and reported.
        std::vector<std::int64_t> covered;
    } cases[] = {
        {"\"Entire Model\", then OK", {entire, std::nullopt}, {"Entire Model"}, {75, 75, 75}},
        {"never chosen, then OK", {std::nullopt}, {"Entire Model"}, {75, 75, 75}},
        {"Seam2, then OK", {seam2, std::nullopt}, {"Seam2"}, {25, 25, 25}},
        // The report reads the blocks outside all seams as it reads a seam's.
        {"outside all seams and Seam1, then OK", {outsideAndSeam1, std::nullopt}, outsideAndSeam1, {50, 50, 50}},
        {"Seam2, then \"Entire Model\", then OK", {seam2, entire, std::nullopt}, {"Entire Model"}, {75, 75, 75}},
        {"\"Entire Model\", then Seam2, then OK twice", {entire, seam2, std::nullopt, std::nullopt}, {"Seam2"},
         {25, 25, 25}},
    };
    const std::vector<Settings> sheets = settings();
    for (std::size_t k = 0; k < sheets.size(); ++k)
        for (const auto& c : cases) {
            const Settings& s = sheets[k];
            SCOPED_TRACE(std::string(s.name) + ": " + c.what);
            SetUp();
            for (const Choice& ok : c.oks)
                s.open(Ok(ok));
            EXPECT_EQ(Shown(s), c.shown);
            EXPECT_EQ(s.entireModel(), c.shown == std::vector<std::string>{"Entire Model"} ? 1 : 0);
            std::vector<std::string> told;
            EXPECT_EQ(s.run(told), c.covered.at(k));
            EXPECT_EQ(told, std::vector<std::string>{});
        }
}
