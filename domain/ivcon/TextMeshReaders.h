// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// Double-precision readers of the plain text triangle formats and of PLY: mine
// coordinates of several million need more digits than the single
// precision of assimp's readers keeps. Polygons are cut into fans of
// triangles. Each reader answers false for a truncated or damaged text,
// leaving the faces it was given untouched. A whole text of no face reads
// as no face: the converter refuses it.
namespace textmesh {

using Face = std::array<double, 9>;

// "OFF" and its "C", "N" and "ST" variants: the counts, the vertices (the
// first three numbers of each line) and the faces (a vertex count, then the
// indices from 0).
bool readOff(std::string_view text, std::vector<Face>& faces);
// Wavefront ".obj": "v" vertices and "f" faces (indices from 1, negative
// ones counted back from the last vertex read, "/"-separated texture and
// normal indices ignored); every other line is ignored.
bool readObj(std::string_view text, std::vector<Face>& faces);
// Text STL: one or more "solid" blocks of "facet" ... "endfacet".
bool readAsciiStl(std::string_view text, std::vector<Face>& faces);

// ".ply", ASCII or binary of either byte order: the "vertex" element's x, y
// and z and the "face" element's "vertex_indices" (or "vertex_index") list;
// other elements and properties are passed over.
bool readPly(std::string_view bytes, std::vector<Face>& faces);

// Shared by the readers: the blank-separated words of a line, and the fan
// of triangles of a polygon (corner indices into the points) appended.
void splitWords(std::string_view line, std::vector<std::string_view>& words);
void addFan(const std::vector<std::array<double, 3>>& points, const std::vector<std::size_t>& polygon,
            std::vector<Face>& out);

// Whether an ".stl" file is the binary form: an 80-byte header, a count and
// 50 bytes per triangle, exactly filling the file.
bool isBinaryStl(std::string_view bytes);

} // namespace textmesh
