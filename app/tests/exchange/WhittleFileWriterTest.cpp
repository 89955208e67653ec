// SPDX-License-Identifier: GPL-3.0-or-later
#include "WhittleFixture.h"

#include "exchange/whittle/WhittleFileWriter.h"

#include "domain/framework/GeoProgressBlock.h"

#include <array>
#include <sstream>

namespace {

using whittle_test::WhittleProject;
namespace W = WhittleFileWriter;

// The economic file of the small model, written by hand: numbers from 1,
// columns fastest; block 8 is absent and not estimated, so left out.
const char* const kEconomic = "         1         66000.00000\n"
                              "         2         66000.00000\n"
                              "         3         -4000.00000\n"
                              "         4         -4000.00000\n"
                              "         5         16000.00000\n"
                              "         6         66000.00000\n"
                              "         7         -4000.00000\n";

// A block line of the small model (factors 1, 2,000 t) and its single-model
// parcel line (2,000 t of ore worth 2,000 x Au); a multi-model parcel of
// one commodity ends in two blanks.
std::string blockAndParcel(const char* indices, const char* value, bool multi)
{
    std::string out = std::string(" ") + indices + "  1        1.000      1.000   2000.000\n";
    out += std::string(" ") + indices + " OREA   2000.000 " + value + (multi ? "  \n" : "\n");
    return out;
}

std::string modelFile(bool multi)
{
    return blockAndParcel("  1  1  1", "   1000.00", multi) + blockAndParcel("  2  1  1", "   1000.00", multi)
        + blockAndParcel("  1  2  1", "    250.00", multi) + blockAndParcel("  2  2  1", "      0.00", multi)
        + blockAndParcel("  1  1  2", "    500.00", multi) + blockAndParcel("  2  1  2", "   1000.00", multi)
        + blockAndParcel("  1  2  2", "      0.00", multi);
}

// The first field of every line.
std::vector<std::string> firstFields(const std::string& text, std::size_t width)
{
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        out.push_back(line.substr(0, width));
    return out;
}

class WhittleFileWriterTest : public WhittleProject {
protected:
    int Export(int type, std::int64_t* blocks = nullptr)
    {
        theWhittleExportSettings().whittleType = type;
        std::string path;
        const int result = theWhittleExportSettings().ExportToWhittle(path, blocks);
        if (result == 1) {
            EXPECT_EQ(path, answers.file);
        }
        return result;
    }
    std::string Written() const { return tabulix_test::readAll(answers.file); }
    // A model of the loaded variables on a grid of the sizes and last
    // indices: blocks 0, 1, ... estimated with the values; Whittle settings
    // at their defaults with the commodities chosen, every block exported.
    static void Define(const std::vector<std::string>& names, const std::vector<std::int32_t>& commodities,
                       const std::vector<std::vector<float>>& values, const std::array<double, 3>& size,
                       const std::array<std::int32_t, 3>& last)
    {
        resetCollections();
        BlockModel& m = theBlockModel();
        defineVariables(m, {names, std::vector<double>(names.size(), 0.0), std::vector<double>(names.size(), -1.0),
                            {}, {}});
        ASSERT_TRUE(m.SetUpGrid(size[0], size[1], size[2], 0, 0, 0, 0, 0, 0, last[0], last[1], last[2]));
        for (std::size_t n = 0; n < values.size(); ++n) {
            Block b(static_cast<std::int32_t>(names.size()), 0, m.seamEntryCount);
            b.status = Block::kEstimated;
            b.values[0] = values[n];
            ASSERT_TRUE(m.PutBlock(static_cast<std::int64_t>(n), b));
        }
        WhittleExportSettings& ws = theWhittleExportSettings();
        ws = WhittleExportSettings{};
        ws.ResetForModel(names.size(), 0);
        ws.variableNames = names;
        ws.useAsCommodity = commodities;
        theEnvelopeSet().whittleOutside = 1;
    }
};

TEST_F(WhittleFileWriterTest, SmallModelFilesByteForByte)
{
    struct Case {
        int type;
        std::string expected;
        const char* title;
    };
    const Case cases[] = {
        {0, kEconomic, "Save Whittle 3D Economic File"},
        {1, modelFile(false), "Save Whittle 4X Single Model File"},
        {2, modelFile(true), "Save Whittle 4X Multi Model File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        answers.file = folder.file("model" + std::to_string(c.type));
        answers.titles.clear();
        answers.informations.clear();
        std::int64_t blocks = -1;
        ASSERT_EQ(Export(c.type, &blocks), 1);
        EXPECT_EQ(Written(), c.expected);
        EXPECT_EQ(blocks, 7) << "a line, or a block line, for each block but the empty one";
        EXPECT_EQ(answers.titles, std::vector<std::string>{c.title});
        if (c.type == 0) {
            EXPECT_TRUE(answers.informations.empty());
        } else {
            EXPECT_EQ(answers.informations, std::vector<std::string>{"Note the following cost reference numbers\n"
                                                                     "Reference Mining Cost: 2.00\n"
                                                                     "Reference Processing Cost: 15.00"});
        }
    }
    // The project's block-calculation surfaces are its own again.
    EXPECT_EQ(theProjectSettings().m_nTopSurface, -1);
}

// Block 6 (column 2, row 1, bench 2) has no Au: its parcel carries no
// metal (not -1 x 2,000 t), its economic value is its mining cost, and the
// end of the export counts it.
TEST_F(WhittleFileWriterTest, AMissingGradeAddsNoMetalAndIsTold)
{
    BlockModel& m = theBlockModel();
    ASSERT_TRUE(m.PutBlock(5, numberedBlock(m, -1.0f)));
    auto lacking = [](bool multi) {
        return blockAndParcel("  1  1  1", "   1000.00", multi) + blockAndParcel("  2  1  1", "   1000.00", multi)
            + blockAndParcel("  1  2  1", "    250.00", multi) + blockAndParcel("  2  2  1", "      0.00", multi)
            + blockAndParcel("  1  1  2", "    500.00", multi) + blockAndParcel("  2  1  2", "      0.00", multi)
            + blockAndParcel("  1  2  2", "      0.00", multi);
    };
    std::string economic = kEconomic;
    const std::string valued = "         6         66000.00000\n";
    economic.replace(economic.find(valued), valued.size(), "         6         -4000.00000\n");
    const std::string told = "1 block of ore without a grade of Au: none of its Au counted.";
    const std::string costs = "Note the following cost reference numbers\nReference Mining Cost: 2.00\n"
                              "Reference Processing Cost: 15.00\n";
    const struct {
        int type;
        std::string expected, information;
    } cases[] = {{0, economic, told}, {1, lacking(false), costs + told}, {2, lacking(true), costs + told}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        answers.file = folder.file("lacking" + std::to_string(c.type));
        answers.informations.clear();
        ASSERT_EQ(Export(c.type), 1);
        EXPECT_EQ(Written(), c.expected);
        EXPECT_EQ(answers.informations, std::vector<std::string>{c.information});
    }
}

// The end counts the blocks without a grade by commodity, by name: block 1
// lacks Au, blocks 2 and 3 lack Ag, block 4 its Rec, which is no commodity
// (in all, 4 blocks lack a value, 3 a commodity's).
TEST_F(WhittleFileWriterTest, BlocksWithoutAGradeAreCountedByCommodity)
{
    Define({"Au", "Ag", "Rec"}, {1, 1, 0},
           {{1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, -1.0f}},
           {10, 10, 10}, {1, 1, 1});
    const std::string told = "1 block of ore without a grade of Au: none of its Au counted.\n"
                             "2 blocks of ore without a grade of Ag: none of their Ag counted.";
    for (const int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        answers.file = folder.file("named" + std::to_string(type));
        answers.informations.clear();
        ASSERT_EQ(Export(type), 1);
        ASSERT_EQ(answers.informations.size(), 1u);
        const std::string& information = answers.informations[0];
        EXPECT_EQ(information.substr(information.size() - std::min(information.size(), told.size())), told);
    }
}

// A thickness model's block weighs its area x its thickness x the project's
// recovery x its density, as the resource report weighs it: block 1 of
// 10 x 8 m, 2.4 m of it at 2.7 t/m3, is 518.4 t by hand (not the 80 m2 x
// 5 m bench, 1,080 t), its Au 1.08 x 518.4 = 559.87; block 2 has no
// thickness: it is not written, and the end says so.
TEST_F(WhittleFileWriterTest, AThicknessModelsBlockWeighsItsAreaTimesItsThickness)
{
    Define({"Au", "Thk", "Rec"}, {1, 0, 0}, {{1.08f, 2.4f, 0.9f}, {2.0f, -1.0f, 0.9f}}, {10, 8, 5}, {1, 0, 0});
    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 1;
    ps.m_nThicknessVariable = 1;
    ps.m_nRecoveryVariable = 2;
    ps.m_dFixedRecovery = 0.8;
    ps.m_dDefaultSG = 2.7;
    ps.m_dOverburdenSG = 2.0;
    ps.m_bVariableSG = 0;
    const std::string notWritten = "1 block without a thickness or recovery was not written: no tonnage counted.";
    const std::string costs = "Note the following cost reference numbers\nReference Mining Cost: 2.00\n"
                              "Reference Processing Cost: 15.00\n";
    const struct {
        int recoveryMode;
        double tonnage;
        const char* weighed;
    } cases[] = {
        {0, 518.4, "Blocks weighed by their area x thickness (Thk) x specific gravity"},
        {1, 518.4 * 0.8, "Blocks weighed by their area x thickness (Thk) x recovery 0.8000 x specific gravity"},
        {2, 518.4 * 0.9, "Blocks weighed by their area x thickness (Thk) x recovery (Rec) x specific gravity"},
    };
    // A number of the file's text at its offset.
    const auto number = [](const std::string& line, std::size_t offset, std::size_t width) {
        return line.size() >= offset + width ? std::stod(line.substr(offset, width)) : -1.0;
    };
    for (const auto& c : cases) {
        ps.m_nRecoveryMode = c.recoveryMode;
        const std::string end = std::string(c.weighed) + ", as the resource report weighs them.\n" + notWritten;
        for (const int type : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(c.recoveryMode) + " type " + std::to_string(type));
            answers.file = folder.file("thickness" + std::to_string(type));
            answers.informations.clear();
            std::int64_t blocks = -1;
            ASSERT_EQ(Export(type, &blocks), 1);
            EXPECT_EQ(blocks, 1);
            std::istringstream in(Written());
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (type == 0) {
                // Revenue 108 a tonne of Au 1.08 at 100, less processing 15
                // and mining 2: 91 a tonne.
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_NEAR(number(lines[0], 10, 20), 91.0 * c.tonnage, 0.01);
                EXPECT_EQ(answers.informations, std::vector<std::string>{end});
                continue;
            }
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_NEAR(number(lines[0], 37, 11), c.tonnage, 0.001);
            EXPECT_NEAR(number(lines[1], 16, 10), c.tonnage, 0.001);
            EXPECT_NEAR(number(lines[1], 27, 10), 1.08 * c.tonnage, 0.01);
            EXPECT_EQ(answers.informations, std::vector<std::string>{costs + end});
        }
    }
    // Without a thickness variable a block cannot be weighed: nothing is
    // written.
    ps.m_nThicknessVariable = -1;
    answers.file = folder.file("none.mod");
    answers.warnings.clear();
    EXPECT_EQ(Export(1), 0);
    EXPECT_FALSE(std::filesystem::exists(answers.file));
    ASSERT_EQ(answers.warnings.size(), 1u);
    EXPECT_EQ(answers.warnings[0].rfind("A two-dimensional model needs a thickness variable", 0), 0u);
}

TEST_F(WhittleFileWriterTest, NumbersCountFromTheFirstBlockAndTheLowestBench)
{
    struct Case {
        double sizeZ;
        std::int32_t first;
        std::vector<std::string> numbers; // of the economic file
        std::vector<std::string> indices; // of the 4X block lines
    };
    const Case cases[] = {
        {10, 0, {"1", "2", "3", "4", "5", "6", "7"}, {"  1  1  1", "  2  1  1", "  1  2  1", "  2  2  1"}},
        {-10, 0, {"5", "6", "7", "8", "1", "2", "3"}, {"  1  1  2", "  2  1  2", "  1  2  2", "  2  2  2"}},
        {10, 2, {"1", "2", "3", "4", "5", "6", "7"}, {"  1  1  1", "  2  1  1", "  1  2  1", "  2  2  1"}},
        {-10, 2, {"5", "6", "7", "8", "1", "2", "3"}, {"  1  1  2", "  2  1  2", "  1  2  2", "  2  2  2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sizeZ) + " from " + std::to_string(c.first));
        Build(c.sizeZ, c.first);
        answers.file = folder.file("numbers.eco");
        ASSERT_EQ(Export(0), 1);
        std::vector<std::string> numbers;
        for (const std::string& field : firstFields(Written(), 10))
            numbers.push_back(field.substr(field.find_first_not_of(' ')));
        EXPECT_EQ(numbers, c.numbers);
        answers.file = folder.file("numbers.mod");
        ASSERT_EQ(Export(1), 1);
        std::vector<std::string> indices;
        const std::vector<std::string> lines = firstFields(Written(), 10);
        for (std::size_t i = 0; i < 8 && i < lines.size(); i += 2)
            indices.push_back(lines[i].substr(1));
        EXPECT_EQ(indices, c.indices);
    }
    // Z size -10, 5 benches, 4 columns, 3 rows from index 2: the first
    // block is bench 5 from the bottom.
    Build(-10, 2, 4, 3, 5);
    EXPECT_EQ(theBlockModel().GetExportBlockNumber(2, 2, 2), 49);
    theBlockModel().blockSizeZ = 10;
    EXPECT_EQ(theBlockModel().GetExportBlockNumber(2, 2, 2), 1);
}

TEST_F(WhittleFileWriterTest, EconomicValuesOfTheSelectionRules)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string expected;
    };
    const Case cases[] = {
        // A surface at 5 m: the upper bench lies above the top, written as 0
        // even though blocks outside all envelopes are not selected (only an
        // envelope that holds none is).
        {"above the top surface",
         [] {
             theSurfaceSet().surfaces.push_back(flatSurface(theBlockModel(), 5.0f));
             theSurfaceSet().count = 1;
             WhittleExportSettings& ws = theWhittleExportSettings();
             ws.topSurface = 0;
             Envelope empty;
             empty.name = "Empty";
             empty.whittleSelected = 1;
             empty.blockRuns.assign(2, BlockRuns::value_type(2));
             EnvelopeSet& set = theEnvelopeSet();
             set.envelopes.push_back(empty);
             set.count = 1;
             set.priority = {0};
             set.whittleOutside = 0;
             ws.ResetForModel(1, 1);
             ws.variableNames = {"Au"};
             ws.topSurface = 0;
         },
         "         5             0.00000\n         6             0.00000\n"
         "         7             0.00000\n         8             0.00000\n"},
        {"an empty block exported",
         [] {
             theWhittleExportSettings().exportEmptyBlocks = 1;
             theWhittleExportSettings().exportMinBench = 1;
             theWhittleExportSettings().exportMinRow = 1;
             theWhittleExportSettings().exportMinColumn = 1;
         },
         "         8         -4000.00000\n"},
        {"a single block",
         [] {
             WhittleExportSettings& ws = theWhittleExportSettings();
             ws.exportMinColumn = ws.exportMaxColumn = 1;
             ws.exportMinRow = ws.exportMaxRow = 0;
             ws.exportMinBench = ws.exportMaxBench = 1;
         },
         "         6         66000.00000\n"},
        {"the block left out",
         [] {
             WhittleExportSettings& ws = theWhittleExportSettings();
             ws.exportMinColumn = ws.exportMinRow = ws.exportMinBench = 1;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(10, 0);
        c.change();
        answers.file = folder.file("values.eco");
        ASSERT_EQ(Export(0), 1);
        EXPECT_EQ(Written(), c.expected);
    }
    // Au 0.25 at processing 23: exactly 0, written as -0.001.
    Build(10, 0);
    Block b = numberedBlock(theBlockModel(), 0.25f);
    ASSERT_TRUE(theBlockModel().PutBlock(0, b));
    theWhittleExportSettings().fixedProcessCost = 23;
    theWhittleExportSettings().exportMaxColumn = theWhittleExportSettings().exportMaxRow =
        theWhittleExportSettings().exportMaxBench = 0;
    answers.file = folder.file("zero.eco");
    ASSERT_EQ(Export(0), 1);
    EXPECT_EQ(Written(), "         1            -0.00100\n");
}

TEST(WhittleLines, FieldsAtTheirColumns)
{
    EXPECT_EQ(W::EconomicLine(33, -0.001), "        33            -0.00100\n");
    // The empty block: 48 characters.
    const std::string empty = W::BlockLine(3, 4, 1, 0, 0.0, 0.0, 0.0);
    EXPECT_EQ(empty, "   3  4  1  0        0.000      0.000      0.000");
    EXPECT_EQ(empty.size(), 48u);
    // Multi-model parcels: the tonnage and two blanks, then 11 a commodity.
    EXPECT_EQ(W::MultiParcelLine(1, 2, 3, "OREA", 12.5, nullptr, 0), "   1  2  3 OREA     12.500  ");
    const double two[] = {1.5, 123456789.25};
    const std::string multi = W::MultiParcelLine(1, 2, 3, "OREA", 12.5, two, 2);
    EXPECT_EQ(multi, "   1  2  3 OREA     12.500       1.50 123456789.  ");
    EXPECT_EQ(multi.size(), 50u);
    // Ore names are cut to 4 characters.
    EXPECT_EQ(W::SingleParcelLine(1, 1, 1, "WASTE1", 1, 2), "   1  1  1 WAST      1.000       2.00");
}

TEST_F(WhittleFileWriterTest, ReferenceProcessingCostFromTheFirstFormula)
{
    struct Case {
        double constant;
        const char* factor;
        const char* reference;
    };
    const Case cases[] = {{30.0, "     1.000", "30.00"}, {-5.0, "    -5.000", "1.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constant);
        Build(10, 0);
        Envelope e;
        e.name = "Pit";
        theEnvelopeSet().envelopes.push_back(e);
        theEnvelopeSet().count = 1;
        WhittleExportSettings& ws = theWhittleExportSettings();
        ws.ResetForModel(1, 1);
        ws.variableNames = {"Au"};
        ws.processCostMode = 1;
        ws.processRpn = WhittleExportSettings::ConstantFormula(c.constant);
        ws.exportMaxColumn = ws.exportMaxRow = ws.exportMaxBench = 0;
        answers.file = folder.file("formula.mod");
        answers.informations.clear();
        ASSERT_EQ(Export(1), 1);
        EXPECT_EQ(Written().substr(27, 10), c.factor);
        ASSERT_EQ(answers.informations.size(), 1u);
        EXPECT_EQ(answers.informations[0].substr(answers.informations[0].rfind(' ') + 1), c.reference);
    }
}

TEST_F(WhittleFileWriterTest, AdjustmentFactorsByEnvelope)
{
    // Envelope "Pit" holds column 1 of every row and bench (density 2.8:
    // 2,800 t); block (2, 2, 2) is absent and exported empty of ore.
    Envelope pit;
    pit.name = "Pit";
    pit.whittleSelected = 1;
    pit.blockRuns.assign(2, BlockRuns::value_type(2, {0, 0}));
    theEnvelopeSet().envelopes.push_back(pit);
    theEnvelopeSet().count = 1;
    theEnvelopeSet().priority = {0};
    WhittleExportSettings& ws = theWhittleExportSettings();
    ws.ResetForModel(1, 1);
    ws.variableNames = {"Au"};
    ws.exportEmptyBlocks = 1;
    ws.oreByEnvelope = 1;
    struct Case {
        const char* what;
        std::function<void()> change;
        // Mining and processing factors of blocks (1, 1, 1), (2, 1, 1) and
        // (2, 2, 2), as written.
        std::vector<std::string> factors;
    };
    const Case cases[] = {
        {"fixed costs", [] {}, {"     1.000      1.000", "     1.000      1.000", "     1.000      0.000"}},
        // Reference mining cost 4, the first envelope's; outside it the
        // fixed cost 2.
        {"mining by envelope",
         [&] {
             ws.miningCostMode = 1;
             ws.envMiningCost = {4.0};
         },
         {"     1.000      1.000", "     0.500      1.000", "     0.500      0.000"}},
        // Reference processing cost 30, the first envelope's; outside it
        // the fixed cost 15; a block without ore has factor 0.
        {"processing by envelope",
         [&] {
             ws.processCostMode = 2;
             ws.envProcessCost = {30.0};
         },
         {"     1.000      1.000", "     1.000      0.500", "     1.000      0.000"}},
        // Bench costs (of 0 a bench) with envelope costs: the same factors
        // as without them. Block (2, 2, 2) has no ore parcel, but its
        // tonnage counts above as it does below the line.
        {"bench and envelope costs",
         [&] {
             ws.benchCostsEnabled = 1;
             ws.miningCostMode = 1;
             ws.envMiningCost = {4.0};
         },
         {"     1.000      1.000", "     0.500      1.000", "     0.500      0.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws.miningCostMode = ws.processCostMode = ws.benchCostsEnabled = 0;
        ws.costPerBenchAbove = ws.costPerBenchBelow = 0.0;
        c.change();
        answers.file = folder.file("factors.mod");
        ASSERT_EQ(Export(1), 1);
        const std::string text = Written();
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[0].substr(16), c.factors[0] + "   2800.000");
        EXPECT_EQ(lines[1].substr(11, 4), " Pit") << "the envelope's name";
        EXPECT_EQ(lines[2].substr(16), c.factors[1] + "   2000.000");
        EXPECT_EQ(lines[3].substr(11, 4), "OREA");
        EXPECT_EQ(lines[14], "   2  2  2  0   " + c.factors[2] + "   2000.000");
    }
}

TEST_F(WhittleFileWriterTest, RefusedSettingsWriteNothing)
{
    struct Case {
        const char* what;
        int type;
        std::function<void()> change;
        const char* message;
    };
    const Case cases[] = {
        {"a column past 999", 1, [this] { Build(10, 0, 1000, 1, 1); }, "up to 999"},
        {"no commodity", 1, [] { theWhittleExportSettings().useAsCommodity = {0}; }, "commodity"},
        {"a free first commodity", 1, [] { theWhittleExportSettings().unitPrice = {0.0}; }, "unit price"},
        {"settings of another model", 0, [] { theWhittleExportSettings().unitPrice.clear(); },
         "Whittle Export Settings"},
        {"a surface that is gone", 0, [] { theWhittleExportSettings().topSurface = 3; }, "surface"},
        // Settings never confirmed (a new project's): nothing chosen.
        {"no block chosen", 0, [] { theEnvelopeSet().whittleOutside = 0; }, "No block is chosen"},
        {"an envelope not chosen, nor the outside", 2,
         [] {
             Envelope pit;
             pit.name = "Pit";
             pit.blockRuns.assign(2, BlockRuns::value_type(2, {0, 0}));
             EnvelopeSet& set = theEnvelopeSet();
             set.envelopes.push_back(pit);
             set.count = 1;
             set.priority = {0};
             set.whittleOutside = 0;
             theWhittleExportSettings().ResetForModel(1, 1);
             theWhittleExportSettings().variableNames = {"Au"};
         },
         "No block is chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(10, 0);
        c.change();
        answers.file = folder.file("refused");
        answers.warnings.clear();
        answers.titles.clear();
        EXPECT_EQ(Export(c.type), 0);
        EXPECT_FALSE(std::filesystem::exists(answers.file));
        EXPECT_TRUE(answers.titles.empty()) << "refused before a file is asked for";
        ASSERT_EQ(answers.warnings.size(), 1u);
        EXPECT_NE(answers.warnings[0].find(c.message), std::string::npos) << answers.warnings[0];
    }
    // Multi-model files take variables that are not commodities.
    Build(10, 0);
    theWhittleExportSettings().useAsCommodity = {0};
    answers.file = folder.file("multi.mod");
    EXPECT_EQ(Export(2), 1);
}

// A seam at 3.0 between flat surfaces at 10 and 0 m holds the upper half of
// bench 1 (-5..5 m) and the lower half of bench 2: each block weighs
// 1,000 m3 x (0.5 x 3.0 + 0.5 x 2.0) = 2,500 t, or 2,000 t all outside when
// the project ignores its seams.
TEST_F(WhittleFileWriterTest, ABlockInASeamWeighsEachPartOnce)
{
    for (const int ignore : {0, 1}) {
        SCOPED_TRACE(ignore);
        theBlockModel().seamEntryCount = 2;
        Build(10.0, 0);
        setSurfaces({flatSurface(theBlockModel(), 10.0f), flatSurface(theBlockModel(), 0.0f)});
        setSeams({{0, 1}}, {}, 3.0);
        theProjectSettings().m_bIgnoreSeams = ignore;
        answers.file = folder.file("seam" + std::to_string(ignore));
        ASSERT_EQ(Export(1), 1);
        const std::string tonnage = ignore ? "2000.000" : "2500.000";
        std::istringstream lines(Written());
        int blocks = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::string i, j, k, kind, first, second, third;
            in >> i >> j >> k >> kind >> first >> second >> third;
            if (kind == "OREA") {
                EXPECT_EQ(first, tonnage) << line;
            } else {
                EXPECT_EQ(third, tonnage) << line;
                ++blocks;
            }
        }
        EXPECT_EQ(blocks, 7);
    }
}

TEST_F(WhittleFileWriterTest, FailedWriteKeepsTheOldFile)
{
    // 100 bytes fail when the buffered lines reach the file at its close;
    // 4 KB fail while a 30 x 30 x 3 model is being written.
    struct Case {
        std::int32_t side, benches;
        rlim_t limit;
    };
    for (const Case& c : {Case{2, 2, 100}, Case{30, 3, 4096}}) {
        for (int type : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(c.limit) + " type " + std::to_string(type));
            Build(10, 0, c.side, c.side, c.benches);
            WhittleExportSettings& ws = theWhittleExportSettings();
            ws.exportEmptyBlocks = 1;
            answers.file = folder.file("old.eco");
            tabulix_test::writeAll(answers.file, "the old file\n");
            answers.warnings.clear();
            {
                quarrix_test::FileSizeLimit full(c.limit);
                EXPECT_EQ(Export(type), 0);
            }
            EXPECT_EQ(Written(), "the old file\n");
            EXPECT_EQ(answers.warnings.size(), 1u);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.dir()), {}), 1)
                << "no temporary file is left";
        }
    }
    // A file that cannot be created.
    answers.file = "/dev/full";
    answers.warnings.clear();
    EXPECT_EQ(Export(0), 0);
    EXPECT_EQ(answers.warnings.size(), 1u);
}

TEST_F(WhittleFileWriterTest, StoppedExportKeepsTheOldFile)
{
    answers.file = folder.file("old.eco");
    tabulix_test::writeAll(answers.file, "old");
    GeoProgressBlock progress;
    progress.setBreakFlag(true);
    W::ReferenceCosts costs;
    EXPECT_FALSE(W::Write(W::Kind::Economic, answers.file, progress, costs));
    EXPECT_EQ(Written(), "old");
}

} // namespace
