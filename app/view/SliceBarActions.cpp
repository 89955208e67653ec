// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SliceBarActions.h"

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "sections/CSectionSet.h"
#include "shell/CBinVisDialog.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "scene/Scene.h"

#include <cmath>

// Turns choices made in the slice and colour-table bars into a new current section or new bin
// settings, then refreshes the scene. PlaneSection only fills the section it is given, while the
// functions that show a section put the old one on the undo stack before replacing it. Plane
// numbers run 0, 1, 2 for slices across Z, Y and X, the reverse of the axis numbers, so each
// function maps plane to axis itself.
bool PlaneSection(int plane, int number, const std::string& planeText, const std::string& numberText,
                  CSection& section)
{
    const BlockModel& model = theBlockModel();
    if (!model.gridDefined || plane < 0 || plane > 2)
        return false;
    const CProjectSettings& ps = theProjectSettings();
    section.name = planeText + "-level-" + numberText;
    // The section passes through the project origin; only the coordinate across the plane is
    // replaced below.
    float anchor[3] = {static_cast<float>(ps.m_ptOrigin[0]), static_cast<float>(ps.m_ptOrigin[1]),
                       static_cast<float>(ps.m_ptOrigin[2])};
    const double size[3] = {model.blockSizeX, model.blockSizeY, model.blockSizeZ};
    const double first[3] = {model.originX, model.originY, model.originZ};
    auto span = [&ps](int axis) { return static_cast<float>(std::abs(ps.m_ptZoomMax[axis] - ps.m_ptZoomMin[axis])); };
    // The axis across the plane: Z for a plan, Y for east-west, X for north-south.
    const int across = plane == 0 ? 2 : plane == 1 ? 1 : 0;
    // Slice 1 lies on the first block centre: with a first centre of 5 and a block size of 10,
    // slice 3 is at 25.
    anchor[across] = static_cast<float>((number - 1) * size[across] + first[across]);
    section.anchorX = section.viewCentreX = anchor[0];
    section.anchorY = section.viewCentreY = anchor[1];
    section.anchorZ = section.viewCentreZ = anchor[2];
    section.azimuth = plane == 2 ? 270.0f : 0.0f;
    section.dip = plane == 0 ? -90.0f : 0.0f;
    // Half a block to each side: a size of 10 gives 5 and 5, so the slab holds one layer of
    // blocks.
    section.corridorMinus = section.corridorPlus = static_cast<float>(std::abs(size[across]) / 2.0);
    // The picture spans X by Y for plane 0, X by Z for plane 1 and Y by Z for plane 2.
    section.viewWidth = span(plane == 2 ? 1 : 0);
    section.viewHeight = span(plane == 0 ? 1 : 2);
    return true;
}

bool SliceIndexRange(int plane, int& low, int& high)
{
    const BlockModel& model = theBlockModel();
    if (!model.gridDefined || plane < 0 || plane > 2)
        return false;
    // Listed in plane order, Z first, so that the plane number indexes them directly.
    const std::int32_t first[3] = {model.visibleMinIndexZ, model.visibleMinIndexY, model.visibleMinIndexX};
    const std::int32_t last[3] = {model.visibleMaxIndexZ, model.visibleMaxIndexY, model.visibleMaxIndexX};
    low = first[plane];
    high = last[plane];
    return true;
}

void ShowPlaneSection(int plane, const std::string& planeText, const std::string& numberText)
{
    CSectionSet& sections = theSectionSet();
    // Work on a copy: fields PlaneSection does not set carry over from the current section, and a
    // refusal leaves both that section and the undo stack as they were.
    CSection section = sections.currentSection;
    if (!PlaneSection(plane, std::atoi(numberText.c_str()), planeText, numberText, section))
        return;
    sections.PushUndo(sections.currentSection);
    sections.currentSection = section;
    theViewSettings().UpdateView();
    theScene().updateDisplay();
}

bool ShowNamedSection(const std::string& name)
{
    CSectionSet& sections = theSectionSet();
    const int index = sections.FindSection(name);
    // An unknown name returns before the undo stack or the view is touched.
    if (index < 0)
        return false;
    CPersistentWaitCursor wait;
    sections.PushUndo(sections.currentSection);
    sections.currentSection = sections.sections[static_cast<std::size_t>(index)];
    ViewSettings& view = theViewSettings();
    view.ApplySectionView();
    FitViewToExtents();
    view.UpdateView();
    theScene().updateDisplay();
    return true;
}

void ApplyColourTable()
{
    // Blocks, composites, figures and cones take the new table first; bin visibility and colours
    // are applied after them, and the display is refreshed once at the end.
    if (theBlockModel().gridDefined)
        theBlockModel().ProcessBlocks();
    // The composites take their bins, and so their markers, from the table.
    if (theProjectSettings().m_bCompositesLoaded)
        theCompositeModel().ProcessComposites();
    ViewSettings& view = theViewSettings();
    if (!theFigureSet().figures.empty())
        theFigureSet().ApplyColourTable();
    if (!theConeSet().cones.empty()) {
        theConeSet().ApplyColourTable();
        view.UpdateConeSegments();
    }
    view.ApplyBinVisibility();
    view.ApplyBinColours();
    theScene().updateDisplay();
}

bool RunBinVisibility(QWidget* parent, const std::string* tableName)
{
    // Read once, so the flags loaded into the dialog and those stored on OK belong to the same
    // table. A given tableName changes only the dialog's title, not the table edited.
    const int table = CColorTable::CurrentTable();
    ViewSettings& view = theViewSettings();
    CBinVisDialog dialog(parent);
    dialog.m_strTableName =
        tableName ? *tableName : theColorTable().m_strTableNames[static_cast<std::size_t>(table)];
    dialog.m_abVisible = view.binVisibility[static_cast<std::size_t>(table)];
    // Cancelling leaves the stored flags and the scene unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    view.binVisibility[static_cast<std::size_t>(table)] = CBinVisDialog::VisibilityFromEntries(dialog.m_aVisibleBins);
    view.ApplyBinVisibility();
    theScene().updateDisplay();
    return true;
}
