// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SurfaceExport.h"

#include "objects/DatasetFile.h"
#include "objects/DatasetPages.h"
#include "objects/SurfaceSet.h"
#include "objects/SurfaceStd.h"

#include "model/BlockModel.h"

#include "shell/CParamsRotation.h"
#include "shell/CProjectSettings.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/LoaderUi.h"

#include <platform/SafeFileWriter.h>

#include <optional>

namespace {

const char* const kSaveTitle = "Surface Save Progress";

} // namespace

std::string SurfacePointText(const SurfaceStd& surface, const ColumnLayout& layout, const CParamsRotation* rotation,
                             const SurfaceSteps& steps)
{
    std::optional<CParamsRotation> turn;
    if (rotation)
        turn.emplace(*rotation);
    std::string out;
    const std::size_t n = std::min<std::size_t>(surface.points.size(), std::max(surface.pointCount, 0));
    for (std::size_t i = 0; i < n; ++i) {
        if (steps && i % 1024 == 0)
            steps(i, n);
        const CPoint3D& point = surface.points[i];
        DPoint3D p(point.x, point.y, point.z);
        if (turn)
            turn->Transform(p.x, p.y, p.z, p);
        dataset::LineBuilder line(dataset::kSurfaceLine);
        line.Decimal(layout, 0, p.x);
        line.Decimal(layout, 1, p.y);
        line.Decimal(layout, 2, p.z);
        line.AppendTo(out);
    }
    return out;
}

std::string SurfaceGridText(const SurfaceStd& surface, const ColumnLayout& layout, std::int32_t minColumn,
                            std::int32_t minRow, const SurfaceSteps& steps)
{
    std::string out;
    if (surface.grid.empty())
        return out;
    const std::size_t rows = surface.grid.front().size();
    for (std::size_t row = 0; row < rows; ++row) {
        if (steps)
            steps(row, rows);
        for (std::size_t column = 0; column < surface.grid.size(); ++column) {
            const float z = row < surface.grid[column].size() ? surface.grid[column][row] : SurfaceStd::kNoElevation;
            if (z == SurfaceStd::kNoElevation)
                continue;
            dataset::LineBuilder line(dataset::kSurfaceLine);
            line.Whole(layout, 0, static_cast<long>(column) + minColumn + 1);
            line.Whole(layout, 1, static_cast<long>(row) + minRow + 1);
            line.Decimal(layout, 2, z);
            line.AppendTo(out);
        }
    }
    return out;
}

LoadResult ExportSurfaceDataset()
{
    LoaderUi& ui = LoaderUi::Current();
    SurfaceSet& set = theSurfaceSet();
    set.xyzColumns.names = {"X Coordinate", "Y Coordinate", "Elevation"};
    set.gridColumns.names = {"IX (Column)", "IY (Row)", "Elevation"};
    SurfaceExportChoice choice;
    choice.surface = std::max(set.current, 0);
    choice.points = set.xyzColumns;
    choice.grid = set.gridColumns;
    if (!ui.SurfaceExportWizard(choice))
        return LoadResult::Cancelled;
    // A gridded file holds block indices: the rotation is for point files.
    if (choice.rotate && !choice.gridded && !AskRotation(set.exportRotation))
        return LoadResult::Cancelled;
    set.current = choice.surface;
    set.rotateOnExport = choice.rotate ? 1 : 0;
    ColumnLayout& layout = choice.gridded ? set.gridColumns : set.xyzColumns;
    const ColumnLayout& chosen = choice.gridded ? choice.grid : choice.points;
    layout.starts = chosen.starts;
    layout.widths = chosen.widths;
    layout.decimals = chosen.decimals;
    const auto fail = [&](const std::string& reason) {
        ui.Message("Error in exporting Surfaces\n" + reason, LoaderUi::Icon::Error);
        return LoadResult::Failed;
    };
    if (choice.surface < 0 || static_cast<std::size_t>(choice.surface) >= set.surfaces.size())
        return fail("No surface was chosen.");
    const SurfaceStd& surface = set.surfaces[static_cast<std::size_t>(choice.surface)];
    std::string text;
    try {
        DatasetProgress progress(kSaveTitle);
        const auto steps = [&](std::uint64_t done, std::uint64_t total) { progress.Step(done, total); };
        text = choice.gridded ? SurfaceGridText(surface, layout, theBlockModel().minIndexX, theBlockModel().minIndexY,
                                                steps)
                              : SurfacePointText(surface, layout, set.rotateOnExport ? &set.exportRotation : nullptr,
                                                 steps);
    } catch (const dataset::FieldError& e) {
        return fail(e.what());
    }
    const std::string path = ui.SaveFileName(
        "Save Surface Datafile", "Surface Dataset Files (*.xyz;*.dat;*.grd)|*.xyz; *.dat; *.grd|All Files (*.*)|*.*||",
        "dat");
    if (path.empty())
        return LoadResult::Cancelled;
    theProjectSettings().m_strSurfaceFile = path;
    try {
        WriteDatasetFiles(path, text, nullptr, {}, kSaveTitle);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return LoadResult::Loaded;
}
