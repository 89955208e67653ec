// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever holds an envelope by its place follows it when the envelope list
// changes: deleted on the envelope page, renamed there, replaced by an
// Overwrite All load, joined by one an Append load brings.
#include "shell/EnvelopeFollowers.h"

#include "ModalHelper.h"
#include "exchange/WhittleFixture.h"
#include "loaders/ScriptedLoaderUi.h"
#include "model/ExportFixture.h"
#include "model/RunCommands.h"
#include "options/TagFixture.h"

#include "exchange/WhittleExportSettings.h"
#include "exchange/whittle/WhittleCommands.h"
#include "model/ClassificationSettingsSheet.h"
#include "model/EstimationSettingsSheet.h"
#include "model/ResourceReportSheet.h"
#include "model/BlockModel.h"
#include "model/ResourceReport.h"
#include "objects/EnvelopeDataset.h"
#include "objects/GoneEnvelopeChoices.h"
#include "sections/MapProfileDef.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "shell/CQuarrixDoc.h"
#include "shell/loaders/LoadResult.h"
#include "shell/options/COptionsEnvelopesPage.h"
#include "shell/options/ObjectSheetLists.h"

#include "platform/ClassicFormat.h"
#include "platform/CompoundFile.h"
#include "propsheet/CPropertySheet.h"

#include <QComboBox>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace {

using Holders = std::map<std::string, std::string>;

// Envelopes A, B and C over the estimation fixture's model, the program's
// followers installed as the document installs them, and every holder of
// an envelope by its place put back afterwards.
class EnvelopeFollowersTest : public TagFixture {
protected:
    void SetUp() override
    {
        TagFixture::SetUp();
        // The whole model is estimated.
        theSeamSet().seams[0].estimate = 1;
        InstallEnvelopeFollowers();
        // Saved and opened again with the project: put back afterwards.
        m_figures = theFigureSet();
        m_cones = theConeSet();
        m_whittle = theWhittleExportSettings();
        m_report = theResourceReport();
        m_profiles = MapProfiles();
        m_current = CurrentMapProfile();
        m_exported = theBlockModel().exportEnvelopes;
        m_filters = {theCompositeModel().estimationFilter, theCompositeModel().classificationFilter,
                     theCompositeModel().exportFilter};
    }
    void TearDown() override
    {
        sheet.reset();
        lists.reset();
        theWhittleExportSettings() = m_whittle;
        theResourceReport() = m_report;
        MapProfiles() = m_profiles;
        CurrentMapProfile() = m_current;
        theBlockModel().exportEnvelopes = m_exported;
        theCompositeModel().estimationFilter = m_filters[0];
        theCompositeModel().classificationFilter = m_filters[1];
        theCompositeModel().exportFilter = m_filters[2];
        theFigureSet() = m_figures;
        theConeSet() = m_cones;
        TagFixture::TearDown();
    }

    // An envelope holding block (ix, iy, iz) of the model.
    static Envelope BlockEnvelope(const std::string& name, std::int32_t ix, std::int32_t iy, std::int32_t iz)
    {
        Envelope e;
        e.name = name;
        e.visible = 0;
        e.blockRuns.assign(static_cast<std::size_t>(iz) + 1,
                           std::vector<std::vector<std::int32_t>>(static_cast<std::size_t>(iy) + 1));
        e.blockRuns[static_cast<std::size_t>(iz)][static_cast<std::size_t>(iy)] = {ix, ix};
        return e;
    }
    static void SetEnvelopes(std::vector<Envelope> list)
    {
        EnvelopeSet& set = theEnvelopeSet();
        set.envelopes = std::move(list);
        set.count = static_cast<std::int32_t>(set.envelopes.size());
        set.priority.clear();
        for (std::int32_t e = 0; e < set.count; ++e)
            set.priority.push_back(e);
        set.limitsValid = 0;
        theCompositeTags().Reset();
        theCompositeTags().SyncTags();
    }

    // A, B and C in the blocks beside block (2, 2, 2); B and C with a
    // contour where an Overwrite All load is to replace them.
    static void SetEnvelopesABC(bool contoursOnBC)
    {
        Envelope b = BlockEnvelope("B", 3, 2, 2), c = BlockEnvelope("C", 2, 1, 2);
        if (contoursOnBC)
            for (Envelope* e : {&b, &c}) {
                e->contours = {{{100, 100, 20}, {110, 100, 20}, {110, 110, 20}}};
                e->contourCount = 1;
            }
        SetEnvelopes({BlockEnvelope("A", 1, 2, 2), b, c});
    }

