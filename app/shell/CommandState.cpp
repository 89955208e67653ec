// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CommandState.h"

#include "model/BlockModel.h"
#include "project/CProjectSettings.h"
#include "shell/CommandIds.h"
#include "shell/EstimatorSheets.h"

#include "exchange/DxfSet.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "sections/CSectionSet.h"
#include "view/ViewInteraction.h"
#include "view/ShownExtents.h"
#include "view/ViewSettings.h"

// Decides which menu and tool-bar commands are available, in two steps. First current() reads the
// process-wide settings, block model, object sets, section set and view into a struct of plain
// flags; then IsEnabled maps a command id and that struct to a yes or no. The rules read nothing
// but the struct, so a condition that a rule needs has to be gathered in the first step. The
// struct is a snapshot: after a load, an edit or a change of interaction mode it must be taken
// again before the rules give the new answer.
CommandState CommandState::current()
{
    const CProjectSettings& ps = theProjectSettings();
    CommandState s;
    // The project flags are compared with 1 exactly; another non-zero value counts as not set.
    s.project = ps.m_bProjectInitialised == 1;
    s.scene = theViewSettings().sceneInitialised > 0;
    s.originSet = ps.m_bOriginSet == 1;
    s.debugLog = !ps.m_strDebugLogFile.empty();
    s.composites = ps.m_bCompositesLoaded == 1;
    s.blocksLoaded = ps.m_bBlocksLoaded == 1;
    s.envelopes = ps.m_bEnvelopesLoaded == 1;
    s.surfaces = ps.m_bSurfacesLoaded == 1;
    s.twoD = ps.m_nModelType == 1;
    const BlockModel& blocks = theBlockModel();
    // The grid flag gates the two block flags after it, so neither can be true without a grid, and
    // BlockCount() is not called until one is defined.
    s.blockGrid = blocks.gridDefined != 0;
    // The store's count follows every put, clear and load: no scan here.
    s.blockStore = s.blockGrid && blocks.storedBlockCount > 0;
    s.gridHasBlocks = s.blockGrid && blocks.BlockCount() > 0;
    const EstimatorSheets& sheets = theEstimatorSheets();
    // An empty entry gives false, and the matching settings command then stays off.
    s.krigingSheet = static_cast<bool>(sheets.kriging);
    s.estimationSheet = static_cast<bool>(sheets.estimation);
    s.classificationSheet = static_cast<bool>(sheets.classification);

    // Counts the composites themselves, apart from the loaded flag above. Displaying them depends
    // on this count, viewing and exporting them on the flag.
    s.compositeExists = theCompositeModel().compositeCount > 0;
    s.envelopeExists = theEnvelopeSet().count > 0;
    s.externalEnvelopes = AnyExternalEnvelopeShown();
    s.figures = theFigureSet().figureCount > 0;
    s.cones = theConeSet().count > 0;
    s.dxfObjects = !theDxfSet().objects.empty();
    // The seam list's first entry is "Outside All Seams": a seam of the
    // user's own makes two.
    s.seamsAboveOne = theSeamSet().count > 1;
    s.surfacesAboveOne = theSurfaceSet().count > 1;

    const ViewInteraction& view = theViewInteraction();
    s.idle = view.idle();
    s.spinning = view.InteractionMode == InteractionModes::kSpin;
    const DigitizeState& d = view.digitize;
    s.digitizing = d.digitizing != 0;
    s.vertexEditing = d.vertexEditActive != 0;
    s.creating = d.runOpen();
    s.editing = d.editing();
    s.editingContour = d.editingContour != 0;
    const CSectionSet& sections = theSectionSet();
    s.sections = !sections.sections.empty();
    s.reportComplete = theResourceReport().settingsConfirmed != 0;
    // The top is an index, so 0 already means one entry to return to and only a negative value
    // means none.
    s.undoZoomAvailable = sections.undoTop >= 0;
    s.redoZoomAvailable = sections.redoTop >= 0;
    return s;
}

