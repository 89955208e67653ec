// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/SurfaceLoader.h"

#include "shell/loaders/FixedColumns.h"
#include "shell/loaders/LoaderUi.h"

#include "shell/StoredSurfaceChoices.h"

#include "project/CProjectSettings.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "objects/DatasetFile.h"
#include "objects/DatasetPages.h"
#include "objects/RemovedSurfaces.h"
#include "objects/SurfaceSet.h"

#include "view/ViewSettings.h"

#include "platform/ClassicFormat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// The layout as stored, with the field names of its kind.
ColumnLayout Named(const ColumnLayout& stored, bool gridded)
{
    ColumnLayout layout = stored;
    const ColumnLayout names = DefaultSurfaceLayout(gridded);
    layout.Resize(3);
    layout.names = names.names;
    return layout;
}

} // namespace

ColumnLayout DefaultSurfaceLayout(bool gridded)
{
    if (gridded)
        return ColumnLayout({"IX (Column)", "IY (Row)", "Elevation"}, 0, 0, 0);
    return ColumnLayout({"X Coordinate", "Y Coordinate", "Elevation"}, 0, 0, 0);
}

bool ReadSurfaceFile(bool gridded, const ColumnLayout& layout, SurfaceStd& surface, std::string* error)
{
    LoaderUi& ui = LoaderUi::Current();
    LoaderProgress progress("Loading Surface");
    std::ifstream in(std::filesystem::path(theProjectSettings().m_strSurfaceFile), std::ios::binary);
    if (!in)
        return false;
    const BlockModel& model = theBlockModel();
    SurfaceSet& set = theSurfaceSet();
    const std::size_t columns = static_cast<std::size_t>(std::max(0, model.maxIndexX - model.minIndexX + 1));
    const std::size_t rows = static_cast<std::size_t>(std::max(0, model.maxIndexY - model.minIndexY + 1));
    surface.grid.assign(columns, std::vector<float>(rows, SurfaceStd::kNoElevation));
    const ColumnLayout named = Named(layout, gridded);
    const auto refuse = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Every field is read from every line: one without columns would read
    // nothing but zeros.
    for (std::size_t i = 0; i < 3; ++i)
        if (!dataset::Present(named, i))
            return refuse("the field \"" + named.names[i] + "\" has no columns.");
    try {
        dataset::RequireReadable(named, 0, 2);
    } catch (const dataset::FieldError& e) {
        return refuse(e.what());
    }
    constexpr std::size_t kElevation = 2;
    std::string line;
    long count = 0;
    dataset::LineReader reader(in);
    try {
        while (reader.Next(line)) {
            const long number = reader.Number();
            // A file cut inside its last line is refused, before that line
            // is taken for a blank one or a shorter number.
            reader.RequireColumns(named, 0, kElevation);
            // A blank line holds no point.
            if (line.find_first_not_of(" \t") == std::string::npos)
                continue;
            ++count;
            if (count % 100 == 0)
                ui.Progress(platform::formatClassic("%ld Points Loaded", count));
            // A field that is not one number stops the read: a cut or damaged
            // line is never a point at 0.
            const double elevation = dataset::CheckedDecimal(reader.Text(line), number, named, kElevation);
            dataset::CheckReach(elevation, number, named.names[kElevation]);
            const auto z = static_cast<float>(elevation);
            double x = 0.0, y = 0.0;
            if (gridded) {
                const long column = dataset::CheckedWhole(reader.Text(line), number, named, 0) - 1;
                const long row = dataset::CheckedWhole(reader.Text(line), number, named, 1) - 1;
                if (column < model.minIndexX || column > model.maxIndexX || row < model.minIndexY
                    || row > model.maxIndexY)
                    continue;
                surface.grid[static_cast<std::size_t>(column - model.minIndexX)]
                            [static_cast<std::size_t>(row - model.minIndexY)] = z;
                x = static_cast<double>(column) * model.blockSizeX + model.originX;
                y = static_cast<double>(row) * model.blockSizeY + model.originY;
            } else {
                for (std::size_t i = 0; i < 2; ++i) {
                    const double value = dataset::CheckedDecimal(reader.Text(line), number, named, i);
                    dataset::CheckReach(value, number, named.names[i]);
                    (i == 0 ? x : y) = static_cast<float>(value);
                }
            }
            double px = x, py = y, pz = z;
            if (!gridded && set.rotateOnImport == 1) {
                DPoint3D turned;
                set.importRotation.Transform(x, y, z, turned);
                px = turned.x;
                py = turned.y;
                pz = turned.z;
            }
            surface.points.emplace_back(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz));
            surface.minX = std::min(surface.minX, px);
            surface.minY = std::min(surface.minY, py);
            surface.minZ = std::min(surface.minZ, pz);
            surface.maxX = std::max(surface.maxX, px);
            surface.maxY = std::max(surface.maxY, py);
            surface.maxZ = std::max(surface.maxZ, pz);
        }
    } catch (const dataset::LineError& e) {
        return refuse(e.what());
    }
    if (in.bad())
        return refuse(platform::formatClassic("Line %ld: the file could not be read to its end.", reader.Number()));
    surface.gridded = gridded ? 1 : 0;
    surface.pointCount = static_cast<std::int32_t>(surface.points.size());
    return true;
}

