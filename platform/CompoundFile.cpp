// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CompoundFile.h"

#include "platform/SafeFileWriter.h"

#include "WriteProbe.h"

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
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string_view>
#include <vector>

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

// A directory entry holds a name of at most 31 UTF-16 units and its NUL.
constexpr std::size_t kMaxEntryName = 31;

std::size_t utf16Length(const std::string& utf8)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// A name the format cannot hold would be cut or lost by the library.
void checkEntryName(const std::string& name, const char* kind, const std::string& where)
{
    if (utf16Length(name) > kMaxEntryName)
        throw CompoundFileError("Cannot write the " + std::string(kind) + " \"" + name + "\" in " + where +
                                ": a name holds at most 31 characters");
}

// Data the file did not take: the writer of the file adds the system's
// reason, which it asks of the disk.
class Unwritten : public CompoundFileError {
public:
    using CompoundFileError::CompoundFileError;
};

// The library keeps a failed write on the output instead of reporting it.
bool written(GsfOutput* output)
{
    return gsf_output_error(output) == nullptr;
}

// A stream of the root made while it is written, and where it goes.
struct ProducedStream {
    const std::string& name;
    const StreamProducer& produce;
};

void writeStream(GsfOutfile* parent, const std::string& name, const std::string* bytes,
                 const StreamProducer* produce, const std::string& where)
{
    checkEntryName(name, "stream", where);
    GRef<GsfOutput> child(gsf_outfile_new_child(parent, name.c_str(), FALSE));
    if (!child.ptr)
        throw CompoundFileError("Cannot create the stream \"" + name + "\" in " + where);
    bool ok = true;
    if (produce) {
        (*produce)([&](const char* data, std::size_t size) {
            if (size > 0 && !gsf_output_write(child.ptr, size, reinterpret_cast<const guint8*>(data)))
                throw Unwritten("Cannot write the stream \"" + name + "\" in " + where);
        });
    } else {
        ok = bytes->empty() ||
             gsf_output_write(child.ptr, bytes->size(), reinterpret_cast<const guint8*>(bytes->data()));
    }
    const bool closed = gsf_output_close(child.ptr);
    if (!ok || !closed || !written(child.ptr))
        throw Unwritten("Cannot write the stream \"" + name + "\" in " + where);
}

void writeStorage(GsfOutfile* parent, const CompoundStorage& storage, const std::string& where,
                  const ProducedStream* produced = nullptr)
{
    // The produced stream takes its place in the order of the names.
    bool producedWritten = produced == nullptr;
    for (const auto& [name, bytes] : storage.streams) {
        if (!producedWritten && name >= produced->name) {
            writeStream(parent, produced->name, nullptr, &produced->produce, where);
            producedWritten = true;
            if (name == produced->name)
                continue;
        }
        writeStream(parent, name, &bytes, nullptr, where);
    }
    if (!producedWritten)
        writeStream(parent, produced->name, nullptr, &produced->produce, where);
    for (const auto& [name, sub] : storage.storages) {
        checkEntryName(name, "storage", where);
        GRef<GsfOutput> child(gsf_outfile_new_child(parent, name.c_str(), TRUE));
        if (!child.ptr)
            throw CompoundFileError("Cannot create the storage \"" + name + "\" in " + where);
        writeStorage(GSF_OUTFILE(child.ptr), sub, where);
        if (!gsf_output_close(child.ptr) || !written(child.ptr))
            throw Unwritten("Cannot close the storage \"" + name + "\" in " + where);
    }
}

// ---- the stored directory --------------------------------------------------
//
// The library drops a directory entry it cannot make sense of (a size out of
// range, a child number past the directory) and reports a smaller tree, or
// none, as read; a name length out of range reads as an empty name. So the
// directory is walked here as stored first, and the tree the library gives
// must hold as many entries.

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint32_t kMiniSectorSize = 64;

