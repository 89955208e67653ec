// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CompoundFile.h"

#include "platform/SafeFileWriter.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <array>
#include <fstream>
#include <mutex>

namespace platform {
namespace {

void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Owns one GObject reference.
template <typename T>
struct GRef {
    T* ptr = nullptr;
    explicit GRef(T* p) : ptr(p) {}
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    ~GRef() { if (ptr) g_object_unref(ptr); }
};

std::string takeError(GError* err, const char* fallback)
{
    std::string msg = err && err->message ? err->message : fallback;
    if (err)
        g_error_free(err);
    return msg;
}

void writeStorage(GsfOutfile* parent, const CompoundStorage& storage, const std::string& where)
{
    for (const auto& [name, bytes] : storage.streams) {
        GRef<GsfOutput> child(gsf_outfile_new_child(parent, name.c_str(), FALSE));
        if (!child.ptr)
            throw CompoundFileError("Cannot create the stream \"" + name + "\" in " + where);
        const bool ok = bytes.empty() ||
                        gsf_output_write(child.ptr, bytes.size(),
                                         reinterpret_cast<const guint8*>(bytes.data()));
        const bool closed = gsf_output_close(child.ptr);
        if (!ok || !closed)
            throw CompoundFileError("Cannot write the stream \"" + name + "\" in " + where);
    }
    for (const auto& [name, sub] : storage.storages) {
        GRef<GsfOutput> child(gsf_outfile_new_child(parent, name.c_str(), TRUE));
        if (!child.ptr)
            throw CompoundFileError("Cannot create the storage \"" + name + "\" in " + where);
        writeStorage(GSF_OUTFILE(child.ptr), sub, where);
        if (!gsf_output_close(child.ptr))
            throw CompoundFileError("Cannot close the storage \"" + name + "\" in " + where);
    }
}

void readStorage(GsfInfile* infile, CompoundStorage& out, const std::string& where)
{
    const int n = gsf_infile_num_children(infile);
    for (int i = 0; i < n; ++i) {
        const char* rawName = gsf_infile_name_by_index(infile, i);
        const std::string name = rawName ? rawName : "";
        GRef<GsfInput> child(gsf_infile_child_by_index(infile, i));
        if (!child.ptr)
            throw CompoundFileError("The entry \"" + name + "\" of " + where + " cannot be read");
        // A storage is a GsfInfile that may have children; an empty storage
        // still answers -1 for a stream only.
        if (GSF_IS_INFILE(child.ptr) && gsf_infile_num_children(GSF_INFILE(child.ptr)) >= 0) {
            readStorage(GSF_INFILE(child.ptr), out.storages[name], where);
            continue;
        }
        const gsf_off_t size = gsf_input_size(child.ptr);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        if (size > 0 &&
            !gsf_input_read(child.ptr, static_cast<std::size_t>(size), reinterpret_cast<guint8*>(bytes.data())))
            throw CompoundFileError("The stream \"" + name + "\" of " + where + " is truncated or damaged");
        out.streams[name] = std::move(bytes);
    }
}

} // namespace

void writeCompoundFile(const std::filesystem::path& path, const CompoundStorage& root)
{
    initGsf();
    const std::string where = path.string();
    SafeFileWriter target(path);
    {
        GError* err = nullptr;
        GRef<GsfOutput> sink(gsf_output_stdio_new(target.temporaryPath().c_str(), &err));
        if (!sink.ptr)
            throw CompoundFileError("Cannot create " + where + ": " + takeError(err, "unknown error"));
        GRef<GsfOutfile> outfile(gsf_outfile_msole_new(sink.ptr));
        if (!outfile.ptr)
            throw CompoundFileError("Cannot create a compound file in " + where);
        writeStorage(outfile.ptr, root, where);
        const bool closedOutfile = gsf_output_close(GSF_OUTPUT(outfile.ptr));
        const bool closedSink = gsf_output_is_closed(sink.ptr) || gsf_output_close(sink.ptr);
        if (!closedOutfile || !closedSink)
            throw CompoundFileError("Cannot finish writing " + where);
    }
    target.commit();
}

CompoundStorage readCompoundFile(const std::filesystem::path& path)
{
    initGsf();
    const std::string where = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw CompoundFileError("The file " + where + " does not exist or is not a file");
    if (!isCompoundFile(path))
        throw CompoundFileError("The file " + where + " is not a project file (no compound-file header)");
    GError* err = nullptr;
    GRef<GsfInput> input(gsf_input_stdio_new(path.c_str(), &err));
    if (!input.ptr)
        throw CompoundFileError("Cannot open " + where + ": " + takeError(err, "unknown error"));
    GRef<GsfInfile> infile(gsf_infile_msole_new(input.ptr, &err));
    if (!infile.ptr)
        throw CompoundFileError("The file " + where + " is truncated or damaged: " +
                                takeError(err, "not a compound file"));
    CompoundStorage root;
    readStorage(infile.ptr, root, where);
    return root;
}

bool isCompoundFile(const std::filesystem::path& path)
{
    static constexpr std::array<unsigned char, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::ifstream in(path, std::ios::binary);
    std::array<char, 8> head{};
    if (!in.read(head.data(), head.size()))
        return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (static_cast<unsigned char>(head[i]) != kSignature[i])
            return false;
    return true;
}

} // namespace platform