    // The envelope page shown in a sheet, on the sheet's lists.
    COptionsEnvelopesPage& ShowEnvelopesPage()
    {
        sheet = std::make_unique<propsheet::CPropertySheet>("Envelope/Surface/Figure Settings");
        lists = std::make_unique<ObjectSheetLists>();
        auto* page = new COptionsEnvelopesPage(*lists);
        sheet->AddPage(page);
        sheet->show();
        return *page;
    }
    // OK: the lists applied and what became none told, as the sheet's
    // command does.
    void PressOk()
    {
        ASSERT_TRUE(sheet->pressOk());
        const std::string told = lists->Apply().told;
        if (!told.empty())
            prompts.Message(nullptr, told, true);
    }
    static void Pick(COptionsEnvelopesPage& page, int position)
    {
        page.m_list->setCurrentIndex(position);
        page.OnSelectionChange();
    }

    static std::string Number(double v) { return platform::formatClassic("%g", v); }
    // The envelopes at the places of a list, by name; -1 is "none".
    static std::string Named(const std::vector<std::int32_t>& places)
    {
        const std::vector<Envelope>& list = theEnvelopeSet().envelopes;
        std::string out;
        for (const std::int32_t p : places)
            out += (out.empty() ? "" : " ")
                + (p < 0 ? std::string("none")
                         : static_cast<std::size_t>(p) < list.size() ? list[static_cast<std::size_t>(p)].name : "?");
        return out;
    }
    // Values held per envelope, by the envelope's name.
    template <typename T>
    static std::string PerEnvelope(const std::vector<T>& values)
    {
        const std::vector<Envelope>& list = theEnvelopeSet().envelopes;
        std::string out;
        for (std::size_t e = 0; e < values.size(); ++e)
            out += (out.empty() ? "" : " ") + (e < list.size() ? list[e].name : std::string("?")) + "="
                + Number(static_cast<double>(values[e]));
        return out;
    }
    // Every holder of an envelope, read as the envelopes it names; the tags
    // as the settings pages show them, brought up to date first.
    static Holders Read()
    {
        const CompositeModel& composites = theCompositeModel();
        const WhittleExportSettings& whittle = theWhittleExportSettings();
        const MapProfileDef& profile = MapProfiles().front();
        theCompositeTags().SyncTags();
        std::string tags;
        for (const Tag& tag : theCompositeTags().m_aTags)
            if (tag.m_nKind == Tag::kEnvelope)
                tags += (tags.empty() ? "" : " ") + tag.m_strName + "=" + std::to_string(tag.m_nReserved1)
                    + std::to_string(tag.m_nReserved2) + std::to_string(tag.m_nReserved3);
        return {
            {"estimation filter", Named(composites.estimationFilter.envelopeTags)},
            {"classification filter", Named(composites.classificationFilter.envelopeTags)},
            {"composite export filter", Named(composites.exportFilter.envelopeTags)},
            {"block export", Named(theBlockModel().exportEnvelopes)},
            {"resource report", Named(theResourceReport().envelopeList)},
            {"Whittle mining costs", PerEnvelope(whittle.envMiningCost)},
            {"Whittle processing costs", PerEnvelope(whittle.envProcessCost)},
            {"Whittle processing formulas", PerEnvelope(whittle.envProcessUsesFormula)},
            {"Whittle recoveries", PerEnvelope(whittle.envRecovery.at(0))},
            {"map profile blocks", PerEnvelope(profile.extent.envelopePlotBlocks)},
            {"map profile composites", PerEnvelope(profile.extent.envelopePlotComposites)},
            {"envelope tags", tags},
        };
    }

    // Every holder names some of A, B and C (A with a contour, so that an
    // Overwrite All replaces it).
    void HoldABC()
    {
        Envelope a = BlockEnvelope("A", 1, 2, 2);
        a.contours = {{{100, 100, 20}, {110, 100, 20}, {110, 110, 20}}};
        a.contourCount = 1;
        SetEnvelopes({a, BlockEnvelope("B", 3, 2, 2), BlockEnvelope("C", 2, 1, 2)});
        theCompositeTags().m_aTags.at(0).m_nReserved1 = 1; // A's composites are estimated
        theCompositeTags().m_aTags.at(2).m_nReserved2 = 1; // C's are classified
        CompositeModel& composites = theCompositeModel();
        composites.estimationFilter.envelopeTags = {1};
        composites.classificationFilter.envelopeTags = {0, 2};
        composites.exportFilter.envelopeTags = {-1, 0};
        theBlockModel().exportEnvelopes = {1, 2};
        theResourceReport().envelopeList = {0, 1, -1};
        WhittleExportSettings& whittle = theWhittleExportSettings();
        whittle.variableNames = {"Au"};
        whittle.ResetForModel(1, 3);
        whittle.variableNames = {"Au"};
        whittle.envMiningCost = {10, 20, 30};
        whittle.envProcessCost = {11, 21, 31};
        whittle.envProcessUsesFormula = {1, 0, 1};
        whittle.envRecovery[0] = {0.1, 0.2, 0.3};
        MapProfileDef profile;
        profile.name = "P";
        profile.extent.envelopePlotBlocks = {1, 0, 1};
        profile.extent.envelopePlotComposites = {0, 1, 0};
        MapProfiles() = {profile};
        CurrentMapProfile() = profile;
    }

