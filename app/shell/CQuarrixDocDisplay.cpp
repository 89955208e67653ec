// SPDX-License-Identifier: GPL-3.0-or-later
// The document's display and seam commands.
#include "shell/CQuarrixDoc.h"

#include "shell/CIntersectionDlg.h"
#include "shell/SeamFollowers.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "project/RedrawRequests.h"
#include "shell/options/COptionsDisplayPage.h"
#include "shell/options/COptionsModelExtents.h"
#include "shell/options/COptionsProjectExtentsPage.h"
#include "shell/options/COptionsSearchTable.h"
#include "shell/options/CReferenceGridSheetPage.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/NamesInUse.h"
#include "objects/CSeamDefineDialog.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "platform/TextBlanks.h"
#include "propsheet/CPropertySheet.h"
#include "scene/Scene.h"

#include <QMessageBox>

#include <algorithm>
#include <iterator>

namespace {

// What the blocks' segment shows in a block display mode.
const char* blockModeVisibility(std::int32_t mode)
{
    switch (mode) {
    case 1: return "polygons=off, markers=on";
    case 2: return "cutting planes=on, polygons=on, markers=off";
    case 3: return "cutting planes=on, polygons=on, faces=off, markers=off";
    default: return "polygons=on, markers=off";
    }
}

// How "Define Seams" changed the seam list (before, its seams then): a
// working seam that kept its origin is the seam it was (one replaced under
// its own name among them), any other a new one. Working seams given
// without their origins (or with origins of other names) are matched by
// name.
ListChange DefinedSeams(const std::vector<Seam>& before, const CSeamDefineDialog& dialog)
{
    std::vector<std::string> oldNames, newNames{SeamSet::kOutsideAllSeams};
    for (const Seam& seam : before)
        oldNames.push_back(seam.name);
    // Origins that name no seam of that name are none the dialog kept.
    bool kept = dialog.origins.size() == dialog.seams.size();
    for (std::size_t j = 0; kept && j < dialog.seams.size(); ++j) {
        const std::int32_t k = dialog.origins[j];
        kept = k == ListChange::kGone
            || (k > 0 && k < std::ssize(oldNames)
                && platform::trimmed(oldNames[static_cast<std::size_t>(k)]) == platform::trimmed(dialog.seams[j].name));
    }
    std::vector<std::int32_t> origins{0};
    for (std::size_t j = 0; j < dialog.seams.size(); ++j) {
        const std::string& name = dialog.seams[j].name;
        newNames.push_back(name);
        if (kept) {
            origins.push_back(dialog.origins[j]);
            continue;
        }
        const auto same = std::find(oldNames.begin() + std::min<std::ptrdiff_t>(1, std::ssize(oldNames)),
                                    oldNames.end(), name);
        origins.push_back(same == oldNames.end() ? ListChange::kGone
                                                 : static_cast<std::int32_t>(same - oldNames.begin()));
    }
    return ListChange::FromOrigins(oldNames, newNames, origins);
}

// Whether a seam that stayed lies between other surfaces or weighs
// otherwise than before: one given new values under its own name.
bool Reshaped(const ListChange& change, const std::vector<Seam>& before, const std::vector<Seam>& after)
{
    const std::vector<std::int32_t> origins = change.Origins();
    for (std::size_t j = 0; j < origins.size() && j < after.size(); ++j) {
        const std::int32_t k = origins[j];
        if (k < 0 || k >= std::ssize(before))
            continue;
        const Seam& was = before[static_cast<std::size_t>(k)];
        const Seam& now = after[j];
        if (was.topSurface != now.topSurface || was.bottomSurface != now.bottomSurface
            || was.specificGravity != now.specificGravity)
            return true;
    }
    return false;
}

} // namespace

void CQuarrixDoc::OnDisplaySettings()
{
    CProjectSettings& ps = theProjectSettings();
    ViewSettings& view = theViewSettings();
    const std::int32_t modeBefore = view.blockDisplayMode;
    propsheet::CPropertySheet sheet("Display Settings", m_pMessageParent);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    auto* search = new COptionsSearchTable;
    auto* display = new COptionsDisplayPage;
    auto* project = new COptionsProjectExtentsPage;
    COptionsModelExtents* model = nullptr;
    auto* grid = new CReferenceGridSheetPage;
    grid->LoadFrom(ps);
    sheet.AddPage(search);
    sheet.AddPage(display);
    sheet.AddPage(project);
    BlockModel& blocks = theBlockModel();
    if (blocks.gridDefined != 0) {
        model = new COptionsModelExtents;
        sheet.AddPage(model);
    }
    sheet.AddPage(grid);
    const bool accepted = m_runDisplaySettings ? m_runDisplaySettings(sheet)
                                               : sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    if (!accepted)
        return;

    // New colours or another visible part of the model: everything coloured
    // by the tables is binned anew.
    bool blocksProcessed = false;
    if (search->m_bChanged || (model && model->m_bChanged)) {
        if (ps.m_bCompositesLoaded == 1)
            theCompositeModel().ProcessComposites();
        if (blocks.gridDefined != 0) {
            blocks.ProcessBlocks();
            blocksProcessed = true;
        }
        if (theFigureSet().figureCount > 0)
            theFigureSet().ApplyColourTable();
        if (theConeSet().count > 0)
            theConeSet().ApplyColourTable();
    }
    if (project->m_bChanged) {
        view.FitViewToProjectExtents();
        view.UpdateView();
    }
    RefreshColourDisplays();
    grid->StoreTo(ps);
    view.UpdateReferenceGrid();
    if (view.blockDisplayMode != modeBefore) {
        if (view.sceneInitialised > 0) {
            scene::Scene& s = theScene();
            s.openSegmentByKey(view.blocksSegmentKey);
            s.setVisibility(blockModeVisibility(view.blockDisplayMode));
            s.closeSegment();
        }
        // The blocks take their new shape; once is enough when the colours
        // had them processed already.
        if (!blocksProcessed && blocks.gridDefined != 0)
            blocks.ProcessBlocks();
    }
    view.UpdateVisibility();
    if (theFigureSet().figureCount > 0)
        theFigureSet().ApplyColourTable();
    emit viewsUpdated();
    SetModifiedFlag(true);
}

