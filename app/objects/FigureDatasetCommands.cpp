// SPDX-License-Identifier: GPL-3.0-or-later
// The figure dataset load and export as the document's commands run them.
#include "objects/DatasetFile.h"
#include "objects/DatasetLoad.h"
#include "objects/DatasetPages.h"
#include "objects/EnvelopeDataset.h"
#include "objects/FigureDataset.h"
#include "objects/FigureSet.h"
#include "objects/KeptUntilWritten.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "project/CProjectSettings.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/LoaderUi.h"

#include <platform/ClassicFormat.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace {

// Runs the load and the export of figure datasets on the project's figure collection, with their
// dialogs and messages. The load reads the files completely and discards outlines that make no
// figure before it replaces the collection's figures; then it fills in missing planes and
// reserves, redraws and recolours. The export builds the text of both files in memory, saves it,
// and only after that confirms the changed layouts and rotation. Both work on the column layouts
// held by the collection and first take out the fields a 2-D project does not use.
const DatasetTexts kTexts{
    "Open Figure Outline Datafile",
    "Figure Dataset Files (*.dig)|*.dig|Figure Dataset Files (*.rsv)|*.rsv|All Files (*.*)|*.*||",
    "Figure Reserve Files (*.rsv)|*.rsv|All Files (*.*)|*.*||",
    "Loading Figures",
    "%ld Figures Loaded",
    "Save Figure Datafile",
    "Figure Dataset Files (*.dig)|*.dig|Figure Reserve Files (*.rsv)|*.rsv|All Files (*.*)|*.*||",
    "Save Figure Reserves (headers file)",
    "Figure Reserve Files [headers file](*.rsv)|*.rsv|All Files (*.*)|*.*||",
    "Figure Save Progress",
    "Error in exporting Figure",
};

// The 2-D project's dropped fields get width 0 in the collection's layouts.
void DropTwoDFields(FigureSet& set)
{
    if (!TwoDProject())
        return;
    // These are Z, level and orientation in the vertex layout; field 7 of the reserve layout below
    // is the overburden. The numbers must follow the field indices the dataset reader and writer
    // use.
    for (const std::size_t i : {3u, 4u, 5u})
        set.vertexColumns.widths[i] = 0;
    set.reserveColumns.widths[7] = 0;
}

// Orientation and level of a figure the file gave no orientation.
void FindPlane(Figure& f)
{
    // A 2-D project has a single plane, so there is nothing to measure.
    if (TwoDProject()) {
        f.orientation = 0;
        f.level = 0;
        return;
    }
    // Holds the largest step in x and in y between neighbouring points. The start value lies below
    // every possible step, so the first one replaces it.
    double dx = -1e38, dy = -1e38;
    for (std::size_t i = 1; i < f.outline.size(); ++i) {
        dx = std::max(dx, std::fabs(f.outline[i].x - f.outline[i - 1].x));
        dy = std::max(dy, std::fabs(f.outline[i].y - f.outline[i - 1].y));
    }
    const BlockModel& m = theBlockModel();
    // The outline must hold at least one point; the load has dropped the short ones before it
    // calls this.
    const DPoint3D& p = f.outline.front();
    // An outline that hardly moves in x lies across the x axis. The level is the nearest block
    // step from the origin: with origin 1000 and block size 10, x = 1034 gives 3.4 + 0.5, cut to
    // 3, and x = 1036 gives 4.1, cut to 4.
    if (dx < 0.0001) {
        f.orientation = 1;
        f.level = static_cast<std::int32_t>((p.x - m.originX) / m.blockSizeX + 0.5);
    } else if (dy < 0.0001) {
        f.orientation = 2;
        f.level = static_cast<std::int32_t>((p.y - m.originY) / m.blockSizeY + 0.5);
    } else {
        // Whatever moves in both x and y is taken as level, even when its z varies; the first
        // point alone then decides the bench.
        f.orientation = 0;
        f.level = static_cast<std::int32_t>((p.z - m.originZ) / m.blockSizeZ + 0.5);
    }
}

} // namespace

