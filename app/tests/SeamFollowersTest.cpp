// SPDX-License-Identifier: GPL-3.0-or-later
// Whichever way a seam leaves the list (a surface it lies on deleted on the
// surface page, a surface load that overwrites all, "Define Seams"), or is
// given new values there under its own name, what held it follows: the
// blocks' values of each seam, the export's and the display's seam, the
// priority order, the composites' seam, the runs' seam tags, the tags named
// after seams, the resource report and the map profiles' seam entries; the
// blocks drawn show the seams' values at once. A save and open after it
// shows the same.
#include "ModalHelper.h"
#include "loaders/OverwriteSurfaces.h"
#include "model/BlockFixture.h"
#include "model/ExportFixture.h"
#include "model/RunCommands.h"
#include "options/ScriptedPagePrompts.h"

#include "shell/CQuarrixDoc.h"
#include "WholeProjectSnapshot.h"
#include "shell/StoredSurfaceChoices.h"
#include "shell/options/COptionsSurfacePage.h"
#include "shell/options/COptionsTaggingDialog.h"
#include "view/SceneItems.h"

#include "model/ModelSources.h"
#include "model/ResourceReport.h"
#include "model/EstimationSettingsSheet.h"
#include "model/ResourceReportSheet.h"
#include "objects/CSeamDefineDialog.h"
#include "objects/FigureSet.h"
#include "project/CompositeTagSet.h"
#include "sections/MapProfileDef.h"

#include "propsheet/CPropertySheet.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

namespace {

// What holds the seams, read as the user meets it.
struct Holders {
    std::vector<std::string> seams;
    // Of the first block, per seam of the list: Au, its sample count (-1
    // never estimated) and the block's share in the seam, in percent.
    std::vector<float> au;
    std::vector<std::int32_t> counts;
    std::vector<long> fractions;
    // The seam "View Blocks" offers (0 "Entire Model") and the first row's
    // Au, in thousandths.
    std::int32_t exportChoice = 0;
    long exportedAu = 0;
    std::int32_t displaySeam = 0;
    std::vector<std::int32_t> priorities;
    std::int32_t compositeSeam = 0;
    std::vector<std::int32_t> estimationSeamTags;
    // The seam tags, each with its estimation choice.
    std::vector<std::string> tags;
    // The resource report of the seams it is limited to: tonnage and Au,
    // in thousandths.
    long reportTonnage = 0;
    long reportAu = 0;
    // The seam entries of the map profile as its sheet offers them: name,
    // plotted, high cutoff.
    std::vector<std::string> profileSeams;
    // The colour bin each block is drawn in, by block number.
    std::vector<int> drawn;