    // A file of one contour of the envelope named loaded: Append (1) or
    // Overwrite All (3).
    void LoadEnvelope(const std::string& name, std::int32_t how)
    {
        ColumnLayout layout = EnvelopeSet().digColumns;
        layout.starts[0] = 10;
        layout.widths[0] = 20;
        ui.openPaths = {WriteFile(name + ".dig", "1 0001   " + name + "\n"
                                                 "2     10.00     10.00      5.00\n"
                                                 "2     20.00     10.00      5.00\n"
                                                 "2     20.00     20.00      5.00\n")};
        ui.datasetPages = {layout};
        ui.envelopeChoices = {EnvelopeChoice{}};
        ASSERT_EQ(LoadEnvelopeDataset(how), LoadResult::Loaded);
    }

    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = (std::filesystem::path(dir.path().toStdString()) / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    CQuarrixDoc doc;
    std::unique_ptr<ObjectSheetLists> lists;
    std::unique_ptr<propsheet::CPropertySheet> sheet;
    ScriptedLoaderUi ui;

private:
    WhittleExportSettings m_whittle;
    ResourceReport m_report;
    std::list<MapProfileDef> m_profiles;
    MapProfileDef m_current;
    std::vector<std::int32_t> m_exported;
    std::vector<CompositeFilter> m_filters;
    FigureSet m_figures;
    ConeSet m_cones;
};

} // namespace

