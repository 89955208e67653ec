// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Converts triangle lists to and from the 3-D file formats; the format
// follows from the file name's extension. One object serves one call: fill
// it and save, or load it and read the triangles back.
//
// Reading: ".off", ".obj", text ".stl" and ".ply" here in double precision,
// so that mine coordinates keep their digits; the other formats assimp reads
// (binary ".stl", ".stlb" read as STL, ".3ds", ".dae"...) through assimp in
// the helper program "quarrix-meshread", started with a time limit, so that a
// file that crashes or hangs the library is refused; node transforms are
// applied and coordinates are in single precision. Polygons are cut into
// triangles; a file that yields no triangle is refused. Writing: ".off", ".obj", ".stl" (text) in full precision
// and ".stlb" (binary STL) here, ".ply", ".3ds", ".dae", ".x3d" and the other
// formats that assimp writes by their extension.
class Ivcon
{
public:
    // One triangle-file format: the extension (lower case, no dot), the
    // name the file dialogs give it, and whether it is read and written.
    struct Format {
        const char* extension;
        const char* description;
        bool read;
        bool written;
    };
    // Every format the converter reads or writes, in the order the file
    // dialogs offer them. loadFrom and saveTo refuse any extension that is
    // not listed with read or written; the envelope dialogs and the README's
    // table of triangle files follow the same list.
    static const std::vector<Format>& formats();
    // The listed format of a file's extension, case-blind; null when none.
    static const Format* formatOf(const std::string& path);

    Ivcon();
    ~Ivcon();

    // True when the file was read; the triangles read replace the list.
    // False, with the list unchanged, otherwise; lastError() then says why
    // when the helper program refused the file or it holds no face.
    bool loadFrom(const std::string& path);
    const std::string& lastError() const { return m_error; }
    // True when the file was written (through a temporary file renamed over
    // the target).
    bool saveTo(const std::string& path);

    // The helper program the formats read through assimp use (empty: the one
    // installed beside the library), the seconds it may take for a file and
    // the bytes of address space (0: scaled to the file).
    static void setMeshReader(const std::string& program, int seconds, std::uint64_t addressSpace = 0);

    long size() const;
    // The number of triangles after update_all.
    long getFace_Num() const;
    // The triangle's corners as x1, y1, z1, x2, y2, z2, x3, y3, z3; nothing
    // is written for an index outside the list.
    void getFace(double* const corners, long index) const;
    void addFace(const double* corners);
    void clear();
    // Drops the triangles of no area (repeated or collinear corners).
    void update_all();

private:
    std::vector<std::array<double, 9>> m_faces;
    std::string m_error;
};
