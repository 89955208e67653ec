// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace AngelScript {
class asIScriptEngine;
class asIScriptContext;
}
class CMainFrame;
class CQuarrixDoc;
class QWidget;
struct CommandState;

// The view's display commands: showing and hiding each kind of object, how
// blocks are drawn, which kind the mouse may select, and the script editor.
// They act on the view settings and the scene's kind segments; the frame's
// handlers (InstallDisplayCommands) mark the document modified afterwards.
namespace ViewCommands {

// Show or hide a kind. Blocks and composites touch their kind segment and
// the bins shown in the current colour table only; envelopes, surfaces and
// figures are hidden one segment at a time and restyled from their objects
// when shown; cones and DXF objects are restyled both ways.
void OnDisplayComposites();
void OnDisplayBlocks();
void OnDisplayEnvelopes();
void OnDisplaySurfaces();
void OnDisplayFigures();
void OnDisplayCones();
void OnDisplayDxf();

// Block display mode 1 centre marker, 2 shaded, 3 wireframe, 4 to 6 the XY,
// XZ and YZ planes: the blocks are drawn again in it. False, with nothing
// done, when it is the mode already.
bool SetBlockDisplayMode(std::int32_t mode);

// The kinds the mouse may select, in the order their segments are set.
enum class Selectable { Blocks, Composites, Envelopes, Surfaces, Figures, Cones };
// That kind alone becomes selectable; every other kind is not, whether it
// has objects or not. Nothing is redrawn.
void MakeOnlySelectable(Selectable kind);

// The script editor on a copy of the project script, started in the
// program's folder; a changed text is kept when the user says so, compiled
// again and the document marked modified. True when the script changed.
using ScriptEditorFunction = std::function<void(AngelScript::asIScriptEngine*, AngelScript::asIScriptContext*,
                                                std::string* text, std::string title)>;
bool OnEditScript(CQuarrixDoc& doc, QWidget* parent, const ScriptEditorFunction& editor);

// Whether a display, block-mode or selection command carries its mark: a
// check while the kind is shown, the radio of the current block mode, the
// radio of the selectable kind while its command is enabled.
bool IsMarked(int id, const CommandState& state);

// Registers the commands above, with their marks, on the frame.
void InstallDisplayCommands(CMainFrame& frame);

} // namespace ViewCommands
