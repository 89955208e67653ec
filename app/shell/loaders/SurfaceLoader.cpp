// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/SurfaceLoader.h"

#include "shell/loaders/FixedColumns.h"
#include "shell/loaders/LoaderUi.h"

#include "project/CProjectSettings.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "objects/SurfaceSet.h"

#include "view/ViewSettings.h"

#include "platform/ClassicFormat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Field i of the layout: its start and length (0 when absent).
void FieldOf(const ColumnLayout& layout, std::size_t i, int& start, int& length)
{
    start = i < layout.starts.size() ? layout.starts[i] : 0;
    length = i < layout.widths.size() ? layout.widths[i] : 0;
}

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
    int start[3], length[3];
    for (std::size_t i = 0; i < 3; ++i)
        FieldOf(layout, i, start[i], length[i]);
    const ColumnLayout named = Named(layout, gridded);
    // A field that is not one number stops the read: a cut or damaged line is
    // never a point at 0.
    const auto refuse = [&](long number, const std::string& reason) {
        if (error)
            *error = platform::formatClassic("Line %ld: ", number) + reason;
        return false;
    };
    const auto notANumber = [&](long number, const std::string& line, std::size_t i, const char* kind) {
        const std::string text = GetColumnText(line, start[i], length[i]);
        return refuse(number, "the field \"" + named.names[i] + "\" (columns " + std::to_string(start[i]) + " to " +
                                  std::to_string(start[i] + length[i] - 1) + ") " +
                                  (text.empty() ? std::string("is empty") : "holds \"" + text + "\", which is not " + kind) +
                                  ".");
    };
    const auto beyondReach = [&](long number, std::size_t i, double value) {
        return refuse(number, platform::formatClassic("the %s %g lies more than 1e9 from the origin, beyond any model.",
                                                      named.names[i].c_str(), value));
    };
    constexpr double kReach = 1e9;
    std::string line;
    long count = 0, number = 0;
    while (ReadFixedLine(line, kFixedLineWidth, in)) {
        ++number;
        // A blank line holds no point.
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        ++count;
        if (count % 100 == 0)
            ui.Progress(platform::formatClassic("%ld Points Loaded", count));
        double elevation = 0.0;
        if (!GetColumnNumber(line, start[2], length[2], elevation))
            return notANumber(number, line, 2, "a number");
        if (std::fabs(elevation) > kReach)
            return beyondReach(number, 2, elevation);
        const auto z = static_cast<float>(elevation);
        double x = 0.0, y = 0.0;
        if (gridded) {
            long column = 0, row = 0;
            if (!GetColumnWhole(line, start[0], length[0], column))
                return notANumber(number, line, 0, "a whole number");
            if (!GetColumnWhole(line, start[1], length[1], row))
                return notANumber(number, line, 1, "a whole number");
            --column;
            --row;
            if (column < model.minIndexX || column > model.maxIndexX || row < model.minIndexY
                || row > model.maxIndexY)
                continue;
            surface.grid[static_cast<std::size_t>(column - model.minIndexX)]
                        [static_cast<std::size_t>(row - model.minIndexY)] = z;
            x = static_cast<double>(column) * model.blockSizeX + model.originX;
            y = static_cast<double>(row) * model.blockSizeY + model.originY;
        } else {
            for (std::size_t i = 0; i < 2; ++i) {
                double value = 0.0;
                if (!GetColumnNumber(line, start[i], length[i], value))
                    return notANumber(number, line, i, "a number");
                if (std::fabs(value) > kReach)
                    return beyondReach(number, i, value);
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
    if (in.bad())
        return refuse(number, "the file could not be read to its end.");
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
    {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        if (!in) {
            ui.Message("Unable To Open The Specified File", LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        preview = BuildColumnPreview(in);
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
                                 : "The file " + path + " was not loaded.\n" + error,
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
    ui.Message(platform::formatClassic("%d Surfaces Loaded", set.count), LoaderUi::Icon::Information);
    return LoadResult::Loaded;
}