TEST_F(EnvelopeFollowersTest, EveryHolderFollowsTheFirstEnvelopeDeletedRenamedOrReplaced)
{
    const Holders before{
        {"estimation filter", "B"},
        {"classification filter", "A C"},
        {"composite export filter", "none A"},
        {"block export", "B C"},
        {"resource report", "A B none"},
        {"Whittle mining costs", "A=10 B=20 C=30"},
        {"Whittle processing costs", "A=11 B=21 C=31"},
        {"Whittle processing formulas", "A=1 B=0 C=1"},
        {"Whittle recoveries", "A=0.1 B=0.2 C=0.3"},
        {"map profile blocks", "A=1 B=0 C=1"},
        {"map profile composites", "A=0 B=1 C=0"},
        {"envelope tags", "A=100 B=000 C=010"},
    };
    // What the user is told: the settings that held A.
    // Each still holds another envelope, or the composites outside all.
    const std::string lostA = "; what else is chosen there stays: Classification Setup, Export Composites, Map Profile \"P\".";

    struct Case {
        const char* what;
        std::function<void()> change;
        Holders after;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"A deleted on its page",
         [this] {
             auto& page = ShowEnvelopesPage();
             Pick(page, 0);
             page.OnDelete();
             PressOk();
         },
         {
             {"estimation filter", "B"},
             {"classification filter", "C"},
             {"composite export filter", "none"},
             {"block export", "B C"},
             {"resource report", "B none"},
             {"Whittle mining costs", "B=20 C=30"},
             {"Whittle processing costs", "B=21 C=31"},
             {"Whittle processing formulas", "B=0 C=1"},
             {"Whittle recoveries", "B=0.2 C=0.3"},
             {"map profile blocks", "B=0 C=1"},
             {"map profile composites", "B=1 C=0"},
             {"envelope tags", "B=000 C=010"},
         },
         {"Envelopes chosen in these settings were deleted" + lostA}},
        {"A renamed Z on its page",
         [this] {
             auto& page = ShowEnvelopesPage();
             Pick(page, 0);
             prompts.newName = "Z";
             page.OnRename();
             PressOk();
         },
         {
             {"estimation filter", "B"},
             {"classification filter", "Z C"},
             {"composite export filter", "none Z"},
             {"block export", "B C"},
             {"resource report", "Z B none"},
             {"Whittle mining costs", "Z=10 B=20 C=30"},
             {"Whittle processing costs", "Z=11 B=21 C=31"},
             {"Whittle processing formulas", "Z=1 B=0 C=1"},
             {"Whittle recoveries", "Z=0.1 B=0.2 C=0.3"},
             {"map profile blocks", "Z=1 B=0 C=1"},
             {"map profile composites", "Z=0 B=1 C=0"},
             {"envelope tags", "Z=100 B=000 C=010"},
         },
         {}},
        {"A replaced by an Overwrite All load of a new A",
         [this] { LoadEnvelope("A", 3); },
         {
             // B and C keep theirs; the new A holds nothing of the old.
             {"estimation filter", "B"},
             {"classification filter", "C"},
             {"composite export filter", "none"},
             {"block export", "B C"},
             {"resource report", "B none"},
             {"Whittle mining costs", "B=20 C=30 A=2"},
             {"Whittle processing costs", "B=21 C=31 A=15"},
             {"Whittle processing formulas", "B=0 C=1 A=0"},
             {"Whittle recoveries", "B=0.2 C=0.3 A=1"},
             {"map profile blocks", "B=0 C=1 A=0"},
             {"map profile composites", "B=1 C=0 A=0"},
             // A's tag stays in its place, with none of the old A's selections.
             {"envelope tags", "A=000 B=000 C=010"},
         },
         {"1 Envelopes Loaded\n\nEnvelopes chosen in these settings were replaced" + lostA}},
        {"D appended by a load",
         [this] { LoadEnvelope("D", 1); },
         {
             // A, B and C keep theirs; D comes in with the defaults.
             {"estimation filter", "B"},
             {"classification filter", "A C"},
             {"composite export filter", "none A"},
             {"block export", "B C"},
             {"resource report", "A B none"},
             {"Whittle mining costs", "A=10 B=20 C=30 D=2"},
             {"Whittle processing costs", "A=11 B=21 C=31 D=15"},
             {"Whittle processing formulas", "A=1 B=0 C=1 D=0"},
             {"Whittle recoveries", "A=0.1 B=0.2 C=0.3 D=1"},
             {"map profile blocks", "A=1 B=0 C=1 D=0"},
             {"map profile composites", "A=0 B=1 C=0 D=0"},
             {"envelope tags", "A=100 B=000 C=010 D=000"},
         },
         {"1 Envelopes Loaded"}},
    };
    const std::string project = (std::filesystem::path(dir.path().toStdString()) / "followed.qrd").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldABC();
        EXPECT_EQ(Read(), before);
        prompts.messages.clear();
        ui.messages.clear();
        c.change();
        EXPECT_EQ(Read(), c.after);
        std::vector<std::string> told = prompts.messages;
        for (const auto& [text, icon] : ui.messages)
            told.push_back(text);
        EXPECT_EQ(told, c.told);

        // Saved and opened again, the project holds the same.
        ModalAnswerer answer;
        ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(project)));
        HoldABC();
        ASSERT_TRUE(doc.OnOpenDocument(QString::fromStdString(project)));
        EXPECT_EQ(answer.messages, QStringList{});
        EXPECT_EQ(Read(), c.after);
    }
}

TEST_F(EnvelopeFollowersTest, AfterEnvelopeADeletedBlocksAreEstimatedFromTheComposites)
{
    // Block (2, 2, 2) among the composites of A (value 1), B (2) and C (3),
    // each in the block beside it; the estimation uses B's composites only.
    SetEnvelopes({BlockEnvelope("A", 1, 2, 2), BlockEnvelope("B", 3, 2, 2), BlockEnvelope("C", 2, 1, 2)});
    setComposites({at(10, 20, 20, 1.0f, "a"), at(30, 20, 20, 2.0f, "b"), at(20, 10, 20, 3.0f, "c")});
    // As "Estimation Settings" leaves the choice of B's composites.
    theEnvelopeSet().envelopes[1].estimationTagSelected = 1;
    CompositeTagSet& tags = theCompositeTags();
    tags.m_aTags.at(1).m_nReserved1 = 1;
    tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 1;
    theCompositeModel().estimationFilter.envelopeTags = {1};
    RecordingProgress progress;
    ModalAnswerer answer;
    doc.OnEstimateBlocks();
    EXPECT_EQ(answer.messages, QStringList{});
    EXPECT_FLOAT_EQ(gradeAt(2, 2, 2), 2.0f);

    auto& page = ShowEnvelopesPage();
    Pick(page, 0);
    page.OnDelete();
    PressOk();
    // Nothing held A's composites: nothing is told.
    EXPECT_TRUE(prompts.messages.empty());
    doc.OnEstimateBlocks();
    EXPECT_FLOAT_EQ(gradeAt(2, 2, 2), 2.0f);
}

