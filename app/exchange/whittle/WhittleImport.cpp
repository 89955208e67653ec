// SPDX-License-Identifier: GPL-3.0-or-later
// Whittle's answers brought back: a pit shell becomes a new surface, the
// mining sequence the year of a loaded variable of the blocks.
#include "exchange/WhittleExportSettings.h"

#include "exchange/whittle/CWhittle4XBlockDataImportDialog.h"
#include "exchange/whittle/CWhittleSurfaceImportDialog.h"
#include "exchange/whittle/WhittlePrompts.h"
#include "exchange/whittle/WhittleResultReader.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/FrameworkProgress.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "domain/framework/GeoProgressBlock.h"

#include <algorithm>

namespace {

// The model top, or the bounding surface where it has an elevation.
std::vector<std::vector<float>> boundingGrid(std::int32_t top)
{
    const BlockModel& m = theBlockModel();
    const auto columns = static_cast<std::size_t>(m.maxIndexX - m.minIndexX + 1);
    const auto rows = static_cast<std::size_t>(m.maxIndexY - m.minIndexY + 1);
    // The two Z extents are compared because either may be the larger: the block size in Z can be
    // negative, with benches counted downwards.
    const auto modelTop = static_cast<float>(std::max(m.minExtentZ, m.maxExtentZ));
    // Indexed [column][row] from zero, so cell [0][0] belongs to minIndexX and minIndexY.
    // ReadPitShell and pitSurface count the same way and depend on these dimensions.
    std::vector<std::vector<float>> grid(columns, std::vector<float>(rows, modelTop));
    SurfaceSet& surfaces = theSurfaceSet();
    // An index of -1, meaning no bounding surface, or one past the end of the set leaves the flat
    // model top as the bound.
    if (top < 0 || static_cast<std::size_t>(top) >= surfaces.surfaces.size())
        return grid;
    // Remembered before the activation and put back at the end, so that borrowing a surface's grid
    // does not change which surface is the current one.
    const std::int32_t current = surfaces.current;
    surfaces.ActivateSurface(top, true);
    const SurfaceStd& bound = surfaces.surfaces[static_cast<std::size_t>(top)];
    // A grid of another size cannot be indexed by the model's cells, so it is ignored and the flat
    // top stays. The test on columns keeps front() from being called on an empty grid.
    if (bound.grid.size() == columns && (columns == 0 || bound.grid.front().size() == rows))
        grid = bound.grid;
    surfaces.current = current;
    return grid;
}

// The pit surface of an elevation grid: a point per cell that has one.
SurfaceStd pitSurface(const CWhittleSurfaceImportDialog& dialog, bool fourX, std::vector<std::vector<float>> grid)
{
    const BlockModel& m = theBlockModel();
    SurfaceStd s;
    s.name = dialog.m_strName;
    s.red = static_cast<std::uint8_t>(dialog.m_colour.red());
    s.green = static_cast<std::uint8_t>(dialog.m_colour.green());
    s.blue = static_cast<std::uint8_t>(dialog.m_colour.blue());
    s.minX = m.minExtentX;
    s.minY = m.minExtentY;
    s.maxX = m.maxExtentX;
    s.maxY = m.maxExtentY;
    s.minZ = fourX ? std::min(m.minExtentZ, m.maxExtentZ) : m.minExtentZ;
    s.maxZ = std::max(m.minExtentZ, m.maxExtentZ);
    for (std::size_t c = 0; c < grid.size(); ++c)
        for (std::size_t r = 0; r < grid[c].size(); ++r) {
            const float z = grid[c][r];
            // The cell keeps its marker in the grid but gets no point, so pointCount can be
            // smaller than columns times rows.
            if (z == SurfaceStd::kNoElevation)
                continue;
            // The grid index is turned into a model index before scaling. With minIndexX 10,
            // blockSizeX 5 and originX 1000, column 2 lies at (2 + 10) * 5 + 1000 = 1060. The sum
            // is done in double and narrowed to float at the end.
            s.points.emplace_back(
                static_cast<float>((static_cast<double>(c) + m.minIndexX) * m.blockSizeX + m.originX),
                static_cast<float>((static_cast<double>(r) + m.minIndexY) * m.blockSizeY + m.originY), z);
        }
    s.pointCount = static_cast<std::int32_t>(s.points.size());
    // Moved only after the loop above has taken its points from the grid, which is empty to this
    // function from here on.
    s.grid = std::move(grid);
    s.gridded = 1;
    // The frame records the origin, block size and index range the grid was built on, so that its
    // cells can be placed without asking the model again.
    s.gridFrame = SurfaceStd::GridFrame{true,        m.originX,   m.originY,   m.blockSizeX,
                                        m.blockSizeY, m.minIndexX, m.maxIndexX, m.minIndexY,
                                        m.maxIndexY};
    return s;
}

std::vector<std::string> surfaceNames()
{
    std::vector<std::string> names;
    for (const SurfaceStd& s : theSurfaceSet().surfaces)
        names.push_back(s.name);
    return names;
}

} // namespace

