// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tables/ZipPackage.h"

#include "platform/SafeFileWriter.h"
#include "platform/tables/TableFile.h"

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace platform::tables {
namespace {

// Reads a zip archive into a list of named byte strings and writes such a list back as an archive.
// Reading opens the file through libgsf, separately parses the central directory from the raw
// bytes for each member's CRC-32 and size, then walks the folder tree and accepts a member only
// when its unpacked bytes match both. Writing builds the folder tree from the slashes in the
// names, compresses into memory and hands the finished bytes to the target in one write. Both
// entry points initialise the library first and report the failures they detect as TableError.
void initGsf()
{
    // The flag is shared by all callers, so readers and writers on several threads still run the
    // library's set-up once.
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

struct GObjectUnref {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
// Owns one GObject reference, so the throws further down release whatever was opened before them.
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// Takes ownership of the error: the text is copied before the error that holds it is freed. A null
// error is accepted and gives "unknown error".
std::string takeMessage(GError* error)
{
    std::string text = error && error->message ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return text;
}

// Whole archives above this size are refused rather than read into memory.
constexpr gsf_off_t kMaxEntrySize = gsf_off_t(1) << 31;

std::uint32_t crc32Of(const std::string& bytes)
{
    // Entry n is the CRC of the single byte n, worked out over eight shifts with the bit-reversed
    // CRC-32 polynomial. It is filled on the first call and reused afterwards.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end is part of the CRC-32 that zip stores. Empty
    // input therefore gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// What the archive's central directory says of a member.
struct MemberCheck {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};
using MemberChecks = std::map<std::string, MemberCheck>;

// The caller must make sure that at + 1 lies inside the string. The casts keep a byte such as 0x80
// from being sign-extended into the higher bits.
std::uint32_t le16(const std::string& b, std::size_t at)
{
    return static_cast<unsigned char>(b[at]) | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// Needs four readable bytes. The bytes 50 4B 05 06 give 0x4B50 and 0x0605, joined as 0x06054B50.
std::uint32_t le32(const std::string& b, std::size_t at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// The CRC-32 and size of every member from the central directory, which the
// zip library reads but does not check against the data. Throws for a
// directory that cannot be found or runs past its end.
MemberChecks readMemberChecks(const std::filesystem::path& path, const std::string& where)
{
    const auto damaged = [&where](const std::string& what) {
        return TableError(TableError::kCannotOpen, "The file " + where + " is truncated or damaged (" + what + ").");
    };
    // A file that cannot be opened reads as empty here and is refused below for having no end
    // record.
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw damaged("cannot be read");
    // The end record: 22 bytes and a comment of at most 65535.
    const std::size_t lowest = file.size() > 22 + 65535 ? file.size() - 22 - 65535 : 0;
    std::size_t end = std::string::npos;
    // Searches backwards from the last place a 22-byte record fits, so the signature nearest the
    // end wins. The decrement happens inside the test: a file of 30 bytes starts at 9 and tries
    // offsets 8 down to 0. A file under 22 bytes never enters the loop.
    for (std::size_t at = file.size() >= 22 ? file.size() - 22 + 1 : 0; at-- > lowest;) {
        if (le32(file, at) == 0x06054b50u) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos)
        throw damaged("no end of the central directory");
    // The directory's offset counts from the start of the file. It is not trusted until the loop
    // has compared it with the end record's position.
    std::size_t at = le32(file, end + 16);
    const std::uint32_t count = le16(file, end + 10);
    MemberChecks checks;
    for (std::uint32_t n = 0; n < count; ++n) {
        // The order matters: at > end is ruled out first because the unsigned subtraction would
        // wrap, and the signature is read only once 46 bytes are known to be there.
        if (at > end || end - at < 46 || le32(file, at) != 0x02014b50u)
            throw damaged("central directory entry " + std::to_string(n + 1));
        const std::size_t nameLength = le16(file, at + 28);
        const std::size_t extraLength = le16(file, at + 30);
        const std::size_t commentLength = le16(file, at + 32);
        // At least 46 bytes remain at this point, so the subtraction cannot wrap. Passing it also
        // keeps the extra-block reads and the name below inside the directory.
        if (end - at - 46 < nameLength + extraLength + commentLength)
            throw damaged("central directory entry " + std::to_string(n + 1));
        MemberCheck check;
        check.crc = le32(file, at + 16);
        check.size = le32(file, at + 24);
        // All ones in the 32-bit field says that the size is held elsewhere. If no usable block is
        // found the value stays as it is, and readFolder then refuses the member.
        if (check.size == 0xFFFFFFFFu) {
            // Zip64: the real size is the first field of the extra block 1.
            for (std::size_t e = at + 46 + nameLength; e + 4 <= at + 46 + nameLength + extraLength;) {
                // Each block has a two-byte id and a two-byte length before its data, so a block
                // of length 5 moves e on by 9.
                const std::size_t length = le16(file, e + 2);
                if (le16(file, e) == 1 && length >= 8 && e + 4 + 8 <= at + 46 + nameLength + extraLength) {
                    // The low half comes first: halves of 0 and 1 make 4294967296.
                    check.size = le32(file, e + 4) | static_cast<std::uint64_t>(le32(file, e + 8)) << 32;
                    break;
                }
                e += 4 + length;
            }
        }
        // The key is the full stored name, slashes included, which readFolder must rebuild
        // exactly. A name listed twice keeps the later entry's values.
        checks[file.substr(at + 46, nameLength)] = check;
        at += 46 + nameLength + extraLength + commentLength;
    }
    return checks;
}

// Goes depth first and appends to the one shared list. Folders add no entry of their own; they
// only lengthen the prefix, so sheet1.xml under "xl/worksheets/" gets its full part name.
void readFolder(GsfInfile* folder, const std::string& prefix, ZipEntries& out, const std::string& where,
                const MemberChecks& checks)
{
    const int n = gsf_infile_num_children(folder);
    for (int i = 0; i < n; ++i) {
        const char* raw = gsf_infile_name_by_index(folder, i);
        const std::string name = prefix + (raw ? raw : "");
        GPtr<GsfInput> child(gsf_infile_child_by_index(folder, i));
        if (!child)
            throw TableError(TableError::kCannotOpen, "The entry " + name + " of " + where + " cannot be read.");
        // The type alone does not tell a folder, since a zip member is also a GsfInfile; a plain
        // member reports a negative child count.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            readFolder(GSF_INFILE(child.get()), name + "/", out, where, checks);
            continue;
        }
        const gsf_off_t size = gsf_input_size(child.get());
        // Checked before the buffer is allocated. The limit is on one member's unpacked size, and
        // exactly 2^31 bytes still passes.
        if (size < 0 || size > kMaxEntrySize)
            throw TableError(TableError::kCannotOpen, "The entry " + name + " of " + where + " is too large.");
        std::string bytes(static_cast<std::size_t>(size), '\0');
        if (size > 0
            && !gsf_input_read(child.get(), static_cast<std::size_t>(size), reinterpret_cast<guint8*>(bytes.data())))
            throw TableError(TableError::kCannotOpen,
                             "The file " + where + " is truncated or damaged (entry " + name + ").");
        // A damaged member would otherwise read as other text.
        const auto check = checks.find(name);
        // A member missing from the directory fails as well. The size is compared before the CRC,
        // so the checksum is computed only when the lengths agree.
        if (check == checks.end() || check->second.size != bytes.size() || check->second.crc != crc32Of(bytes))
            throw TableError(TableError::kCannotOpen,
                             "The file " + where + " is damaged: the entry " + name + " fails its check.");
        out.emplace_back(name, std::move(bytes));
    }
}

} // namespace

ZipEntries readZip(const std::filesystem::path& path)
{
    initGsf();
    const std::string where = path.string();
    // GLib expects a null error on entry. It is still null for the second call, because that is
    // reached only when the first succeeded.
    GError* error = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(path.c_str(), &error));
    if (!input)
        throw TableError(TableError::kCannotOpen, "Cannot open " + where + ": " + takeMessage(error));
    GPtr<GsfInfile> zip(gsf_infile_zip_new(input.get(), &error));
    if (!zip)
        throw TableError(TableError::kCannotOpen,
                         "The file " + where + " is not a workbook or is damaged: " + takeMessage(error));
    // Done before any member is unpacked, so a broken directory is reported first.
    const MemberChecks checks = readMemberChecks(path, where);
    ZipEntries entries;
    readFolder(zip.get(), "", entries, where, checks);
    return entries;
}

void writeZip(const std::filesystem::path& path, const ZipEntries& entries)
{
    initGsf();
    const std::string where = path.string();
    try {
        // The archive is built in memory and written in one go, so that a
        // failure leaves nothing but the untouched target behind.
        GPtr<GsfOutput> sink(gsf_output_memory_new());
        {
            // Plain (not zip64) entries: every spreadsheet program reads them.
            GPtr<GsfOutfile> zip(GSF_OUTFILE(g_object_new(GSF_OUTFILE_ZIP_TYPE, "sink", sink.get(), "zip64", FALSE, nullptr)));
            if (!zip)
                throw TableError(TableError::kFailed, "Cannot create a zip archive for " + where + ".");
            // Keyed by path with a trailing slash, so entries in the same folder share one object.
            // Declared after the archive, the folders are also released before it.
            std::map<std::string, GPtr<GsfOutfile>> folders;
            auto folderOf = [&](const std::string& name) -> GsfOutfile* {
                GsfOutfile* parent = zip.get();
                std::string sofar;
                std::size_t start = 0;
                // For "xl/worksheets/sheet1.xml" this visits "xl/" and then "xl/worksheets/", each
                // created inside the one before. A name without a slash skips the loop and lands
                // in the archive's root.
                for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
                    const std::string part = name.substr(start, slash - start);
                    sofar += part + "/";
                    auto& folder = folders[sofar];
                    if (!folder)
                        folder.reset(GSF_OUTFILE(gsf_outfile_new_child(parent, part.c_str(), TRUE)));
                    if (!folder)
                        throw TableError(TableError::kFailed, "Cannot create the folder " + sofar + " in " + where + ".");
                    parent = folder.get();
                    start = slash + 1;
                }
                return parent;
            };
            for (const auto& [name, bytes] : entries) {
                GsfOutfile* parent = folderOf(name);
                const std::size_t slash = name.rfind('/');
                const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
                GPtr<GsfOutput> child(gsf_outfile_new_child_full(parent, leaf.c_str(), FALSE, "compression-level",
                                                                 GSF_ZIP_DEFLATED, nullptr));
                if (!child)
                    throw TableError(TableError::kFailed, "Cannot create the entry " + name + " in " + where + ".");
                const bool written = bytes.empty()
                                     || gsf_output_write(child.get(), bytes.size(),
                                                         reinterpret_cast<const guint8*>(bytes.data()));
                // The close stands first so that it runs even after a failed write.
                if (!gsf_output_close(child.get()) || !written)
                    throw TableError(TableError::kFailed, "Cannot compress the entry " + name + " of " + where + ".");
            }
            // Folders close after their entries, the deepest first.
            for (auto it = folders.rbegin(); it != folders.rend(); ++it)
                gsf_output_close(GSF_OUTPUT(it->second.get()));
            // Closing the archive writes its central directory, so it has to follow the closing of
            // every entry and folder.
            if (!gsf_output_close(GSF_OUTPUT(zip.get())))
                throw TableError(TableError::kFailed, "Cannot finish the zip archive of " + where + ".");
        }
        const gsf_off_t size = gsf_output_size(sink.get());
        // The bytes still belong to the sink, which is why it is declared outside the inner block
        // and outlives the write.
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
        SafeFileWriter target(path);
        target.stream().write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        target.commit();
    } catch (const TableError&) {
        // Caught ahead of the general handler so that it passes on unchanged, while other standard
        // exceptions become kFailed with their own text.
        throw;
    } catch (const std::exception& e) {
        throw TableError(TableError::kFailed, e.what());
    }
}

} // namespace platform::tables