// A choice of the envelopes' blocks, of the composites by their envelopes,
// or of the blocks to export, where choosing none is the whole model or
// every composite: once every envelope it held went, on the page or by an
// Overwrite All load, it is none, not the whole model.
TEST_F(EnvelopeFollowersTest, AChoiceWhoseEnvelopesAllWentIsNoneToldAndRefusedUntilChosenAgain)
{
    setComposites({at(10, 20, 20, 1.0f, "a"), at(30, 20, 20, 2.0f, "b"), at(20, 10, 20, 3.0f, "c")});
    const auto blocksGone = [](const std::string& settings) {
        return "Every envelope chosen in \"" + settings
               + "\" was deleted, and the choice is now none.\nChoose the envelopes again in \"" + settings
               + "\" (none chosen there is the whole model).";
    };
    const auto compositesGone = [](const std::string& settings) {
        return "Every envelope whose composites \"" + settings
               + "\" chose was deleted, and the choice of composites is now none.\nChoose the composites again in \""
               + settings + "\" (none chosen there is every composite).";
    };
    const std::string exportGone = "Every envelope chosen in \"Export Blocks\" was deleted, and the choice is now "
                                   "none.\nExport the whole model?";
    // "View Blocks" as the user answers its question: what it asked, and
    // the rows of the table it showed.
    const auto viewBlocks = [this](std::int32_t order, bool yes) {
        ScriptedExportPrompts prompts;
        prompts.yes = yes;
        prompts.editBlocks = [order](BlockExportPages& pages) { pages.order = order; };
        doc.OnViewBlocks();
        std::vector<std::string> said = prompts.questions;
        if (prompts.tablesShown != 0)
            said.push_back(std::to_string(prompts.tableRows.size()) + " rows");
        return said;
    };
    // Each envelope's blocks, and every estimated block of the model,
    // exported.
    const std::string exportedOne = "1 rows", exportedTwo = "2 rows", exportedAll = "14 rows";
    struct Case {
        const char* settings;
        // Where the choice is kept: each envelope's switch, or the block
        // export's list.
        std::int32_t Envelope::*flag;
        std::int32_t order;
        std::string refusal;
        // The mark as the project file keeps it.
        std::string stored;
        // What the run tells.
        std::function<std::vector<std::string>()> run;
        // The settings confirmed as they stand.
        std::function<void()> confirm;
    };
    const auto estimate = [this] { return run_commands::EstimateBlocks(doc); };
    const auto confirmEstimation = [this] { run_commands::ConfirmEstimationSettings(doc); };
    const auto classify = [this] { return run_commands::ClassifyBlocks(doc); };
    const auto confirmClassification = [this] { run_commands::ConfirmClassificationSettings(doc); };
    const Case cases[] = {
        {"Estimation Settings", &Envelope::estimationSelected, 0, blocksGone("Estimation Settings"),
         std::string("\x01\x00\x00\x00", 4), estimate, confirmEstimation},
        {"Classification Setup", &Envelope::classificationSelected, 0, blocksGone("Classification Setup"),
         std::string("\x02\x00\x00\x00", 4), classify, confirmClassification},
        {"Resource Report Settings", &Envelope::reportSelected, 0, blocksGone("Resource Report Settings"),
         std::string("\x04\x00\x00\x00", 4),
         [this] {
             ScriptedExportPrompts prompts;
             doc.OnResourceReport();
             return prompts.messages;
         },
         [this] {
             doc.m_runReportSettings = [](ResourceReportSheet& s) { return s.sheet.pressOk(); };
             doc.OnReportSettings();
         }},
        {"Whittle Export Settings", &Envelope::whittleSelected, 0, blocksGone("Whittle Export Settings"),
         std::string("\x08\x00\x00\x00", 4),
         [this] {
             whittle_test::Answers answers;
             OnExportToWhittle(doc);
             return answers.warnings;
         },
         [this] {
             whittle_test::Answers answers;
             answers.settings = [](CWhittlePropertySheet&) { return true; };
             OnWhittleExportSettings(doc);
         }},
        {"Estimation Settings", &Envelope::estimationTagSelected, 0, compositesGone("Estimation Settings"),
         std::string("\x10\x00\x00\x00", 4), estimate, confirmEstimation},
        {"Classification Setup", &Envelope::classificationTagSelected, 0, compositesGone("Classification Setup"),
         std::string("\x20\x00\x00\x00", 4), classify, confirmClassification},
        // Bench by bench and as stored, where an empty list is every block;
        // the question's Yes is the whole model chosen.
        {"Export Blocks", nullptr, 0, exportGone, std::string("\x00\x01\x00\x00", 4),
         [&] { return viewBlocks(0, false); },
         [&] { EXPECT_EQ(viewBlocks(0, true), (std::vector<std::string>{exportGone, exportedAll})); }},
        {"Export Blocks", nullptr, 2, exportGone, std::string("\x00\x01\x00\x00", 4),
         [&] { return viewBlocks(2, false); },
         [&] { EXPECT_EQ(viewBlocks(2, true), (std::vector<std::string>{exportGone, exportedAll})); }},
    };
    // How B and C go: one by one on the envelope page, or together, with
    // their contours, replaced by an Overwrite All load. What each tells.
    const auto deleteSecond = [this] {
        prompts.messages.clear();
        auto& page = ShowEnvelopesPage();
        Pick(page, 1);
        page.OnDelete();
        PressOk();
        return prompts.messages;
    };
    const auto overwriteAll = [this] {
        ui.messages.clear();
        LoadEnvelope("D", 3);
        std::vector<std::string> told;
        for (const auto& [said, icon] : ui.messages)
            told.push_back(said);
        return told;
    };
    const std::string project = (std::filesystem::path(dir.path().toStdString()) / "choices.qrd").string();
    for (const bool byLoad : {false, true}) {
        SCOPED_TRACE(byLoad ? "replaced by an Overwrite All load" : "deleted on the page");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.settings) + (c.flag ? "" : " in order " + std::to_string(c.order)));
            const auto refused = [&] {
                const std::vector<std::string> said = c.run();
                return std::find(said.begin(), said.end(), c.refusal) != said.end();
            };
            SetEnvelopesABC(byLoad);
            // Nothing outside all envelopes chosen, as an earlier case's
            // confirmed settings may have left it.
            EnvelopeSet& set = theEnvelopeSet();
            set.estimateOutside = set.classifyOutside = set.whittleOutside = 0;
            set.estimationOutsideTagSelected = set.classificationOutsideTagSelected = 0;
            theResourceReport().outsideAllEnvelopes = 0;
            WhittleExportSettings& whittle = theWhittleExportSettings();
            whittle.variableNames = {"Au"};
            whittle.ResetForModel(1, 3);
            whittle.variableNames = {"Au"};
            // Every composite without a manual tag used.
            theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 1;
            theCompositeTags().m_nSwitch[CompositeTagSet::kClassificationNoManualTag] = 1;
            theBlockModel().exportEnvelopes.clear();
            CompositeModel& composites = theCompositeModel();
            composites.estimationFilter.envelopeTags.clear();
            composites.classificationFilter.envelopeTags.clear();
            {
                // Blocks to classify and to export.
                RecordingProgress progress;
                ModalAnswerer answer;
                doc.OnEstimateBlocks();
                EXPECT_EQ(answer.messages, QStringList{});
            }
            if (!c.flag) {
                EXPECT_EQ(c.run(), std::vector<std::string>{exportedAll});
            }
            // B and C chosen, as their settings leave them.
            if (c.flag) {
                theEnvelopeSet().envelopes[1].*c.flag = 1;
                theEnvelopeSet().envelopes[2].*c.flag = 1;
            } else {
                theBlockModel().exportEnvelopes = {1, 2};
                theBlockModel().exportOrder = c.order;
            }
            if (c.flag == &Envelope::estimationTagSelected)
                composites.estimationFilter.envelopeTags = {1, 2};
            EXPECT_FALSE(refused());
            if (!c.flag) {
                EXPECT_EQ(c.run(), std::vector<std::string>{exportedTwo});
            }

            const std::string told = std::string(" chosen in these settings were ") + (byLoad ? "replaced" : "deleted")
                                     + " and are now none: " + c.settings + ".";
            if (byLoad) {
                EXPECT_EQ(overwriteAll(), std::vector<std::string>{"1 Envelopes Loaded\n\nEnvelopes" + told});
            } else {
                // B deleted: the choice holds C, and is told as keeping it.
                EXPECT_EQ(deleteSecond(),
                          std::vector<std::string>{std::string("Envelopes chosen in these settings were deleted; what else "
                                                               "is chosen there stays: ")
                                                   + c.settings + "."});
                EXPECT_FALSE(refused());
                if (!c.flag) {
                    EXPECT_EQ(c.run(), std::vector<std::string>{exportedOne});
                }
                // C deleted.
                EXPECT_EQ(deleteSecond(), std::vector<std::string>{"Envelopes" + told});
            }
            // None, not the whole model; the export that asks writes nothing
            // on No.
            EXPECT_TRUE(refused());
            if (!c.flag) {
                EXPECT_EQ(c.run(), std::vector<std::string>{exportGone});
            }

            // So it stays once saved and opened again, in a stream beside the
            // records, which keep their layout and version.
            {
                ModalAnswerer answer;
                ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(project)));
                const platform::CompoundStorage saved = platform::readCompoundFile(project);
                EXPECT_EQ(saved.streams.at("Contents").substr(0, 4), std::string("\x47\x04\x00\x00", 4));
                const auto gone = saved.streams.find("Choices Gone");
                EXPECT_TRUE(gone != saved.streams.end());
                if (gone != saved.streams.end()) {
                    EXPECT_EQ(gone->second, c.stored);
                }
                theEnvelopeSet().choicesGone = 0;
                ASSERT_TRUE(doc.OnOpenDocument(QString::fromStdString(project)));
            }
            EXPECT_TRUE(refused());

            // The settings confirmed, the choice stands as they show it, and
            // the project is saved without the stream.
            c.confirm();
            EXPECT_FALSE(refused());
            if (!c.flag) {
                EXPECT_EQ(c.run(), std::vector<std::string>{exportedAll});
            }
            {
                ModalAnswerer answer;
                ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(project)));
                EXPECT_EQ(platform::readCompoundFile(project).streams.count("Choices Gone"), 0u);
            }
        }
    }
}