    bool operator==(const Holders&) const = default;
};

template <typename T>
void printList(std::ostream& out, const char* name, const std::vector<T>& list)
{
    out << name << " {";
    for (const T& item : list)
        out << " " << item;
    out << " } ";
}

void PrintTo(const Holders& h, std::ostream* out)
{
    printList(*out, "seams", h.seams);
    printList(*out, "au", h.au);
    printList(*out, "counts", h.counts);
    printList(*out, "fractions", h.fractions);
    *out << "export " << h.exportChoice << " Au " << h.exportedAu << " display " << h.displaySeam << " ";
    printList(*out, "priorities", h.priorities);
    *out << "composite " << h.compositeSeam << " ";
    printList(*out, "estimation tags", h.estimationSeamTags);
    printList(*out, "tags", h.tags);
    *out << "report " << h.reportTonnage << " Au " << h.reportAu << " ";
    printList(*out, "profile seams", h.profileSeams);
    printList(*out, "drawn", h.drawn);
}

Seam NamedSeam(const std::string& name, std::int32_t top, std::int32_t bottom)
{
    Seam s;
    s.name = name;
    s.topSurface = top;
    s.bottomSurface = bottom;
    s.specificGravity = 2.5;
    return s;
}

// Two blocks of 10 m side by side, from 0 to 10 m high, in a grid of two
// rows of two, one loaded variable
// Au; surfaces "base" at 2 m and "top" at 6 m; the seams "Body" (between
// them, chosen for the estimation) and "Cap" (below the base, chosen for
// the report), Cap first in priority. Each block holds Au 100 outside all
// seams, 110 in Body and 120 in Cap, from 5, 6 and 7 samples; the export
// shows Cap, the display Body; the blocks are coloured by the displayed
// seam's sample count; a composite lies in Cap; the estimation takes
// composites of both; the map profile "Plan" plots Body.
class SeamFollowersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        BuildTestScene();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_dDefaultSG = 2.5;
        ps.m_bVariableSG = 0;
        ps.m_bIgnoreSeams = 0;
        ps.m_nRecoveryMode = 0;
        ps.m_strLogFile = dir.filePath(QStringLiteral("Quarrix.txt")).toStdString();
        ForEachStoredSurfaceChoice([](const char*, std::int32_t& surface) { surface = -1; });
        theClassificationSettings().selectedClasses.clear();
        FigureSet& figures = theFigureSet();
        figures.highCutoffs = figures.lowCutoffs = figures.defaultGrades = {0.0f};
        BlockModel& model = theBlockModel();
        defineVariables(model, {{"Au"}, {0.0}, {-99.0}, {}, {}});
        model.seamEntryCount = 3;
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 5, 0, 0, 0, 1, 1, 0));
        SurfaceStd base = flatSurface(model, 2.0f), top = flatSurface(model, 6.0f);
        base.name = "base";
        top.name = "top";
        setSurfaces({base, top});

        SeamSet& seams = theSeamSet();
        seams.seams.push_back(NamedSeam("Body", 1, 0));
        seams.seams.push_back(NamedSeam("Cap", 0, -1));
        seams.seams[1].estimate = 1;
        seams.seams[2].report = 1;
        seams.count = 3;
        seams.priorities = {2, 1};
        CompositeTagSet& tags = theCompositeTags();
        tags.Reset();
        tags.m_aTags = {Tag("Body", Tag::kSeam), Tag("Cap", Tag::kSeam)};
        tags.m_aTags[0].m_nReserved1 = 1;
        tags.m_nTagCount = 2;

        const CompositeModel& c = theCompositeModel();
        Block block(c.loadedCount, c.calculatedCount, model.seamEntryCount);
        block.status = Block::kEstimated;
        for (std::size_t s = 0; s < 3; ++s) {
            block.values[s][0] = 100.0f + 10.0f * static_cast<float>(s);
            block.sampleCounts[s][0] = 5 + static_cast<std::int32_t>(s);
        }
        for (std::int64_t n = 0; n < 2; ++n)
            ASSERT_TRUE(model.PutBlock(n, block));
        model.exportSeam = 2;
        model.displaySeam = 1;
        theColorTable().Reset();
        for (int n = 0; n < 3; ++n) {
            ColorBin& bin = theColorTable().Bin(0, n);
            bin.SetVariableName("#Samples Au");
            bin.m_dLow = 4.5 + n;
            bin.m_dHigh = 5.5 + n;
        }
        ps.m_bBlocksEstimated = 1;
        model.ProcessBlocks();

        MapProfiles().clear();
        MapProfileDef profile;
        profile.name = "Plan";
        profile.SyncWithProject();
        for (MapVariablesDef& entry : profile.blockVariables)
            if (entry.name == "%Seam: Body" || entry.name == "%Seam: Cap") {
                entry.plot = entry.name == "%Seam: Body" ? 1 : 0;
                entry.maxCutoff = entry.name == "%Seam: Body" ? 30.0 : 40.0;
            }
        MapProfiles().push_back(profile);

        CompositeModel& composites = theCompositeModel();
        composites.powers = {2.0};
        composites.minCutoffs = {0.0};
        composites.maxCutoffs = {0.0};
        Composite inCap(c.loadedCount, c.calculatedCount);
        inCap.name = "DH";
        inCap.z = 1.0;
        inCap.seamTag = 2;
        composites.composites = {inCap};
        composites.compositeCount = 1;
        composites.estimationFilter.seamTags = {1, 2, 0};

        ResourceReport& report = theResourceReport();
        report = ResourceReport{};
        report.settingsConfirmed = 1;
        report.loadedSelected = {1};
        report.loadedMinCutoffs = {0.0};
        report.loadedMaxCutoffs = {0.0};
        report.maxColumn = 1;
        report.maxRow = 1;

        prompts.path = dir.filePath(QStringLiteral("blocks.csv")).toStdString();
        prompts.reportPath = dir.filePath(QStringLiteral("report.txt")).toStdString();
    }
    void TearDown() override { saved.Restore(); }

    // "Define Seams" as the user answers it; the message it shows after.
    QStringList DefineSeams(const std::function<void(CSeamDefineDialog&)>& user)
    {
        std::optional<ModalAnswerer> told;
        doc.m_runSeamDialog = [&](CSeamDefineDialog& dialog) {
            user(dialog);
            told.emplace();
            return true;
        };
        doc.OnSeamDialog();
        QApplication::processEvents();
        return told ? told->messages : QStringList{};
    }

    // The seams chosen on the Seams page of "Estimation Settings" or of the
    // report's settings ("Entire Model" when none), and OK.
    void ChooseSeams(const std::vector<std::string>& names, bool reported)
    {
        const auto choose = [&names](propsheet::CPropertySheet& sheet, CEstimateSeamPage& seams) {
            sheet.show();
            EXPECT_TRUE(sheet.SetActivePage(&seams));
            return run_commands::ChooseOnPage(seams, names) && sheet.pressOk();
        };
        if (reported) {
            doc.m_runReportSettings = [&choose](ResourceReportSheet& s) { return choose(s.sheet, s.seams); };
            doc.OnReportSettings();
        } else {
            doc.m_runEstimationSettings = [&choose](EstimationSettingsSheet& s) { return choose(s.sheet, s.seams); };
            doc.OnEstimationSettings();
        }
    }

    // The surface "top", which Body lies on, deleted on the surface page.
    static void DeleteTopOnSurfacePage()
    {
        auto* page = new COptionsSurfacePage;
        propsheet::CPropertySheet sheet("Envelope/Surface/Figure Settings");
        sheet.AddPage(page);
        sheet.show();
        page->m_list->setCurrentIndex(1);
        page->OnSelectionChange();
        page->OnDelete();
        EXPECT_TRUE(sheet.pressOk());
    }
    QStringList RemoveBodyInDefineSeams()
    {
        return DefineSeams([](CSeamDefineDialog& d) {
            d.OnSelectRow(0);
            d.OnRemove();
        });
    }

    Holders Read()
    {
        Holders h;
        // First: what follows reads the blocks and may draw them anew.
        for (const auto& [number, bin] : BlockBins())
            h.drawn.push_back(bin);
        MapProfileDef profile = MapProfiles().front();
        profile.SyncWithProject();
        for (const MapVariablesDef& entry : profile.blockVariables)
            if (entry.name.starts_with("%Seam: "))
                h.profileSeams.push_back(entry.name.substr(7) + "=" + std::to_string(entry.plot) + "/"
                                         + std::to_string(std::lround(entry.maxCutoff)));
        const SeamSet& seams = theSeamSet();
        h.seams = seams.Names();
        BlockModel& model = theBlockModel();
        const CompositeModel& c = theCompositeModel();
        Block block(c.loadedCount, c.calculatedCount, model.seamEntryCount);
        EXPECT_TRUE(model.GetBlock(0, block, false, false, false, false, 0));
        model.ComputeSurfaceFractions(block, -1, -1, -1);
        for (std::size_t s = 0; s < seams.seams.size(); ++s) {
            h.au.push_back(block.values.at(s).at(0));
            h.counts.push_back(block.sampleCounts.at(s).at(0));
            h.fractions.push_back(std::lround(block.seamFraction.at(s) * 100.0f));
        }
        prompts.tableRows.clear();
        doc.OnViewBlocks();
        h.exportChoice = prompts.shownBlockPages.seamChoice;
        std::vector<std::string> columns;
        std::vector<long> types;
        std::vector<double> defaults;
        model.GetExportColumns(columns, types, defaults);
        const auto au = std::find(columns.begin(), columns.end(), "Au");
        if (!prompts.tableRows.empty() && au != columns.end())
            h.exportedAu = std::lround(
                std::stod(prompts.tableRows.front().at(static_cast<std::size_t>(au - columns.begin()))) * 1000.0);
        h.displaySeam = model.displaySeam;
        h.priorities = seams.priorities;
        h.compositeSeam = c.composites.at(0).seamTag;
        h.estimationSeamTags = c.estimationFilter.seamTags;
        for (const Tag& tag : theCompositeTags().m_aTags)
            if (tag.m_nKind == Tag::kSeam)
                h.tags.push_back(tag.m_strName + ":" + std::to_string(tag.m_nReserved1));
        doc.OnResourceReport();
        const ResourceReport& report = theResourceReport();
        h.reportTonnage = std::lround(report.classTonnage.at(0) * 1000.0);
        h.reportAu = std::lround(report.classGrades.at(0).at(0) * 1000.0);
        return h;
    }

    // The project saved and opened again.
    void SaveAndOpen()
    {
        const QString path = dir.filePath(QStringLiteral("seams.qrd"));
        QStringList windows;
        ModalAnswerer unexpected([&windows](QWidget* w) {
            windows << w->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        ASSERT_TRUE(doc.OnSaveDocument(path)) << unexpected.messages.join("|").toStdString();
        CQuarrixDoc reader;
        ASSERT_TRUE(reader.OnOpenDocument(path)) << unexpected.messages.join("|").toStdString();
        EXPECT_TRUE(windows.isEmpty()) << windows.join("|").toStdString();
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }

    WholeProjectSnapshot saved;
    QTemporaryDir dir;
    ScriptedExportPrompts prompts;
    ScriptedPagePrompts pagePrompts;
    CQuarrixDoc doc;
};

} // namespace

