// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/view/SceneView.h"

class CMainFrame;
class QMainWindow;

// The process scene shown in the centre of the main window, with the
// reference grid's labels painted over the picture.
class SceneWindow : public scene::SceneView {
public:
    explicit SceneWindow(QWidget* parent = nullptr);

    // Whether OpenGL can draw here at all; without it the frame keeps its
    // place-holder and the scene is kept all the same.
    static bool Available();
};

// Installs the scene's part of setting up and reading a project: the scene
// is built on the window once a project exists, the window takes the
// centre of the frame, and the view settings are applied after a load.
void InstallSceneWindow(QMainWindow& frame);
// The view's navigation and mode commands, its keys, and the coordinate and
// information panes' reading of the view (part of InstallSceneWindow).
void InstallViewCommands(CMainFrame& frame);
// Removes the steps (the window stays with its frame).
void RemoveSceneWindow();
