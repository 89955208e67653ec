// SPDX-License-Identifier: GPL-3.0-or-later
// The cone dataset load and export as the document's commands run them.
#include "objects/ConeDataset.h"
#include "objects/ConeSet.h"
#include "objects/DatasetFile.h"
#include "objects/DatasetLoad.h"
#include "objects/DatasetPages.h"
#include "objects/EnvelopeDataset.h"
#include "objects/KeptUntilWritten.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/LoaderUi.h"

#include <platform/ClassicFormat.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

// The cone wording handed to the shared dataset functions for asking, reading, saving and
// reporting failure. It is filled by position, so the strings must keep the order of the
// DatasetTexts members.
const DatasetTexts kTexts{
    "Open Cone Vertex Datafile",
    "Cone Dataset Files (*.dig)|*.dig|Cone Dataset Files (*.rsv)|*.rsv|All Files (*.*)|*.*||",
    "Cone Reserve Files (*.rsv)|*.rsv|All Files (*.*)|*.*||",
    "Loading Cone",
    "%ld Contours Loaded",
    "Save Cone Datafile",
    "Cone Dataset Files (*.dig)|*.dig|Cone Reserve Files (*.rsv)|*.rsv|All Files (*.*)|*.*||",
    "Save Cone Reserves (headers file)",
    "Cone Reserve Files [headers file](*.rsv)|*.rsv|All Files (*.*)|*.*||",
    "Cone Save Progress",
    "Error in exporting Cone",
};

std::size_t LoadedCount()
{
    // A negative count is raised to 0 first, because converting it to size_t would give a huge
    // number of fields.
    return static_cast<std::size_t>(std::max(theCompositeModel().loadedCount, 0));
}

// The level names' and the coordinates' places when they were never given
// any (see PlaceVertexFields): the longest level name of the collection.
void PlaceConeVertexFields(ConeSet& set)
{
    // Levels are numbered from 0, so using the level count makes the text at least as long as any
    // real name: a cone "Pit" with 10 levels ends at "Pit-9", but "Pit-10" is measured.
    std::vector<std::string> names;
    for (const FigureCone& cone : set.cones)
        names.push_back(cone.name + "-" + std::to_string(cone.levels.size()));
    PlaceVertexFields(set.vertexColumns, LongestText(names), {{&set.reserveColumns, 1}, {&set.calculatedColumns, 0}},
                      3);
}

// The reserve layout holds "Name", the four totals and one field per loaded
// variable; the calculated layout one field per calculated variable, named
// like it so that the format page's fields come back by name.
void FitLayouts(ConeSet& set)
{
    // Compared before FitVariableColumns can change the size. With 3 loaded variables the layout
    // should hold 8 entries; only a layout of another size gets its names set again.
    const bool resized = set.reserveColumns.size() != 5 + LoadedCount();
    set.FitVariableColumns();
    if (resized)
        set.NameReserveColumns();
    const std::vector<std::string>& names = theCompositeModel().calcNames;
    for (std::size_t i = 0; i < set.calculatedColumns.size() && i < names.size(); ++i)
        set.calculatedColumns.names[i] = names[i];
    // A width of 0 marks the field as absent, so vertex entry 3 takes no part in a two-dimensional
    // project.
    if (TwoDProject())
        set.vertexColumns.widths[3] = 0;
}

// A level's bench, plane and thickness from its first point.
void CompleteLevel(Figure& level)
{
    const BlockModel& m = theBlockModel();
    level.pointCount = static_cast<std::int32_t>(level.outline.size());
    level.orientation = 0;
    // Adding 0.5 before the cast rounds to the nearest level: with origin 100 and block height 10,
    // a first point at 123 gives 2.8 and level 2, while 127 gives 3.2 and level 3. The outline
    // must hold at least one point, as front() is read.
    level.level = static_cast<std::int32_t>((level.outline.front().z - m.originZ) / m.blockSizeZ + 0.5);
    level.SnapToBenchCentre();
    // The thickness is a size, so the sign of blockSizeZ is dropped.
    level.thickness = std::fabs(m.blockSizeZ);
}

} // namespace

