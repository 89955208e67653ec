// SPDX-License-Identifier: GPL-3.0-or-later
// The surface loader: the first byte chooses a point file or a grid file
// over a block model of 10 x 10 columns; the rest is the file. It is loaded
// as the user loads it, over the surfaces before, and gridded at once
// (triangulated, its elevation given to every column).
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "model/BlockModel.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/LoaderUi.h"
#include "shell/loaders/SurfaceLoader.h"

namespace {

class Answers : public LoaderUi {
public:
    std::string path;
    bool gridded = false;
    std::string SurfaceFileName() override { return path; }
    bool SurfaceWizard(SurfaceLoadChoice& choice, const std::string&, const std::vector<std::string>&, bool) override
    {
        choice.gridded = gridded;
        choice.points = DefaultSurfaceLayout(false);
        choice.grid = DefaultSurfaceLayout(true);
        for (ColumnLayout* layout : {&choice.points, &choice.grid}) {
            layout->starts = {1, 11, 21};
            layout->widths = {10, 10, 10};
        }
        return true;
    }
    bool AskYesNo(const std::string&) override { return true; }
    void Message(const std::string&, Icon) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    if (size == 0)
        return 0;
    static Answers* answers = [] {
        auto* ui = new Answers;
        LoaderUi::Install(ui);
        theProjectSettings().Reset();
        theProjectSettings().m_bProjectInitialised = 1;
        BlockModel& model = theBlockModel();
        model.SetUpGrid(10, 10, 10, 1000, 2000, 0, 0, 0, 0, 9, 9, 4);
        model.gridDefined = 1;
        return ui;
    }();
    answers->gridded = data[0] % 2 == 1;
    answers->path = fuzz::file("surface.xyz", fuzz::text(data + 1, size - 1));
    LoadSurface(3);
    return 0;
}
