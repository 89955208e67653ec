// SPDX-License-Identifier: GPL-3.0-or-later
// The document's import commands for blocks, composites and surfaces.
#include "shell/CQuarrixDoc.h"

#include "shell/loaders/BlockLoader.h"
#include "shell/loaders/CompositeLoader.h"
#include "shell/loaders/SurfaceLoader.h"
#include "shell/options/CGridSettingsDialog.h"
#include "shell/options/COptionsLoggingDialog.h"
#include "shell/options/COptionsStatusPage.h"

#include "project/CProjectSettings.h"
#include "shell/OACDialog.h"
#include "project/ProjectLoadSteps.h"
#include "project/RedrawRequests.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/RunEndTexts.h"

#include "objects/ConeDataset.h"
#include "objects/EnvelopeDataset.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureDataset.h"
#include "objects/SurfaceExport.h"
#include "objects/SurfaceSet.h"

#include "sections/CSectionSet.h"

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include "propsheet/CPropertySheet.h"

#include <QMessageBox>

namespace {

// The file an object export wrote, or its two files.
std::string ExportedFiles(const DatasetExported& exported)
{
    // An empty reserve means a single file was written; with outline "a.dat" and reserve "b.dat"
    // the result reads "a.dat and b.dat".
    return exported.reserve.empty() ? exported.outline : exported.outline + " and " + exported.reserve;
}

// "Load Options" when data is present: 1 append, 2 cancel, 3 overwrite.
int AskLoadOptions(CQuarrixDoc& doc, const QString& text)
{
    // A callback set on the document answers in place of the dialog. Its number goes back
    // unchanged, so it must use the same 1, 2 and 3 codes.
    if (doc.m_askLoadOptions)
        return doc.m_askLoadOptions(text);
    OACDialog dialog(doc.m_pMessageParent);
    dialog.m_strMessage = text;
    dialog.DoModal();
    return dialog.m_nResult;
}

// The view takes in the project's zoom extents after new data; before the
// scene exists there is no view to move.
void FitViewAfterLoad()
{
    ViewSettings& view = theViewSettings();
    // Zero and negative values both count as no scene yet, and the load then carries on without
    // moving the view.
    if (view.sceneInitialised <= 0)
        return;
    FitViewToExtents();
    view.UpdateView();
}

// A load shows the outlines of its kind cut by the section planes.
void ShowLoadedOutlines(std::int32_t segmentKey)
{
    // A segment key of 0 stands for no segment, so there is nothing to open.
    if (theViewSettings().sceneInitialised == 0 || segmentKey == 0)
        return;
    scene::Scene& s = theScene();
    // The visibility applies to the segment that is open, so the set call must stay between this
    // open and the close below.
    s.openSegmentByKey(segmentKey);
    s.setVisibility("cutting planes=on, lines=on, markers=on");
    s.closeSegment();
}

} // namespace

void CQuarrixDoc::OnLoadComposites()
{
    CProjectSettings& ps = theProjectSettings();
    // 0 goes to the loader when no composites are present and no question was asked; otherwise it
    // receives 1 to append or 3 to overwrite. Cancel returns before anything is touched.
    std::int32_t how = 0;
    if (!theCompositeModel().composites.empty()) {
        how = AskLoadOptions(*this, QStringLiteral("A Set of Composites is Already Loaded."));
        if (how == OACDialog::kCancel)
            return;
    }
    // Every result other than Loaded ends here: the views are refreshed, but no log entry, undo
    // step or modified flag follows.
    if (LoadComposites(how) != LoadResult::Loaded) {
        emit viewsUpdated();
        return;
    }
    ViewSettings& view = theViewSettings();
    view.compositesVisible = 1;
    // Composites become selectable by themselves only while there is no block grid, envelope or
    // surface. With one of those present, the current selectability is left as it was.
    if (!theBlockModel().gridDefined && !ps.m_bEnvelopesLoaded && !ps.m_bSurfacesLoaded) {
        view.compositesSelectable = 1;
        view.SetSegmentSelectability(view.compositesSegmentKey, "markers=on");
    }
    AppendLogEntry("COMPOSITE LOAD", ps.m_strCompositeFile);
    theSectionSet().PushUndo(theSectionSet().currentSection);
    FitViewAfterLoad();
    emit viewsUpdated();
    SetModifiedFlag(true);
    ps.ResetExtentsIfEmpty();
}

