// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/InstalledHook.h"

#include <cstdint>
#include <functional>

// What reading a project asks of the parts of the program that show it or
// work on the composites: the scene, the envelope-set display and the
// composites' processing and tagging. Each step does nothing until the part
// that owns it installs its steps.
class ProjectLoadSteps {
public:
    virtual ~ProjectLoadSteps() = default;

    // The scene is built anew on the view's window before the view settings
    // are read.
    virtual void InitializeScene() {}
    // Colour bin i (0..24) of the current table, in the composite and block
    // bin segments (red, green and blue 0..1).
    virtual void SetBinColour(int /*bin*/, float /*red*/, float /*green*/, float /*blue*/) {}
    // Every composite's calculated values, colour bin and marker.
    virtual void ProcessComposites() {}
    // The view settings applied to the scene: bin visibility, the visibility
    // and selectability of each kind, the section view, the reference grid.
    virtual void ApplyViewSettings() {}
    // Every composite's envelope tag, once the blocks are read.
    virtual void TagCompositesByEnvelope() {}
    // The framework envelope set drawn again in the scene.
    virtual void RedrawEnvelopeSet() {}
    // A project was set up: the scene built anew and shown.
    virtual void ProjectSetUp() {}
    // The whole scene from the objects, after a project could not be read
    // and the objects went back to what they were.
    virtual void RedrawProject() {}
    // Drawing that reading a large project leaves to the window: step draws
    // a part and answers whether any is left; the window calls it while it
    // runs, between the user's commands. Without a window it is all drawn
    // at once.
    virtual void DrawWhileIdle(const std::function<bool()>& step)
    {
        while (step()) {
        }
    }
};

// Hook: the parts install their steps (nullptr removes them).
inline void SetProjectLoadSteps(ProjectLoadSteps* steps) { InstalledHook<ProjectLoadSteps>::Install(steps); }
// The installed steps, or steps that do nothing.
inline ProjectLoadSteps& GetProjectLoadSteps() { return InstalledHook<ProjectLoadSteps>::Get(); }