LoadResult LoadFigureDataset(std::int32_t mode)
{
    LoaderUi& ui = LoaderUi::Current();
    FigureSet& set = theFigureSet();
    CProjectSettings& ps = theProjectSettings();
    DatasetLoadFiles files;
    if (const LoadResult asked = AskDatasetFiles(kTexts, ps.m_strFigureFile, ps.m_strFigureReserveFile, files);
        asked != LoadResult::Loaded)
        return asked;
    DropTwoDFields(set);
    LayDatasetPages(files, OfferedFields(set.vertexColumns, OfferedIndices(0, 7, {3, 4, 5})),
                    OfferedFields(set.reserveColumns, OfferedIndices(0, set.reserveColumns.size(), {7})));
    if (!RunDatasetWizard("Load Figures", files, set.importRotation, set.rotateOnImport, set.vertexColumns,
                          set.reserveColumns))
        return LoadResult::Cancelled;

    // Overwrite All gives the reader no existing names, since those figures are about to go and
    // may well come back under the same names.
    const bool overwriteAll = mode == 3;
    std::vector<std::string> existing;
    if (!overwriteAll)
        for (const Figure& f : set.figures)
            existing.push_back(f.name);
    // The count is held at 0 or more before the conversion, because a negative one would become a
    // huge unsigned number.
    const auto loadedCount = static_cast<std::size_t>(std::max(theCompositeModel().loadedCount, 0));
    std::optional<FigureDatasetRead> read =
        ReadDatasetFiles(kTexts, files, {set.vertexColumns, set.reserveColumns, set.calculatedColumns, TwoDProject()},
                         loadedCount, existing, set.rotateOnImport ? &set.importRotation : nullptr, existing.size());
    if (!read)
        return LoadResult::Failed;
    // Names cut alike by their field are met twice: the cut is told with
    // the refusal.
    const std::string cutNames = read->cuts.Text("figure names");
    // A name's stray byte is read as code page 1252, its UTF-8 letters as
    // they are: told, as every fixed-column load tells it.
    const std::string strayBytes = StrayBytesText(*read, files);
    // The collection has not been touched yet, so a repeated name leaves the project's figures as
    // they were.
    if (read->duplicated) {
        ui.Message(platform::formatClassic("File error.  Figure %s is duplicated.\nAborting figure load",
                                           read->duplicate.c_str()) +
                       (cutNames.empty() ? "" : "\n\n" + cutNames),
                   LoaderUi::Icon::Exclamation);
        ui.Message("Error Occured While Trying To Load From Specified File", LoaderUi::Icon::Error);
        return LoadResult::Failed;
    }
    // The outlines that make no figure go first: a file left with no figure
    // changes nothing, an Overwrite All included.
    const std::string reason = DropOutlinesRead(*read, "figures");
    if (read->figures.empty()) {
        ui.Message("No valid figures were found in the selected file" + reason +
                       ".\nPlease check that the file is a properly formatted figure file.",
                   LoaderUi::Icon::Exclamation);
        return LoadResult::Failed;
    }

    // The load's own count, whatever the collection held before.
    const auto figuresRead = static_cast<int>(read->figures.size());
    // An append works on a copy of the collection, which is put in place only when complete.
    std::vector<Figure> figures = overwriteAll ? std::vector<Figure>{} : set.figures;
    // The figures there before an Append are cleaned as well.
    const std::int32_t removed = read->dropped + DropShortOutlines(figures);
    for (Figure& f : read->figures)
        figures.push_back(std::move(f));
    // The figure count and the current index are derived from the list and must be set along with
    // it. The last figure becomes the current one, index 4 of 5, or 0 when there is none.
    set.figures = std::move(figures);
    set.figureCount = static_cast<std::int32_t>(set.figures.size());
    set.currentFigure = set.figureCount > 0 ? set.figureCount - 1 : 0;
    ps.m_bFiguresLoaded = 1;
    TellUnnamedOutlines(*read, "figures");
    if (removed > 0)
        ui.Message(platform::formatClassic(
                       "There were %d figures with less than 3 contour points.\nThese figures have been deleted.",
                       removed),
                   LoaderUi::Icon::Exclamation);
    const BlockModel& model = theBlockModel();
    // The pass covers the whole collection, not just the new figures. Values are computed only
    // where the -1 marker stands, so reserves given by the file are kept.
    for (std::size_t i = 0; i < set.figures.size(); ++i) {
        Figure& f = set.figures[i];
        f.pointCount = static_cast<std::int32_t>(f.outline.size());
        // The plane has to be settled first, because the thickness below is the block size across
        // it: Z for orientation 0, X for 1 and Y for 2.
        if (f.orientation == -1)
            FindPlane(f);
        f.SnapToBenchCentre();
        if (f.area == -1.0)
            f.area = f.OutlineArea();
        if (f.thickness == -1.0)
            f.thickness = std::fabs(f.orientation == 0   ? model.blockSizeZ
                                    : f.orientation == 2 ? model.blockSizeY
                                                         : model.blockSizeX);
        // This comes last because it needs the area and thickness just filled in: an area of 2500
        // and a thickness of 10 give 25000.
        if (f.volume == -1.0)
            f.volume = f.thickness * f.area;
    }
    // The segments of figures an Overwrite All removed go with the rest.
    set.DrawAllFigures();
    set.ApplyColourTable();
    ui.Message(platform::formatClassic("%d Figures Loaded", figuresRead) + (cutNames.empty() ? "" : "\n\n" + cutNames) +
                   (strayBytes.empty() ? "" : "\n\n" + strayBytes),
               LoaderUi::Icon::Information);
    return LoadResult::Loaded;
}

