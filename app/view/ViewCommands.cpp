// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ViewCommands.h"

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "exchange/DxfSet.h"
#include "model/BlockModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceSet.h"
#include "project/CColorTable.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"
#include "shell/ScriptRunChanges.h"
#include "project/ProjectLoadSteps.h"
#include "project/ProjectScript.h"

#include "scripthost/ScriptEditor.h"

#include "scene/Scene.h"

#include <QMessageBox>

#include <filesystem>
#include <string>
#include <system_error>

namespace ViewCommands {

namespace {

// A kind segment and every bin segment that the current colour table
// shows get the same visibility; hidden bins keep theirs.
void setKindAndShownBins(std::int32_t kindKey, const std::array<std::int32_t, ViewSettings::kBins>& binKeys,
                         const char* options)
{
    ViewSettings& view = theViewSettings();
    // Without a scene the caller's flag alone has changed; there are no segments to open yet, so
    // nothing is styled.
    if (view.sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    // The kind segment is set whatever the bins hold; the bins need the same options set on them
    // one by one in the loop below.
    s.openSegmentByKey(kindKey);
    s.setVisibility(options);
    s.closeSegment();
    // Each colour table has its own row of bin flags, so the row is looked up on every call rather
    // than kept.
    const ViewSettings::BinFlags& bins = view.binVisibility[static_cast<std::size_t>(CColorTable::CurrentTable())];
    for (std::size_t b = 0; b < ViewSettings::kBins; ++b) {
        // A bin whose flag is not 1 is skipped, so showing the kind again does not bring back a
        // bin that was switched off by itself.
        if (bins[b] != 1)
            continue;
        s.openSegmentByKey(binKeys[b]);
        s.setVisibility(options);
        s.closeSegment();
    }
}

// A kind of numbered segments: hiding gives each segment from 0 to count - 1
// the options; showing restyles them from their objects.
void toggleNumbered(std::int32_t& shown, const std::string& prefix, std::size_t count, const char* hideOptions,
                    void (ViewSettings::*restyle)())
{
    ViewSettings& view = theViewSettings();
    // The parameter refers to the flag in the view settings, so assigning it here is what flips
    // the setting. It is set before the restyle runs, so that any code reading the flag there
    // finds the new value.
    if (shown == 0) {
        shown = 1;
        (view.*restyle)();
        return;
    }
    // The flag drops even when there is no scene, so the command's mark stays in step with the
    // user's choice.
    shown = 0;
    if (view.sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    for (std::size_t i = 0; i < count; ++i) {
        // Names run from zero: with prefix "?Model/figures/fig" and a count of 3, the segments
        // fig0, fig1 and fig2 are set. A count of 0 opens none.
        s.openSegment(prefix + std::to_string(i));
        s.setVisibility(hideOptions);
        s.closeSegment();
    }
}

void invalidate()
{
    theScene().updateDisplay();
}

} // namespace

void OnDisplayBlocks()
{
    ViewSettings& view = theViewSettings();
    // Any value but 0 counts as shown and turns to 0. The flip comes first because the options
    // below are chosen from the new value.
    view.blocksVisible = view.blocksVisible != 0 ? 0 : 1;
    // Showing takes the options of the current display mode, so blocks come back as they were
    // drawn; hiding switches off polygons and markers for every mode.
    setKindAndShownBins(view.blocksSegmentKey, view.blockBinKeys,
                        view.blocksVisible ? ViewSettings::BlockVisibility(view.blockDisplayMode)
                                           : "polygons=off, markers=off");
    invalidate();
}

void OnDisplayComposites()
{
    ViewSettings& view = theViewSettings();
    view.compositesVisible = view.compositesVisible != 0 ? 0 : 1;
    setKindAndShownBins(view.compositesSegmentKey, view.compositeBinKeys,
                        view.compositesVisible ? "cutting planes=on, markers=on" : "markers=off");
    invalidate();
}

void OnDisplayEnvelopes()
{
    // The count is read at each call, so hiding covers the envelopes in the set at that moment.
    toggleNumbered(theViewSettings().envelopesVisible, "?Model/envelopes/env", theEnvelopeSet().envelopes.size(),
                   "markers=off, polygons=off, faces=off, lines=off, lights=off",
                   &ViewSettings::UpdateEnvelopeSegments);
    // The project's envelope set shows and hides with the envelopes.
    GetProjectLoadSteps().RedrawEnvelopeSet();
    invalidate();
}

void OnDisplaySurfaces()
{
    toggleNumbered(theViewSettings().surfacesVisible, "?Model/surfaces/surface", theSurfaceSet().surfaces.size(),
                   "polygons=off, faces=off, lines=off, lights=off", &ViewSettings::UpdateSurfaceSegments);
    invalidate();
}

void OnDisplayFigures()
{
    toggleNumbered(theViewSettings().figuresVisible, "?Model/figures/fig", theFigureSet().figures.size(),
                   "markers=off, polygons=off, faces=off, lines=off, lights=off", &ViewSettings::UpdateFigureSegments);
    invalidate();
}

void OnDisplayCones()
{
    ViewSettings& view = theViewSettings();
    // Only 1 counts as shown here, unlike the block flag: a value of 2 would become 1, where
    // blocks would go to 0. IsMarked tests the cone and DXF flags against 1 in the same way.
    view.conesVisible = view.conesVisible == 1 ? 0 : 1;
    // One call serves both directions, so the flag has to hold its new value before it.
    view.UpdateConeSegments();
    invalidate();
}

void OnDisplayDxf()
{
    ViewSettings& view = theViewSettings();
    view.dxfVisible = view.dxfVisible == 1 ? 0 : 1;
    view.UpdateDxfSegments();
    invalidate();
}

bool SetBlockDisplayMode(std::int32_t mode)
{
    ViewSettings& view = theViewSettings();
    // The early return spares a rebuild of the blocks, and its false keeps the command handler
    // from marking the document modified.
    if (view.blockDisplayMode == mode)
        return false;
    // The mode is stored before the blocks are processed, so that the rebuild can find the new
    // one. Both steps happen even without a scene.
    view.blockDisplayMode = mode;
    theBlockModel().ProcessBlocks();
    if (view.sceneInitialised != 0) {
        // Modes 4 to 6 have no case of their own: mode 5, for one, falls through to the last
        // string, with polygons on and markers off.
        const char* options = mode == 3   ? "cutting planes=on, edges=on, faces=off, markers=off"
                              : mode == 2 ? "cutting planes=on, polygons=on, markers=off"
                              : mode == 1 ? "polygons=off, markers=on"
                                          : "polygons=on, markers=off";
        scene::Scene& s = theScene();
        s.openSegmentByKey(view.blocksSegmentKey);
        s.setVisibility(options);
        s.closeSegment();
    }
    invalidate();
    return true;
}

void MakeOnlySelectable(Selectable kind)
{
    ViewSettings& view = theViewSettings();
    // All six flags are rewritten from the one argument, so two kinds can never be left selectable
    // together. A new kind needs its own line here.
    view.blocksSelectable = kind == Selectable::Blocks ? 1 : 0;
    view.compositesSelectable = kind == Selectable::Composites ? 1 : 0;
    view.envelopesSelectable = kind == Selectable::Envelopes ? 1 : 0;
    view.surfacesSelectable = kind == Selectable::Surfaces ? 1 : 0;
    view.figuresSelectable = kind == Selectable::Figures ? 1 : 0;
    view.conesSelectable = kind == Selectable::Cones ? 1 : 0;
    // Applied once, after the last flag, so the scene never gets a half-changed set.
    view.ApplySelectability();
}

bool OnEditScript(CQuarrixDoc& doc, QWidget* parent, const ScriptEditorFunction& editor)
{
    // Without an engine there is nothing to build or run the script with;
    // start-up has said so already.
    if (!doc.ScriptEngine() || !editor)
        return false;
    // The editor's file dialogs and the script's relative file names start
    // beside the program.
    std::error_code ignored;
    // A folder that cannot be entered is no reason to stop: the error code overload does not throw
    // for it, and the editor opens in the folder current until then.
    if (!CQuarrixDoc::ProgramFolder().empty())
        std::filesystem::current_path(CQuarrixDoc::ProgramFolder(), ignored);

    // The editor works on this copy, so the project script stays as it was until the user agrees
    // to the change.
    std::string text = theProjectScript();
    {
        // A script run in the editor may set cookies or its searches'
        // counts, which the project keeps.
        const ScriptRunChanges runs(doc);
        editor(doc.ScriptEngine(), doc.ScriptContext(), &text, std::string());
    }
    if (text == theProjectScript())
        return false;
    // Any answer but Yes drops the edited copy and leaves script and document flag alone.
    if (QMessageBox::question(parent, QStringLiteral("Quarrix"),
                              QStringLiteral("The script has changed.\nDo you want to keep it?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // The compile call is given no text, so the new script has to be in place before it. The edit
    // is kept whatever the compile finds.
    theProjectScript() = text;
    doc.CompileProjectScript();
    // The project file holds the script: a kept edit must not be lost on close.
    doc.SetModifiedFlag(true);
    return true;
}

bool IsMarked(int id, const CommandState& state)
{
    using namespace CommandIds;
    const ViewSettings& view = theViewSettings();
    // A selection command that cannot be chosen shows no radio either.
    auto selectable = [&](std::int32_t flag) { return flag != 0 && CommandRules::IsEnabled(id, state); };
    switch (id) {
    case ID_DISPLAY_COMPOSITES: return view.compositesVisible != 0;
    case ID_DISPLAY_BLOCKS: return view.blocksVisible != 0;
    case ID_DISPLAY_ENVELOPES: return view.envelopesVisible != 0;
    case ID_DISPLAY_SURFACES: return view.surfacesVisible != 0;
    case ID_DISPLAY_FIGURES: return view.figuresVisible != 0;
    case ID_DISPLAY_CONES: return view.conesVisible == 1;
    case ID_DISPLAY_DXF: return view.dxfVisible == 1;
    // The six modes exclude one another, so at most one radio is set; a mode outside 1 to 6 marks
    // none.
    case ID_BLOCKS_MARKER: return view.blockDisplayMode == 1;
    case ID_BLOCKS_SHADED: return view.blockDisplayMode == 2;
    case ID_BLOCKS_WIREFRAME: return view.blockDisplayMode == 3;
    case ID_BLOCKS_XY: return view.blockDisplayMode == 4;
    case ID_BLOCKS_XZ: return view.blockDisplayMode == 5;
    case ID_BLOCKS_YZ: return view.blockDisplayMode == 6;
    case ID_SELECT_BLOCKS: return selectable(view.blocksSelectable);
    case ID_SELECT_COMPOSITES: return selectable(view.compositesSelectable);
    case ID_SELECT_ENVELOPES: return selectable(view.envelopesSelectable);
    case ID_SELECT_SURFACES: return selectable(view.surfacesSelectable);
    case ID_SELECT_FIGURES: return selectable(view.figuresSelectable);
    case ID_SELECT_CONES: return selectable(view.conesSelectable);
    // Commands not listed above carry no mark.
    default: return false;
    }
}

void InstallDisplayCommands(CMainFrame& frame)
{
    using namespace CommandIds;
    CMainFrame* main = &frame;
    // The document is looked up when a command runs, not now, since the frame may have none or a
    // different one by then.
    auto modified = [main] {
        if (main->document())
            main->document()->SetModifiedFlag(true);
    };
    // Group 0 is used for the independent checks, 1 for the block modes and 2 for the selectable
    // kinds. The mark is worked out from the settings at each query, so no handler has to update
    // it.
    auto mark = [main](int id, int radioGroup) {
        main->SetCommandMark(id, [id](const CommandState& state) { return IsMarked(id, state); }, radioGroup);
    };

    const std::pair<int, void (*)()> toggles[] = {
        {ID_DISPLAY_COMPOSITES, &OnDisplayComposites}, {ID_DISPLAY_BLOCKS, &OnDisplayBlocks},
        {ID_DISPLAY_ENVELOPES, &OnDisplayEnvelopes},   {ID_DISPLAY_SURFACES, &OnDisplaySurfaces},
        {ID_DISPLAY_FIGURES, &OnDisplayFigures},       {ID_DISPLAY_CONES, &OnDisplayCones},
        {ID_DISPLAY_DXF, &OnDisplayDxf}};
    // The handlers copy the bindings by name: clang 14 cannot capture a
    // structured binding itself.
    for (const auto& [id, toggle] : toggles) {
        frame.SetCommandHandler(id, [toggle = toggle, modified] {
            toggle();
            modified();
        });
        mark(id, 0);
    }

    const std::pair<int, std::int32_t> modes[] = {{ID_BLOCKS_MARKER, 1}, {ID_BLOCKS_SHADED, 2},
                                                  {ID_BLOCKS_WIREFRAME, 3}, {ID_BLOCKS_XY, 4},
                                                  {ID_BLOCKS_XZ, 5},        {ID_BLOCKS_YZ, 6}};
    for (const auto& [id, mode] : modes) {
        frame.SetCommandHandler(id, [mode = mode, modified] {
            // Choosing the mode already in use leaves the document unmodified.
            if (SetBlockDisplayMode(mode))
                modified();
        });
        mark(id, 1);
    }

    const std::pair<int, Selectable> selections[] = {
        {ID_SELECT_COMPOSITES, Selectable::Composites}, {ID_SELECT_BLOCKS, Selectable::Blocks},
        {ID_SELECT_ENVELOPES, Selectable::Envelopes},   {ID_SELECT_SURFACES, Selectable::Surfaces},
        {ID_SELECT_FIGURES, Selectable::Figures},       {ID_SELECT_CONES, Selectable::Cones}};
    for (const auto& [id, kind] : selections) {
        frame.SetCommandHandler(id, [kind = kind, modified] {
            // There is no such test here: choosing the kind that is already selectable still marks
            // the document modified.
            MakeOnlySelectable(kind);
            modified();
        });
        mark(id, 2);
    }

    // This handler leaves out the modified step because OnEditScript sets the flag itself, and
    // only for a kept change.
    frame.SetCommandHandler(ID_EDIT_SCRIPT, [main] {
        if (main->document())
            OnEditScript(*main->document(), main, &RunScriptEditor);
    });
}

} // namespace ViewCommands
