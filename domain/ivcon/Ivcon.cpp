// SPDX-License-Identifier: GPL-3.0-or-later
#include "ivcon/Ivcon.h"

#include "MeshReaderProcess.h"
#include "TextMeshReaders.h"

#include "platform/ByteOrderMark.h"
#include "platform/SafeFileWriter.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

namespace {

// As the DXF readers say it.
const char* const kNoFace = "no face in the file";

// Gives the extension without its dot and in lower case, so "Pit.STL" yields "stl"; a path without
// one yields an empty text, which matches no listed format. The cast to unsigned char matters
// because std::tolower is undefined for negative values, which a plain char of a non-ASCII name
// can have.
std::string extensionOf(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The assimp export format for an extension, empty when none.
std::string exportFormatFor(const std::string& ext)
{
    // Collada's format id differs from its extension, so the pass over the ids below could not
    // find it.
    if (ext == "dae")
        return "collada";
    Assimp::Exporter exporter;
    // Ids are tried before extensions because several export formats can share one extension;
    // "ply" thus takes the format whose id is exactly that, whatever the order of the exporter's
    // list.
    for (std::size_t i = 0; i < exporter.GetExportFormatCount(); ++i) {
        const aiExportFormatDesc* desc = exporter.GetExportFormatDescription(i);
        if (desc && ext == desc->id)
            return desc->id;
    }
    for (std::size_t i = 0; i < exporter.GetExportFormatCount(); ++i) {
        const aiExportFormatDesc* desc = exporter.GetExportFormatDescription(i);
        if (desc && ext == desc->fileExtension)
            return desc->id;
    }
    return {};
}

using Points = std::vector<std::array<double, 3>>;
using Triangles = std::vector<std::array<unsigned, 3>>;

std::ostringstream textStream()
{
    // The classic locale keeps the decimal point and leaves out digit grouping whatever the global
    // locale is; 17 significant digits let every double be read back unchanged.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    return out;
}

// The plain formats are written here in double precision; assimp keeps
// coordinates in single precision, which loses decimetres at mine
// coordinates of several million.
std::string offText(const Points& points, const Triangles& triangles)
{
    std::ostringstream out = textStream();
    // The header counts vertices, faces and edges; the edge count is written as 0. Faces then
    // refer to vertices counted from 0.
    out << "OFF\n" << points.size() << ' ' << triangles.size() << " 0\n";
    for (const auto& p : points)
        out << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    for (const auto& t : triangles)
        out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
    return out.str();
}

std::string objText(const Points& points, const Triangles& triangles)
{
    std::ostringstream out = textStream();
    for (const auto& p : points)
        out << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    // OBJ counts vertices from 1, so the triangle {0, 1, 2} is written as "f 1 2 3".
    for (const auto& t : triangles)
        out << "f " << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
    return out.str();
}

// Cross product of the two edges leaving the first corner, scaled to length 1; the order of the
// corners decides which way it points. For (0,0,0), (2,0,0), (0,2,0) the edges give (0,0,4), the
// length is 4 and the result (0,0,1).
std::array<double, 3> unitNormal(const std::array<double, 9>& f)
{
    const double u[3] = {f[3] - f[0], f[4] - f[1], f[5] - f[2]};
    const double v[3] = {f[6] - f[0], f[7] - f[1], f[8] - f[2]};
    std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area keeps the zero vector; dividing by its length would put NaN into the
    // file.
    if (length > 0.0)
        for (double& c : n)
            c /= length;
    return n;
}

// STL has no shared vertices, so this works from the faces themselves: corner k of a face starts
// at element 3 * k.
std::string stlText(const std::vector<std::array<double, 9>>& faces)
{
    std::ostringstream out = textStream();
    out << "solid envelope\n";
    for (const auto& f : faces) {
        const auto n = unitNormal(f);
        out << "facet normal " << n[0] << ' ' << n[1] << ' ' << n[2] << "\n outer loop\n";
        for (int k = 0; k < 3; ++k)
            out << "  vertex " << f[3 * k] << ' ' << f[3 * k + 1] << ' ' << f[3 * k + 2] << '\n';
        out << " endloop\nendfacet\n";
    }
    out << "endsolid envelope\n";
    return out.str();
}

// Binary STL: an 80-byte header, a 32-bit count, then per triangle the
// normal and three corners as little-endian 32-bit floats and two spare bytes.
std::string stlBinary(const std::vector<std::array<double, 9>>& faces)
{
    std::string out(80, '\0');
    // Shifting puts the lowest byte first on a machine of any byte order: 0x01020304 is appended
    // as 04 03 02 01.
    const auto put32 = [&out](std::uint32_t value) {
        for (int k = 0; k < 4; ++k)
            out += static_cast<char>((value >> (8 * k)) & 0xFFu);
    };
    // The format only holds single precision: near 5,000,000 neighbouring floats lie 0.5 apart, so
    // large coordinates are rounded here, unlike in the text formats.
    const auto putFloat = [&put32](double value) { put32(std::bit_cast<std::uint32_t>(static_cast<float>(value))); };
    // With the header this makes 84 bytes, and each face adds 12 floats and 2 bytes, 50 in all;
    // two faces give a file of 184 bytes.
    put32(static_cast<std::uint32_t>(faces.size()));
    for (const auto& f : faces) {
        for (double c : unitNormal(f))
            putFloat(c);
        for (double c : f)
            putFloat(c);
        out += std::string(2, '\0');
    }
    return out;
}

} // namespace

// The plain text formats and binary STL are read and written here; the
// others go through assimp. Formats assimp knows but that are not listed
// stay refused: some of them it writes but cannot read back, and reading a
// .glb aborts the process inside the library.
const std::vector<Ivcon::Format>& Ivcon::formats()
{
    // Built once and kept until the program ends, so the pointers formatOf returns into it stay
    // valid. Extensions must be lower case here, as extensionOf lowers the one it compares with
    // them.
    static const std::vector<Format> list = {
        {"3ds", "AutoCAD 3D Studio Max binary file (*.3ds)", true, true},
        {"ase", "AutoCAD ASCII export file (*.ase)", true, false},
        {"obj", "Autodesk & Alias objects file (*.obj)", true, true},
        {"stl", "Text Stereolithography file (*.stl)", true, true},
        {"stlb", "Binary Stereolithography file (*.stlb)", true, true},
        {"off", "Geomview file (*.off)", true, true},
        {"xgl", "XGL format, XML and OpenGL (*.xgl)", true, false},
        {"ply", "Stanford polygon file (*.ply)", true, true},
        {"dae", "Collada file (*.dae)", true, true},
        {"x3d", "X3D file (*.x3d)", true, true},
    };
    return list;
}

// Null means the extension is not listed. A listed format may still lack one direction, so
// loadFrom and saveTo check its read or written flag themselves.
const Ivcon::Format* Ivcon::formatOf(const std::string& path)
{
    const std::string ext = extensionOf(path);
    for (const Format& format : formats())
        if (ext == format.extension)
            return &format;
    return nullptr;
}

Ivcon::Ivcon() = default;

Ivcon::~Ivcon() = default;

// Replaces the faces only after a complete read with at least one face; every failure leaves the
// former ones in place. The error text is set for a file without faces and for a failure of the
// helper process; for an unlisted format, a file that does not open or a text reader's refusal it
// stays empty.
bool Ivcon::loadFrom(const std::string& path)
{
    m_error.clear();
    const Format* format = formatOf(path);
    if (!format || !format->read)
        return false;
    const std::string ext = format->extension;
    std::string bytes;
    // These formats are loaded whole into memory, as their content is examined or parsed here; the
    // others are handed on by path alone.
    if (ext == "off" || ext == "obj" || ext == "stl" || ext == "stlb" || ext == "ply") {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return false;
        // A byte-order mark before the first line of text is no part of its
        // first word (it hid an OBJ file's first vertex); a binary STL's
        // header is any 80 bytes, and stays.
        if (!(ext == "stlb" || textmesh::isBinaryStl(bytes)))
            platform::skipByteOrderMark(bytes);
    }
    // A file of no face holds no envelope: one cut inside its vertex list,
    // or whose face count is 0, is refused, the list kept.
    const auto faced = [this](std::vector<std::array<double, 9>>& read) {
        if (read.empty()) {
            m_error = kNoFace;
            return false;
        }
        m_faces = std::move(read);
        return true;
    };
    // The text formats are read here in double precision.
    std::vector<std::array<double, 9>> read;
    // The order of the two calls counts: faced runs only when the reader succeeded, so a failed
    // parse touches neither the faces nor the error text.
    if (ext == "off")
        return textmesh::readOff(bytes, read) && faced(read);
    if (ext == "obj")
        return textmesh::readObj(bytes, read) && faced(read);
    if (ext == "ply")
        return textmesh::readPly(bytes, read) && faced(read);
    if (ext == "stl" && !textmesh::isBinaryStl(bytes)) {
        // Text STL must begin with "solid" after any white space; other content goes on to the
        // mesh library. The npos test comes first because compare throws for a position beyond the
        // end.
        const std::size_t first = bytes.find_first_not_of(" \t\r\n");
        if (first != std::string::npos && bytes.compare(first, 5, "solid") == 0)
            return textmesh::readAsciiStl(bytes, read) && faced(read);
    }

    // The mesh library runs in a helper process: a damaged file that crashes
    // or hangs it is refused here instead of taking the program down.
    std::vector<std::array<double, 9>> faces;
    std::string reason;
    // Both STL extensions go out as "stl", the one format name for which the helper reads from
    // memory with a format hint instead of going by the file's name.
    if (!meshreader::read(path, ext == "stl" || ext == "stlb" ? "stl" : ext, faces, reason)) {
        m_error = reason;
        return false;
    }
    return faced(faces);
}

// The settings are shared by all Ivcon objects in the process, and each read uses those in force
// when it starts. An empty program means the installed helper; a value of 0 or less for the
// seconds, or 0 for the address space, means a limit worked out from the file's size.
void Ivcon::setMeshReader(const std::string& program, int seconds, std::uint64_t addressSpace)
{
    meshreader::configure({program, seconds, addressSpace});
}

// Answers false for a format that is not listed or not written, for a failed export and for an
// exception; it leaves the error text of loadFrom as it was.
bool Ivcon::saveTo(const std::string& path)
{
    const Format* listed = formatOf(path);
    if (!listed || !listed->written)
        return false;
    const std::string ext = listed->extension;

    // Shared corners become one vertex.
    std::map<std::array<double, 3>, unsigned> index;
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<unsigned, 3>> triangles;
    for (const auto& face : m_faces) {
        std::array<unsigned, 3> t{};
        for (int k = 0; k < 3; ++k) {
            const std::array<double, 3> p{face[3 * k], face[3 * k + 1], face[3 * k + 2]};
            // The size before push_back is the index a new point will get; for a known point
            // emplace changes nothing and gives back the earlier index. Two triangles sharing an
            // edge have six corners but yield four points. Only exactly equal coordinates are
            // merged.
            const auto [it, added] = index.emplace(p, static_cast<unsigned>(points.size()));
            if (added)
                points.push_back(p);
            t[static_cast<std::size_t>(k)] = it->second;
        }
        triangles.push_back(t);
    }

    try {
        if (ext == "off" || ext == "obj" || ext == "stl" || ext == "stlb") {
            const std::string bytes = ext == "off"   ? offText(points, triangles)
                                      : ext == "obj" ? objText(points, triangles)
                                      : ext == "stl" ? stlText(m_faces)
                                                     : stlBinary(m_faces);
            platform::writeFileAtomically(path, bytes);
            return true;
        }
        const std::string format = exportFormatFor(ext);
        if (format.empty())
            return false;

        // The scene owns everything hung on it and frees it in its destructor, also when an
        // exception passes, so each part must come from new or new[] and must not be deleted here.
        aiScene scene;
        scene.mRootNode = new aiNode();
        scene.mMaterials = new aiMaterial*[1]{new aiMaterial()};
        scene.mNumMaterials = 1;
        auto* mesh = new aiMesh();
        scene.mMeshes = new aiMesh*[1]{mesh};
        scene.mNumMeshes = 1;
        // Exporters reach meshes through the node tree, so the root node has to refer to mesh 0.
        scene.mRootNode->mMeshes = new unsigned[1]{0};
        scene.mRootNode->mNumMeshes = 1;
        mesh->mMaterialIndex = 0;
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = static_cast<unsigned>(points.size());
        // Room for at least one element is made even without points; mNumVertices still says 0.
        mesh->mVertices = new aiVector3D[std::max<std::size_t>(points.size(), 1)];
        for (std::size_t i = 0; i < points.size(); ++i)
            mesh->mVertices[i] = aiVector3D(static_cast<ai_real>(points[i][0]), static_cast<ai_real>(points[i][1]),
                                            static_cast<ai_real>(points[i][2]));
        mesh->mNumFaces = static_cast<unsigned>(triangles.size());
        mesh->mFaces = new aiFace[std::max<std::size_t>(triangles.size(), 1)];
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            aiFace& face = mesh->mFaces[i];
            face.mNumIndices = 3;
            // Each face owns its index array and releases it with delete[], so the array cannot be
            // shared or lie on the stack.
            face.mIndices = new unsigned[3]{triangles[i][0], triangles[i][1], triangles[i][2]};
        }

        Assimp::Exporter exporter;
        // The blob belongs to the exporter and is gone with it, so its bytes are written while the
        // exporter still exists.
        const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, format);
        if (!blob || !blob->data)
            return false;
        platform::writeFileAtomically(path,
                                      std::string_view(static_cast<const char*>(blob->data), blob->size));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

long Ivcon::size() const
{
    return static_cast<long>(m_faces.size());
}

long Ivcon::getFace_Num() const
{
    return size();
}

// The caller provides room for nine doubles, three per corner; with a null pointer or an index out
// of range the buffer is left untouched.
void Ivcon::getFace(double* const corners, long index) const
{
    if (!corners || index < 0 || index >= size())
        return;
    std::copy(m_faces[static_cast<std::size_t>(index)].begin(), m_faces[static_cast<std::size_t>(index)].end(),
              corners);
}

// Reads nine doubles from the pointer. Triangles without area are taken too and stay until
// update_all.
void Ivcon::addFace(const double* corners)
{
    if (!corners)
        return;
    std::array<double, 9> face{};
    std::copy(corners, corners + 9, face.begin());
    m_faces.push_back(face);
}

void Ivcon::clear()
{
    m_faces.clear();
}

// Drops triangles whose edges have a cross product of exactly zero: (0,0,0), (1,0,0), (2,0,0) lie
// on one line and go, while a very thin sliver stays. The others keep their order but move down,
// so indices obtained earlier may now name other faces.
void Ivcon::update_all()
{
    std::erase_if(m_faces, [](const std::array<double, 9>& f) {
        const double u[3] = {f[3] - f[0], f[4] - f[1], f[5] - f[2]};
        const double v[3] = {f[6] - f[0], f[7] - f[1], f[8] - f[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        return n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0;
    });
}
