// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The conditions that the update handlers of the menu and tool-bar commands
// test, gathered once per idle pass. Parts of the program that do not exist
// yet leave their conditions false (no scene, no block model, no figures).
struct CommandState {
    bool idle = true;             // the view's interaction mode is idle
    bool spinning = false;        // the view spins the model
    bool scene = false;           // the 3-D scene has been created
    bool project = false;         // m_bProjectInitialised
    bool originSet = false;       // m_bOriginSet
    bool debugLog = false;        // a debug log file is named
    bool blockGrid = false;       // the block model is set up (B)
    bool blockStore = false;      // the block model stores at least one block (K)
    bool gridHasBlocks = false;   // the block grid holds at least one block
    bool composites = false;      // m_bCompositesLoaded (C)
    bool compositeExists = false; // at least one composite (Q)
    bool blocksLoaded = false;    // m_bBlocksLoaded
    bool envelopes = false;       // m_bEnvelopesLoaded (V)
    bool envelopeExists = false;  // envelope count above 0
    bool externalEnvelopes = false; // the project's envelope set shows at least one envelope
    bool surfaces = false;        // m_bSurfacesLoaded (S)
    bool twoD = false;            // m_nModelType == 1 (D)
    bool seamsAboveOne = false;   // a seam besides "Outside All Seams"
    bool surfacesAboveOne = false; // at least two surfaces
    bool figures = false;         // F
    bool cones = false;           // N
    bool dxfObjects = false;
    bool reportComplete = false;  // R
    bool sections = false;
    // Digitizing and vertex editing.
    bool digitizing = false;
    bool vertexEditing = false;
    bool creating = false;        // a figure or an envelope is being created
    bool editing = false;         // a figure or a contour is being edited
    bool editingContour = false;
    bool undoZoomAvailable = false;
    // The framework estimators' parameter sheets are installed.
    bool krigingSheet = false;
    bool estimationSheet = false;
    bool classificationSheet = false;
    bool redoZoomAvailable = false;

    // E: no figure or envelope contour is being digitised or edited.
    bool notEditing() const { return !creating && !editing && !digitizing && !vertexEditing; }
    // Blocks to draw: loaded from a file or stored by a run (K).
    bool blocksShown() const { return blocksLoaded || blockStore; }
    // Something the view can show, and so zoom, pan and spin over.
    bool anyData() const { return composites || blocksShown() || envelopeExists || externalEnvelopes || surfaces; }
    // The coordinate pane and the information bar: the loaded flags of the
    // project settings and the block model's set-up flag.
    bool paneData() const { return composites || blockGrid || blocksLoaded || envelopes || surfaces; }

    // The state of the process-wide objects now.
    static CommandState current();
};

namespace CommandRules {

// The update rule of a command: true when the data it needs are there.
bool IsEnabled(int id, const CommandState& s);

} // namespace CommandRules
