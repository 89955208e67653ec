// SPDX-License-Identifier: GPL-3.0-or-later
#include "WhittleFixture.h"

#include "exchange/whittle/WhittleCommands.h"
#include "exchange/whittle/WhittleSettingsSheet.h"

#include "shell/CProjectLog.h"
#include "shell/CQuarrixDoc.h"

#include <ctime>

namespace {

using whittle_test::WhittleProject;

class WhittleCommandsTest : public WhittleProject {
protected:
    void SetUp() override
    {
        WhittleProject::SetUp();
        theProjectSettings().m_strLogFile = folder.file("project.txt");
        answers.surface = [](CWhittleSurfaceImportDialog&) { return true; };
        answers.blockData = [](CWhittle4XBlockDataImportDialog&) { return true; };
    }
    std::string Log() const { return tabulix_test::readAll(folder.file("project.txt")); }

    CQuarrixDoc doc;
};

TEST_F(WhittleCommandsTest, SuccessMarksTheProjectAndLogs)
{
    struct Case {
        void (*command)(CQuarrixDoc&);
        const char* title;
        const char* file;
        std::string content;
    };
    const Case cases[] = {
        {OnExportToWhittle, "EXPORT TO WHITTLE", "model.eco", ""},
        {OnImportWhittle3DSurface, "WHITTLE 3D SURFACE LOAD", "pit.res", "         1                             1\n"},
        {OnImportWhittle4XSurface, "WHITTLE 4X SURFACE LOAD", "pit4x.res",
         "   1  1  1" + std::string(39, ' ') + "         1\n"},
        {OnImportWhittle4XBlockData, "WHITTLE 4X BLOCK DATA LOAD", "years.msq",
         "   1  1  1" + std::string(39, ' ') + "2030\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::filesystem::remove(folder.file("project.txt"));
        answers.file = folder.file(c.file);
        if (c.command != OnExportToWhittle)
            tabulix_test::writeAll(answers.file, c.content);
        doc.SetModifiedFlag(false);
        const std::time_t before = std::time(nullptr);
        c.command(doc);
        const std::time_t after = std::time(nullptr);
        EXPECT_TRUE(doc.IsModified());
        const std::string log = Log();
        // The entry as the log writes it at the clock of the command.
        EXPECT_TRUE(log == CProjectLog::FormatEntry(before, c.title, answers.file)
                    || log == CProjectLog::FormatEntry(after, c.title, answers.file))
            << log;
        EXPECT_EQ(log.substr(0, 2), "\n\n");
        EXPECT_EQ(log.substr(26), std::string("  ") + c.title + "\n    File Name: " + answers.file);
    }
}

TEST_F(WhittleCommandsTest, CancelAndFailureLogNothing)
{
    struct Case {
        void (*command)(CQuarrixDoc&);
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {OnExportToWhittle, [this] { answers.file.clear(); }},
        {OnImportWhittle3DSurface, [this] { answers.file.clear(); }},
        {OnImportWhittle4XSurface, [this] { answers.surface = nullptr; }},
        {OnImportWhittle4XBlockData, [this] { answers.blockData = nullptr; }},
        {OnImportWhittle4XBlockData, [this] { answers.file = folder.file("missing.msq"); }},
        // An empty sequence is told: nothing changed.
        {OnImportWhittle4XBlockData,
         [this] { answers.blockData = [](CWhittle4XBlockDataImportDialog&) { return true; }; }},
        {OnExportToWhittle, [] { theWhittleExportSettings().unitPrice.clear(); }},
    };
    for (const Case& c : cases) {
        answers.file = folder.file("some.res");
        tabulix_test::writeAll(answers.file, "");
        c.arrange();
        doc.SetModifiedFlag(false);
        c.command(doc);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(std::filesystem::exists(folder.file("project.txt")));
    }
    // A full disk: the old file stays, nothing is logged.
    answers.file = folder.file("old.eco");
    tabulix_test::writeAll(answers.file, "old");
    {
        quarrix_test::FileSizeLimit full(16);
        OnExportToWhittle(doc);
    }
    EXPECT_EQ(tabulix_test::readAll(answers.file), "old");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(std::filesystem::exists(folder.file("project.txt")));
}

TEST_F(WhittleCommandsTest, SettingsOfANewModelAreTheDefaults)
{
    theWhittleExportSettings() = WhittleExportSettings{};
    bool shown = false;
    answers.settings = [&](CWhittlePropertySheet& sheet) {
        shown = true;
        EXPECT_EQ(sheet.GetTitle(), "Whittle Export Settings");
        const WhittleExportSettings& ws = sheet.m_settings;
        EXPECT_EQ(std::make_tuple(ws.fixedMiningCost, ws.fixedProcessCost, ws.overburdenMiningCost),
                  std::make_tuple(2.0, 15.0, 2.0));
        EXPECT_EQ(ws.unitPrice, std::vector<double>{100.0});
        EXPECT_EQ(ws.fixedRecovery, std::vector<double>{1.0});
        EXPECT_EQ(ws.useAsCommodity, std::vector<std::int32_t>{1});
        EXPECT_EQ(std::make_tuple(ws.processFormula, ws.processFormulaDisplay), std::make_tuple("15#", "15  ENTER  "));
        EXPECT_EQ(ws.recoveryFormulaDisplay, std::vector<std::string>{"1  ENTER"});
        EXPECT_EQ(ws.defaultOreName, "OREA");
        EXPECT_EQ(ws.variableNames, std::vector<std::string>{"Au"});
        EXPECT_EQ(std::make_tuple(ws.exportMaxColumn, ws.exportMaxRow, ws.exportMaxBench), std::make_tuple(1, 1, 1));
        return false;
    };
    doc.SetModifiedFlag(false);
    OnWhittleExportSettings(doc);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(answers.informations.empty()) << "a new record has nothing to reset";
    EXPECT_FALSE(doc.IsModified()) << "Cancel";
}

TEST_F(WhittleCommandsTest, ChangedModelKeepsWhatStillApplies)
{
    WhittleExportSettings ws;
    ws.variableNames = {"Au", "Cu"};
    ws.ResetForModel(2, 1);
    ws.variableNames = {"Au", "Cu"};
    ws.unitPrice = {40.0, 7.0};
    ws.envMiningCost = {3.5};
    ws.fixedMiningCost = 2.75;
    ws.whittleType = 2;
    ws.defaultOreName = "GOLD";
    ws.exportMaxColumn = 40;
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::size_t envelopes;
        std::vector<double> prices;
        std::vector<double> envelopeCosts;
        std::vector<const char*> told;
    };
    const Case cases[] = {
        {"a variable added", {"Au", "Zn", "Cu"}, 1, {40.0, 100.0, 7.0}, {3.5}, {"Zn", "extents"}},
        {"a variable gone", {"Cu"}, 1, {7.0}, {3.5}, {"extents"}},
        {"an envelope added", {"Au", "Cu"}, 2, {40.0, 7.0}, {2.0, 2.0}, {"per envelope", "extents"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WhittleExportSettings adapted = ws;
        const std::string message = AdaptWhittleSettings(adapted, c.names, c.envelopes);
        EXPECT_EQ(adapted.variableNames, c.names);
        EXPECT_EQ(adapted.unitPrice, c.prices);
        EXPECT_EQ(adapted.envMiningCost, c.envelopeCosts);
        EXPECT_EQ(adapted.envRecovery.size(), c.names.size());
        EXPECT_EQ(adapted.envRecovery.front().size(), c.envelopes);
        EXPECT_EQ(std::make_tuple(adapted.fixedMiningCost, adapted.whittleType, adapted.defaultOreName),
                  std::make_tuple(2.75, 2, "GOLD"));
        EXPECT_EQ(adapted.exportMaxColumn, 1) << "clamped to the model";
        for (const char* word : c.told)
            EXPECT_NE(message.find(word), std::string::npos) << message;
    }
    // A variable that receives the year of none stays none.
    WhittleExportSettings none = ws;
    none.yearVariable = -1;
    AdaptWhittleSettings(none, {"Au", "Zn", "Cu"}, 1);
    EXPECT_EQ(none.yearVariable, -1);
    // Settings that match the model are left alone.
    WhittleExportSettings same = ws;
    EXPECT_EQ(AdaptWhittleSettings(same, {"Au", "Cu"}, 1), "");
    EXPECT_EQ(same.exportMaxColumn, 40);
}

TEST_F(WhittleCommandsTest, OkStoresTheSheetAndTheEnvelopeChoice)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.resize(3);
    set.envelopes[0].name = "A";
    set.envelopes[1].name = "B";
    set.envelopes[2].name = "C";
    set.count = 3;
    set.priority = {2, -1, 0, 1};
    set.whittleOutside = 0;
    theWhittleExportSettings().ResetForModel(1, 3);
    theWhittleExportSettings().variableNames = {"Au"};
    struct Case {
        std::vector<std::string> chosen;
        std::vector<std::int32_t> selected;
        std::int32_t outside;
        std::vector<std::int32_t> priority;
    };
    const Case cases[] = {
        {{"Entire Model"}, {1, 1, 1}, 1, {2, 0, 1, -1}},
        {{}, {1, 1, 1}, 1, {2, 0, 1, -1}},
        {{"B"}, {0, 1, 0}, 0, {2, 0, 1}},
        {{"Outside All Envelopes", "A"}, {1, 0, 0}, 1, {2, 0, 1, -1}},
    };
    for (const Case& c : cases) {
        set.priority = {2, -1, 0, 1};
        std::vector<std::string> shownOrder;
        answers.settings = [&](CWhittlePropertySheet& sheet) {
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                if (auto* page = dynamic_cast<CEstimateEnvPage*>(sheet.GetPage(i)))
                    page->m_chosen = c.chosen;
                if (auto* page = dynamic_cast<CEstimateEnvPriorityPage*>(sheet.GetPage(i)))
                    shownOrder = page->m_order;
            }
            sheet.m_settings.fixedProcessCost = 21.0;
            return true;
        };
        doc.SetModifiedFlag(false);
        OnWhittleExportSettings(doc);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(shownOrder, (std::vector<std::string>{"C", "A", "B"})) << "the -1 entry names no envelope";
        std::vector<std::int32_t> selected;
        for (const Envelope& e : set.envelopes)
            selected.push_back(e.whittleSelected);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(set.whittleOutside, c.outside);
        EXPECT_EQ(set.priority, c.priority);
        EXPECT_EQ(theWhittleExportSettings().fixedProcessCost, 21.0);
    }
}

TEST_F(WhittleCommandsTest, WithoutEnvelopesTheWholeModelIsExported)
{
    // No envelope page: nothing chosen is the entire model, every block
    // lying outside all envelopes.
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.clear();
    set.count = 0;
    set.priority.clear();
    set.whittleOutside = 0;
    answers.settings = [](CWhittlePropertySheet&) { return true; };
    OnWhittleExportSettings(doc);
    EXPECT_EQ(set.whittleOutside, 1);
    EXPECT_EQ(set.priority, std::vector<std::int32_t>{-1});

    answers.file = folder.file("model.eco");
    OnExportToWhittle(doc);
    EXPECT_GT(tabulix_test::readAll(answers.file).size(), 0u) << "the blocks are written";
}

} // namespace
