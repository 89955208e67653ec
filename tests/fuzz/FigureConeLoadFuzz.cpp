// SPDX-License-Identifier: GPL-3.0-or-later
// The figure and cone loads through their commands, past the reader: each
// figure read is placed on its plane, level and bench, measured and drawn;
// each cone level put on its bench and the cone drawn. The first byte
// chooses the load (figures appended or overwriting all from one file,
// figures from an outline and a reserve file parted by a NUL, a cone), the
// columns (with or without the figure's level and orientation), whether the
// project is two-dimensional and whether the rotation is applied; the rest
// is the file.
#include "FuzzApplication.h"
#include "FuzzProject.h"
#include "FuzzSupport.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/ConeDataset.h"
#include "objects/ConeSet.h"
#include "objects/FigureDataset.h"
#include "objects/FigureSet.h"
#include "project/CParamsRotation.h"
#include "project/CProjectSettings.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/LoaderUi.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <map>

namespace {

struct Place {
    std::int32_t start, width, decimals;
};
using Columns = std::map<std::string, Place>;

// Figures as the tests lay them out: the name in 2-9 of a header line, the
// coordinates ten wide from column 2 of a point line, the reserve after the
// name; with placed, the level and orientation from the point lines too.
Columns figureColumns(bool placed)
{
    Columns c{{"Name", {2, 8, 0}},          {"X Coordinate", {2, 10, 2}},     {"Y Coordinate", {12, 10, 2}},
              {"Z Coordinate", {22, 10, 2}}, {"Group", {20, 6, 0}},           {"Surface Area", {26, 10, 1}},
              {"Ore Tonnage", {36, 10, 1}},  {"Coverage (% Ore)", {46, 6, 1}}, {"Au", {52, 6, 2}},
              {"Cu", {58, 6, 2}}};
    if (placed) {
        c["Level"] = {32, 4, 0};
        c["Orientation"] = {36, 2, 0};
        c["Zone Flag"] = {38, 2, 0};
    }
    return c;
}

// Cones as their tests lay them out: the name in 2-9, the coordinates from
// column 10, the totals and grades after them.
Columns coneColumns()
{
    return {{"Name", {2, 8, 0}},         {"X Coordinate", {10, 10, 2}},   {"Y Coordinate", {20, 10, 2}},
            {"Z Coordinate", {30, 10, 2}}, {"Volume", {40, 12, 1}},         {"Ore Tonnage", {52, 12, 1}},
            {"Waste Tonnage", {64, 12, 1}}, {"Coverage (% Ore)", {76, 6, 2}}, {"Au", {82, 8, 3}},
            {"Cu", {90, 8, 3}}};
}

class Answers : public LoaderUi {
public:
    std::int32_t fileType = 0;
    std::vector<std::string> paths;
    Columns columns;
    bool rotate = false;

    bool FigureFileType(std::int32_t& type) override
    {
        type = fileType;
        return true;
    }
    std::string OpenFileName(const std::string&, const std::string&) override
    {
        if (paths.empty())
            return {};
        std::string path = paths.front();
        paths.erase(paths.begin());
        return path;
    }
    bool DatasetWizard(const std::string&, std::vector<DatasetFormatPage>& pages, bool& rotateBox) override
    {
        for (DatasetFormatPage& page : pages)
            for (std::size_t i = 0; i < page.fields.size(); ++i) {
                const auto found = columns.find(page.fields.names[i]);
                const Place place = found == columns.end() ? Place{0, 0, 0} : found->second;
                page.fields.starts[i] = place.start;
                page.fields.widths[i] = place.width;
                page.fields.decimals[i] = place.decimals;
            }
        rotateBox = rotate;
        return true;
    }
    bool RotationDialog(CParamsRotation& rotation) override
    {
        rotation.SetAngles(30, 0, 0);
        rotation.SetCentre({50, 50, 25});
        return true;
    }
    bool ConeDialog(ConeChoice& choice, const std::vector<std::string>&) override
    {
        choice.name = "NewCone";
        return true;
    }
    void Message(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return true; }
};

// A project of the loaded variables "Au" and "Cu" over 10 x 10 x 5 blocks
// of 10 m from the origin, holding one figure and no cone.
void setUp()
{
    fuzz::auCuProject();
    theScene().setErrorHandler([](const std::string&) {});
    theScene().setWindowPixels(800, 600);
}

const FigureSet& startingFigures()
{
    static const FigureSet set = [] {
        FigureSet s = theFigureSet();
        Figure old(theCompositeModel().loadedCount);
        old.name = "Old";
        old.orientation = 0;
        old.level = 0;
        old.outline = {{1, 1, 5}, {9, 1, 5}, {9, 9, 5}};
        s.figures = {old};
        s.figureCount = 1;
        return s;
    }();
    return set;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    static Answers* answers = [] {
        setUp();
        auto* made = new Answers;
        LoaderUi::Install(made);
        return made;
    }();
    static const ConeSet noCones = theConeSet();
    if (size == 0)
        return 0;
    const int load = data[0] % 4;
    const std::string rest = fuzz::text(data + 1, size - 1);
    theProjectSettings().m_nModelType = data[0] / 8 % 2;
    answers->rotate = data[0] / 16 % 2 == 1;
    answers->columns = load == 3 ? coneColumns() : figureColumns(data[0] / 4 % 2 == 1);

    // Every input starts from the same project and an empty scene.
    theScene().reset();
    theViewSettings().sceneInitialised = 0;
    theViewSettings().InitializeScene(1);
    theFigureSet() = startingFigures();
    theConeSet() = noCones;
    if (load == 2) {
        const std::vector<std::string> files = fuzz::parts(rest, std::string(1, '\0'), 2);
        answers->fileType = 1;
        answers->paths = {fuzz::file("outline.dig", files[0]), fuzz::file("reserve.rsv", files[1])};
    } else {
        answers->fileType = 0;
        answers->paths = {fuzz::file(load == 3 ? "cone.dig" : "figures.dig", rest)};
    }
    if (load == 3)
        LoadConeDataset();
    else
        LoadFigureDataset(load == 1 ? 3 : 1);
    return 0;
}