std::uint32_t le32(const char* p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

std::uint16_t le16(const char* p)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

class StoredDirectory {
public:
    StoredDirectory(const std::filesystem::path& path, std::string where)
        : m_in(path, std::ios::binary), m_where(std::move(where))
    {
        std::error_code ec;
        m_fileSize = std::filesystem::file_size(path, ec);
        if (ec)
            damaged("its size cannot be read");
    }

    // The number of streams and storages below the root.
    std::size_t countEntries()
    {
        std::string header(512, '\0');
        if (!readAt(0, header.data(), header.size()))
            damaged("the header is cut short");
        const std::uint16_t shift = le16(header.data() + 0x1E);
        if (shift != 9 && shift != 12)
            damaged("the sector size is out of range");
        m_sectorSize = std::size_t{1} << shift;
        m_sectors = (m_fileSize + m_sectorSize - 1) / m_sectorSize - 1;
        m_used.assign(m_sectors, false);
        readFat(header);
        const std::string entries = readChain(le32(header.data() + 0x30));
        m_entryCount = entries.size() / kEntrySize;
        if (m_entryCount == 0 || entries[66] != 5)
            damaged("the root entry is missing");
        m_rootSize = le32(entries.data() + 120);
        if (m_rootSize > m_fileSize)
            damaged("the size of the root entry is out of range");
        m_cutoff = le32(header.data() + 0x38);
        const std::size_t count = walk(entries);
        checkChains(header, entries);
        return count;
    }

private:
    [[noreturn]] void damaged(const std::string& why) const
    {
        throw CompoundFileError("The file " + m_where + " is damaged: " + why);
    }

    bool readAt(std::uint64_t offset, char* data, std::size_t size)
    {
        if (offset + size > m_fileSize)
            return false;
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(m_in.read(data, static_cast<std::streamsize>(size)));
    }

    std::string readSector(std::uint32_t sector)
    {
        std::string bytes(m_sectorSize, '\0');
        if (sector >= m_sectors || !readAt((std::uint64_t{sector} + 1) * m_sectorSize, bytes.data(), bytes.size()))
            damaged("a sector number is out of range");
        return bytes;
    }

    void readFat(const std::string& header)
    {
        const std::uint32_t fatSectors = le32(header.data() + 0x2C);
        if (fatSectors > m_sectors)
            damaged("the sector table is larger than the file");
        std::vector<std::uint32_t> where;
        for (std::size_t i = 0; i < 109 && where.size() < fatSectors; ++i)
            where.push_back(le32(header.data() + 0x4C + 4 * i));
        std::uint32_t next = le32(header.data() + 0x44);
        const std::size_t perSector = m_sectorSize / 4 - 1;
        for (std::size_t guard = 0; where.size() < fatSectors; ++guard) {
            if (guard > m_sectors)
                damaged("the sector table list runs in a circle");
            const std::string sector = readSector(next);
            for (std::size_t i = 0; i < perSector && where.size() < fatSectors; ++i)
                where.push_back(le32(sector.data() + 4 * i));
            next = le32(sector.data() + 4 * perSector);
        }
        m_fat.reserve(where.size() * m_sectorSize / 4);
        for (const std::uint32_t sector : where) {
            const std::string bytes = readSector(sector);
            if (m_used[sector])
                damaged("a sector of the sector table is listed twice");
            m_used[sector] = true;
            for (std::size_t i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(le32(bytes.data() + 4 * i));
        }
    }

    std::string readChain(std::uint32_t sector, const char* what = "the directory chain is broken")
    {
        std::string bytes;
        for (std::size_t guard = 0; sector != kEndOfChain; ++guard) {
            if (guard > m_sectors || sector >= m_fat.size() || sector >= m_used.size() || m_used[sector])
                damaged(what);
            m_used[sector] = true;
            bytes += readSector(sector);
            sector = m_fat[sector];
        }
        return bytes;
    }

    // Follows a chain through a sector table, each link taken once in the
    // whole file; its length must be the one its size asks for.
    void followChain(std::uint32_t sector, const std::vector<std::uint32_t>& table, std::vector<bool>& used,
                     std::uint64_t expected, const std::string& what)
    {
        std::uint64_t length = 0;
        for (; sector != kEndOfChain; sector = table[sector]) {
            if (sector >= table.size() || sector >= used.size() || used[sector] || length >= expected)
                damaged("the sector chain of " + what + " is broken");
            used[sector] = true;
            ++length;
        }
        if (length != expected)
            damaged("the sector chain of " + what + " is shorter than its size");
    }

    // Every stream's chain, the small streams' container and their table:
    // of the lengths their sizes ask for, no sector in two of them.
    void checkChains(const std::string& header, const std::string& entries)
    {
        followChain(le32(entries.data() + 116), m_fat, m_used, (m_rootSize + m_sectorSize - 1) / m_sectorSize,
                    "the small streams");
        const std::uint32_t miniFatSectors = le32(header.data() + 0x40);
        if (miniFatSectors > m_sectors)
            damaged("the small sector table is larger than the file");
        const std::string miniFatBytes = readChain(le32(header.data() + 0x3C), "the small sector table is broken");
        if (miniFatBytes.size() != std::size_t{miniFatSectors} * m_sectorSize)
            damaged("the small sector table is shorter than its count");
        std::vector<std::uint32_t> miniFat(miniFatBytes.size() / 4);
        for (std::size_t i = 0; i < miniFat.size(); ++i)
            miniFat[i] = le32(miniFatBytes.data() + 4 * i);
        std::vector<bool> miniUsed(m_rootSize / kMiniSectorSize, false);
        for (const std::uint32_t id : m_streams) {
            const char* e = entries.data() + std::size_t{id} * kEntrySize;
            const std::uint32_t size = le32(e + 120);
            if (size == 0)
                continue;
            const std::string what = "directory entry " + std::to_string(id);
            if (size >= m_cutoff)
                followChain(le32(e + 116), m_fat, m_used, (size + m_sectorSize - 1) / m_sectorSize, what);
            else
                followChain(le32(e + 116), miniFat, miniUsed, (size + kMiniSectorSize - 1) / kMiniSectorSize, what);
        }
    }

    std::size_t walk(const std::string& entries)
    {
        std::vector<bool> seen(m_entryCount, false);
        std::vector<std::uint32_t> pending{le32(entries.data() + 76)}; // the root's first child
        std::size_t count = 0;
        while (!pending.empty()) {
            const std::uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoStream)
                continue;
            if (id == 0 || id >= m_entryCount || seen[id])
                damaged("a directory entry names another that does not exist");
            seen[id] = true;
            const char* e = entries.data() + std::size_t{id} * kEntrySize;
            const unsigned char type = static_cast<unsigned char>(e[66]);
            if (type != 1 && type != 2)
                damaged("directory entry " + std::to_string(id) + " is of no known kind");
            const std::uint16_t nameBytes = le16(e + 64);
            if (nameBytes < 4 || nameBytes > 64 || nameBytes % 2 != 0 || le16(e + nameBytes - 2) != 0)
                damaged("the name length of directory entry " + std::to_string(id) + " is out of range");
            if (type == 2) {
                const std::uint32_t size = le32(e + 120);
                if (size >= m_cutoff ? size > m_fileSize : size > m_rootSize)
                    damaged("the size of directory entry " + std::to_string(id) + " is out of range");
                m_streams.push_back(id);
            }
            ++count;
            pending.push_back(le32(e + 68)); // left
            pending.push_back(le32(e + 72)); // right
            if (type == 1)
                pending.push_back(le32(e + 76)); // child
        }
        // A stream or storage no link reaches was cut off by a damaged link.
        for (std::size_t id = 1; id < m_entryCount; ++id) {
            const auto type = static_cast<unsigned char>(entries[id * kEntrySize + 66]);
            if ((type == 1 || type == 2) && !seen[id])
                damaged("directory entry " + std::to_string(id) + " is not reached from the root");
        }
        return count;
    }

    std::ifstream m_in;
    std::string m_where;
    std::uint64_t m_fileSize = 0;
    std::size_t m_sectorSize = 512;
    std::uint64_t m_sectors = 0;
    std::vector<std::uint32_t> m_fat;
    std::size_t m_entryCount = 0;
    std::uint32_t m_rootSize = 0;
    std::uint32_t m_cutoff = 4096;
    // Sectors of the file taken by a table or a chain so far.
    std::vector<bool> m_used;
    // The stream entries the walk reached.
    std::vector<std::uint32_t> m_streams;
};

std::size_t countEntries(const CompoundStorage& storage)
{
    std::size_t count = storage.streams.size() + storage.storages.size();
    for (const auto& [name, sub] : storage.storages)
        count += countEntries(sub);
    return count;
}

// The main stream of an open compound file, read front to back as the
// archive asks; it keeps the file and the library's objects open.
class StreamSource : public CArchive::Source {
public:
    StreamSource(GsfInput* file, GsfInfile* infile, GsfInput* stream, std::string name, std::string where)
        : m_file(file), m_infile(infile), m_stream(stream), m_name(std::move(name)), m_where(std::move(where)),
          m_size(static_cast<std::size_t>(gsf_input_size(stream)))
    {
    }
    std::size_t size() const override { return m_size; }
    void read(char* data, std::size_t size) override
    {
        if (size > 0 && !gsf_input_read(m_stream.ptr, size, reinterpret_cast<guint8*>(data)))
            throw CompoundFileError("The stream \"" + m_name + "\" of " + m_where + " is truncated or damaged");
    }

private:
    GRef<GsfInput> m_file;
    GRef<GsfInfile> m_infile;
    GRef<GsfInput> m_stream;
    std::string m_name;
    std::string m_where;
    std::size_t m_size;
};

void readStorage(GsfInfile* infile, CompoundStorage& out, const std::string& where, gsf_off_t fileSize,
                 const std::string* skipped = nullptr)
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
            readStorage(GSF_INFILE(child.ptr), out.storages[name], where, fileSize);
            continue;
        }
        const gsf_off_t size = gsf_input_size(child.ptr);
        if (size < 0 || size > fileSize)
            throw CompoundFileError("The stream \"" + name + "\" of " + where + " is truncated or damaged");
        if (skipped && name == *skipped)
            continue;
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
    writeCompoundFile(path, root, std::string(), StreamProducer());
}