// Unlike the composite load, this asks no append or overwrite question here and hands the loader
// no choice.
void CQuarrixDoc::OnLoadBlocks()
{
    CProjectSettings& ps = theProjectSettings();
    if (LoadBlocks() != LoadResult::Loaded) {
        emit viewsUpdated();
        return;
    }
    theViewSettings().blocksVisible = 1;
    SetModifiedFlag(true);
    AppendLogEntry("BLOCK LOAD", ps.m_strBlockFile);
    emit viewsUpdated();
    ps.ResetExtentsIfEmpty();
}

void CQuarrixDoc::OnLoadSurfaces()
{
    CProjectSettings& ps = theProjectSettings();
    // The starting value is 1, the append code, so a first load of surfaces reaches the loader as
    // an append, where composites, envelopes and figures start from 0.
    std::int32_t how = 1;
    if (!theSurfaceSet().surfaces.empty()) {
        how = AskLoadOptions(*this, QStringLiteral("A Set of Surfaces is Already Loaded."));
        if (how == OACDialog::kCancel)
            return;
    }
    if (LoadSurface(how) != LoadResult::Loaded) {
        emit viewsUpdated();
        return;
    }
    ViewSettings& view = theViewSettings();
    view.surfacesVisible = 1;
    // The same rule as for composites, with the roles swapped: a grid, composites or envelopes
    // already present leave the selectability alone. Here polygons are made selectable and markers
    // are not.
    if (!theBlockModel().gridDefined && !ps.m_bCompositesLoaded && !ps.m_bEnvelopesLoaded) {
        view.surfacesSelectable = 1;
        view.SetSegmentSelectability(view.surfacesSegmentKey, "markers=off, polygons=on");
    }
    AppendLogEntry("SURFACE LOAD", ps.m_strSurfaceFile);
    emit viewsUpdated();
    SetModifiedFlag(true);
    ps.ResetExtentsIfEmpty();
}

void CQuarrixDoc::OnLoadEnvelopes()
{
    CProjectSettings& ps = theProjectSettings();
    std::int32_t how = 0;
    // The question depends on the project's loaded flag, not on whether the envelope list holds
    // entries.
    if (ps.m_bEnvelopesLoaded) {
        how = AskLoadOptions(*this, QStringLiteral("A Set of Envelopes is Already Loaded."));
        if (how == OACDialog::kCancel)
            return;
    }
    if (LoadEnvelopeDataset(how) != LoadResult::Loaded) {
        emit viewsUpdated();
        return;
    }
    theViewSettings().envelopesVisible = 1;
    GetProjectLoadSteps().RedrawEnvelopeSet();
    // The composites' tags follow the new envelopes, as reading the project
    // back gives them.
    TagCompositesByEnvelopes();
    AppendLogEntry("ENVELOPE LOAD", ps.m_strEnvelopeFile);
    theSectionSet().PushUndo(theSectionSet().currentSection);
    FitViewAfterLoad();
    emit viewsUpdated();
    SetModifiedFlag(true);
}

// An export keeps its file and its columns in the project: once written,
// the project has changed.
void CQuarrixDoc::OnExportEnvelopes()
{
    // Exports report through the loaders' result type, so Loaded here means the file was written.
    // Other results leave the project unmarked and unlogged.
    if (ExportEnvelopeDataset() != LoadResult::Loaded)
        return;
    SetModifiedFlag(true);
    AppendLogEntry("ENVELOPE EXPORT", theProjectSettings().m_strEnvelopeFile);
}

