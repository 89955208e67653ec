// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/DxfSet.h"

#include "exchange/DxfLoadPrompts.h"
#include "project/CProjectSettings.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "domain/solids/DxfFaceTokenizer.h"
#include "scene/Scene.h"
#include "scene/ShellTools.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

DxfSet& theDxfSet()
{
    static DxfSet set;
    return set;
}

bool ReadDxfFace(DxfFaceTokenizer& faces, std::array<float, 12>& corners, std::int32_t* notRead)
{
    const CProjectSettings& project = theProjectSettings();
    // Before any data has set the local origin, coordinates stay as read.
    const CProjectSettings::Point origin =
        project.m_bOriginSet ? project.m_ptOrigin : CProjectSettings::Point{0.0, 0.0, 0.0};
    while (faces.damageLine() == 0 && faces.nextFace()) {
        const DxfFaceTokenizer::Entity entity = faces.readEntity();
        // The pairs after a code line that is no number are out of step: a
        // face read on would take another's values.
        if (faces.damageLine() != 0)
            return false;
        // Exactly twelve coordinate numbers, each on a whole line.
        if (entity.count != 12 || entity.badValues != 0 || !entity.allFourCorners()) {
            if (notRead)
                ++*notRead;
            continue;
        }
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t a = 0; a < 3; ++a)
                corners[3 * c + a] = static_cast<float>(entity.corners[c][a] - origin[a]);
        return true;
    }
    return false;
}

bool WriteDxfMetafile(const std::string& projectFile, std::string* reason)
{
    std::filesystem::path target(projectFile);
    std::error_code error;
    if (projectFile.empty() || !std::filesystem::is_regular_file(target, error))
        return true; // a project never saved has no place for it
    target.replace_extension(".hmf");
    scene::Scene& s = theScene();
    if (!s.findSegment("?Model/dxf_tree"))
        return true; // no scene, nothing drawn to keep
    if (s.writeMetafile("?Model/dxf_tree", target, "overwrite"))
        return true;
    if (reason)
        *reason = s.lastError();
    return false;
}

bool DxfSet::ImportDxf(const std::string& projectFile, DxfLoadPrompts& prompts)
{
    const std::string path = prompts.AskFile();
    if (path.empty())
        return false;
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<std::string> names;
    for (const DxfObject& o : objects)
        names.push_back(o.name);
    DxfLoadPrompts::Properties properties;
    // Closing the dialog without OK abandons the import: nothing is added.
    if (!prompts.AskProperties(names, properties) || properties.name.empty())
        return false;

    CPersistentWaitCursor wait;
    const bool merge = properties.mergeIndex >= 0 && static_cast<std::size_t>(properties.mergeIndex) < objects.size();
    const std::size_t index = merge ? static_cast<std::size_t>(properties.mergeIndex) : objects.size();

    // The whole file is read before any object changes: a file refused
    // leaves them as they were.
    scene::ShellData shell;
    shell.points.reserve(5000);
    shell.faces.reserve(5000);
    std::array<double, 3> boxMin = DxfObject().boxMin, boxMax = DxfObject().boxMax;
    DxfFaceTokenizer faces(in);
    std::array<float, 12> c{};
    bool read = false;
    std::int32_t taken = 0, notRead = 0;
    const auto point = [&](std::size_t k) {
        shell.points.push_back({c[3 * k], c[3 * k + 1], c[3 * k + 2]});
        return static_cast<std::int32_t>(shell.points.size() - 1);
    };
    while (ReadDxfFace(faces, c, &notRead)) {
        ++taken;
        // Every face appends its own points; none are shared.
        const bool triangle = c[9] == c[6] && c[10] == c[7] && c[11] == c[8];
        const std::int32_t p1 = point(0), p2 = point(1), p3 = point(2);
        shell.faces.insert(shell.faces.end(), {3, p1, p2, p3});
        if (!triangle) {
            const std::int32_t p4 = point(3);
            shell.faces.insert(shell.faces.end(), {3, p1, p3, p4});
        }
        for (std::size_t k = 0; k < 4; ++k)
            for (std::size_t a = 0; a < 3; ++a) {
                boxMin[a] = std::min(boxMin[a], static_cast<double>(c[3 * k + a]));
                boxMax[a] = std::max(boxMax[a], static_cast<double>(c[3 * k + a]));
            }
        read = true;
    }
    // A read error, pairs out of step, a file of no 3DFACE: refused, and
    // told, for the command says nothing of a false.
    if (const std::string refused = faces.refusal(path); !refused.empty()) {
        prompts.Warning("Unable to read the file:\n" + path + "\n" + refused);
        return false;
    }
    in.close();
    // The faces passed over are not lost in silence.
    if (notRead > 0)
        prompts.Warning(std::to_string(notRead) + " of the " + std::to_string(taken + notRead) +
                        " 3DFACE entities of " + std::filesystem::path(path).filename().string() +
                        " were not read: a face is read with its four corners, twelve numbers.");
    if (!read && !merge)
        return false;

    if (!merge)
        objects.emplace_back();
    DxfObject& object = objects[index];
    object.name = properties.name;
    object.red = properties.red;
    object.green = properties.green;
    object.blue = properties.blue;
    for (std::size_t a = 0; a < 3; ++a) {
        object.boxMin[a] = std::min(object.boxMin[a], boxMin[a]);
        object.boxMax[a] = std::max(object.boxMax[a], boxMax[a]);
    }
    if (!read) {
        theViewSettings().UpdateDxfSegments();
        WriteDxfMetafile(projectFile);
        return false;
    }

    CProjectSettings& project = theProjectSettings();
    for (std::size_t a = 0; a < 3; ++a) {
        project.m_ptMax[a] = std::max(project.m_ptMax[a], object.boxMax[a]);
        project.m_ptMin[a] = std::min(project.m_ptMin[a], object.boxMin[a]);
    }
    project.m_ptZoomMax = project.m_ptMax;
    project.m_ptZoomMin = project.m_ptMin;

    scene::Scene& s = theScene();
    s.openSegment("?Model/dxf_tree/dxf" + std::to_string(index));
    scene::ShellData optimised = scene::optimizeShell(shell, "orphan elimination");
    // The read lists go before the scene takes its copy: at most two
    // copies of the shell live at once.
    shell = scene::ShellData{};
    s.insertShell(optimised.points, optimised.faces);
    s.closeSegment();
    theViewSettings().UpdateDxfSegments();
    project.UpdateProjectExtents();
    return true;
}
