// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/FPoint3D.h"

#include <cstdint>
#include <vector>

// What the view is doing with the mouse: every command reads it before it
// acts on the view. Modes are entered only from idle and end back at idle.
namespace InteractionModes {
constexpr std::int32_t kIdle = -1;
constexpr std::int32_t kSpin = 1;
constexpr std::int32_t kMeasure = 2;
constexpr std::int32_t kZoomBox = 3;
constexpr std::int32_t kPan = 4;
constexpr std::int32_t kPick = 5;
} // namespace InteractionModes

// The digitizing and vertex-editing state that the frame's commands set,
// the view's click handler reads and the digitizers, the vertex editor and
// the snaps act on. All flags are 0 or 1.
struct DigitizeState {
    // A polyline is pending in "?Model/polygon".
    std::int32_t digitizing = 0;
    // The view hands left clicks in idle to the digitized-click hook.
    std::int32_t clicksDigitize = 0;
    // A digitizing run is open and belongs to the figure (envelope)
    // digitizer; the frame disables other commands while either is set.
    std::int32_t figureMode = 0;
    std::int32_t envelopeMode = 0;
    // Vertex editing waits for a click.
    std::int32_t vertexEditActive = 0;
    // The kind chosen for the next line ("Create Figure" from the start).
    std::int32_t chosenFigure = 1;
    std::int32_t chosenEnvelope = 0;
    // The user chose Create Figure or Create Envelope and the line so
    // started has not ended: the view's context menu offers "Start line".
    std::int32_t kindChosen = 0;
    // A figure or an envelope contour is being vertex-edited.
    std::int32_t editingFigure = 0;
    std::int32_t editingContour = 0;
    std::int32_t vertexOperation = -1; // -1 none, 0 add, 1 move
    // The figure index whose outline is edited (with editingFigure); the
    // contour's envelope and number are the envelope collection's.
    std::int32_t editedFigureId = 0;
    std::int32_t editedPolylineKey = 0;
    // The vertex that carries the marker, and the plane of the outline
    // (0 plan, 1 north-south, 2 east-west).
    std::int32_t currentVertex = 0;
    std::int32_t editedPlaneKind = 0;
    // Midpoint and distance snaps with their held points.
    std::int32_t snapMiddle = 0;
    std::int32_t middleFirstHeld = 0;
    double middleFirst[3] = {};
    std::int32_t snapDistance = 0;
    std::int32_t distanceBaseHeld = 0;
    double distanceBase[3] = {};

    bool runOpen() const { return figureMode != 0 || envelopeMode != 0; }
    bool editing() const { return editingFigure != 0 || editingContour != 0; }
};

// The process-wide interaction state of the 3-D view: the mode, the
// digitizing state and the outlines that the Edit Contour window leaves for
// the vertex-edit save. Tests put it back with Reset.
struct ViewInteraction {
    std::int32_t InteractionMode = InteractionModes::kIdle;
    DigitizeState digitize;
    std::vector<std::vector<FPoint3D>> pendingCopies;

    bool idle() const { return InteractionMode == InteractionModes::kIdle; }
    void Reset() { *this = ViewInteraction{}; }
};

ViewInteraction& theViewInteraction();
