// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DxfFaceTokenizer;
class DxfLoadPrompts;

// A display object made of DXF faces: how the scene shows it and the box
// of its faces. Object i of the set lives in the scene segment
// "?Model/dxf_tree/dxf<i>"; its faces are only there.
struct DxfObject {
    virtual ~DxfObject() = default;
    DxfObject() = default;
    DxfObject(const DxfObject&) = default;
    DxfObject& operator=(const DxfObject&) = default;

    std::string name;
    float transparency = 0.0f; // 0 none
    std::uint8_t red = 128, green = 128, blue = 128;
    std::int32_t visible = 1;
    std::int32_t renderMode = 3; // 0 lines to 4 Phong shading
    // Origin-relative, as the faces; inverted until a face is read.
    std::array<double, 3> boxMin{999999.9, 999999.9, 999999.9};
    std::array<double, 3> boxMax{-999999.9, -999999.9, -999999.9};
};

// The DXF objects of the process, in their segments' order; not stored in
// the project file.
struct DxfSet {
    virtual ~DxfSet() = default;

    // Asks for a DXF file and the object's name and colour, and adds the
    // file's 3DFACE entities to a new object or merges them into the one of
    // that name. True when at least one face was read and drawn. The faces
    // passed over are told in a warning; a file refused (a read error, a
    // line out of step, a file cut short, no 3DFACE at all) is told and
    // changes no object.
    // The project file names the metafile written after a merge that read
    // no face.
    bool ImportDxf(const std::string& projectFile, DxfLoadPrompts& prompts);

    std::vector<DxfObject> objects;
};

DxfSet& theDxfSet();

// Writes the scene's DXF tree to the metafile named after the project file
// (its extension replaced by ".hmf"), through a temporary file so that a
// failed write leaves the old one whole. Nothing is written for a project
// that has no file yet; false, with the reason, when the file could not be
// written.
bool WriteDxfMetafile(const std::string& projectFile, std::string* reason = nullptr);

// Reads the next complete face: twelve floats, corners 1 to 4, each x, y, z
// less the project's local origin. An entity that does not give exactly
// twelve coordinate numbers is passed over and counted in notRead; false at
// the end of the file, and where a code line that is no number puts the
// pairs out of step (faces.damageLine()). Whether the file was whole, or
// cut short, faces.refusal() tells once this is false.
bool ReadDxfFace(DxfFaceTokenizer& faces, std::array<float, 12>& corners, std::int32_t* notRead = nullptr);