int WhittleExportSettings::ImportPitShell3D(std::string& fileName)
{
    return ImportPitShell(false, fileName);
}

int WhittleExportSettings::ImportPitShell4X(std::string& fileName)
{
    return ImportPitShell(true, fileName);
}

// Both pit shell commands end here. The dialog and the file are asked for first, then the reader
// carves the shell into a local grid, and the surface set changes last. A return of 0 means that
// no surface was added, 1 that the new one is current.
int WhittleExportSettings::ImportPitShell(bool fourX, std::string& fileName)
{
    WhittlePrompts& prompts = WhittlePrompts::Current();
    CWhittleSurfaceImportDialog dialog(WhittlePrompts::Parent());
    dialog.m_nFactors = combineFactors;
    // The dialog counts surfaces from 1 and uses 0 for none, while the setting counts from 0 and
    // uses -1. A setting of 2 is shown as 3 and turned back after the file is chosen.
    dialog.m_nTopSurface = importTopSurface + 1;
    dialog.m_nPhase = importPhase;
    dialog.m_strName = fourX ? "Pit4X" : "Pit3D";
    dialog.m_strNumberLabel = fourX ? "Pit Number To Extract" : "Phase Number To Extract";
    dialog.m_surfaces = surfaceNames();
    if (!prompts.RunSurfaceImport(dialog))
        return 0;
    const std::string path =
        fourX ? prompts.OpenFileName("Open Whittle 4X Result File",
                                     "Whittle 4X Result Files (*.res)|*.res|All Files (*.*)|*.*||")
              : prompts.OpenFileName("Open Whittle 3D Result File",
                                     "Whittle 3D Result Files (*.res)|*.res|All Files (*.*)|*.*||");
    if (path.empty())
        return 0;

    // The choices are stored once both questions are answered, so a Cancel in either leaves the
    // settings alone. They stay stored even if the file then fails to read.
    combineFactors = dialog.m_nFactors;
    importPhase = dialog.m_nPhase;
    importTopSurface = dialog.m_nTopSurface - 1;

    // Declared before the window that shows it, so that it is destroyed after the window.
    GeoProgressBlock progress;
    progress.setProgressTitle("Loading Whittle Surface");
    std::unique_ptr<FrameworkProgress> window = FrameworkProgress::Make();
    window->Open(progress);
    std::vector<std::vector<float>> grid;
    std::string error;
    WhittleResultReader::Outcome read = WhittleResultReader::Outcome::Read;
    {
        CPersistentWaitCursor wait;
        // The reader only lowers cells of the grid it is given. Starting from the bound, each cell
        // ends as the lower of the bound and the pit floor, and cells the pit does not touch keep
        // the bound.
        grid = boundingGrid(importTopSurface);
        read = WhittleResultReader::ReadPitShell(
            fourX ? WhittleResultReader::Kind::Pit4X : WhittleResultReader::Kind::Pit3D, path, combineFactors,
            importPhase, grid, progress, error);
    }
    // Closed before the result is looked at, so that no progress window stands open behind a
    // warning.
    window->Close();
    if (read == WhittleResultReader::Outcome::NotOpened)
        return 0;
    if (read == WhittleResultReader::Outcome::Failed) {
        prompts.Warning(error + "\nNo surface was added.");
        return 0;
    }

    // The file is read whole: only now does the surface set change.
    SurfaceSet& surfaces = theSurfaceSet();
    surfaces.surfaces.push_back(pitSurface(dialog, fourX, std::move(grid)));
    // The count is kept apart from the vector and has to follow the push_back; the new surface's
    // index is then count - 1.
    surfaces.count = static_cast<std::int32_t>(surfaces.surfaces.size());
    surfaces.current = surfaces.count - 1;
    theProjectSettings().m_bSurfacesLoaded = 1;
    surfaces.ActivateSurface(surfaces.current, false);
    // Handed back on success alone; on the other paths the caller's string is unchanged.
    fileName = path;
    return 1;
}

