// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScriptedLoaderUi.h"

#include "shell/CQuarrixDoc.h"
#include "shell/loaders/SurfaceLoader.h"

#include <fstream>
#include <string>

// "Load Surfaces" answered "Overwrite All" with a grid file of one surface,
// "topo", at 900 over columns and rows 1 and 2: every surface of the
// project is replaced by it. The file is written at path.
inline void OverwriteSurfaces(CQuarrixDoc& doc, const std::string& path)
{
    ScriptedLoaderUi ui;
    ui.surfacePath = path;
    std::ofstream(path, std::ios::binary) << "  1  1 900\n  2  1 900\n  1  2 900\n  2  2 900\n";
    SurfaceLoadChoice grid;
    grid.name = "topo";
    grid.gridded = true;
    grid.grid = DefaultSurfaceLayout(true);
    grid.grid.starts = {1, 4, 7};
    grid.grid.widths = {3, 3, 4};
    ui.surface = grid;
    doc.m_askLoadOptions = [](const QString&) { return 3; };
    doc.OnLoadSurfaces();
}
