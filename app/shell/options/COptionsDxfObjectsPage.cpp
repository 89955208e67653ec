// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsDxfObjectsPage.h"

#include "shell/options/OptionPagePrompts.h"

#include "shell/CQuarrixDoc.h"

#include "exchange/DxfSet.h"
#include "controls/CStaticColorControl.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "scene/Scene.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

namespace {

// Lets the user inspect and change how imported DXF objects are displayed, working on entries
// copied from the DXF set when the page is constructed. OnSelectionChange shows the selected
// entry, and OnOK stores the entries back into the set. Deletion does not wait for OK: it changes
// the scene, the set, the metafile and the entries in turn. An object's position in the list, its
// index in the set and the number in its segment name are the same, and deletion has to keep them
// so.
std::string segmentOf(std::size_t position)
{
    return "?Model/dxf_tree/dxf" + std::to_string(position);
}

} // namespace

COptionsDxfObjectsPage::COptionsDxfObjectsPage(CQuarrixDoc* document)
    : CObjectDisplayPage("DXF Objects", IDD, "DXF Object Visible", IDC_DXF_SWATCH, "DXF Object"),
      m_pDocument(document)
{
    LoadFromObjects();
}

void COptionsDxfObjectsPage::LoadFromObjects()
{
    LoadEntries(theDxfSet().objects);
}

void COptionsDxfObjectsPage::OnInitDialog()
{
    CObjectDisplayPage::OnInitDialog();
    FillList(m_entries.empty() ? -1 : 0);
    // Starting values only; OnSelectionChange then shows the selected entry over them.
    m_visible->setChecked(false);
    m_rendering->setCurrentIndex(-1);
    m_swatch->SetColor(Rgb(0, 0, 0));
    OnSelectionChange();
}

bool COptionsDxfObjectsPage::OnSetActive()
{
    // The list is refilled on every activation and starts again at the first object.
    FillList(0);
    OnSelectionChange();
    return CObjectDisplayPage::OnSetActive();
}

void COptionsDxfObjectsPage::OnSelectionChange()
{
    // The picked object's stored values are shown, so that what the
    // controls show is what they store into.
    const Entry* e = Selected();
    ShowEntry(e);
    if (e)
        EnableProperties(true);
}

void COptionsDxfObjectsPage::OnRename()
{
    // The object takes the name at OnOK.
    RenamePicked({}, {});
}

void COptionsDxfObjectsPage::OnDelete()
{
    const int position = m_list->currentIndex();
    if (!Selected())
        return;
    if (!OptionPagePrompts::Current().AskYesNo(this, "Are you sure you want to delete this DXF Object?"))
        return;
    CPersistentWaitCursor wait;
    const auto d = static_cast<std::size_t>(position);
    DxfSet& set = theDxfSet();
    // Counted before the object is erased, because the segments are still numbered for the full
    // set.
    const std::size_t count = set.objects.size();
    if (theViewSettings().sceneInitialised != 0) {
        scene::Scene& s = theScene();
        // The whole segment goes: the faces are its own geometry, and the
        // last object's segment has no later one renamed over it.
        if (s.findSegment(segmentOf(d)))
            s.deleteSegment(segmentOf(d));
        // Closes the gap in the numbering. With four objects and d = 1, dxf2 becomes dxf1 and then
        // dxf3 becomes dxf2; going upwards, each new name has just been freed.
        for (std::size_t k = d + 1; k < count; ++k)
            if (s.findSegment(segmentOf(k)))
                s.renameSegment(segmentOf(k), segmentOf(k - 1));
    }
    if (d < count)
        set.objects.erase(set.objects.begin() + static_cast<std::ptrdiff_t>(d));
    // Called once the set and the segment names agree again.
    theViewSettings().UpdateDxfSegments();
    std::string reason;
    const std::string project = m_pDocument ? m_pDocument->GetPathName().toStdString() : std::string();
    // A failed write is only reported. The object is already gone from the set, and its entry is
    // removed below all the same.
    if (!WriteDxfMetafile(project, &reason))
        OptionPagePrompts::Current().Message(this, "The DXF objects' file could not be written: " + reason, false);
    RemoveEntry(position);
}

void COptionsDxfObjectsPage::OnOK()
{
    StoreEntries(theDxfSet().objects);
    CObjectDisplayPage::OnOK();
}
