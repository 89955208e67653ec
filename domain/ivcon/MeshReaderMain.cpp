// SPDX-License-Identifier: GPL-3.0-or-later
// quarrix-meshread: reads one triangle file through assimp in a process of
// its own, so that a damaged file that crashes or hangs the library costs
// this process and not the program. Writes "QMR1", the triangle count as 8
// bytes and nine doubles a triangle (in the machine's byte order) to its
// standard output; exits 0 when the file was read, 1 when it was not, 3 when
// it asked for more memory than the limit it was given (the third argument,
// in bytes), which it takes on itself before reading.
#include "MeshReaderProcess.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

int readMesh(const std::string& path, const std::string& format);

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: quarrix-meshread FILE FORMAT [ADDRESS-SPACE-BYTES]\n");
        return 1;
    }
#ifndef QUARRIX_ADDRESS_SANITIZER
    if (argc == 4) {
        const auto bytes = static_cast<rlim_t>(std::strtoull(argv[3], nullptr, 10));
        const rlimit limit{bytes, bytes};
        if (bytes > 0 && ::setrlimit(RLIMIT_AS, &limit) != 0)
            return 1;
    }
#endif
    try {
        return readMesh(argv[1], argv[2]);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "out of memory\n");
        return meshreader::kOutOfMemoryExit;
    }
}

namespace {

int readMesh(const std::string& path, const std::string& format)
{
    constexpr unsigned flags = aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_SortByPType;
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    std::string bytes;
    if (format == "stl") {
        // Read from memory so that the hint, not the name, picks the reader.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            return 1;
        scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, "stl");
    } else {
        scene = importer.ReadFile(path, flags);
    }
    if (!scene) {
        const std::string error = importer.GetErrorString();
        std::fprintf(stderr, "%s\n", error.c_str());
        // The library turns a failed allocation into an error text.
        return error.find("bad_alloc") != std::string::npos ? meshreader::kOutOfMemoryExit : 1;
    }
    std::vector<double> corners;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            for (unsigned k = 0; k < 3; ++k) {
                if (face.mIndices[k] >= mesh->mNumVertices)
                    return 1;
                const aiVector3D& v = mesh->mVertices[face.mIndices[k]];
                corners.insert(corners.end(), {v.x, v.y, v.z});
            }
        }
    }
    const std::uint64_t count = corners.size() / 9;
    std::fwrite("QMR1", 1, 4, stdout);
    std::fwrite(&count, sizeof count, 1, stdout);
    if (!corners.empty())
        std::fwrite(corners.data(), sizeof(double), corners.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace
