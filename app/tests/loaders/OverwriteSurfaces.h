// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScriptedLoaderUi.h"

#include "shell/CQuarrixDoc.h"
#include "shell/loaders/SurfaceLoader.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// "Load Surfaces" (answered how, when asked: 1 append, 3 overwrite all)
// with a grid file of one surface, named name, at 900 over columns and rows
// 1 and 2. The file is written at path. Returns the messages the load
// showed.
inline std::vector<std::string> LoadGridSurface(CQuarrixDoc& doc, const std::string& path, std::int32_t how,
                                                const std::string& name)
{
    ScriptedLoaderUi ui;
    ui.surfacePath = path;
    std::ofstream(path, std::ios::binary) << "  1  1 900\n  2  1 900\n  1  2 900\n  2  2 900\n";
    SurfaceLoadChoice grid;
    grid.name = name;
    grid.gridded = true;
    grid.grid = DefaultSurfaceLayout(true);
    grid.grid.starts = {1, 4, 7};
    grid.grid.widths = {3, 3, 4};
    ui.surface = grid;
    doc.m_askLoadOptions = [how](const QString&) { return how; };
    doc.OnLoadSurfaces();
    std::vector<std::string> shown;
    for (const auto& [text, icon] : ui.messages)
        shown.push_back(text);
    return shown;
}

// "Load Surfaces" answered "Overwrite All" with that file, of the surface
// "topo": every surface of the project is replaced by it.
inline std::vector<std::string> OverwriteSurfaces(CQuarrixDoc& doc, const std::string& path)
{
    return LoadGridSurface(doc, path, 3, "topo");
}