// A deleted envelope's tag leaves with it at once: a new envelope of its
// name, digitized or loaded in later, takes none of the old one's choices,
// though nothing brought the tags up to date in between.
TEST_F(EnvelopeFollowersTest, ANewEnvelopeOfADeletedOnesNameTakesNoneOfItsChoices)
{
    const struct {
        const char* road;
        std::function<void()> make;
    } roads[] = {
        {"digitized", [] { theEnvelopeSet().AddEnvelope(BlockEnvelope("A", 1, 2, 2)); }},
        {"appended by a load",
         [this] { LoadEnvelope("A", 1); }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        HoldABC();
        auto& page = ShowEnvelopesPage();
        Pick(page, 0);
        page.OnDelete();
        PressOk();
        EXPECT_EQ(theCompositeTags().Names(), (std::vector<std::string>{"B", "C"}));
        r.make();
        // A's choice of the estimation (1) is not the new A's.
        EXPECT_EQ(Read().at("envelope tags"), "B=000 C=010 A=000");
    }
}

// The estimation of the composites of B and C alone: once both went it says
// so, naming the settings to confirm, rather than that no composites were
// chosen; once confirmed with nothing chosen, it says that.
TEST_F(EnvelopeFollowersTest, AnEstimationOfTheCompositesOfEnvelopesThatAllWentSaysSo)
{
    SetEnvelopesABC(false);
    setComposites({at(10, 20, 20, 1.0f, "a"), at(30, 20, 20, 2.0f, "b"), at(20, 10, 20, 3.0f, "c")});
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes[1].estimationTagSelected = set.envelopes[2].estimationTagSelected = 1;
    CompositeTagSet& tags = theCompositeTags();
    tags.m_aTags.at(1).m_nReserved1 = tags.m_aTags.at(2).m_nReserved1 = 1;
    tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 0;
    theCompositeModel().estimationFilter.envelopeTags = {1, 2};
    EXPECT_EQ(run_commands::EstimateBlocks(doc), std::vector<std::string>{});

    for (int deleted = 0; deleted < 2; ++deleted) {
        auto& page = ShowEnvelopesPage();
        Pick(page, 1);
        page.OnDelete();
        PressOk();
    }
    EXPECT_EQ(theEnvelopeSet().Names(), std::vector<std::string>{"A"});
    EXPECT_EQ(run_commands::EstimateBlocks(doc),
              std::vector<std::string>{"Every envelope whose composites \"Estimation Settings\" chose was deleted, and "
                                       "the choice of composites is now none.\nChoose the composites again in "
                                       "\"Estimation Settings\" (none chosen there is every composite)."});
    run_commands::ConfirmEstimationSettings(doc);
    EXPECT_EQ(run_commands::EstimateBlocks(doc),
              std::vector<std::string>{"No composites were selected for estimation.\nPlease correct the estimation "
                                       "settings"});
}

// The composite export of the composites of B and C, in a project without
// seams or user tags: it writes theirs alone. Once both went, deleted on
// the page or replaced by an Overwrite All load, each told, the choice is
// none, not every composite: the export asks before it writes what its
// page shows, until the page chooses again; so after a save and open.
TEST_F(EnvelopeFollowersTest, TheCompositeExportsChoiceWhoseEnvelopesAllWentIsToldAndAskedUntilChosenAgain)
{
    setComposites({at(10, 20, 20, 1.0f, "a"), at(30, 20, 20, 2.0f, "b"), at(20, 10, 20, 3.0f, "c")});
    const std::string asked = "Every envelope whose composites \"Export Composites\" chose was deleted, and the "
                              "choice of composites by envelope is now none.\nExport the composites the page chooses "
                              "now (none of 3)?";
    // "View Composites" with the envelopes' tags of those names chosen on
    // its page (none: the page as it stands), as the user answers its
    // question: what it asked, and the composites it showed.
    const auto view = [this](const std::vector<std::string>& chosen, bool yes) {
        ScriptedExportPrompts said;
        said.yes = yes;
        if (!chosen.empty())
            said.editComposites = [&chosen](CompositeExportPage& p) {
                for (Tag& tag : p.tags.m_aTags)
                    tag.m_nReserved3 = std::find(chosen.begin(), chosen.end(), tag.m_strName) != chosen.end() ? 1 : 0;
            };
        doc.OnViewComposites();
        std::vector<std::string> shown = said.questions;
        if (said.tablesShown != 0) {
            std::string names;
            for (const auto& row : said.tableRows)
                names += (names.empty() ? "" : " ") + row.at(0);
            shown.push_back("rows: " + names);
        }
        return shown;
    };
    const std::string project = (std::filesystem::path(dir.path().toStdString()) / "export.qrd").string();
    for (const bool byLoad : {false, true}) {
        SCOPED_TRACE(byLoad ? "replaced by an Overwrite All load" : "deleted on the page");
        SetEnvelopesABC(byLoad);
        theCompositeModel().exportFilter = CompositeFilter{};
        theCompositeTags().m_nSwitch.fill(0);
        EXPECT_EQ(view({"B", "C"}, false), std::vector<std::string>{"rows: b c"});

        const std::string told = std::string("Envelopes chosen in these settings were ")
                                 + (byLoad ? "replaced" : "deleted") + " and are now none: Export Composites.";
        const std::string keeps =
            "Envelopes chosen in these settings were deleted; what else is chosen there stays: Export Composites.";
        if (byLoad) {
            ui.messages.clear();
            LoadEnvelope("D", 3);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].first, "1 Envelopes Loaded\n\n" + told);
        } else {
            for (const char* left : {"rows: c", ""}) {
                prompts.messages.clear();
                auto& page = ShowEnvelopesPage();
                Pick(page, 1);
                page.OnDelete();
                PressOk();
                // B's deletion leaves C chosen; C's leaves none.
                EXPECT_EQ(prompts.messages, std::vector<std::string>{*left ? keeps : told});
                if (*left) {
                    EXPECT_EQ(view({}, false), std::vector<std::string>{left});
                }
            }
        }
        // Asked, and nothing shown on No.
        EXPECT_EQ(view({}, false), std::vector<std::string>{asked});
        {
            ModalAnswerer answer;
            ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(project)));
            EXPECT_EQ(platform::readCompoundFile(project).streams.at("Choices Gone"),
                      std::string("\x00\x40\x00\x00", 4));
            theEnvelopeSet().choicesGone = 0;
            ASSERT_TRUE(doc.OnOpenDocument(QString::fromStdString(project)));
        }
        EXPECT_EQ(view({}, false), std::vector<std::string>{asked}) << "after a save and open";
        // Yes takes the page as it shows it: no envelope chosen, no
        // composite. Chosen again, the page's choice stands unasked.
        EXPECT_EQ(view({}, true), (std::vector<std::string>{asked, "rows: "}));
        EXPECT_EQ(view({}, false), std::vector<std::string>{"rows: "});
        theEnvelopeSet().choicesGone = GoneEnvelopeChoices::kExportComposites;
        EXPECT_EQ(view({"A"}, false), std::vector<std::string>{"rows: a"});
        {
            ModalAnswerer answer;
            ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(project)));
            EXPECT_EQ(platform::readCompoundFile(project).streams.count("Choices Gone"), 0u);
        }
    }
}