// Runs like ImportPitShell but writes into the blocks themselves, so the reader's outcome decides
// whether the project counts as changed: Refused returns 0, while Failed warns and still returns
// 1.
int WhittleExportSettings::ImportMiningSequence(std::string& fileName)
{
    WhittlePrompts& prompts = WhittlePrompts::Current();
    const CompositeModel& composites = theCompositeModel();
    CWhittle4XBlockDataImportDialog dialog(WhittlePrompts::Parent());
    dialog.m_nFactors = combineFactors;
    dialog.m_nYearVariable = yearVariable;
    // The first kFixedFields names are not offered, so index 0 in the dialog is the first name
    // after them. The size test keeps begin() + kFixedFields from passing the end.
    dialog.m_variables = composites.fieldNames.size() > CompositeModel::kFixedFields
        ? std::vector<std::string>(composites.fieldNames.begin() + CompositeModel::kFixedFields,
                                   composites.fieldNames.end())
        : std::vector<std::string>{};
    if (!prompts.RunBlockDataImport(dialog))
        return 0;
    // The reader uses this index directly on each seam's values, so it is checked here, before a
    // file is asked for or a setting stored. An index at or past loadedCount is not a loaded
    // variable.
    if (dialog.m_nYearVariable < 0 || dialog.m_nYearVariable >= composites.loadedCount) {
        prompts.Warning("Choose the loaded variable that receives the mining year.");
        return 0;
    }
    const std::string path = prompts.OpenFileName(
        "Open Whittle 4X Mining Sequence File",
        "Whittle 4X Mining Sequence Files (*.msq)|*.msq|All Files (*.*)|*.*||");
    if (path.empty())
        return 0;
    combineFactors = dialog.m_nFactors;
    yearVariable = dialog.m_nYearVariable;

    GeoProgressBlock progress;
    progress.setProgressTitle("Loading Whittle Mining Sequence Data");
    std::unique_ptr<FrameworkProgress> window = FrameworkProgress::Make();
    window->Open(progress);
    std::string error;
    WhittleResultReader::Outcome read = WhittleResultReader::Outcome::Read;
    {
        CPersistentWaitCursor wait;
        read = WhittleResultReader::ReadMiningSequence(path, combineFactors, yearVariable, progress, error);
    }
    window->Close();
    if (read == WhittleResultReader::Outcome::NotOpened)
        return 0;
    if (read == WhittleResultReader::Outcome::Refused) {
        prompts.Warning(error + "\nNo block was changed.");
        return 0;
    }
    // The blocks read before a failure keep their years: the project has
    // changed either way.
    if (read == WhittleResultReader::Outcome::Failed)
        prompts.Warning(error + "\nThe blocks read before keep their years.");
    fileName = path;
    return 1;
}