// Runs the load as a chain of steps, each of which can end it: Cancelled when the user backs out,
// Failed when the files give no usable cone. The cone is put together in a local variable and
// moved into the set near the end, so the early returns have no cone to undo.
LoadResult LoadConeDataset()
{
    LoaderUi& ui = LoaderUi::Current();
    ConeSet& set = theConeSet();
    CProjectSettings& ps = theProjectSettings();
    DatasetLoadFiles files;
    // Loaded here means only that the files were chosen; any other answer is passed on as the
    // result of the whole load.
    if (const LoadResult asked = AskDatasetFiles(kTexts, ps.m_strConeFile, ps.m_strConeReserveFile, files);
        asked != LoadResult::Loaded)
        return asked;
    FitLayouts(set);
    PlaceConeVertexFields(set);
    // Cleared once more because the vertex fields were placed after FitLayouts had cleared it.
    if (TwoDProject())
        set.vertexColumns.widths[3] = 0;
    LayDatasetPages(files, OfferedFields(set.vertexColumns, OfferedIndices(0, 4, {3})),
                    OfferedFields(set.reserveColumns, OfferedIndices(0, set.reserveColumns.size(), {})));
    if (!RunDatasetWizard("Load Cones", files, set.importRotation, set.rotateOnImport, set.vertexColumns,
                          set.reserveColumns))
        return LoadResult::Cancelled;

    const CompositeModel& composites = theCompositeModel();
    FigureCone working(composites.loadedCount, composites.calculatedCount);
    FigureLayouts layouts{set.vertexColumns, set.reserveColumns, set.calculatedColumns, TwoDProject()};
    layouts.coneLevels = true;
    // The rotation is handed over only when rotateOnImport is set; a null pointer means the
    // coordinates are taken as read.
    std::optional<FigureDatasetRead> found = ReadDatasetFiles(
        kTexts, files, layouts, LoadedCount(), {}, set.rotateOnImport ? &set.importRotation : nullptr, 0);
    if (!found)
        return LoadResult::Failed;
    FigureDatasetRead& read = *found;
    // Names cut alike by their field are met twice: the cut is told with
    // the refusal.
    const std::string cutNames = read.cuts.Text("contour names");
    // A name's stray byte is read as code page 1252, its UTF-8 letters as
    // they are: told, as every fixed-column load tells it.
    const std::string strayBytes = StrayBytesText(read, files);
    // One repeated contour name gives up the whole file: the first message names it, the second
    // tells that the load failed, and no level is kept.
    if (read.duplicated) {
        ui.Message(platform::formatClassic(files.twoFiles ? "File error.  Cone Contour %s is duplicated.\nAborting conee load"
                                                    : "File error.  Contour %s is duplicated.\nAborting cone load",
                                           read.duplicate.c_str()) +
                       (cutNames.empty() ? "" : "\n\n" + cutNames),
                   LoaderUi::Icon::Exclamation);
        ui.Message("Error Occured While Trying To Load From Specified File", LoaderUi::Icon::Error);
        return LoadResult::Failed;
    }
    // The outlines that make no level go first: a file left with none adds
    // no cone.
    const std::string reason = DropOutlinesRead(read, "contours");
    if (read.figures.empty()) {
        ui.Message("No valid cone contours were found in the selected file" + reason +
                       ".\nPlease check that the file is a properly formatted cone file.",
                   LoaderUi::Icon::Exclamation);
        return LoadResult::Failed;
    }
    // Only the figures are moved out of read; its other members, such as dropped, are still used
    // below.
    working.levels = std::move(read.figures);
    TellUnnamedOutlines(read, "contours");
    const std::int32_t removed = read.dropped;
    if (removed > 0)
        ui.Message(platform::formatClassic(
                       "There were %d contours with less than 3 contour points.\nThese contours have been deleted.",
                       removed),
                   LoaderUi::Icon::Exclamation);
    // Must follow DropOutlinesRead, since CompleteLevel reads the first point of each outline.
    for (Figure& level : working.levels)
        CompleteLevel(level);

    // The dialog edits a separate choice that starts from the new cone's own colours, and it
    // receives the names of the cones already in the set. The choice is copied into the cone only
    // after the dialog is accepted.
    ConeChoice choice;
    choice.name = "NewCone";
    choice.colour = working.colour;
    choice.colourByTable = working.colourByTable;
    std::vector<std::string> names;
    for (const FigureCone& cone : set.cones)
        names.push_back(cone.name);
    if (!ui.ConeDialog(choice, names))
        return LoadResult::Cancelled;
    working.name = choice.name;
    working.colour = choice.colour;
    working.colourByTable = choice.colourByTable;
    set.cones.push_back(std::move(working));
    set.count = static_cast<std::int32_t>(set.cones.size());
    // The reference is taken after push_back, which may move the cones to new storage; working has
    // been moved from and is not used again.
    FigureCone& cone = set.cones.back();
    // Cone numbers in segment paths start at 1 and level numbers at 0, so the new cone's number is
    // the count just updated: the first level of a third cone gets ConeLevelSegment(3, 0). The
    // paths are set before DrawLevels, in the same order as when DeleteCone renumbers cones.
    for (std::size_t j = 0; j < cone.levels.size(); ++j)
        cone.levels[j].segmentPath = ConeLevelSegment(set.count, static_cast<std::int32_t>(j));
    cone.DrawLevels(set.count, 100);
    set.ApplyColourTable();
    GetRedrawRequests().UpdateConeSegments();
    // The notes on cut names and stray bytes are added only when there is something to tell, each
    // after a blank line.
    ui.Message("Cone Loaded" + (cutNames.empty() ? "" : "\n\n" + cutNames) +
                   (strayBytes.empty() ? "" : "\n\n" + strayBytes),
               LoaderUi::Icon::Information);
    return LoadResult::Loaded;
}