namespace CommandRules {

// Each case returns directly, so the order of the groups has no effect and an id belongs to
// exactly one rule. The one-letter names below match the letters in the comments of the struct,
// which keeps the rules short enough to compare with each other.
bool IsEnabled(int id, const CommandState& s)
{
    using namespace CommandIds;
    const bool I = s.idle;
    const bool P = s.project;
    // Four flags must all be false for this one. With only digitizing set, saving is off even
    // though the view is idle, because the save rule asks for I, P and E together.
    const bool E = s.notEditing();
    const bool B = s.blockGrid;
    const bool K = s.blockStore;
    const bool C = s.composites;
    const bool V = s.envelopes;
    const bool S = s.surfaces;
    const bool D = s.twoD;
    const bool F = s.figures;
    const bool N = s.cones;
    // This is the creating flag, not the digitizing one. With digitizing true and creating false,
    // the zoom history and the selection commands below are not held back by it.
    const bool digitizingRun = s.creating;
    switch (id) {
    // Always available.
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_APP_ABOUT:
    case ID_APP_EXIT:
    case ID_HELP_FINDER:
    case ID_CONTEXT_HELP:
    case ID_HELP:
    case ID_CHECK_FOR_UPDATE:
    case ID_FILE_MRU_FILE1:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_VIEW_QUARRA_BAR:
    case ID_VIEW_SLICE_BAR:
    case ID_VIEW_INFO_BAR:
    case ID_VIEW_MODIFY_BAR:
    case ID_VIEW_DIGITIZE_BAR:
    case ID_VIEW_COLOUR_BAR:
    case ID_FULL_SCREEN:
        return true;

    // Document commands.
    case ID_LOAD_COMPOSITES:
    case ID_SETUP_BLOCK_MODEL:
    case ID_LOAD_ENVELOPES:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_CHANGE_SETTINGS:
    case ID_PROJECT_STATUS_BAR:
    case ID_CALCULATION_SETTINGS:
    case ID_DISPLAY_PROPERTIES:
    case ID_OBJECT_PROPERTIES:
    case ID_PROJECT_STATUS:
    case ID_OPEN_PROJECT_LOG:
    case ID_VIEW_EXTERNAL_ENVELOPE:
    case ID_EXPORT_EXTERNAL_ENVELOPE:
    case ID_IMPORT_EXTERNAL_ENVELOPE:
        // Saving and the settings commands wait for the end of any edit, while New and Open above
        // stay available throughout.
        return I && P && E;
    case ID_OPEN_DEBUG_LOG:
        return I && P && E && s.debugLog; // nothing to open until one is named
    case ID_LOAD_BLOCKS:
    case ID_LOAD_FIGURES:
    case ID_EXPORT_BLOCKS:
    case ID_SEARCH_ELLIPSOIDS:
    case ID_REPORT_SETTINGS:
    case ID_VIEW_BLOCKS:
        return I && B && E;
    case ID_VISIBLE_EXTENTS:
        // No E here, unlike the block commands just above: visibility can be changed while a
        // contour is being drawn or edited. The visible envelopes and seams below follow the same
        // pattern.
        return I && B;
    case ID_BIN_VISIBILITY:
        return I && P;
    case ID_SELECT_ENVELOPE:
    case ID_EXPORT_ENVELOPES:
        return I && V && E;
    case ID_VISIBLE_ENVELOPES:
        return I && V;
    case ID_SELECT_SEAM:
        // Seams and surfaces are ruled out for a two-dimensional model, so D switches these
        // commands off even when their data are loaded.
        return I && s.seamsAboveOne && E && !D;
    case ID_VISIBLE_SEAMS:
        return I && s.seamsAboveOne && !D;
    case ID_EXPORT_COMPOSITES:
    case ID_VIEW_COMPOSITES:
        return I && C && E;
    case ID_EXPORT_BLOCK_LIMITS:
        return I && V && B && E;
    case ID_ESTIMATE_BLOCKS:
    case ID_ESTIMATION_SETTINGS:
        return I && C && B && E;
    case ID_EXPORT_SURFACES:
        return I && S && E && !D;
    case ID_LOAD_SURFACES:
        return I && P && E && !D;
    case ID_EXPORT_FIGURES:
    case ID_FIGURE_SETTINGS:
    case ID_RECALCULATE_ALL_FIGURES:
    case ID_FIGURE_REPORT:
        return I && F && E;
    case ID_DISPLAY_GRID:
        // Does not ask for an idle view, so the grid can be switched during a pick or another
        // interaction.
        return P && s.originSet;
    case ID_CLASSIFY_BLOCKS:
    case ID_CLASSIFICATION_SETUP:
        // K already includes B when the state comes from current(); the second test matters only
        // for a state filled in some other way.
        return I && K && B;
    case ID_SEAM_DIALOG:
        return I && s.surfacesAboveOne && E && !D;
    case ID_RESOURCE_REPORT:
        return I && s.reportComplete && E;
    // These and the Whittle commands and "Clear Classifications" edit the
    // project's variables, section set-up, blocks or classes: without a
    // project (or a block grid) there is nothing for them to work on, so
    // they wait for one.
    case ID_DEFINE_LOADED_ASSAYS:
    case ID_DEFINE_CALCULATED:
    case ID_MAP_PROFILES:
        return I && P;
    case ID_GENERATE_MAPS:
        return I && s.scene && P && s.sections;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_SETUP:
    case ID_FILE_PRINT_PREVIEW:
        return P && s.scene;
    case ID_WHITTLE_SETTINGS:
    case ID_WHITTLE_3D_SURFACE:
    case ID_WHITTLE_4X_SURFACE:
    case ID_WHITTLE_4X_BLOCKS:
        return I && P && B;
    case ID_EXPORT_WHITTLE:
        // A grid can be set up and still count no blocks. The other Whittle commands stay on then,
        // but the export needs at least one block.
        return I && P && B && s.gridHasBlocks;
    case ID_CLEAR_CLASSIFICATIONS:
        return I && B;
    case ID_CONE_REPORT:
        return I && N && !D && E;
    case ID_LOAD_DXF:
        return false; // switched off whatever the data
    case ID_EXPORT_CONES:
        return I && N;
    case ID_LOAD_CONES:
        return I && B;
    case ID_COMPOSITES_HANDLING:
        return I && P && E && s.compositeExists;
    case ID_KRIGE_SETTINGS:
        return I && P && s.krigingSheet;
    case ID_SCRIPT_ESTIMATION_SETTINGS:
        return I && P && s.estimationSheet;
    case ID_KRIGE:
    case ID_ESTIMATE_BY_SCRIPT:
        return I && P;
    case ID_SCRIPT_CLASSIFICATION_SETTINGS:
        return I && K && P && s.classificationSheet;
    case ID_CLASSIFY_BY_SCRIPT:
        return I && K && P;

    // Frame commands.
    case ID_START_LINE:
        // A line can start only when no line, vertex edit or creation is under way. Finishing and
        // undoing a point ask for digitizing instead, so starting and finishing are never offered
        // together.
        return I && s.scene && P && B && !s.digitizing && !s.vertexEditing && !s.creating;
    case ID_FINISH_LINE:
    case ID_UNDO_POINT:
        return I && s.digitizing && !s.vertexEditing;
    case ID_CREATE_FIGURE:
        // A figure needs the block grid as well; an envelope, in the next rule, can be created
        // without one.
        return I && s.scene && P && B && !s.creating;
    case ID_CREATE_ENVELOPE:
        return I && s.scene && P && !s.creating;
    case ID_SNAP_BLOCK:
    case ID_SNAP_FIGURE:
    case ID_SNAP_ENVELOPE:
    case ID_SNAP_GRID:
    case ID_SNAP_SIDE:
    case ID_SNAP_COORDINATE:
    case ID_SNAP_MIDDLE:
    case ID_SNAP_DISTANCE:
        return I && s.digitizing;
    case ID_SNAP_DISTANCE_EDIT:
    case ID_SNAP_EDIT_PLACE:
        return I && P;
    case ID_SELECT_ANCHOR:
    case ID_ERASE_POINT:
    case ID_ADD_POINT:
    case ID_MOVE_POINT:
    case ID_ACCEPT_CHANGES:
    case ID_CANCEL_CHANGES:
    case ID_MODIFY_CONTOUR:
        return I && s.scene && P && s.editing;
    case ID_NEXT_POINT:
    case ID_PREVIOUS_POINT:
        // Stepping between points leaves out the idle test that the other point commands have, so
        // it keeps working while the view is in another mode.
        return s.scene && P && s.editing;
    case ID_RETAG_CONTOUR:
        // Retagging also needs loaded envelopes; deleting the same contour does not.
        return I && s.scene && P && s.editingContour && V;
    case ID_DELETE_CONTOUR:
        return I && s.scene && P && s.editingContour;
    case ID_MODIFY_FIGURE:
        return I && s.scene && F && B && !s.creating;
    case ID_MODIFY_ENVELOPE:
        return I && s.scene && V && !s.creating;
    case ID_RECALCULATE_ONE_FIGURE:
    case ID_DELETE_ONE_FIGURE:
    case ID_DELETE_ALL_FIGURES:
    case ID_FIGURE_BLENDING:
        return I && F && !s.creating;
    case ID_GENERATE_CONE:
        return I && P && !D && F;
    case ID_MODIFY_CONE:
        return I && P && !D && N;
    case ID_CLEAR_BLOCK_MODEL:
        return I && K;
    case ID_MEASURE:
        return I && s.anyData();

    // View commands.
    case ID_ZOOM:
    case ID_SPIN:
    case ID_PAN_LEFT:
    case ID_PAN_RIGHT:
    case ID_PAN_UP:
    case ID_PAN_DOWN:
        return I && s.anyData();
    case ID_PAN:
        // Panning is refused only during a spin. It can therefore start while another interaction,
        // such as a pick, is waiting, which the arrow pans above cannot.
        return !s.spinning && s.anyData();
    case ID_ZOOM_ALL:
    case ID_ZOOM_FULL_EXTENTS:
    case ID_ZOOM_SCALE:
    case ID_FLOATING_LEGEND:
        return s.anyData();
    case ID_UNDO_ZOOM:
        return I && s.undoZoomAvailable && !digitizingRun;
    case ID_REDO_ZOOM:
        return I && s.redoZoomAvailable && !digitizingRun;
    case ID_DISPLAY_COMPOSITES:
        return s.compositeExists;
    case ID_DISPLAY_BLOCKS:
    case ID_BLOCKS_WIREFRAME:
    case ID_BLOCKS_XY:
        return s.blocksShown();
    case ID_DISPLAY_ENVELOPES:
        // Either source is enough: the project's own envelopes or a shown external one. Selecting
        // envelopes, further down, counts only the project's own.
        return s.envelopeExists || s.externalEnvelopes;
    case ID_DISPLAY_SURFACES:
        return S && !D;
    case ID_DISPLAY_FIGURES:
        return F;
    case ID_DISPLAY_CONES:
        return N && !D;
    case ID_BLOCKS_SHADED:
    case ID_BLOCKS_XZ:
    case ID_BLOCKS_YZ:
        return s.blocksShown() && !D;
    case ID_BLOCKS_MARKER:
        return I && s.blocksShown();
    case ID_SELECT_COMPOSITES:
        return I && C && !digitizingRun;
    case ID_SELECT_BLOCKS:
        return I && s.blocksShown() && !digitizingRun;
    case ID_SELECT_ENVELOPES:
        return I && s.envelopeExists && !digitizingRun;
    case ID_SELECT_FIGURES:
        return I && F && !digitizingRun;
    case ID_SELECT_CONES:
        return I && N && !D && !digitizingRun;
    case ID_SELECT_SURFACES:
        return I && S && !D && !digitizingRun;
    case ID_DISPLAY_DXF:
        return I && s.dxfObjects;
    case ID_VIEW_SECTIONS:
        return s.anyData() && !digitizingRun;
    case ID_EDIT_COPY:
        // Tests the loaded flag, not blocksShown(): blocks that were only stored by a run can be
        // displayed but do not enable copying or the script editor.
        return C || s.blocksLoaded;
    case ID_EDIT_SCRIPT:
        return I && (C || s.blocksLoaded);
    default:
        // An id without a case stays disabled, so a new command must be added above before it can
        // be used.
        return false;
    }
}

} // namespace CommandRules