void writeCompoundFile(const std::filesystem::path& path, const CompoundStorage& root,
                       const std::string& producedName, const StreamProducer& produce)
{
    const ProducedStream producedStream{producedName, produce};
    const ProducedStream* produced = produce ? &producedStream : nullptr;
    initGsf();
    const std::string where = path.string();
    // The file goes straight into the safe writer's temporary file, which is
    // renamed over the target once complete; a large project is never held
    // a second time in memory. The library's own file output reports success
    // on a full disk, so it writes to a stream of ours whose every error is
    // checked, and the size it reached is compared with the file's.
    try {
        SafeFileWriter file(path);
        std::FILE* stream = std::fopen(file.temporaryPath().c_str(), "wb");
        if (!stream)
            throw CompoundFileError("Cannot create a compound file in " + where + ": " + std::strerror(errno));
        // Closed after the library's objects are gone, on every path.
        struct CloseAtEnd {
            std::FILE*& stream;
            ~CloseAtEnd()
            {
                if (stream)
                    std::fclose(stream);
            }
        } closeAtEnd{stream};
        // The command's message, then the system's reason: the error of our
        // own flush or close, else the disk asked again, as the library
        // keeps only that a write failed.
        auto refused = [&](const std::string& what, int error = 0) {
            if (error == 0)
                error = probeWrite(file.temporaryPath(), 1);
            return CompoundFileError(what + ": the data could not be written" +
                                     (error != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
        };
        gsf_off_t size = 0;
        bool complete = false;
        try {
            GRef<GsfOutput> sink(gsf_output_stdio_new_FILE(file.temporaryPath().c_str(), stream, TRUE));
            if (sink.ptr) {
                GRef<GsfOutfile> outfile(gsf_outfile_msole_new(sink.ptr));
                if (!outfile.ptr)
                    throw CompoundFileError("Cannot create a compound file in " + where);
                writeStorage(outfile.ptr, root, where, produced);
                const bool closedOutfile = gsf_output_close(GSF_OUTPUT(outfile.ptr));
                const bool closedSink = gsf_output_is_closed(sink.ptr) || gsf_output_close(sink.ptr);
                complete = closedOutfile && closedSink && written(GSF_OUTPUT(outfile.ptr)) && written(sink.ptr);
                size = gsf_output_size(sink.ptr);
            }
        } catch (const Unwritten& e) {
            throw refused(e.what());
        }
        int error = 0;
        errno = 0;
        const bool flushed = std::fflush(stream) == 0 && std::ferror(stream) == 0;
        if (!flushed)
            error = errno;
        const bool closed = std::fclose(stream) == 0;
        if (!closed && error == 0)
            error = errno;
        stream = nullptr;
        std::error_code ec;
        const auto onDisk = std::filesystem::file_size(file.temporaryPath(), ec);
        if (!complete || !flushed || !closed || size <= 0 || ec || onDisk != static_cast<std::uintmax_t>(size))
            throw refused("Cannot finish writing " + where, error);
        file.commit();
    } catch (const CompoundFileError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw CompoundFileError(e.what());
    }
}

namespace {

// A compound file checked and opened for reading: its directory counted,
// the library's file and compound reader made.
struct OpenedFile {
    explicit OpenedFile(const std::filesystem::path& path) : where(path.string())
    {
        initGsf();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw CompoundFileError("The file " + where + " does not exist or is not a file");
        if (!isCompoundFile(path))
            throw CompoundFileError("The file " + where + " is not a project file (no compound-file header)");
        stored = StoredDirectory(path, where).countEntries();
        GError* err = nullptr;
        input.ptr = gsf_input_stdio_new(path.c_str(), &err);
        if (!input.ptr)
            throw CompoundFileError("Cannot open " + where + ": " + takeError(err, "unknown error"));
        infile.ptr = gsf_infile_msole_new(input.ptr, &err);
        if (!infile.ptr)
            throw CompoundFileError("The file " + where + " is truncated or damaged: " +
                                    takeError(err, "not a compound file"));
    }
    void checkCount(std::size_t read) const
    {
        if (read != stored)
            throw CompoundFileError("The file " + where + " is damaged: its directory does not read whole");
    }

    std::string where;
    std::size_t stored = 0;
    GRef<GsfInput> input{nullptr};
    GRef<GsfInfile> infile{nullptr};
};

} // namespace

CompoundStorage readCompoundFile(const std::filesystem::path& path)
{
    OpenedFile file(path);
    CompoundStorage root;
    readStorage(file.infile.ptr, root, file.where, gsf_input_size(file.input.ptr));
    file.checkCount(countEntries(root));
    return root;
}

CompoundFileInput openCompoundFile(const std::filesystem::path& path, const std::string& streamName)
{
    OpenedFile file(path);
    CompoundFileInput opened;
    readStorage(file.infile.ptr, opened.rest, file.where, gsf_input_size(file.input.ptr), &streamName);
    // The stream is one of the root's own streams, not a storage.
    GRef<GsfInput> stream(gsf_infile_child_by_name(file.infile.ptr, streamName.c_str()));
    if (stream.ptr && GSF_IS_INFILE(stream.ptr) && gsf_infile_num_children(GSF_INFILE(stream.ptr)) >= 0) {
        g_object_unref(stream.ptr);
        stream.ptr = nullptr;
    }
    file.checkCount(countEntries(opened.rest) + (stream.ptr ? 1 : 0));
    if (stream.ptr) {
        // The source holds the file's objects from here on.
        opened.stream = std::make_unique<StreamSource>(file.input.ptr, file.infile.ptr, stream.ptr, streamName,
                                                       file.where);
        file.input.ptr = nullptr;
        file.infile.ptr = nullptr;
        stream.ptr = nullptr;
    }
    return opened;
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