// Lets the user pick one cone and its fields, builds the complete text in memory, then saves it.
// The layouts in the set are changed along the way, so kept guards them until Written is called
// after a successful save; each return before that leaves the export without effect on them.
LoadResult ExportConeDataset(DatasetExported* exported)
{
    LoaderUi& ui = LoaderUi::Current();
    ConeSet& set = theConeSet();
    CProjectSettings& ps = theProjectSettings();
    // Nothing to choose: nothing is written.
    if (set.cones.empty())
        return LoadResult::Cancelled;
    // Comes before the layouts are kept, so what is kept already has a field for each current
    // variable.
    FitLayouts(set);
    // Nothing of the project changes unless the file is written.
    KeptUntilWritten kept;
    // Must come before PlaceConeVertexFields and the width change below, which already alter the
    // vertex layout.
    kept.Keep(set.vertexColumns).Keep(set.reserveColumns).Keep(set.calculatedColumns);
    kept.Keep(set.exportRotation).Keep(set.rotateOnExport);
    PlaceConeVertexFields(set);
    if (TwoDProject())
        set.vertexColumns.widths[3] = 0;
    // The page shows one joined list: the vertex fields, the reserve fields, then the calculated
    // ones. The reserve fields start at 1 because entry 0 is "Name", and a level's name is written
    // through the vertex layout.
    ColumnLayout fields =
        JoinedFields(JoinedFields(OfferedFields(set.vertexColumns, OfferedIndices(0, 4, {3})),
                                  OfferedFields(set.reserveColumns, OfferedIndices(1, set.reserveColumns.size(), {}))),
                     set.calculatedColumns);
    std::vector<std::string> names;
    for (const FigureCone& cone : set.cones)
        names.push_back(cone.name);
    // The page shows what the chosen cone's file begins with as the fields
    // stand; the rotation is asked for only after it.
    const auto sample = [&set](std::int32_t cone, const ColumnLayout& page) -> std::vector<std::string> {
        // An index that matches no cone gives an empty sample.
        if (cone < 0 || static_cast<std::size_t>(cone) >= set.cones.size())
            return {};
        // The sample works on copies, as the user may still cancel the wizard; the set's own
        // layouts take the page's values only after it is accepted.
        ColumnLayout vertex = set.vertexColumns, reserve = set.reserveColumns, calculated = set.calculatedColumns;
        CopyLayoutBack(page, vertex, true);
        CopyLayoutBack(page, reserve, true);
        CopyLayoutBack(page, calculated, true);
        FigureLayouts layouts{vertex, reserve, calculated, TwoDProject()};
        layouts.coneLevels = true;
        try {
            return ConeSampleLines(set.cones[static_cast<std::size_t>(cone)], layouts);
        } catch (const dataset::FieldError& e) {
            // A field that lies past its line becomes the sample's text, so the page shows the
            // reason while the user can still move the field.
            return {e.what()};
        }
    };
    // File type 1 is the starting choice and means one file; 0 means the two-file form, as
    // twoFiles below reads it.
    std::int32_t chosen = 0, fileType = 1;
    bool rotate = false;
    if (!ui.ConeExportWizard(chosen, fileType, names, fields, rotate, sample))
        return LoadResult::Cancelled;
    // The rotation is asked for only when the wizard's answer calls for it, and cancelling it
    // cancels the export.
    if (rotate && !AskRotation(set.exportRotation))
        return LoadResult::Cancelled;
    set.rotateOnExport = rotate ? 1 : 0;
    // The joined page is split again, each layout taking back its own fields. This relies on the
    // field names, which is why FitLayouts names the calculated fields after their variables.
    CopyLayoutBack(fields, set.vertexColumns, true);
    CopyLayoutBack(fields, set.reserveColumns, true);
    CopyLayoutBack(fields, set.calculatedColumns, true);
    // The index comes from the wizard, so it is checked before it is used to pick the cone below.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= set.cones.size())
        return LoadResult::Cancelled;
    const bool twoFiles = fileType == 0;

    const FigureCone& cone = set.cones[static_cast<std::size_t>(chosen)];
    // Both texts are completed before SaveDatasetFiles is called, so a field error found at the
    // last level still leaves the files on disk untouched.
    std::string outline, reserve;
    dataset::ExportCuts cuts;
    try {
        FigureLayouts layouts{set.vertexColumns, set.reserveColumns, set.calculatedColumns, TwoDProject()};
        layouts.coneLevels = true;
        RequireRecordFields(layouts, twoFiles);
        // A level name a load reads back as another level's stops the export.
        std::unordered_map<std::string, std::string> written;
        // The map is shared by all levels of the cone, so each name is checked against those
        // before it, as the vertex layout's name field will hold it.
        for (std::size_t level = 0; level < cone.levels.size(); ++level)
            RequireDistinctName(written, LevelName(cone, level), layouts.vertex, "level");
        // In the one-file form the reserve pointer is null and the headers go to the outline text
        // alone.
        AppendConeRecords(cone, layouts, set.rotateOnExport ? &set.exportRotation : nullptr, outline,
                          twoFiles ? &reserve : nullptr, &cuts);
    } catch (const dataset::FieldError& e) {
        return ExportFailed(kTexts, e.what());
    }
    const LoadResult saved =
        SaveDatasetFiles(kTexts, twoFiles, outline, reserve, ps.m_strConeFile, ps.m_strConeReserveFile);
    if (saved != LoadResult::Loaded)
        return saved;
    // Reached only after a successful save; from here on the new layouts and rotation stay with
    // the project.
    kept.Written();
    TellCuts(cuts);
    if (exported) {
        std::int64_t points = 0;
        // Counts outline points only, not header lines: levels of 4 and 6 points give 10.
        for (const Figure& level : cone.levels)
            points += static_cast<std::int64_t>(level.outline.size());
        *exported = {ps.m_strConeFile, twoFiles ? ps.m_strConeReserveFile : std::string(), cone.name,
                     static_cast<std::int64_t>(cone.levels.size()), points};
    }
    return saved;
}