LoadResult LoadSurface(std::int32_t how)
{
    LoaderUi& ui = LoaderUi::Current();
    CProjectSettings& ps = theProjectSettings();
    SurfaceSet& set = theSurfaceSet();
    const std::string path = ui.SurfaceFileName();
    if (path.empty())
        return LoadResult::Cancelled;
    ps.m_strSurfaceFile = path;
    std::string preview;
    if (!BuildColumnPreview(path, preview)) {
        ui.Message("Unable To Open The Specified File", LoaderUi::Icon::Error);
        return LoadResult::Failed;
    }

    SurfaceLoadChoice choice;
    choice.name = std::filesystem::path(path).filename().string();
    choice.points = Named(set.xyzColumns, false);
    choice.grid = Named(set.gridColumns, true);
    std::vector<std::string> used;
    if (how != 3)
        for (const SurfaceStd& surface : set.surfaces)
            used.push_back(surface.name);
    if (!ui.SurfaceWizard(choice, preview, used, theBlockModel().gridDefined != 0))
        return LoadResult::Cancelled;
    if (choice.rotate) {
        if (!AskRotation(set.importRotation))
            return LoadResult::Cancelled;
    }
    set.rotateOnImport = choice.rotate ? 1 : 0;
    // The positions and lengths are kept for the next load.
    ColumnLayout& kept = choice.gridded ? set.gridColumns : set.xyzColumns;
    const ColumnLayout& chosen = choice.gridded ? choice.grid : choice.points;
    kept.Resize(3);
    for (std::size_t i = 0; i < 3 && i < chosen.size(); ++i) {
        kept.starts[i] = chosen.starts[i];
        kept.widths[i] = chosen.widths[i];
    }

    SurfaceStd surface;
    std::string error;
    if (!ReadSurfaceFile(choice.gridded, chosen, surface, &error)) {
        ui.Message(error.empty() ? std::string("Error Occured While Trying To Load From Specified File")
                                 : RefusedFileText(path, error),
                   LoaderUi::Icon::Error);
        if (set.surfaces.empty())
            ps.m_bSurfacesLoaded = 0;
        return LoadResult::Failed;
    }
    // A file of no point changes nothing, an Overwrite All included.
    if (surface.points.empty()) {
        ui.Message("No valid surface points were found in the selected file.\nPlease check that the file is a "
                   "properly formatted surface file.",
                   LoaderUi::Icon::Exclamation);
        return LoadResult::Failed;
    }

    // A surface that can be neither drawn nor gridded is not taken.
    if (const std::string why = SurfaceStd::WhyNoTriangles(surface.points); !why.empty()) {
        ui.Message("The surface \"" + choice.name + "\" was not loaded: " + why + ".", LoaderUi::Icon::Error);
        if (set.surfaces.empty())
            ps.m_bSurfacesLoaded = 0;
        return LoadResult::Failed;
    }

    // The file is read: only now do the surfaces change.
    SurfaceFollowers replaced;
    if (how == 3) {
        ps.m_bSurfacesLoaded = 0;
        if (!theBlockModel().gridDefined && !ps.m_bCompositesLoaded && !ps.m_bEnvelopesLoaded
            && !ps.m_bOriginFixed) {
            ps.m_bOriginSet = 0;
            ps.m_ptMax.fill(CProjectSettings::kLoaderEmptyMax);
            ps.m_ptMin.fill(CProjectSettings::kLoaderEmptyMin);
        }
        theViewSettings().FlushSegment(theViewSettings().surfacesSegmentKey);
        set.surfaces.clear();
        // The new surface takes index 0: what named the first surface names
        // it, what named a later one follows a surface that went.
        replaced = FollowRemovedSurfaces(RemovedSurfaces{1, RemovedSurfaces::kAllFromFirst});
    }
    surface.name = choice.name;
    surface.red = choice.red;
    surface.green = choice.green;
    surface.blue = choice.blue;
    if (!surface.points.empty()) {
        ps.m_ptMin[0] = std::min(ps.m_ptMin[0], surface.minX);
        ps.m_ptMin[1] = std::min(ps.m_ptMin[1], surface.minY);
        ps.m_ptMin[2] = std::min(ps.m_ptMin[2], surface.minZ);
        ps.m_ptMax[0] = std::max(ps.m_ptMax[0], surface.maxX);
        ps.m_ptMax[1] = std::max(ps.m_ptMax[1], surface.maxY);
        ps.m_ptMax[2] = std::max(ps.m_ptMax[2], surface.maxZ);
    }
    ps.ApplyOriginRule();
    set.surfaces.push_back(std::move(surface));
    set.count = static_cast<std::int32_t>(set.surfaces.size());
    set.current = set.count - 1;
    ps.m_bSurfacesLoaded = 1;
    set.ActivateSurface(set.current, ui.AskYesNo("Do you want to grid this surface now?"));
    // The seams left lie on the new surface now.
    ProcessBlocksAfterSeams(replaced.seamFollowers);
    // The count is the load's: one surface, however many the project holds.
    const std::string replacedText = SurfaceFollowersText(replaced, "replaced");
    ui.Message(platform::formatClassic("%d Surfaces Loaded", 1) + (replacedText.empty() ? "" : "\n\n" + replacedText),
               LoaderUi::Icon::Information);
    return LoadResult::Loaded;
}