void CQuarrixDoc::OnLoadFigures()
{
    CProjectSettings& ps = theProjectSettings();
    std::int32_t how = 0;
    if (ps.m_bFiguresLoaded) {
        how = AskLoadOptions(*this, QStringLiteral("A Set of Figures is Already Present."));
        if (how == OACDialog::kCancel)
            return;
    }
    if (LoadFigureDataset(how) != LoadResult::Loaded) {
        emit viewsUpdated();
        return;
    }
    ViewSettings& view = theViewSettings();
    view.figuresVisible = 1;
    // Makes the figures' lines, markers and cutting planes visible; it does nothing before the
    // scene exists or while the segment key is 0.
    ShowLoadedOutlines(view.figuresSegmentKey);
    SetModifiedFlag(true);
    AppendLogEntry("FIGURE LOAD", ps.m_strFigureFile);
    emit viewsUpdated();
}

void CQuarrixDoc::OnExportFigures()
{
    // Filled in by the export and read only after it succeeds, to build the status text from the
    // file names and the record and point counts.
    DatasetExported exported;
    if (ExportFigureDataset(&exported) != LoadResult::Loaded)
        return;
    SetModifiedFlag(true);
    AppendLogEntry("FIGURE EXPORT", theProjectSettings().m_strFigureFile);
    emit statusMessage(QString::fromStdString(FileWrittenText(
        "Figures exported", ExportedFiles(exported),
        CountOf(exported.records, "figure", "figures") + ", " + CountOf(exported.points, "point", "points"))));
}

void CQuarrixDoc::OnLoadCones()
{
    if (LoadConeDataset() != LoadResult::Loaded) {
        emit viewsUpdated();
        return;
    }
    ViewSettings& view = theViewSettings();
    view.conesVisible = 1;
    ShowLoadedOutlines(view.conesSegmentKey);
    view.UpdateConeSegments();
    SetModifiedFlag(true);
    AppendLogEntry("CONE LOAD", theProjectSettings().m_strConeFile);
    emit viewsUpdated();
}

void CQuarrixDoc::OnExportCones()
{
    DatasetExported exported;
    if (ExportConeDataset(&exported) != LoadResult::Loaded)
        return;
    SetModifiedFlag(true);
    AppendLogEntry("CONE EXPORT", theProjectSettings().m_strConeFile);
    emit statusMessage(QString::fromStdString(FileWrittenText(
        "Cone " + exported.name + " exported", ExportedFiles(exported),
        CountOf(exported.records, "level", "levels") + ", " + CountOf(exported.points, "point", "points"))));
}

void CQuarrixDoc::OnExportSurfaces()
{
    if (ExportSurfaceDataset() != LoadResult::Loaded)
        return;
    SetModifiedFlag(true);
    AppendLogEntry("SURFACE EXPORT", theProjectSettings().m_strSurfaceFile);
}