void CQuarrixDoc::OnSeamDialog()
{
    SeamSet& seams = theSeamSet();
    CSeamDefineDialog dialog(m_pMessageParent);
    dialog.seams.assign(seams.seams.begin() + std::min<std::ptrdiff_t>(1, std::ssize(seams.seams)),
                        seams.seams.end());
    for (std::size_t k = 1; k < seams.seams.size(); ++k)
        dialog.origins.push_back(static_cast<std::int32_t>(k));
    theCompositeTags().SyncTags();
    // A seam takes no name an envelope, another seam or a user tag holds.
    dialog.takenNames = ObjectNamesInUse();
    for (const SurfaceStd& surface : theSurfaceSet().surfaces)
        dialog.surfaceNames.push_back(surface.name);
    bool accepted = false;
    if (m_runSeamDialog) {
        dialog.OnInitDialog();
        accepted = m_runSeamDialog(dialog);
    } else {
        accepted = dialog.DoModal() == QDialog::Accepted;
    }
    if (!accepted)
        return;

    // Every check and question comes before anything changes.
    BlockModel& blocks = theBlockModel();
    const auto count = static_cast<std::int32_t>(dialog.seams.size()) + 1;
    if (!BlockModel::FitsBlockStore(count, theCompositeModel().loadedCount)) {
        QMessageBox::warning(m_pMessageParent, QStringLiteral("Quarrix"),
                             QStringLiteral("The blocks cannot hold the values of %1 loaded variables in %2 seams.")
                                 .arg(theCompositeModel().loadedCount)
                                 .arg(count - 1));
        return;
    }
    const bool outgrown = count - 1 > blocks.seamEntryCount - 1;
    const bool clearBlocks = outgrown && blocks.gridDefined != 0 && blocks.storedBlockCount > 0;
    if (clearBlocks) {
        const bool ok = m_askClearBlocks ? m_askClearBlocks()
                                         : QMessageBox::question(m_pMessageParent, QStringLiteral("Quarrix"),
                                                                 QStringLiteral("This will clear the existing block "
                                                                                "model.\nPress OK to continue the "
                                                                                "update."),
                                                                 QMessageBox::Ok | QMessageBox::Cancel)
                                               == QMessageBox::Ok;
        if (!ok)
            return;
    }

    // Entry 0 keeps its settings; it lies between no surfaces.
    const std::vector<Seam> before = seams.seams;
    const ListChange change = DefinedSeams(before, dialog);
    Seam outside = seams.seams.empty() ? Seam{} : seams.seams.front();
    outside.name = SeamSet::kOutsideAllSeams;
    outside.topSurface = -1;
    outside.bottomSurface = -1;
    seams.seams.assign(1, outside);
    seams.seams.insert(seams.seams.end(), dialog.seams.begin(), dialog.seams.end());
    seams.count = count;
    // The store's blocks are made with the new room.
    blocks.seamEntryCount = std::max(blocks.seamEntryCount, count);
    if (clearBlocks) {
        GetRedrawRequests().FlushBlockBins();
        blocks.InitializeBlocks();
        blocks.ProcessBlocks();
        emit viewsUpdated();
    }
    // What held the seams follows them; the priority order keeps its seams
    // in their order, and the new ones join it at its end.
    SeamFollowers followers = FollowSeams(change, before);
    // The blocks' shares in a seam given new values follow it too.
    followers.blocksChanged = followers.blocksChanged || Reshaped(change, before, seams.seams);
    std::vector<std::int32_t>& order = seams.priorities;
    for (std::int32_t s = 1; s < count; ++s)
        if (std::find(order.begin(), order.end(), s) == order.end())
            order.push_back(s);
    if (followers.blocksChanged) {
        ProcessBlocksAfterSeams(followers);
        emit viewsUpdated();
    }
    SetModifiedFlag(true);
    if (!followers.Empty())
        QMessageBox::information(m_pMessageParent, QStringLiteral("Quarrix"),
                                 QString::fromStdString(SeamFollowersText(followers)));
}

void CQuarrixDoc::OnDisplayGrid()
{
    CProjectSettings& ps = theProjectSettings();
    if (ps.m_bGridShown == 1) {
        ps.m_bGridShown = 0;
    } else {
        // A grid along no axis would show nothing.
        if (std::all_of(ps.m_bGridAxis.begin(), ps.m_bGridAxis.end(), [](std::int32_t a) { return a == 0; }))
            ps.m_bGridAxis = {1, 1, 1};
        ps.m_bGridShown = 1;
    }
    theViewSettings().UpdateReferenceGrid();
    emit viewsUpdated();
}

void CQuarrixDoc::OnClearClassifications()
{
    theBlockModel().ClearClassifications();
    emit viewsUpdated();
    SetModifiedFlag(true);
}

void CQuarrixDoc::OnSelectEnvelope()
{
    CIntersectionDlg dialog(m_pMessageParent);
    dialog.exec();
}
