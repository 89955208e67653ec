// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsSurfacePage.h"

#include "shell/options/ObjectSheetLists.h"
#include "shell/options/OptionPagePrompts.h"

#include "shell/StoredSurfaceChoices.h"

#include "objects/RemovedSurfaces.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace {

// Edits how the surfaces are displayed through working entries, which are loaded at construction
// and written back in OnOK. Deletion does not wait for OK: OnDelete asks, then DeleteSurface moves
// the scene segments down, erases the surface and lets seams and stored choices follow. OnDelete
// then removes the entry at the same position, because entries and surfaces are matched by place.
// Segment names carry the surface's number, as in "?Model/surfaces/surface3", which is why a
// deletion has to renumber the later ones.
std::string segmentOf(std::int32_t number)
{
    return "?Model/surfaces/surface" + std::to_string(number);
}

// The surface segments after surface d went: its own is deleted, every
// later one takes the name and the shell number of the one before.
void moveSegmentsDown(std::int32_t d, std::int32_t oldCount)
{
    ViewSettings& view = theViewSettings();
    std::vector<std::int32_t>& keys = view.surfaceKeys;
    const auto at = static_cast<std::size_t>(d);
    // Without an initialised scene there are no segments to move, so just the key list shrinks.
    if (view.sceneInitialised == 0) {
        if (at < keys.size())
            keys.erase(keys.begin() + d);
        return;
    }
    scene::Scene& s = theScene();
    // The key is read before its entry is erased; a surface beyond the end of the key list falls
    // back to its own index.
    const std::int32_t number = at < keys.size() ? keys[at] : d;
    if (s.findSegment(segmentOf(number)))
        s.deleteSegment(segmentOf(number));
    if (at < keys.size())
        keys.erase(keys.begin() + d);
    // Goes upwards so that each target name has been freed by the step before. With 5 surfaces and
    // d = 2, surface3 becomes surface2, then surface4 becomes surface3. When the last surface
    // goes, the loop does not run.
    for (std::int32_t k = d; k <= oldCount - 2; ++k) {
        if (!s.findSegment(segmentOf(k + 1)))
            continue;
        s.renameSegment(segmentOf(k + 1), segmentOf(k));
        s.openSegment(segmentOf(k));
        // The shell keys are collected first and renumbered after the search has ended, so the
        // search never walks over contents that are being changed.
        std::vector<scene::Key> shells;
        s.beginContentsSearch(".", "shell");
        std::string type;
        scene::Key key = 0;
        while (s.findContents(type, key))
            shells.push_back(key);
        s.endContentsSearch();
        for (const scene::Key shell : shells)
            s.renumberKey(shell, k, "local");
        s.closeSegment();
        // After the erase this slot holds the key of the former surface k + 1, whose segment is
        // now named k.
        if (static_cast<std::size_t>(k) < keys.size())
            keys[static_cast<std::size_t>(k)] = k;
    }
}

} // namespace

COptionsSurfacePage::COptionsSurfacePage(ObjectSheetLists* lists)
    : CObjectDisplayPage("Surfaces", IDD, "Surface Visible", IDC_SWATCH, "Surface"), m_lists(lists)
{
    // Loaded here so that OnInitDialog already finds the entries when it fills the list and picks
    // the first row.
    LoadFromSurfaces();
}

void COptionsSurfacePage::LoadFromSurfaces()
{
    LoadEntries(theSurfaceSet().surfaces);
}

void COptionsSurfacePage::OnInitDialog()
{
    CObjectDisplayPage::OnInitDialog();
    FillList(m_entries.empty() ? -1 : 0);
    OnSelectionChange();
}

void COptionsSurfacePage::OnSelectionChange()
{
    ShowEntry(Selected());
}

void COptionsSurfacePage::OnRename()
{
    // The surface takes the name at OnOK.
    RenamePicked({}, {});
}

// An index out of range changes nothing and returns an empty result.
SurfaceFollowers COptionsSurfacePage::DeleteSurface(std::int32_t d)
{
    SurfaceSet& set = theSurfaceSet();
    if (d < 0 || static_cast<std::size_t>(d) >= set.surfaces.size())
        return {};
    const auto oldCount = static_cast<std::int32_t>(set.surfaces.size());
    moveSegmentsDown(d, oldCount);
    set.surfaces.erase(set.surfaces.begin() + d);
    set.count = static_cast<std::int32_t>(set.surfaces.size());
    // The last remaining surface becomes current, or -1 when none is left.
    set.current = set.count - 1;
    const SurfaceFollowers followers = FollowRemovedSurfaces(RemovedSurfaces{d, 1});
    ProcessBlocksAfterSeams(followers.seamFollowers);
    return followers;
}

void COptionsSurfacePage::OnDelete()
{
    const int position = m_list->currentIndex();
    std::string question = "Are you sure you want to delete this Surface?";
    // Index 0 of the seam list does not count as a seam, so the warning needs at least two
    // entries.
    if (theSeamSet().seams.size() > 1)
        question += "\nAny seams using this surface will also be deleted.";
    if (!OptionPagePrompts::Current().AskYesNo(this, question) || !Selected())
        return;
    const SurfaceFollowers deleted = DeleteSurface(position);
    // The page can be built without the sheet's lists; then there are none to update.
    if (m_lists)
        m_lists->FollowProjectSeams(deleted.seams);
    RemoveEntry(position);
    if (!deleted.Empty())
        OptionPagePrompts::Current().Message(this, SurfaceFollowersText(deleted, "deleted"), true);
}

void COptionsSurfacePage::OnOK()
{
    StoreEntries(theSurfaceSet().surfaces);
    CObjectDisplayPage::OnOK();
}