LoadResult ExportFigureDataset(DatasetExported* exported)
{
    LoaderUi& ui = LoaderUi::Current();
    FigureSet& set = theFigureSet();
    CProjectSettings& ps = theProjectSettings();
    DropTwoDFields(set);
    // Nothing of the project changes unless the file is written.
    KeptUntilWritten kept;
    // The layouts and rotation settings are registered before the wizard's answers reach them.
    // Each early return below leaves without calling Written.
    kept.Keep(set.vertexColumns).Keep(set.reserveColumns).Keep(set.calculatedColumns);
    kept.Keep(set.exportRotation).Keep(set.rotateOnExport);
    std::vector<std::string> names;
    for (const Figure& f : set.figures)
        names.push_back(f.name);
    // Level, group and the first calculated value are the fields at which the rest of the header
    // starts in the three layouts. The last argument is the number of coordinates per point.
    PlaceVertexFields(set.vertexColumns, LongestText(names),
                      {{&set.vertexColumns, 4}, {&set.reserveColumns, 1}, {&set.calculatedColumns, 0}},
                      TwoDProject() ? 2 : 3);
    // The reserve fields start at 1 here, as the name is already offered from the vertex layout.
    // The wizard edits this joined layout, and CopyLayoutBack carries the result into the
    // collection's own three once it is accepted.
    ColumnLayout fields = JoinedFields(
        JoinedFields(OfferedFields(set.vertexColumns, OfferedIndices(0, 7, {3, 4, 5})),
               OfferedFields(set.reserveColumns, OfferedIndices(1, set.reserveColumns.size(), {7}))),
        set.calculatedColumns);
    std::int32_t fileType = 1, group = 0;
    bool rotate = false;
    if (!ui.FigureExportWizard(fileType, group, set.groups, fields, rotate))
        return LoadResult::Cancelled;
    if (rotate && !AskRotation(set.exportRotation))
        return LoadResult::Cancelled;
    set.rotateOnExport = rotate ? 1 : 0;
    CopyLayoutBack(fields, set.vertexColumns, true);
    CopyLayoutBack(fields, set.reserveColumns, true);
    CopyLayoutBack(fields, set.calculatedColumns, true);
    // File type 0 means two files; the wizard starts from 1, a single file.
    const bool twoFiles = fileType == 0;

    // Choice 0 becomes -2 and exports everything, choice 1 becomes -1 and takes the figures
    // without a group, and from choice 2 on the result indexes set.groups, so 2 is the first
    // group.
    const std::int32_t filter = group - 2;
    std::string outline, reserve;
    std::int64_t figures = 0, points = 0;
    dataset::ExportCuts cuts;
    try {
        const FigureLayouts layouts{set.vertexColumns, set.reserveColumns, set.calculatedColumns, TwoDProject()};
        RequireRecordFields(layouts, twoFiles);
        DatasetProgress progress(kTexts.savingTitle);
        // A name a load reads back as another figure's stops the export.
        std::unordered_map<std::string, std::string> written;
        std::size_t done = 0;
        for (const Figure& f : set.figures) {
            // Figures the filter leaves out are counted too, so that the progress reaches its end.
            progress.Step(++done, set.figures.size());
            if (filter == -1 && !f.group.empty())
                continue;
            // The range is tested before the group is looked up; an index past the list exports no
            // figure instead of reading beyond it.
            if (filter >= 0 && (static_cast<std::size_t>(filter) >= set.groups.size()
                                || f.group != set.groups[static_cast<std::size_t>(filter)]))
                continue;
            // Checked after the filter, so names need to be distinct only among the figures that
            // are written.
            RequireDistinctName(written, f.name, layouts.vertex, "figure");
            AppendFigureRecords(f, layouts, set.rotateOnExport ? &set.exportRotation : nullptr, outline,
                                twoFiles ? &reserve : nullptr, &cuts);
            ++figures;
            points += static_cast<std::int64_t>(f.outline.size());
        }
    } catch (const dataset::FieldError& e) {
        return ExportFailed(kTexts, e.what());
    }
    const LoadResult saved =
        SaveDatasetFiles(kTexts, twoFiles, outline, reserve, ps.m_strFigureFile, ps.m_strFigureReserveFile);
    if (saved != LoadResult::Loaded)
        return saved;
    // Reached only when the save has succeeded; from here on the new layouts and rotation settings
    // stand.
    kept.Written();
    TellCuts(cuts);
    if (exported)
        *exported = {ps.m_strFigureFile, twoFiles ? ps.m_strFigureReserveFile : std::string(), {}, figures, points};
    return saved;
}