TEST_F(SeamFollowersTest, TheProjectAsBuiltHoldsEachSeamsOwnValues)
{
    const Holders expected{.seams = {"Outside All Seams", "Body", "Cap"},
                           .au = {100.0f, 110.0f, 120.0f},
                           .counts = {5, 6, 7},
                           .fractions = {40, 40, 20},
                           .exportChoice = 3,
                           .exportedAu = 120000,
                           .displaySeam = 1,
                           .priorities = {2, 1},
                           .compositeSeam = 2,
                           .estimationSeamTags = {1, 2, 0},
                           .tags = {"Body:1", "Cap:0"},
                           // Cap's fifth of two blocks of 1000 m3 at 2.5, at Cap's
                           // own Au.
                           .reportTonnage = 1000000,
                           .reportAu = 120000,
                           .profileSeams = {"Outside All Seams=0/100", "Body=1/30", "Cap=0/40"},
                           .drawn = {1, 1}};
    EXPECT_EQ(Read(), expected);
}

TEST_F(SeamFollowersTest, EveryHolderFollowsTheFirstSeamByEachRoad)
{
    // What is left when Body goes: Cap, now the first seam, holds its own
    // values; the display, which showed Body, shows outside all seams, and
    // the blocks are drawn so; the profile offers Cap alone.
    const Holders bodyGone{.seams = {"Outside All Seams", "Cap"},
                           .au = {100.0f, 120.0f},
                           .counts = {5, 7},
                           .fractions = {80, 20},
                           .exportChoice = 2,
                           .exportedAu = 120000,
                           .displaySeam = 0,
                           .priorities = {1},
                           .compositeSeam = 1,
                           .estimationSeamTags = {1, 0},
                           .tags = {"Cap:0"},
                           .reportTonnage = 1000000,
                           .reportAu = 120000,
                           .profileSeams = {"Outside All Seams=0/100", "Cap=0/40"},
                           .drawn = {0, 0}};
    Holders overwritten = bodyGone;
    // The new surface lies above the blocks: Cap fills them.
    overwritten.fractions = {0, 100};
    overwritten.reportTonnage = 5000000;
    // Body given its values again under its name is the same seam, now after
    // Cap: it keeps its values, its place in the display, the estimation,
    // the priority order (after Cap), its tag and the profile, and nothing
    // is told.
    const Holders bodyReplaced{.seams = {"Outside All Seams", "Cap", "Body"},
                               .au = {100.0f, 120.0f, 110.0f},
                               .counts = {5, 7, 6},
                               .fractions = {40, 20, 40},
                               .exportChoice = 2,
                               .exportedAu = 120000,
                               .displaySeam = 2,
                               .priorities = {1, 2},
                               .compositeSeam = 1,
                               .estimationSeamTags = {2, 1, 0},
                               .tags = {"Body:1", "Cap:0"},
                               .reportTonnage = 1000000,
                               .reportAu = 120000,
                               .profileSeams = {"Outside All Seams=0/100", "Cap=0/40", "Body=1/30"},
                               .drawn = {1, 1}};
    const std::string told = "Seams chosen in these settings were removed and are now none: Block Display, "
                             "Estimation Settings, Map Profile \"Plan\".";

    struct Case {
        const char* road;
        // Runs the road; the messages it shows.
        std::function<std::vector<std::string>()> run;
        const Holders& expected;
        std::vector<std::string> messages;
    } cases[] = {
        {"the surface top deleted on the surface page",
         [] {
             DeleteTopOnSurfacePage();
             return std::vector<std::string>{};
         },
         bodyGone,
         {}},
        {"the surfaces overwritten by a load",
         [&] { return OverwriteSurfaces(doc, dir.filePath(QStringLiteral("topo.grd")).toStdString()); },
         overwritten,
         {"1 Surfaces Loaded\n\nSeams removed, as a surface they lie on was replaced: \"Body\".\n" + told}},
        {"Body removed in \"Define Seams\"", [&] { return run_commands::Texts(RemoveBodyInDefineSeams()); },
         bodyGone,
         {told}},
        {"Body replaced in \"Define Seams\"",
         [&] {
             std::vector<std::string> shown;
             for (const QString& m : DefineSeams([](CSeamDefineDialog& d) {
                      d.m_name->setText(QStringLiteral("Body"));
                      d.m_top->setCurrentIndex(1);
                      d.m_bottom->setCurrentIndex(0);
                      d.m_gravity->setText(QStringLiteral("2.5"));
                      BoxAnswer replace(QMessageBox::Ok);
                      d.OnAdd();
                      EXPECT_EQ(replace.text, QStringLiteral("Replace existing seam named Body"));
                  }))
                 shown.push_back(m.toStdString());
             return shown;
         },
         bodyReplaced,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        SetUp();
        EXPECT_EQ(c.run(), c.messages);
        EXPECT_EQ(Read(), c.expected);
        SaveAndOpen();
        EXPECT_EQ(Read(), c.expected) << "after a save and open";
    }
}

// Composites, or blocks, chosen by their seam Body alone, where choosing no
// seam is every composite or the whole model: once Body goes, by any road,
// the choice is none, not all; each run refuses it (the block export asks)
// until its settings are confirmed again, also after a save and open. A choice that also holds
// seam 0 ("Outside All Seams") still stands.
TEST_F(SeamFollowersTest, AChoiceWhoseSeamsAllWentIsNoneAndRefusedUntilChosenAgain)
{
    const auto compositesGone = [](const std::string& settings) {
        return "Every seam whose composites \"" + settings
               + "\" chose was removed, and the choice of composites is now none.\nChoose the composites again in \""
               + settings + "\" (none chosen there is every composite).";
    };
    const auto blocksGone = [](const std::string& settings) {
        return "Every seam chosen in \"" + settings + "\" was removed, and the choice is now none.\nChoose the seams "
               "again in \"" + settings + "\" (none chosen there is the whole model).";
    };
    const auto estimate = [this] { return run_commands::EstimateBlocks(doc); };
    const auto confirmEstimation = [this] { run_commands::ConfirmEstimationSettings(doc); };
    const auto classify = [this] { return run_commands::ClassifyBlocks(doc); };
    const auto confirmClassification = [this] { run_commands::ConfirmClassificationSettings(doc); };
    const auto report = [this] {
        ScriptedExportPrompts said;
        said.reportPath = prompts.reportPath;
        doc.OnResourceReport();
        return said.messages;
    };
    const auto confirmReport = [this] {
        doc.m_runReportSettings = [](ResourceReportSheet& s) { return s.sheet.pressOk(); };
        doc.OnReportSettings();
    };
    // "View Blocks" as the user answers its questions: what it asked. Its
    // Yes to the whole model is the export confirmed.
    const auto viewBlocks = [this](bool yes) {
        ScriptedExportPrompts said;
        said.yes = yes;
        said.path = prompts.path;
        doc.OnViewBlocks();
        return said.questions;
    };
    // "View Composites" as the user answers its question: what it asked.
    // Its Yes takes the page as it shows it.
    const auto viewComposites = [this](bool yes) {
        ScriptedExportPrompts said;
        said.yes = yes;
        doc.OnViewComposites();
        return said.questions;
    };
    const struct {
        const char* what;
        std::string refusal;
        // Body chosen (with what else), as the settings leave it.
        std::function<void()> choose;
        // The choice is none once Body went.
        bool none;
        std::function<std::vector<std::string>()> run;
        std::function<void()> confirm;
    } runs[] = {
        {"the estimation's composites", compositesGone("Estimation Settings"),
         [] {
             theCompositeTags().m_aTags.at(0).m_nReserved1 = 1;
             theSeamSet().seams.at(1).estimateMark = 1;
         },
         true, estimate, confirmEstimation},
        {"the classification's composites", compositesGone("Classification Setup"),
         [] {
             theCompositeTags().m_aTags.at(0).m_nReserved2 = 1;
             theSeamSet().seams.at(1).classifyMark = 1;
         },
         true, classify, confirmClassification},
        {"the classified blocks", blocksGone("Classification Setup"), [] { theSeamSet().seams.at(1).classify = 1; },
         true, classify, confirmClassification},
        {"the classified blocks, with those outside all seams", blocksGone("Classification Setup"),
         [] {
             SeamSet& seams = theSeamSet();
             seams.seams.at(1).classify = seams.seams.at(0).classify = seams.classifyOutside = 1;
         },
         false, classify, confirmClassification},
        {"the reported blocks", blocksGone("Resource Report Settings"),
         [] {
             theSeamSet().seams.at(1).report = 1;
             theSeamSet().seams.at(2).report = 0;
         },
         true, report, confirmReport},
        {"the reported blocks, chosen after \"Entire Model\" was", blocksGone("Resource Report Settings"),
         [&] {
             ChooseSeams({}, true);
             ChooseSeams({"Body"}, true);
         },
         true, report, confirmReport},
        {"the exported blocks",
         "The seam chosen in \"Export Blocks\" was removed, and the choice is now none.\nExport the whole model?",
         [] { theBlockModel().exportSeam = 1; }, true, [&] { return viewBlocks(false); },
         [&] { viewBlocks(true); }},
        {"the exported composites",
         "Every seam whose composites \"Export Composites\" chose was removed, and the choice of composites by seam "
         "is now none.\nExport the composites the page chooses now (none of 1)?",
         [] {
             theCompositeTags().m_aTags.at(0).m_nReserved3 = 1;
             theCompositeModel().exportFilter.seamTags = {1};
         },
         true, [&] { return viewComposites(false); }, [&] { viewComposites(true); }},
    };
    const struct {
        const char* road;
        std::function<void()> run;
    } roads[] = {
        {"the surface top deleted on the surface page", [] { DeleteTopOnSurfacePage(); }},
        {"the surfaces overwritten by a load",
         [&] { OverwriteSurfaces(doc, dir.filePath(QStringLiteral("topo.grd")).toStdString()); }},
        {"Body removed in \"Define Seams\"", [&] { RemoveBodyInDefineSeams(); }},
    };
    for (const auto& road : roads)
        for (const auto& r : runs) {
            SCOPED_TRACE(std::string(road.road) + ", " + r.what);
            SetUp();
            const auto refused = [&] {
                const std::vector<std::string> said = r.run();
                return std::find(said.begin(), said.end(), r.refusal) != said.end();
            };
            // The composites without a manual tag chosen, as the settings
            // leave them.
            CompositeTagSet& tags = theCompositeTags();
            tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 1;
            tags.m_nSwitch[CompositeTagSet::kClassificationNoManualTag] = 1;
            r.choose();
            EXPECT_FALSE(refused());

            road.run();
            EXPECT_EQ(refused(), r.none);
            // The runs logged: the log of an earlier case's project goes
            // with it.
            QFile::remove(dir.filePath(QStringLiteral("seams.txt")));
            SaveAndOpen();
            EXPECT_EQ(refused(), r.none) << "after a save and open";

            r.confirm();
            EXPECT_FALSE(refused());
        }
}

// A seam renamed on the "Composite Handling" page, or by any edit of the
// list, keeps every holder by place and takes its tag, with its choices,
// and its map profile entry along.
TEST_F(SeamFollowersTest, ARenamedSeamKeepsItsHoldersAndTakesItsTagAlong)
{
    const struct {
        const char* road;
        std::function<void()> run;
    } roads[] = {
        {"renamed on the \"Composite Handling\" page",
         [&] {
             pagePrompts.newName = "Thick";
             doc.m_runCompositeHandling = [](propsheet::CPropertySheet& sheet) {
                 auto* page = dynamic_cast<COptionsTaggingDialog*>(sheet.GetPage(0));
                 EXPECT_NE(page, nullptr);
                 if (!page)
                     return false;
                 sheet.show();
                 const QList<QTreeWidgetItem*> rows = page->m_list->findItems(QStringLiteral("Body"), Qt::MatchExactly);
                 EXPECT_EQ(rows.size(), 1);
                 if (rows.size() != 1)
                     return false;
                 page->m_list->setCurrentItem(rows.front());
                 page->OnRename();
                 return sheet.pressOk();
             };
             doc.OnCompositeHandling();
         }},
        {"renamed by an edit of the list",
         [] {
             const std::vector<Seam> before = theSeamSet().seams;
             theSeamSet().seams[1].name = "Thick";
             const SeamFollowers followers =
                 FollowSeams(ListChange::FromOrigins({"Outside All Seams", "Body", "Cap"},
                                                     {"Outside All Seams", "Thick", "Cap"}, {0, 1, 2}),
                             before);
             EXPECT_TRUE(followers.Empty());
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        SetUp();
        Holders expected = Read();
        road.run();
        expected.seams[1] = "Thick";
        expected.tags = {"Thick:1", "Cap:0"};
        expected.profileSeams = {"Outside All Seams=0/100", "Thick=1/30", "Cap=0/40"};
        EXPECT_EQ(Read(), expected);
        EXPECT_TRUE(pagePrompts.messages.empty());
        SaveAndOpen();
        EXPECT_EQ(Read(), expected) << "after a save and open";
    }
}

// Cap given other surfaces and another specific gravity under its own name
// keeps its place, and the blocks are drawn at once with the values it
// gives them. The blocks coloured by Au, weighted by tonnage: 40% outside at
// 100, 40% in Body at 110 and 20% in Cap at 120, all at 2.5, is 108; Cap
// moved over Body (first in priority, it takes Body's 40%) at 5.0 gives
// (0.6 x 2.5 x 100 + 0.4 x 5.0 x 120) / (0.6 x 2.5 + 0.4 x 5.0) = 111.4.
TEST_F(SeamFollowersTest, ASeamGivenNewValuesUnderItsNameIsDrawnWithThemAtOnce)
{
    theColorTable().Reset();
    for (int n = 0; n < 2; ++n) {
        ColorBin& bin = theColorTable().Bin(0, n);
        bin.SetVariableName("Au");
        bin.m_dLow = n == 0 ? 100.0 : 110.0;
        bin.m_dHigh = n == 0 ? 110.0 : 115.0;
    }
    theBlockModel().ProcessBlocks();
    const auto drawn = [] {
        std::vector<int> bins;
        for (const auto& [number, bin] : BlockBins())
            bins.push_back(bin);
        return bins;
    };
    ASSERT_EQ(drawn(), (std::vector<int>{0, 0}));
    const QStringList told = DefineSeams([](CSeamDefineDialog& d) {
        d.OnSelectRow(1);
        d.m_top->setCurrentIndex(1);
        d.m_bottom->setCurrentIndex(0);
        d.m_gravity->setText(QStringLiteral("5"));
        BoxAnswer replace(QMessageBox::Ok);
        d.OnAdd();
        EXPECT_EQ(replace.text, QStringLiteral("Replace existing seam named Cap"));
    });
    EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
    EXPECT_EQ(theSeamSet().Names(), (std::vector<std::string>{"Outside All Seams", "Body", "Cap"}));
    EXPECT_EQ(drawn(), (std::vector<int>{1, 1}));
}

TEST_F(SeamFollowersTest, TwoSeamsThatSwapNamesSwapTheirTags)
{
    Holders expected = Read();
    const std::vector<Seam> before = theSeamSet().seams;
    std::swap(theSeamSet().seams[1].name, theSeamSet().seams[2].name);
    FollowSeams(ListChange::FromOrigins({"Outside All Seams", "Body", "Cap"}, {"Outside All Seams", "Cap", "Body"},
                                        {0, 1, 2}),
                before);
    // Body's tag, chosen in the estimation, goes with its seam under the
    // name Cap.
    expected.tags = {"Cap:1", "Body:0"};
    EXPECT_EQ(Read().tags, expected.tags);
}

// The export's part outside all seams is no seam that can go: it stays
// chosen whatever seams go, and nothing is told of it.
TEST_F(SeamFollowersTest, TheExportsPartOutsideAllSeamsStaysWhenSeamsGo)
{
    theBlockModel().exportSeam = BlockModel::kExportOutsideAllSeams;
    const std::vector<Seam> before = theSeamSet().seams;
    theSeamSet().seams.erase(theSeamSet().seams.begin() + 1);
    theSeamSet().count = 2;
    const SeamFollowers followers = FollowSeams(ListChange::Removal({"Outside All Seams", "Body", "Cap"}, 1), before);
    EXPECT_EQ(theBlockModel().exportSeam, BlockModel::kExportOutsideAllSeams);
    const std::vector<std::string>& cleared = followers.choicesCleared.Names();
    EXPECT_EQ(std::find(cleared.begin(), cleared.end(), "Export Blocks"), cleared.end());
}

// A choice that lost one of its seams but keeps another is told, as one
// that lost an envelope is, as keeping what else it held: it keeps the seam
// left and is not none.
TEST_F(SeamFollowersTest, AChoiceThatLostOneOfItsSeamsIsToldAndKeepsTheOther)
{
    const struct {
        const char* settings;
        std::int32_t Seam::*flag;
    } choices[] = {
        {"Estimation Settings", &Seam::estimate},
        {"Estimation Settings", &Seam::estimateMark},
        {"Classification Setup", &Seam::classify},
        {"Classification Setup", &Seam::classifyMark},
        {"Resource Report Settings", &Seam::report},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.settings);
        SetUp();
        SeamSet& seams = theSeamSet();
        seams.seams.at(1).estimate = 0;
        seams.seams.at(1).*c.flag = seams.seams.at(2).*c.flag = 1;
        const std::int32_t gone = theEnvelopeSet().choicesGone;
        EXPECT_EQ(run_commands::Texts(RemoveBodyInDefineSeams()),
                  std::vector<std::string>{"Seams chosen in these settings were removed and are now none: Block "
                                           "Display, Map Profile \"Plan\".\nSeams chosen in these settings were "
                                           "removed; what else is chosen there stays: " + std::string(c.settings) + "."});
        ASSERT_EQ(seams.Names(), (std::vector<std::string>{"Outside All Seams", "Cap"}));
        EXPECT_EQ(seams.seams.at(1).*c.flag, 1);
        EXPECT_EQ(theEnvelopeSet().choicesGone, gone);
    }
}

// Body removed in "Define Seams" and a seam of its name added again, after
// the seams were chosen on the settings' pages: a settings whose choice held
// Body alone is told as none; one that still holds "Outside All Seams" is
// told as keeping it, and shows it chosen when it opens again.
TEST_F(SeamFollowersTest, ASettingsThatStillHoldsOutsideAllSeamsIsNotToldAsNone)
{
    const auto shownEstimated = [this] {
        std::vector<std::string> shown;
        doc.m_runEstimationSettings = [&shown](EstimationSettingsSheet& s) {
            s.sheet.show();
            EXPECT_TRUE(s.sheet.SetActivePage(&s.seams));
            if (auto* chosen = run_commands::ShownOnPage<QListWidget>(s.seams, 1075))
                for (int i = 0; i < chosen->count(); ++i)
                    shown.push_back(chosen->item(i)->text().toStdString());
            s.sheet.pressCancel();
            return false;
        };
        doc.OnEstimationSettings();
        return shown;
    };
    const std::string none = "Seams chosen in these settings were removed and are now none: Block Display, ";
    const std::string kept = "Seams chosen in these settings were removed; what else is chosen there stays: ";
    const struct {
        const char* what;
        std::vector<std::string> estimated, reported;
        std::string told;
        std::vector<std::string> estimatedAfter;
    } cases[] = {
        {"Body estimated", {"Body"}, {"Cap"}, none + "Estimation Settings, Map Profile \"Plan\".", {"Entire Model"}},
        {"Body and Outside All Seams estimated", {"Body", "Outside All Seams"}, {"Cap"},
         none + "Map Profile \"Plan\".\n" + kept + "Estimation Settings.", {"Outside All Seams"}},
        {"Body reported, Outside All Seams estimated", {"Outside All Seams"}, {"Body"},
         none + "Resource Report Settings, Map Profile \"Plan\".", {"Outside All Seams"}},
        {"Body and Outside All Seams estimated and reported", {"Body", "Outside All Seams"},
         {"Body", "Outside All Seams"},
         none + "Map Profile \"Plan\".\n" + kept + "Estimation Settings, Resource Report Settings.",
         {"Outside All Seams"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The estimation's composites chosen apart from Body's.
        theCompositeTags().m_aTags.at(0).m_nReserved1 = 0;
        ChooseSeams(c.estimated, false);
        ChooseSeams(c.reported, true);
        const QStringList told = DefineSeams([](CSeamDefineDialog& d) {
            d.OnSelectRow(0);
            d.OnRemove();
            d.m_name->setText(QStringLiteral("Body"));
            d.m_top->setCurrentIndex(1);
            d.m_bottom->setCurrentIndex(0);
            d.m_gravity->setText(QStringLiteral("2.5"));
            d.OnAdd();
        });
        ASSERT_EQ(theSeamSet().Names(), (std::vector<std::string>{"Outside All Seams", "Cap", "Body"}));
        EXPECT_EQ(run_commands::Texts(told), std::vector<std::string>{c.told});
        EXPECT_EQ(shownEstimated(), c.estimatedAfter);
    }
}

// The composite export that chose Body's composites is named among the
// settings that lost a seam, by each road that takes Body away.
TEST_F(SeamFollowersTest, TheCompositeExportThatChoseASeamThatWentIsTold)
{
    const struct {
        const char* road;
        std::function<std::vector<std::string>()> run;
    } roads[] = {
        {"the surfaces overwritten by a load",
         [&] { return OverwriteSurfaces(doc, dir.filePath(QStringLiteral("topo.grd")).toStdString()); }},
        {"Body removed in \"Define Seams\"", [&] { return run_commands::Texts(RemoveBodyInDefineSeams()); }},
    };
    for (const auto& road : roads)
        for (const bool chosen : {false, true}) {
            SCOPED_TRACE(std::string(road.road) + (chosen ? ", Body chosen for the export" : ""));
            SetUp();
            theCompositeModel().exportFilter = CompositeFilter{};
            if (chosen) {
                theCompositeTags().m_aTags.at(0).m_nReserved3 = 1;
                theCompositeModel().exportFilter.seamTags = {1};
            }
            const std::vector<std::string> told = road.run();
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told.back().find("Export Composites") != std::string::npos, chosen) << told.back();
        }
}