// Takes a grid from the dialog, compares it with the model's present one, sets it up, and then
// refreshes what depends on it. The comparison has to come before SetUpGrid, while the model still
// holds the old values.
void CQuarrixDoc::OnSetupBlockModel()
{
    BlockModel& model = theBlockModel();
    CProjectSettings& ps = theProjectSettings();
    CGridSettingsDialog dialog(m_pMessageParent);
    dialog.FillFromModel();
    const bool accepted = m_runGridSettings ? m_runGridSettings(dialog) : dialog.DoModal() == QDialog::Accepted;
    if (!accepted)
        return;
    // Asked only when a grid exists, and after the dialog was accepted. An answer other than OK
    // leaves the model and the project extents as they were.
    if (model.gridDefined
        && QMessageBox::question(m_pMessageParent, QStringLiteral("Quarrix"),
                                 QStringLiteral("A block model has already been set up.\nPress OK to replace the "
                                                "existing block model"),
                                 QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    // The dialog counts blocks from 1 and the model from 0, with both ends included: start 1 and
    // end 50 become 0 and 49, still 50 blocks.
    const BlockGridSteps& g = dialog.m_grid;
    const std::int32_t minX = g.startIndex[0] - 1, minY = g.startIndex[1] - 1, minZ = g.startIndex[2] - 1;
    const std::int32_t maxX = g.endIndex[0] - 1, maxY = g.endIndex[1] - 1, maxZ = g.endIndex[2] - 1;
    // True when the layout in plan differs: block size, origin or index range in X or Y. Heights
    // are left out, since they do not move the columns.
    const bool columnsChanged = g.size[0] != model.blockSizeX || g.size[1] != model.blockSizeY
        || g.origin[0] != model.originX || g.origin[1] != model.originY || minX != model.minIndexX
        || maxX != model.maxIndexX || minY != model.minIndexY || maxY != model.maxIndexY;
    // Adds the Z values to the plan test. Raising the Z origin alone from 100 to 110 gives changed
    // true and columnsChanged false, so the envelope limits lapse but the surfaces are not
    // activated again.
    const bool changed = columnsChanged || g.size[2] != model.blockSizeZ || g.origin[2] != model.originZ
        || minZ != model.minIndexZ || maxZ != model.maxIndexZ;

    GetRedrawRequests().FlushBlockBins();
    // The extents go back to their empty values only if no composites, envelopes or surfaces are
    // loaded and the origin is not fixed; otherwise the present extents stay. This comes before
    // SetUpGrid.
    if (!ps.m_bCompositesLoaded && !ps.m_bEnvelopesLoaded && !ps.m_bSurfacesLoaded && !ps.m_bOriginFixed) {
        ps.m_bOriginSet = 0;
        ps.m_ptMax.fill(CProjectSettings::kLoaderEmptyMax);
        ps.m_ptMin.fill(CProjectSettings::kLoaderEmptyMin);
    }
    // A false result means the grid was refused as too large. The return skips the undo step, the
    // redraws and the modified flag.
    if (!model.SetUpGrid(g.size[0], g.size[1], g.size[2], g.origin[0], g.origin[1], g.origin[2], minX, minY, minZ,
                         maxX, maxY, maxZ)) {
        QMessageBox::warning(m_pMessageParent, QStringLiteral("Quarrix"),
                             QStringLiteral("The block model would hold more blocks than it can store."));
        return;
    }
    // Any difference in the grid, in plan or in height, marks the envelope limits as no longer
    // valid.
    if (changed)
        theEnvelopeSet().limitsValid = 0;
    if (columnsChanged) {
        SurfaceSet& surfaces = theSurfaceSet();
        // The loop below activates the surfaces one after another, so the current index is saved
        // first and put back afterwards, keeping the user's choice.
        const std::int32_t current = surfaces.current;
        for (std::size_t i = 0; i < surfaces.surfaces.size(); ++i)
            surfaces.ActivateSurface(static_cast<std::int32_t>(i), true);
        surfaces.current = current;
    }
    theViewSettings().blocksVisible = 1;
    theSectionSet().PushUndo(theSectionSet().currentSection);
    FitViewAfterLoad();
    emit viewsUpdated();
    ps.ResetExtentsIfEmpty();
    GetProjectLoadSteps().RedrawEnvelopeSet();
    SetModifiedFlag(true);
}

// Shows the status and logging pages on one sheet. OK marks the project as modified without
// checking whether a value changed; Cancel leaves the flag alone.
void CQuarrixDoc::OnProjectStatus()
{
    propsheet::CPropertySheet sheet("Project Status", m_pMessageParent);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    auto* status = new COptionsStatusPage;
    auto* logging = new COptionsLoggingDialog;
    sheet.AddPage(status);
    sheet.AddPage(logging);
    // A callback set on the document runs in place of the modal sheet, and its return value counts
    // as OK or Cancel. It receives the sheet with both pages already added.
    const bool accepted = m_runProjectStatus ? m_runProjectStatus(sheet)
                                             : sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    if (!accepted)
        return;
    emit viewsUpdated();
    SetModifiedFlag(true);
}
