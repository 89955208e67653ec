// SPDX-License-Identifier: GPL-3.0-or-later
// Whittle's answers read back: the first byte chooses the file (a 3-D or a
// 4X result file read as a pit shell, or a 4X mining sequence), the
// combining factors of the import dialog, whether the model's benches count
// down, and the phase; the rest is the file. Each is imported through its
// command over a model of 4 x 3 x 2 blocks with the loaded variable "Au".
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "exchange/WhittleExportSettings.h"
#include "exchange/whittle/CWhittle4XBlockDataImportDialog.h"
#include "exchange/whittle/CWhittleSurfaceImportDialog.h"
#include "exchange/whittle/WhittlePrompts.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/FrameworkProgress.h"
#include "objects/SurfaceSet.h"

#include <array>

namespace {

using Factors = std::array<std::int32_t, 6>;

// Column, row and bench numerators, then denominators; the last is out of
// the dialog's range, as a damaged project may hold.
const Factors kFactors[] = {
    {1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1}, {1, 2, 2, 1, 1, 1}, {1, 1, 1, 2, 2, 2}, {3, 1, 2, 2, 1, 3},
    {0, 11, 1, -1, 1, 1},
};

class Answers : public WhittlePrompts {
public:
    std::string file;
    Factors factors{};
    std::int32_t phase = 1;

    std::string OpenFileName(const std::string&, const std::string&) override { return file; }
    bool RunSurfaceImport(CWhittleSurfaceImportDialog& d) override
    {
        d.m_nFactors = factors;
        d.m_nPhase = phase;
        d.m_nTopSurface = 0;
        return true;
    }
    bool RunBlockDataImport(CWhittle4XBlockDataImportDialog& d) override
    {
        d.m_nFactors = factors;
        d.m_nYearVariable = 0;
        return true;
    }
    void Warning(const std::string&) override {}
    void Information(const std::string&) override {}
};

class NoWindow : public FrameworkProgress {
public:
    void Open(GeoProgressBlock&) override {}
    void Close() override {}
};

void setUp(Answers& answers)
{
    WhittlePrompts::Install(&answers);
    FrameworkProgress::SetFactory([] { return std::make_unique<NoWindow>(); });
    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    composites.UpdateLoadedVariables({"Au"});
    composites.defaultValues = {0.0};
    composites.missingValues = {-1.0};
    BlockModel& model = theBlockModel();
    model.RemoveVariableFields({"Au"}, 0);
    model.AddVariableFields({});
}

// The model with its benches counting up or down; its blocks start empty.
void model(bool down)
{
    BlockModel& m = theBlockModel();
    m.SetUpGrid(10, 10, down ? -10 : 10, 0, 0, 0, 1, 1, 1, 4, 3, 2);
    m.gridDefined = 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    static Answers* answers = [] {
        auto* made = new Answers;
        setUp(*made);
        return made;
    }();
    if (size == 0)
        return 0;
    const int kind = data[0] % 3;
    answers->factors = kFactors[data[0] / 3 % 6];
    model(data[0] / 18 % 2 == 1);
    answers->phase = 1 + data[0] / 36 % 4;
    static const char* const names[] = {"pit.res", "pit4x.res", "sequence.msq"};
    answers->file = fuzz::file(names[kind], fuzz::text(data + 1, size - 1));

    theSurfaceSet().Reset();
    WhittleExportSettings& settings = theWhittleExportSettings();
    std::string read;
    switch (kind) {
    case 0: settings.ImportPitShell3D(read); break;
    case 1: settings.ImportPitShell4X(read); break;
    default: settings.ImportMiningSequence(read); break;
    }
    return 0;
}
