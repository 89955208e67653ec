// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small project handed to Whittle and back: a 2 x 2 x 2 block model of
// 10 m blocks with the loaded variable Au, seven blocks estimated, Whittle
// settings at their defaults (fixed costs 2, 15, 2; price 100; recovery 1),
// and the questions of the Whittle commands answered by the test.

#include "../model/BlockFixture.h"

#include "exchange/whittle/CWhittle4XBlockDataImportDialog.h"
#include "exchange/whittle/CWhittlePropertySheet.h"
#include "exchange/whittle/CWhittleSurfaceImportDialog.h"
#include "exchange/whittle/WhittlePrompts.h"

#include "model/FrameworkProgress.h"

#include "tests/TestFiles.h"

#include <functional>
#include <string>
#include <vector>

namespace whittle_test {

// The answers of the Whittle commands' questions.
class Answers : public WhittlePrompts {
public:
    Answers() { WhittlePrompts::Install(this); }
    ~Answers() override { WhittlePrompts::Install(nullptr); }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    std::string SaveFileName(const std::string& title, const std::string&, const std::string&) override
    {
        titles.push_back(title);
        return file;
    }
    std::string OpenFileName(const std::string& title, const std::string&) override
    {
        titles.push_back(title);
        return file;
    }
    bool RunSettings(CWhittlePropertySheet& sheet) override { return settings ? settings(sheet) : false; }
    bool RunSurfaceImport(CWhittleSurfaceImportDialog& d) override { return surface ? surface(d) : false; }
    bool RunBlockDataImport(CWhittle4XBlockDataImportDialog& d) override { return blockData ? blockData(d) : false; }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    void Information(const std::string& text) override { informations.push_back(text); }

    std::string file; // empty: Cancel
    std::function<bool(CWhittlePropertySheet&)> settings;
    std::function<bool(CWhittleSurfaceImportDialog&)> surface;
    std::function<bool(CWhittle4XBlockDataImportDialog&)> blockData;
    std::vector<std::string> titles, warnings, informations;
};

// No progress window in the tests.
class NoWindow : public FrameworkProgress {
public:
    void Open(GeoProgressBlock&) override {}
    void Close() override {}
};

// The 2 x 2 x 2 model. Blocks 0 to 6 hold Au 0.5, 0.5, 0.125, 0, 0.25, 0.5,
// 0 and are estimated; block 7 is absent. Every block lies between the
// (missing) surfaces with 2,000 t of ore at the default density 2.
class WhittleProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        FrameworkProgress::SetFactory([] { return std::make_unique<NoWindow>(); });
        Build(10.0, 0);
    }
    void TearDown() override { FrameworkProgress::SetFactory(nullptr); }

    // The model again with the Z size and the first index on every axis.
    void Build(double sizeZ, std::int32_t first, std::int32_t columns = 2, std::int32_t rows = 2,
               std::int32_t benches = 2)
    {
        resetCollections();
        BlockModel& m = theBlockModel();
        defineVariables(m, {{"Au"}, {0.0}, {-1.0}, {}, {}});
        CProjectSettings& ps = theProjectSettings();
        ps.m_dDefaultSG = 2.0;
        ps.m_dOverburdenSG = 2.0;
        ps.m_bVariableSG = 0;
        ps.m_bIgnoreSeams = 0;
        ASSERT_TRUE(m.SetUpGrid(10, 10, sizeZ, 0, 0, 0, first, first, first, first + columns - 1, first + rows - 1,
                                first + benches - 1));
        const float grades[] = {0.5f, 0.5f, 0.125f, 0.0f, 0.25f, 0.5f, 0.0f};
        for (std::int64_t n = 0; n < 7 && n < m.BlockCount(); ++n)
            ASSERT_TRUE(m.PutBlock(n, numberedBlock(m, grades[n])));
        WhittleExportSettings& ws = theWhittleExportSettings();
        ws = WhittleExportSettings{};
        ws.ResetForModel(1, 0);
        ws.variableNames = {"Au"};
        theEnvelopeSet().whittleOutside = 1;
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    tabulix_test::TempFolder folder;
    Answers answers;
};

} // namespace whittle_test
