// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoGridValues.h"

#include "platform/ProcessScratch.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stores a grid's block values as records in a temporary file, found through an in-memory hash
// index from block key to position and length. Values are gathered in m_current, encoded into
// m_record and written over the old record, into a free place or at the end; reading decodes them
// back. Appends wait in m_writeBuffer, so reads may have to join file and buffer. Free places are
// marked in the file, for sequential reading, and listed in two maps, for reuse. A run of records
// can also be loaded, changed in memory and written back.
constexpr std::size_t kRecordHeader = 7; // state, key, count
// A gap header has the shape of a record header: state '-', the gap's length where the key would
// be, and this count. A deleted record also has state '-' but keeps its count of zero or more,
// which tells the two apart.
constexpr std::int16_t kGapCount = -1;   // the count of a gap header
// The gap length is stored as a signed 32-bit number, so a free place cannot be longer than this.
constexpr std::uint32_t kMaxGap = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
constexpr std::size_t kReadWindow = 64 * 1024;
// Appends are gathered in memory until the next record would take the buffer past this size.
constexpr std::size_t kWriteFlush = 1024 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// Stands for a missing value in declustSimple, where a value counts only if it is greater than
// this.
constexpr double kMissing = -999999.0;
const std::string kTrimSet = " \t\r\n";
// "blocksdata_<process id>_<number>.bin" in the temporary folder: the name
// lives only between the file's creation and its unlinking, and a process
// killed between the two leaves a file that a later start can tell is no
// running process's.
const platform::ScratchNames kPagingFiles{"blocksdata_", '_'};

// Blocks are mostly met in key order: runs of 256 neighbouring keys keep
// their order in the index (a few cache lines), the runs themselves are
// spread over it.
std::uint32_t hashKey(std::int32_t key)
{
    const auto k = static_cast<std::uint32_t>(key);
    // Keeps the low 8 bits and scrambles the rest. Keys 256 and 300 share run 1, so their hashes
    // lie 44 apart. The factor is odd, so different runs get different upper 24 bits and no two
    // keys have the same full hash.
    return ((k >> 8) * 0x9E3779B1u) << 8 | (k & 0xFFu);
}

// A place 1 to 6 bytes too long is refused: a 27-byte record fits a place of 27 bytes or of 34 and
// more, but not one of 30.
bool fitsSlot(std::size_t length, std::uint32_t slot)
{
    // What is left behind a record must hold a gap header.
    return length == slot || (length < slot && slot - length >= kRecordHeader);
}

void gapHeader(char* out, std::uint32_t length)
{
    // Callers keep the length within kMaxGap, so the cast does not turn it negative.
    const auto stored = static_cast<std::int32_t>(length);
    out[0] = '-';
    std::memcpy(out + 1, &stored, 4);
    std::memcpy(out + 5, &kGapCount, 2);
}

// Reads until the bytes asked for, the file's end or an error: the count
// read, and errno's value in error after an error (0 otherwise).
std::size_t readUpTo(int fd, std::int64_t position, char* data, std::size_t size, int& error)
{
    error = 0;
    std::size_t got = 0;
    while (got < size) {
        // pread may deliver fewer bytes than asked without being at the end, hence the loop. It
        // does not move a shared file position.
        const ssize_t count = ::pread(fd, data + got, size - got, static_cast<off_t>(position + static_cast<std::int64_t>(got)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            error = errno;
        // A count of 0 is the end of the file: the caller sees a short count with error still 0
        // and can tell it from a failed read.
        if (count <= 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    return got;
}

// Writes until every byte is written or an error: the count written, and
// errno's value in error after an error.
std::size_t writeUpTo(int fd, std::int64_t position, const char* data, std::size_t size, int& error)
{
    error = 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written
            = ::pwrite(fd, data + done, size - done, static_cast<off_t>(position + static_cast<std::int64_t>(done)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno; a full disk is reported so that the caller has
            // a reason to show.
            error = written < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    return done;
}

} // namespace

// The slots are made once and m_current.count tells how many are in use, so storing a value does
// not resize the vector.
GeoGridValues::BLKSTRUCT::BLKSTRUCT() : values(kMaxValues)
{
}

GeoGridValues::GeoGridValues(const GeoBlocksGrid& grid)
{
    // A grid no model can hold would not even copy through its stream.
    std::string reason;
    if (!grid.isValid(&reason)) {
        // Assigned directly, because copying through the stream refuses an invalid grid. No file
        // is opened, so the writing calls that test m_fd give false.
        m_grid = grid;
        fail("no block value file for this grid: " + reason);
        return;
    }
    grid.copyTo(&m_grid);
    openFile();
}

GeoGridValues::~GeoGridValues()
{
    closeFile();
}

// The new store has the same grid and a file of its own, but none of the blocks.
GeoStream* GeoGridValues::createInstance() const
{
    return new GeoGridValues(m_grid);
}

// Streams the GeoObject part alone; the block records stay in the paging file and are not part of
// it.
void GeoGridValues::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoGridValues", reading);
    GeoObject::serialize(stream, reading, framed);
    XmlFooter(stream, "GeoGridValues", reading);
    serializeEnd(stream, reading, framed, start, length);
}

// ---- paging file ---------------------------------------------------------------

bool GeoGridValues::openFile()
{
    // The overload with an error code is used, so that a missing folder ends in the error text and
    // not in an exception.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        fail("no folder for temporary files: " + error.message());
        return false;
    }
    // Created exclusively: a name that another store or process holds is
    // never opened, the next number is tried instead.
    std::int64_t number = m_id;
    for (int attempt = 0; attempt < 100000; ++attempt, ++number) {
        const std::filesystem::path path =
            folder / (platform::scratchNameStart(kPagingFiles) + std::to_string(number) + ".bin");
        // O_EXCL makes creation fail if the name exists, O_CLOEXEC keeps the descriptor out of
        // programs started later, and 0600 limits access to the owner.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The name goes at once, so that a process that is killed leaves
            // no file behind (one killed just before this line leaves an
            // empty one, which the next start removes); the file lives as
            // long as it is open and is reached by the descriptor's own name.
            ::unlink(path.c_str());
            m_fd = fd;
            m_filePath = "/proc/self/fd/" + std::to_string(fd);
            return true;
        }
        // Only a taken name is worth another try; any other error, such as a full disk, would come
        // back with the next number.
        if (errno != EEXIST) {
            fail("cannot create the block value file " + path.string() + ": " + std::strerror(errno));
            return false;
        }
    }
    fail("cannot find a free name for the block value file");
    return false;
}

// Looks for the names openFile makes; both go by kPagingFiles, so the pattern must be changed in
// that one place.
int GeoGridValues::removeLeftPagingFiles()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? 0 : platform::removeDeadProcessScratch(folder, kPagingFiles);
}

// The file has no name any more, so closing it gives up its contents, along with appends still
// waiting in memory.
void GeoGridValues::closeFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_filePath.clear();
}

// Keeps the last message only. Methods report failure by their result, and this text gives the
// reason.
void GeoGridValues::fail(const std::string& message)
{
    m_error = message;
}

// On failure the first part of the data may already be in the file; callers that cannot live with
// that must repair it, as flushWrites and writeRun do.
bool GeoGridValues::writeFully(std::int64_t position, const char* data, std::size_t size)
{
    int error = 0;
    if (writeUpTo(m_fd, position, data, size, error) == size)
        return true;
    fail(std::string("cannot write the block value file: ") + std::strerror(error));
    return false;
}

// Moves the waiting appends to the file in one write. The buffer stands for the bytes from
// m_writeStart to m_fileEnd, and this has to stay true whether or not the write succeeds.
bool GeoGridValues::flushWrites()
{
    if (m_writeBuffer.empty())
        return true;
    if (m_fd < 0)
        return false;
    if (!writeFully(m_writeStart, m_writeBuffer.data(), m_writeBuffer.size())) {
        // Whatever part of the appends reached the file is cut off again; the
        // records stay in memory, readable and written by the next flush.
        if (::ftruncate(m_fd, static_cast<off_t>(m_writeStart)) != 0 && m_error.empty())
            fail(std::string("cannot cut back the block value file: ") + std::strerror(errno));
        return false;
    }
    // The start moves to the end of what is now written: 300 bytes flushed at 1000 make it 1300,
    // which equals m_fileEnd.
    m_writeStart += static_cast<std::int64_t>(m_writeBuffer.size());
    m_writeBuffer.clear();
    return true;
}

// Overwrites bytes that already have a place, wherever they are. Bytes wholly among the pending
// appends are changed in memory; a range that straddles file and buffer forces a flush first; the
// rest goes to the file.
bool GeoGridValues::writeAt(std::int64_t position, const char* data, std::size_t size)
{
    if (m_fd < 0)
        return false;
    const std::int64_t end = position + static_cast<std::int64_t>(size);
    const std::int64_t bufferEnd = m_writeStart + static_cast<std::int64_t>(m_writeBuffer.size());
    // The appends have not reached the file yet, so changing them here saves a write and keeps the
    // later flush from bringing back old bytes.
    if (!m_writeBuffer.empty() && position >= m_writeStart && end <= bufferEnd) {
        std::memcpy(m_writeBuffer.data() + (position - m_writeStart), data, size);
        return true;
    }
    // The range lies partly in the buffer, as the header of a joined free place can. After the
    // flush it is wholly in the file.
    if (!m_writeBuffer.empty() && position < bufferEnd && end > m_writeStart) {
        if (!flushWrites())
            return false;
    }
    // A run read for rewriting is written before anything else lands in it.
    if (m_runStart >= 0 && position < runEnd() && end > m_runStart && !writeRun())
        return false;
    if (!writeFully(position, data, size))
        return false;
    // Without this a later read could be served the old bytes from the window.
    keepReadWindow(position, data, size);
    return true;
}

// Copies the part of a write that overlaps the read window. With the window at 100 to 199 and a
// write at 180 to 219, 20 bytes go to offset 80 of the window and the rest is ignored.
void GeoGridValues::keepReadWindow(std::int64_t position, const char* data, std::size_t size)
{
    const std::int64_t end = position + static_cast<std::int64_t>(size);
    const std::int64_t cacheEnd = m_readStart + static_cast<std::int64_t>(m_readLength);
    const std::int64_t from = std::max(position, m_readStart);
    const std::int64_t to = std::min(end, cacheEnd);
    if (from < to)
        std::memcpy(m_readCache.data() + (from - m_readStart), data + (from - position),
                    static_cast<std::size_t>(to - from));
}

// Reads from the store as if it were one file up to m_fileEnd. If 1000 bytes are written and 30
// are asked for at 990, 10 come from the file and 20 from the start of the append buffer. A range
// that passes m_fileEnd is refused whole.
bool GeoGridValues::readAt(std::int64_t position, char* data, std::size_t size)
{
    if (m_fd < 0 || position < 0 || position + static_cast<std::int64_t>(size) > m_fileEnd)
        return false;
    // The part before the pending appends is in the file, the rest in memory.
    const std::int64_t written = writtenEnd();
    std::size_t fromFile = 0;
    if (position < written) {
        fromFile = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), written - position));
        if (!readFromFile(position, data, fromFile))
            return false;
    }
    if (fromFile < size) {
        // Where nothing came from the file, this is the offset of the position itself within the
        // buffer; otherwise it is 0.
        const std::int64_t at = position + static_cast<std::int64_t>(fromFile) - m_writeStart;
        std::memcpy(data + fromFile, m_writeBuffer.data() + at, size - fromFile);
    }
    return true;
}

// Keeps one window of the file in memory. A hit must lie in it entirely; a miss replaces it by a
// read that begins at the position asked for, so reading forward through small records costs one
// system call per window.
bool GeoGridValues::readFromFile(std::int64_t position, char* data, std::size_t size)
{
    const std::int64_t end = position + static_cast<std::int64_t>(size);
    const std::int64_t cacheEnd = m_readStart + static_cast<std::int64_t>(m_readLength);
    if (position >= m_readStart && end <= cacheEnd) {
        std::memcpy(data, m_readCache.data() + (position - m_readStart), size);
        return true;
    }
    // A record longer than the window gets a window of its own size.
    const std::size_t window = std::max(kReadWindow, size);
    if (m_readCache.size() < window)
        m_readCache.resize(window);
    int error = 0;
    const std::size_t got = readUpTo(m_fd, position, m_readCache.data(), window, error);
    if (error != 0) {
        // The failed read may have overwritten part of the cache, so what it held before can no
        // longer be used.
        m_readLength = 0;
        fail(std::string("cannot read the block value file: ") + std::strerror(error));
        return false;
    }
    m_readStart = position;
    m_readLength = got;
    // The file ended early. What was read stays a valid window, but the caller gets nothing.
    if (got < size)
        return false;
    std::memcpy(data, m_readCache.data(), size);
    return true;
}

// ---- rewrites in place, a run at a time -----------------------------------------

bool GeoGridValues::readRun(std::int64_t start, std::int64_t end)
{
    // A run still loaded is dropped, not written: call writeRun before loading the next one or its
    // changes are lost.
    dropRun();
    // The run must lie wholly in the written part of the file; pending appends have to be flushed
    // first. The end is exclusive.
    if (m_fd < 0 || start < 0 || end <= start || end > writtenEnd())
        return false;
    const auto size = static_cast<std::size_t>(end - start);
    m_run.resize(size);
    int error = 0;
    if (readUpTo(m_fd, start, m_run.data(), size, error) != size) {
        fail(error != 0 ? std::string("cannot read the block value file: ") + std::strerror(error)
                        : std::string("the block value file ends early"));
        m_run.clear();
        return false;
    }
    // The unchanged bytes are kept so that writeRun can repair a record cut in two by a failed
    // write.
    m_runBefore = m_run;
    m_runChanged.clear();
    m_runStart = start;
    return true;
}

// Gives the caller a pointer to the record inside the loaded run, to be changed there without
// altering its length. The pointer holds until the run is written or dropped. Null means the block
// is unknown or its record does not lie wholly in the run. Ordinary reads see the old bytes until
// writeRun has put the run into the file.
char* GeoGridValues::runRecord(std::int32_t key, std::uint32_t* length)
{
    const IndexEntry* entry = m_runStart >= 0 ? findEntry(key) : nullptr;
    if (!entry || entry->position < m_runStart || entry->position + entry->length > runEnd())
        return nullptr;
    const auto offset = static_cast<std::uint32_t>(entry->position - m_runStart);
    char* record = m_run.data() + offset;
    // The index and the file must agree, as for a keyed read.
    if (record[0] != 0 || recordKey(record) != key)
        return nullptr;
    // Asking repeatedly for one record notes it once. Going back to an earlier record notes it
    // again, which does no harm because writeRun stops at the first match.
    if (m_runChanged.empty() || m_runChanged.back().first != offset)
        m_runChanged.emplace_back(offset, entry->length);
    if (length)
        *length = entry->length;
    return record;
}

void GeoGridValues::dropRun()
{
    m_runStart = -1;
    m_run.clear();
    m_runBefore.clear();
    m_runChanged.clear();
}

// Writes the whole run in one go. If that fails part way, the file must still hold whole records,
// each old or new, so the one record the break falls into is set back. With no run loaded there is
// nothing to do and the result is true.
bool GeoGridValues::writeRun()
{
    if (m_runStart < 0)
        return true;
    const std::int64_t start = m_runStart;
    // Ended first: a failure below must not leave it to be written again.
    m_runStart = -1;
    int error = 0;
    const std::size_t done = writeUpTo(m_fd, start, m_run.data(), m_run.size(), error);
    // Only the bytes that reached the file may go into the read window.
    keepReadWindow(start, m_run.data(), done);
    if (done == m_run.size()) {
        dropRun();
        return true;
    }
    fail(std::string("cannot write the block value file: ") + std::strerror(error));
    // The bytes written are a prefix of the run: a changed record cut by its
    // end gets its first bytes back; the others are whole, new or old.
    for (const auto& [offset, length] : m_runChanged) {
        // Finds the record that contains the break. A record at offset 100 with length 50 and a
        // break at 120 had 20 bytes replaced; those are restored and the 30 behind them are still
        // the old ones. A break exactly at 150 leaves the record complete.
        if (offset < done && done < offset + std::size_t{length}) {
            const std::size_t back = done - offset;
            if (writeFully(start + offset, m_runBefore.data() + offset, back))
                keepReadWindow(start + offset, m_runBefore.data() + offset, back);
            break;
        }
    }
    dropRun();
    return false;
}

// On false the outputs are left untouched; either pointer may be null.
bool GeoGridValues::recordPlace(std::int32_t key, std::int64_t* position, std::uint32_t* length) const
{
    const IndexEntry* entry = findEntry(key);
    if (!entry)
        return false;
    if (position)
        *position = entry->position;
    if (length)
        *length = entry->length;
    return true;
}

// Tells whether the record has a fixed layout, five bytes to a value, which the record accessors
// below depend on. Three numbers must make exactly 7 + 15 = 22 bytes; a bool or a text breaks the
// spacing and is refused.
bool GeoGridValues::numbersOnly(const char* record, std::uint32_t length)
{
    const std::int16_t count = recordCount(record);
    if (count < 0 || length != kRecordHeader + static_cast<std::size_t>(count) * 5)
        return false;
    for (std::int32_t n = 0; n < count; ++n) {
        const unsigned char type = recordType(record, n);
        if (type != GEO_VALUE_LONG && type != GEO_VALUE_DOUBLE)
            return false;
    }
    return true;
}

std::int32_t GeoGridValues::recordKey(const char* record)
{
    std::int32_t key = 0;
    // The key begins at byte 1, where a 32-bit read through a cast pointer would be misaligned;
    // memcpy works at such an offset.
    std::memcpy(&key, record + 1, 4);
    return key;
}

std::int16_t GeoGridValues::recordCount(const char* record)
{
    std::int16_t count = 0;
    std::memcpy(&count, record + 5, 2);
    return count;
}

// Value n starts at 7 + 5n, so value 2 has its type at byte 17 and its number from byte 18. This
// holds only for records that pass numbersOnly, and n must be below the record's count.
unsigned char GeoGridValues::recordType(const char* record, std::int32_t n)
{
    return static_cast<unsigned char>(record[kRecordHeader + static_cast<std::size_t>(n) * 5]);
}

// The type is not checked: a double's bits would come back as a meaningless integer, so look at
// recordType first.
std::int32_t GeoGridValues::recordLong(const char* record, std::int32_t n)
{
    std::int32_t value = 0;
    std::memcpy(&value, record + kRecordHeader + static_cast<std::size_t>(n) * 5 + 1, 4);
    return value;
}

// Sets the type byte too, so a value may change between long and double; both take five bytes and
// the record keeps its length.
void GeoGridValues::setRecordLong(char* record, std::int32_t n, std::int32_t value)
{
    char* place = record + kRecordHeader + static_cast<std::size_t>(n) * 5;
    place[0] = static_cast<char>(GEO_VALUE_LONG);
    std::memcpy(place + 1, &value, 4);
}

float GeoGridValues::recordFloat(const char* record, std::int32_t n)
{
    float value = 0;
    std::memcpy(&value, record + kRecordHeader + static_cast<std::size_t>(n) * 5 + 1, 4);
    return value;
}

// Lets a changed value in a run carry the bits that the usual path through a double would have
// stored.
void GeoGridValues::setRecordFloat(char* record, std::int32_t n, float value)
{
    // Through a double and back a signalling NaN turns quiet; the bits say
    // it, so that no compiler folds the two conversions away.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    // All exponent bits set with a mantissa other than zero is a NaN; infinity has a zero mantissa
    // and stays as it is. The bits 7F800001 become 7FC00001.
    if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0)
        bits |= 0x00400000u;
    char* place = record + kRecordHeader + static_cast<std::size_t>(n) * 5;
    place[0] = static_cast<char>(GEO_VALUE_DOUBLE);
    std::memcpy(place + 1, &bits, 4);
}

// Prepares the read window for a keyed read and reports nothing itself; the read that follows
// does. Its aim is that scattered reads do not fetch 64 KiB for one small record.
void GeoGridValues::loadRecord(std::int64_t position, std::size_t size)
{
    const std::int64_t end = position + static_cast<std::int64_t>(size);
    const bool cached = position >= m_readStart && end <= m_readStart + static_cast<std::int64_t>(m_readLength);
    // Blocks read in file order (free places may lie between them) take the
    // window; a block read out of order takes its own bytes only.
    const bool inOrder = m_lastKeyedEnd >= 0 && position >= m_lastKeyedEnd
        && position - m_lastKeyedEnd < static_cast<std::int64_t>(kReadWindow / 16);
    // Kept up to date before the early return, so that a string of reads served from the window
    // still counts as being in order.
    m_lastKeyedEnd = end;
    // In all three cases the normal read does better: the bytes are in the window, or a full
    // window will pay off because less than 4096 bytes lie between this record and the last, or
    // the record is still among the pending appends.
    if (cached || inOrder || end > writtenEnd())
        return;
    if (m_readCache.size() < size)
        m_readCache.resize(std::max(size, kReadWindow));
    // A read that stops short leaves the window short: the record's read
    // then goes to the file itself and reports what failed.
    int error = 0;
    m_readLength = readUpTo(m_fd, position, m_readCache.data(), size, error);
    m_readStart = position;
}

// ---- index ---------------------------------------------------------------------

GeoGridValues::IndexTable::IndexTable(std::size_t slots)
{
    // The table is raw zeroed memory whose entries are copied bytewise and never constructed,
    // which is allowed for such a type only. Length 0 means an empty slot, so zeroed memory is
    // already an empty table.
    static_assert(std::is_trivially_copyable_v<IndexEntry>);
    if (slots == 0)
        return;
    // Without this test the product could wrap round and a far too small table would be allocated.
    if (slots > std::numeric_limits<std::size_t>::max() / sizeof(IndexEntry))
        throw std::bad_alloc();
    const std::size_t bytes = slots * sizeof(IndexEntry);
    if (bytes >= kHugePage) {
        // One huge page more than asked, so that the table can start on a
        // huge page's boundary.
        const std::size_t mapped = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
        // For 3 MiB of entries this maps 4 MiB rounded up plus 2 MiB spare. Anonymous mappings
        // come zeroed, and pages are taken up as they are touched.
        void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping != MAP_FAILED) {
            const auto start = reinterpret_cast<std::uintptr_t>(mapping);
            // Rounds the start up to the next 2 MiB boundary; the spare page above guarantees that
            // the table still fits behind it.
            const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
            ::madvise(reinterpret_cast<void*>(aligned), mapped - (aligned - start), MADV_HUGEPAGE);
            // The original address is kept because munmap needs it; m_entries may point further
            // in.
            m_mapping = mapping;
            m_mappedBytes = mapped;
            m_entries = reinterpret_cast<IndexEntry*>(aligned);
            m_slots = slots;
            return;
        }
    }
    // Serves small tables and also large ones whose mapping failed.
    m_entries = static_cast<IndexEntry*>(std::calloc(slots, sizeof(IndexEntry)));
    if (!m_entries)
        throw std::bad_alloc();
    m_slots = slots;
}

void GeoGridValues::IndexTable::release()
{
    if (m_mapping)
        ::munmap(m_mapping, m_mappedBytes);
    else
        std::free(m_entries);
    // With the fields reset a second release does nothing, since free accepts null.
    m_entries = nullptr;
    m_slots = 0;
    m_mapping = nullptr;
    m_mappedBytes = 0;
}

void GeoGridValues::IndexTable::swap(IndexTable& other) noexcept
{
    std::swap(m_entries, other.m_entries);
    std::swap(m_slots, other.m_slots);
    std::swap(m_mapping, other.m_mapping);
    std::swap(m_mappedBytes, other.m_mappedBytes);
}

// Shares the one probing loop with the const version. Casting the const away is allowed because
// this object itself is not const.
GeoGridValues::IndexEntry* GeoGridValues::findEntry(std::int32_t key)
{
    return const_cast<IndexEntry*>(std::as_const(*this).findEntry(key));
}

// Probes slot by slot from the key's hash until the key or an empty slot turns up. Erased entries
// are stepped over, as the key may lie behind them. The loop ends because indexInsertNew keeps at
// least three slots in ten empty. A pointer from here stays good until the table is rebuilt or
// cleared.
const GeoGridValues::IndexEntry* GeoGridValues::findEntry(std::int32_t key) const
{
    if (m_index.empty())
        return nullptr;
    // The table size is a power of two, 64 doubled as needed, so the mask does the work of a
    // remainder.
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = hashKey(key) & mask;; slot = (slot + 1) & mask) {
        const IndexEntry& entry = m_index[slot];
        if (entry.length == 0)
            return nullptr;
        if (entry.length != kTombstone && entry.key == key)
            return &entry;
    }
}

void GeoGridValues::indexGrow()
{
    indexRebuild(m_indexCount + 1);
}

// Moves the live entries into a new table with room for the given number, dropping tombstones on
// the way. The table may keep its size. Pointers to entries are invalid afterwards.
void GeoGridValues::indexRebuild(std::size_t entries)
{
    // With 64 slots up to 44 entries fit (440 against 448); the 45th doubles the table to 128.
    std::size_t capacity = m_index.empty() ? 64 : m_index.size();
    // Grow only when live entries fill the table; tombstones alone just rehash.
    while (entries * 10 > capacity * 7)
        capacity *= 2;
    // Allocated before the old table is touched, so that running out of memory leaves the index as
    // it was.
    IndexTable old(capacity);
    old.swap(m_index);
    m_indexTombstones = 0;
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t at = 0; at < old.size(); ++at) {
        const IndexEntry& entry = old[at];
        if (entry.length == 0 || entry.length == kTombstone)
            continue;
        std::size_t slot = hashKey(entry.key) & mask;
        // The new table has no tombstones and the keys are distinct, so the first empty slot is
        // the right one.
        while (m_index[slot].length != 0)
            slot = (slot + 1) & mask;
        m_index[slot] = entry;
    }
}

void GeoGridValues::indexInsert(std::int32_t key, std::int64_t position, std::uint32_t length)
{
    if (IndexEntry* entry = findEntry(key)) {
        entry->position = position;
        entry->length = length;
        return;
    }
    indexInsertNew(key, position, length);
}

// The key must not be in the index already: it is not looked for, and a second entry would hide
// behind the first. Callers have just searched for it.
void GeoGridValues::indexInsertNew(std::int32_t key, std::int64_t position, std::uint32_t length)
{
    // Tombstones count as used, because they lengthen the search as live entries do and must not
    // crowd out the empty slots that end it.
    if (m_index.empty() || (m_indexCount + m_indexTombstones + 1) * 10 > m_index.size() * 7)
        indexGrow();
    const std::size_t mask = m_index.size() - 1;
    std::size_t slot = hashKey(key) & mask;
    while (m_index[slot].length != 0 && m_index[slot].length != kTombstone)
        slot = (slot + 1) & mask;
    // A reused tombstone is no longer one; without this the count would creep up and force
    // needless rebuilds.
    if (m_index[slot].length == kTombstone)
        --m_indexTombstones;
    m_index[slot] = IndexEntry{position, key, length};
    ++m_indexCount;
}

// Gives -1 for an unknown block, as 0 is the position of the first record.
std::int64_t GeoGridValues::indexLookup(std::int32_t key) const
{
    const IndexEntry* entry = findEntry(key);
    return entry ? entry->position : -1;
}

void GeoGridValues::indexErase(IndexEntry* entry)
{
    // The slot is marked, not emptied: an empty slot would end the search for keys that had been
    // pushed past it.
    entry->length = kTombstone;
    --m_indexCount;
    ++m_indexTombstones;
}

// Makes room in one step for a known number of blocks, so that filling the store does not rebuild
// the table again and again.
void GeoGridValues::reserve(std::size_t blocks)
{
    // The table only grows: a reserve below what is indexed changes nothing.
    if (blocks > m_indexCount && (blocks + m_indexTombstones) * 10 > m_index.size() * 7)
        indexRebuild(blocks);
}

void GeoGridValues::indexClear()
{
    m_index.clear();
    m_indexCount = 0;
    m_indexTombstones = 0;
}

// ---- grid and keys -------------------------------------------------------------

void GeoGridValues::setGrid(const GeoBlocksGrid& grid)
{
    std::string reason;
    if (!grid.isValid(&reason)) {
        fail("the block value store keeps its grid: " + reason);
        return;
    }
    grid.copyTo(&m_grid);
    // Keys are computed from the grid's ranges, so records stored under the old grid would name
    // other blocks now.
    clearBlocks();
}

void GeoGridValues::getGrid(GeoBlocksGrid* grid) const
{
    if (grid)
        m_grid.copyTo(grid);
}

void GeoGridValues::clearBlocks()
{
    // The run goes first: written later, it would put old records back into the emptied file.
    dropRun();
    m_writeBuffer.clear();
    m_writeStart = 0;
    // The window must go as well, or new records at the same positions could be read as the old
    // ones.
    m_readLength = 0;
    m_lastKeyedEnd = -1;
    m_fileEnd = 0;
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) != 0)
        fail(std::string("cannot empty the block value file: ") + std::strerror(errno));
    indexClear();
    m_liveBytes = 0;
    m_freeByPosition.clear();
    m_freeBySize.clear();
    m_readPosition = 0;
    m_readLimit = -1;
    m_iterating = false;
}

// Numbers the blocks with x running fastest, then y, then z. The arithmetic is done in 64 bits so
// that products of large grids do not overflow on the way.
std::int32_t GeoGridValues::getKeyIndex(std::int32_t i, std::int32_t j, std::int32_t k) const
{
    const std::int64_t nx = m_grid.getXNumberOfBlocks();
    const std::int64_t ny = m_grid.getYNumberOfBlocks();
    const std::int64_t key = ((static_cast<std::int64_t>(k) - m_grid.getZMinGridIndex() - 1) * ny
                              + (j - m_grid.getYMinGridIndex() - 1))
            * nx
        + (i - m_grid.getXMinGridIndex() - 1);
    return static_cast<std::int32_t>(key);
}

void GeoGridValues::convertKeyIndex(std::int32_t key, std::int32_t* i, std::int32_t* j,
                                    std::int32_t* k) const
{
    // In 64 bits; a grid without blocks on an axis never gets a store, but
    // the decoding must not divide by zero for it either.
    const std::int64_t nx = std::max<std::int64_t>(1, m_grid.getXNumberOfBlocks());
    const std::int64_t nxy = nx * std::max<std::int64_t>(1, m_grid.getYNumberOfBlocks());
    // Peels off z, then y, and leaves x. With 10 blocks in x and 5 in y, key 123 gives layer 2
    // (100), row 2 (20) and column 3. The grid's first index, less one, is then added, so the
    // results count from zero when the grid begins at block 1.
    const std::int64_t k0 = key / nxy;
    const std::int64_t j0 = (key - k0 * nxy) / nx;
    const std::int64_t i0 = key - k0 * nxy - j0 * nx;
    if (i)
        *i = static_cast<std::int32_t>(i0 + m_grid.getXMinGridIndex() - 1);
    if (j)
        *j = static_cast<std::int32_t>(j0 + m_grid.getYMinGridIndex() - 1);
    if (k)
        *k = static_cast<std::int32_t>(k0 + m_grid.getZMinGridIndex() - 1);
}

// ---- current block -------------------------------------------------------------

bool GeoGridValues::pushValue(const GeoValue& value)
{
    // The count is the index of the first unused slot, so this appends; a full block is refused by
    // the range check in setValue.
    return setValue(m_current.count, value);
}

// An index past the end stretches the block: with 2 values in use, setting index 4 makes the count
// 5, and slots 2 and 3 keep whatever they held before.
bool GeoGridValues::setValue(std::int32_t index, const GeoValue& value)
{
    if (index < 0 || index >= kMaxValues) {
        fail("a block holds at most 1024 values");
        return false;
    }
    // The record has no length field for text; a line feed ends it, so one inside the text would
    // cut the value and shift those behind it.
    if (value.isString()
        && (value.stringSlot().size() > kMaxStringLength
            || value.stringSlot().find('\n') != std::string::npos)) {
        fail("a block value string holds at most 1023 characters and no line feed");
        return false;
    }
    m_current.values[static_cast<std::size_t>(index)] = value;
    if (m_current.count < index + 1)
        m_current.count = static_cast<std::int16_t>(index + 1);
    return true;
}

bool GeoGridValues::popValue(GeoValue* value)
{
    if (m_current.count <= 0)
        return false;
    --m_current.count;
    if (value)
        *value = m_current.values[static_cast<std::size_t>(m_current.count)];
    return true;
}

void GeoGridValues::getValues(std::vector<GeoValue>* values) const
{
    if (!values)
        return;
    values->clear();
    values->insert(values->end(), m_current.values.begin(), m_current.values.begin() + m_current.count);
}

// The pointer leads into the current block, which the next read overwrites; copy the value if it
// must last.
const GeoValue* GeoGridValues::getValueAt(std::int32_t index) const
{
    if (index < 0 || index >= m_current.count)
        return nullptr;
    return &m_current.values[static_cast<std::size_t>(index)];
}

// ---- records -------------------------------------------------------------------

void GeoGridValues::encodeCurrent(std::int32_t key)
{
    // Every block written passes here: the record is sized for its numbers
    // up front and filled in place; only text grows it further.
    std::vector<char>& out = m_record;
    const std::int16_t count = m_current.count;
    // Seven bytes of header and five for each value; a long and a double together give 17.
    out.resize(kRecordHeader + static_cast<std::size_t>(count) * 5);
    char* at = out.data();
    *at++ = 0;
    std::memcpy(at, &key, 4);
    std::memcpy(at + 4, &count, 2);
    std::size_t used = kRecordHeader;
    for (std::int16_t n = 0; n < count; ++n) {
        const GeoValue& value = m_current.values[static_cast<std::size_t>(n)];
        const unsigned char type = value.getValueType();
        if (type == GEO_VALUE_STRING) {
            // Values set through the store are checked; a line feed would
            // end the value early, so the text stops in front of one.
            const std::string& text = value.stringSlot();
            // Without a line feed find gives npos, the largest value, so the smallest of the three
            // is the length wanted.
            const std::size_t length = std::min({text.size(), kMaxStringLength, text.find('\n')});
            // A text takes its type byte, its characters and the line feed. The slot's five bytes
            // and the growth here cover that, with some left over.
            out.resize(out.size() + length + 1);
            // Taken after the resize, which may have moved the buffer.
            char* place = out.data() + used;
            *place++ = static_cast<char>(type);
            std::memcpy(place, text.data(), length);
            place[length] = '\n';
            used += length + 2;
            continue;
        }
        char* place = out.data() + used;
        *place++ = static_cast<char>(type);
        ++used;
        switch (type) {
        case GEO_VALUE_BOOL:
            *place = value.boolSlot() ? 1 : 0;
            ++used;
            break;
        case GEO_VALUE_LONG: {
            const std::int32_t number = value.longSlot();
            std::memcpy(place, &number, 4);
            used += 4;
            break;
        }
        case GEO_VALUE_DOUBLE: {
            // Doubles are stored as 32-bit floats to keep a value at five bytes, so about seven
            // significant digits survive.
            const float number = static_cast<float>(value.doubleSlot());
            std::memcpy(place, &number, 4);
            used += 4;
            break;
        }
        // Other types are stored as their type byte alone, and readBlock expects no data behind
        // them.
        default:
            break;
        }
    }
    // Bools, texts and bare types use less than was set aside; the cut matters because the
    // record's size is what gets written and indexed.
    out.resize(used);
}

// Begins a new record and must be called before values are pushed. The buffer is kept from one
// record to the next, so building many of them seldom allocates; m_used, not the buffer's size,
// tells where the record ends.
void GeoGridValues::Record::start(std::int32_t key)
{
    m_key = key;
    m_count = 0;
    if (m_bytes.size() < kRecordHeader + 64)
        m_bytes.resize(kRecordHeader + 64);
    m_bytes[0] = 0;
    std::memcpy(m_bytes.data() + 1, &key, 4);
    std::memset(m_bytes.data() + 5, 0, 2);
    m_used = kRecordHeader;
}

// Claims room for a value, writes its type and returns where its data goes. The caller must fill
// it before the next push, which may move the buffer. Null means the record is full and nothing
// was changed.
char* GeoGridValues::Record::place(unsigned char type, std::size_t bytes)
{
    if (m_count >= kMaxValues)
        return nullptr;
    const std::size_t needed = m_used + 1 + bytes;
    // Doubling keeps the number of reallocations low when long texts are added.
    if (m_bytes.size() < needed)
        m_bytes.resize(std::max(needed, 2 * m_bytes.size()));
    char* at = m_bytes.data() + m_used;
    *at = static_cast<char>(type);
    m_used = needed;
    ++m_count;
    // The count in the header is brought up to date with each value, so the bytes form a complete
    // record after each push.
    std::memcpy(m_bytes.data() + 5, &m_count, 2);
    return at + 1;
}

bool GeoGridValues::Record::pushBool(bool value)
{
    char* at = place(GEO_VALUE_BOOL, 1);
    if (at)
        *at = value ? 1 : 0;
    return at != nullptr;
}

bool GeoGridValues::Record::pushLong(std::int32_t value)
{
    char* at = place(GEO_VALUE_LONG, 4);
    if (at)
        std::memcpy(at, &value, 4);
    return at != nullptr;
}

bool GeoGridValues::Record::pushDouble(double value)
{
    const float stored = static_cast<float>(value);
    char* at = place(GEO_VALUE_DOUBLE, 4);
    if (at)
        std::memcpy(at, &stored, 4);
    return at != nullptr;
}

bool GeoGridValues::Record::pushString(const std::string& value)
{
    // Tested before place is called, because a claimed value cannot be given back.
    if (value.size() > kMaxStringLength || value.find('\n') != std::string::npos)
        return false;
    char* at = place(GEO_VALUE_STRING, value.size() + 1);
    if (at) {
        std::memcpy(at, value.data(), value.size());
        at[value.size()] = '\n';
    }
    return at != nullptr;
}

// Decodes the record at a position into m_current and measures its length by walking its values.
// Key, state and count are set at the very end, so after a failure m_current mixes old header and
// new values; callers set its count to 0.
bool GeoGridValues::readBlock(std::int64_t position, std::int64_t* length)
{
    char header[kRecordHeader];
    if (!readAt(position, header, kRecordHeader))
        return false;
    std::int32_t key = 0;
    std::int16_t count = 0;
    std::memcpy(&key, header + 1, 4);
    std::memcpy(&count, header + 5, 2);
    // A gap header has the count -1 and is refused here; sequential reading steps over gaps before
    // it calls this.
    if (count < 0 || count > kMaxValues)
        return false;
    std::int64_t at = position + static_cast<std::int64_t>(kRecordHeader);
    // Numbers take at most five bytes each: the values are read in one piece
    // of that size (cut at the end of the file) and only text that runs past
    // it is read on byte by byte.
    const std::int64_t bodyStart = at;
    const auto bodyLength = static_cast<std::size_t>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(std::int64_t{count} * 5, m_fileEnd - at)));
    m_body.resize(bodyLength);
    if (bodyLength > 0 && !readAt(at, m_body.data(), bodyLength))
        return false;
    // Hands out the next bytes of the record, from the block read above while they last and
    // directly from the store beyond that, and moves the position along.
    auto take = [&](char* data, std::size_t size) {
        const auto offset = static_cast<std::size_t>(at - bodyStart);
        if (offset + size <= bodyLength)
            std::memcpy(data, m_body.data() + offset, size);
        else if (!readAt(at, data, size))
            return false;
        at += static_cast<std::int64_t>(size);
        return true;
    };
    for (std::int16_t n = 0; n < count; ++n) {
        GeoValue& value = m_current.values[static_cast<std::size_t>(n)];
        char type = 0;
        if (!take(&type, 1))
            return false;
        switch (static_cast<unsigned char>(type)) {
        case GEO_VALUE_BOOL: {
            char flag = 0;
            if (!take(&flag, 1))
                return false;
            value.setValue(flag != 0);
            break;
        }
        case GEO_VALUE_LONG: {
            std::int32_t number = 0;
            if (!take(reinterpret_cast<char*>(&number), 4))
                return false;
            value.setValue(number);
            break;
        }
        case GEO_VALUE_DOUBLE: {
            float number = 0;
            if (!take(reinterpret_cast<char*>(&number), 4))
                return false;
            value.setValue(static_cast<double>(number));
            break;
        }
        case GEO_VALUE_STRING: {
            std::string text;
            char c = 0;
            for (;;) {
                // The limit stops a damaged record without a line feed from being read on to the
                // end of the file.
                if (!take(&c, 1) || text.size() > kMaxStringLength)
                    return false;
                if (c == '\n')
                    break;
                text.push_back(c);
            }
            value.setValue(trimString(text, kTrimSet));
            break;
        }
        default:
            value.setValueType(static_cast<unsigned char>(type));
            break;
        }
    }
    m_current.state = header[0];
    m_current.key = key;
    m_current.count = count;
    m_current.recordPosition = position;
    // The measured length lets getBlock check the index and lets sequential reading find the next
    // record.
    if (length)
        *length = at - position;
    return true;
}

// ---- places of records ---------------------------------------------------------

bool GeoGridValues::writeGapHeader(std::int64_t position, std::uint32_t length)
{
    char header[kRecordHeader];
    gapHeader(header, length);
    return writeAt(position, header, kRecordHeader);
}

// Each free place is in both maps: by position to find neighbours to join, by size to find a fit.
// They must change together.
void GeoGridValues::addFree(std::int64_t position, std::uint32_t length)
{
    m_freeByPosition.emplace(position, length);
    m_freeBySize.emplace(length, position);
}

void GeoGridValues::removeFree(std::int64_t position)
{
    const auto found = m_freeByPosition.find(position);
    if (found == m_freeByPosition.end())
        return;
    // The size map is keyed by length and position, so the length has to be fetched from the other
    // map before that entry goes.
    m_freeBySize.erase({found->second, position});
    m_freeByPosition.erase(found);
}

// Looks for a place of exactly the right length first and then for the smallest that leaves room
// for a gap header. A 27-byte record tries 27, then 34 and up. The result points into the map by
// position, whose end means no place.
std::map<std::int64_t, std::uint32_t>::iterator GeoGridValues::findFree(std::size_t length)
{
    if (length > kMaxGap)
        return m_freeByPosition.end();
    const auto size = static_cast<std::uint32_t>(length);
    // During sequential reading only places behind the reader are taken, so
    // that a moved or new record is not met twice.
    const std::int64_t limit = m_iterating ? m_readPosition : std::numeric_limits<std::int64_t>::max();
    // The whole place must end at or before the reader's position, not just begin there.
    auto usable = [&](const std::pair<std::uint32_t, std::int64_t>& place) {
        return place.second + static_cast<std::int64_t>(place.first) <= limit;
    };
    for (auto it = m_freeBySize.lower_bound({size, std::numeric_limits<std::int64_t>::min()});
         it != m_freeBySize.end() && it->first == size; ++it)
        if (usable(*it))
            return m_freeByPosition.find(it->second);
    // Adding the header length could otherwise pass the largest gap; no free place is that long.
    if (size > kMaxGap - kRecordHeader)
        return m_freeByPosition.end();
    for (auto it = m_freeBySize.lower_bound({size + static_cast<std::uint32_t>(kRecordHeader),
                                             std::numeric_limits<std::int64_t>::min()});
         it != m_freeBySize.end(); ++it)
        if (usable(*it))
            return m_freeByPosition.find(it->second);
    return m_freeByPosition.end();
}

// Turns a record's place into a free one. If places 80 to 99 and 150 to 179 are free and 100 to
// 149 is given back, one place of 100 bytes at 80 results. Joining keeps the file from breaking up
// into pieces too small to use.
bool GeoGridValues::freePlace(std::int64_t position, std::uint32_t length, bool recordThere)
{
    // Join the free places right before and right after, up to the largest
    // length a gap header holds.
    std::int64_t start = position;
    std::uint64_t total = length;
    // Gives the first free place at or behind this one; the entry before it, if there is one, is
    // the nearest in front.
    auto next = m_freeByPosition.lower_bound(position);
    if (next != m_freeByPosition.begin()) {
        const auto before = std::prev(next);
        if (before->first + static_cast<std::int64_t>(before->second) == position && total + before->second <= kMaxGap) {
            start = before->first;
            total += before->second;
        }
    }
    const bool joinNext = next != m_freeByPosition.end() && next->first == position + static_cast<std::int64_t>(length)
        && total + next->second <= kMaxGap;
    if (joinNext)
        total += next->second;
    const bool joined = start != position || joinNext;
    // A place on its own keeps its record, marked deleted, as the layout
    // says; a joined place gets one gap header at its start.
    bool written = true;
    // The headers of the places behind the start remain as bytes inside the joined gap, where a
    // reader steps over them.
    if (joined || !recordThere)
        written = writeGapHeader(start, static_cast<std::uint32_t>(total));
    else {
        const char state = '-';
        // One byte is enough: the key, count and values stay, so a sequential reader can still
        // measure the record and pass it.
        written = writeAt(position, &state, 1);
    }
    // The maps are changed after the write has succeeded, so that they do not offer a place the
    // file still shows as a record.
    if (!written)
        return false;
    if (joinNext)
        removeFree(next->first);
    if (start != position)
        removeFree(start);
    addFree(start, static_cast<std::uint32_t>(total));
    return true;
}

// Writes m_record at the start of a place that fitsSlot has accepted and turns the remainder into
// a free place. A 27-byte record in a 40-byte place leaves a gap of 13. The caller must have taken
// the place out of the free maps and updates the index itself.
bool GeoGridValues::writeInPlace(std::int64_t position, std::uint32_t placeLength)
{
    const std::size_t length = m_record.size();
    if (length == placeLength)
        return writeAt(position, m_record.data(), length);
    // The record and the gap header behind it in one write.
    const std::size_t recordLength = length;
    // The record is lengthened for this write only; callers read its size afterwards, so it is cut
    // back below on success and failure alike.
    m_record.resize(recordLength + kRecordHeader);
    gapHeader(m_record.data() + recordLength, static_cast<std::uint32_t>(placeLength - recordLength));
    const bool written = writeAt(position, m_record.data(), m_record.size());
    m_record.resize(recordLength);
    if (!written)
        return false;
    const std::int64_t rest = position + static_cast<std::int64_t>(recordLength);
    const auto restLength = static_cast<std::uint32_t>(placeLength - recordLength);
    // The rest may border on a free place: join them.
    auto next = m_freeByPosition.find(rest + static_cast<std::int64_t>(restLength));
    if (next != m_freeByPosition.end() && std::uint64_t{restLength} + next->second <= kMaxGap) {
        const std::uint32_t joined = restLength + next->second;
        // If this write fails, the header already behind the record is still right, so the
        // remainder is listed on its own.
        if (writeGapHeader(rest, joined)) {
            removeFree(next->first);
            addFree(rest, joined);
            return true;
        }
    }
    addFree(rest, restLength);
    return true;
}

// Called when the record does not fit its old place. For example, a record growing from 27 to 32
// bytes with 20 free bytes behind it has 47 to use and leaves a gap of 15. On false nothing has
// moved and the caller must find another place.
bool GeoGridValues::growInPlace(IndexEntry* entry)
{
    // The record's place with the free places right before and after it, as
    // one place: a record that grows by little stays where it was, in one
    // write, and the file does not grow.
    const std::int64_t oldStart = entry->position;
    const std::int64_t oldEnd = oldStart + entry->length;
    auto next = m_freeByPosition.lower_bound(oldStart);
    std::int64_t before = -1;
    std::uint32_t beforeLength = 0;
    if (next != m_freeByPosition.begin()) {
        const auto prev = std::prev(next);
        if (prev->first + static_cast<std::int64_t>(prev->second) == oldStart) {
            before = prev->first;
            beforeLength = prev->second;
        }
    }
    std::int64_t after = -1;
    std::uint32_t afterLength = 0;
    if (next != m_freeByPosition.end() && next->first == oldEnd) {
        after = next->first;
        afterLength = next->second;
    }
    // A sequential reader must not find itself inside the rewritten place.
    auto clearOfReader = [&](std::int64_t start, std::int64_t end) {
        // The range must lie wholly on one side of the reading position; otherwise the reader
        // would go on from the middle of new data.
        return !m_iterating || end <= m_readPosition || start >= m_readPosition;
    };
    // The neighbours are given up one at a time: without the one in front, the one behind may
    // still be usable.
    if (before >= 0 && !clearOfReader(before, oldEnd))
        before = -1;
    if (after >= 0 && !clearOfReader(before >= 0 ? before : oldStart, oldEnd + afterLength))
        after = -1;
    const std::int64_t start = before >= 0 ? before : oldStart;
    const std::uint64_t total = std::uint64_t{entry->length} + (before >= 0 ? beforeLength : 0) + (after >= 0 ? afterLength : 0);
    const std::size_t length = m_record.size();
    // The combined length must still be storable as a gap and must fit the record exactly or with
    // room for a header.
    if (total > kMaxGap || !fitsSlot(length, static_cast<std::uint32_t>(total)))
        return false;
    // Taken out of the maps before writing, because writeInPlace lists the remainder as a new
    // place that would overlap them.
    if (before >= 0)
        removeFree(before);
    if (after >= 0)
        removeFree(after);
    if (!writeInPlace(start, static_cast<std::uint32_t>(total))) {
        // Nothing was written: the places are as they were.
        if (before >= 0)
            addFree(before, beforeLength);
        if (after >= 0)
            addFree(after, afterLength);
        return false;
    }
    m_liveBytes += static_cast<std::int64_t>(length) - entry->length;
    // The start may have moved forward into the free place in front, so the position changes along
    // with the length.
    entry->position = start;
    entry->length = static_cast<std::uint32_t>(length);
    return true;
}

// Finds a place for m_record and writes or queues it there; the index is left to the caller.
// Without reuse it goes to the end, which keeps blocks in the order they were written.
bool GeoGridValues::placeRecord(bool reuseFreed, std::int64_t* position)
{
    const std::size_t length = m_record.size();
    if (reuseFreed) {
        const auto place = findFree(length);
        if (place != m_freeByPosition.end()) {
            const std::int64_t at = place->first;
            const std::uint32_t placeLength = place->second;
            // The place leaves the maps before it is written, as writeInPlace lists what remains
            // of it anew; on failure it is put back.
            removeFree(at);
            if (!writeInPlace(at, placeLength)) {
                addFree(at, placeLength);
                return false;
            }
            *position = at;
            return true;
        }
    }
    // At the end: a full buffer is written first, so that a failure leaves
    // the store as it was.
    if (!m_writeBuffer.empty() && m_writeBuffer.size() + length > kWriteFlush && !flushWrites())
        return false;
    // An empty buffer has no fixed start, so it is set to the file's end as the first record goes
    // in.
    if (m_writeBuffer.empty())
        m_writeStart = m_fileEnd;
    *position = m_fileEnd;
    m_writeBuffer.insert(m_writeBuffer.end(), m_record.begin(), m_record.end());
    // The end counts the waiting bytes too. The position is final now, though the bytes reach the
    // file with a later flush.
    m_fileEnd += static_cast<std::int64_t>(length);
    return true;
}

// Stores m_current under the key. It tries the old place, then the old place with its free
// neighbours, then a new place, so the file grows as a last resort. existed tells whether the key
// was known before, also when writing fails; it stays false if the store has no file.
bool GeoGridValues::writeBlock(std::int32_t key, bool reuseFreed, bool* existed)
{
    if (existed)
        *existed = false;
    if (m_fd < 0)
        return false;
    encodeCurrent(key);
    const std::size_t length = m_record.size();
    // Leaves room for a header on top of the record, so that lengths stay within what a gap can
    // hold once the record is freed.
    if (length > kMaxGap - kRecordHeader) {
        fail("block record too large");
        return false;
    }
    IndexEntry* entry = findEntry(key);
    if (entry && existed)
        *existed = true;
    if (entry && fitsSlot(length, entry->length)) {
        if (!writeInPlace(entry->position, entry->length))
            return false;
        // Counted as a difference, so it must be done before the entry's length is replaced.
        m_liveBytes += static_cast<std::int64_t>(length) - entry->length;
        entry->length = static_cast<std::uint32_t>(length);
        m_current.state = 0;
        m_current.key = key;
        m_current.recordPosition = entry->position;
        return true;
    }
    if (entry && growInPlace(entry)) {
        m_current.state = 0;
        m_current.key = key;
        m_current.recordPosition = entry->position;
        return true;
    }
    // A new record, or one that outgrew its place: written first, so that a
    // failure leaves the old one as it was; then the old place is freed.
    std::int64_t position = -1;
    // A block that moves may take a freed place whatever the caller asked for; the flag matters
    // for new blocks only.
    if (!placeRecord(reuseFreed || entry, &position))
        return false;
    if (entry) {
        // The old place is remembered because the entry is about to name the new one, and freeing
        // comes last.
        const std::int64_t oldPosition = entry->position;
        const std::uint32_t oldLength = entry->length;
        m_liveBytes += static_cast<std::int64_t>(length) - oldLength;
        entry->position = position;
        entry->length = static_cast<std::uint32_t>(length);
        // The new record is in place; a failure to free the old one only
        // loses its place (sequential reading checks records against the index).
        freePlace(oldPosition, oldLength, true);
    } else {
        indexInsertNew(key, position, static_cast<std::uint32_t>(length));
        m_liveBytes += static_cast<std::int64_t>(length);
    }
    m_current.state = 0;
    m_current.key = key;
    m_current.recordPosition = position;
    return true;
}

// ---- block operations ----------------------------------------------------------

std::int32_t GeoGridValues::nameBlock(std::int32_t i, std::int32_t j, std::int32_t k)
{
    // The current block remembers the indices as they were given. Calls by key do not touch them,
    // so they may belong to an earlier block.
    m_current.i = i;
    m_current.j = j;
    m_current.k = k;
    return getKeyIndex(i, j, k);
}

bool GeoGridValues::setNext(std::int32_t i, std::int32_t j, std::int32_t k)
{
    return setNext(nameBlock(i, j, k));
}

// Appends the current values under the key and leaves them in m_current, so clear them before
// filling the next block.
bool GeoGridValues::setNext(std::int32_t key)
{
    if (m_fd < 0)
        return false;
    encodeCurrent(key);
    return appendEncoded(key);
}

bool GeoGridValues::setNext(const Record& record)
{
    if (m_fd < 0)
        return false;
    m_record.assign(record.data(), record.data() + record.size());
    // The values came from the record, not from m_current, which is about to take this key; with a
    // count of 0 its old values cannot pass for the block's.
    m_current.count = 0;
    return appendEncoded(record.key());
}

// Expects m_record to hold the encoded record, with the same key in its header. A key stored
// before gets its entry pointed at the new record.
bool GeoGridValues::appendEncoded(std::int32_t key)
{
    // Always at the end of the file, whatever was rewritten before; a block
    // already there is replaced once the new record is written.
    if (m_record.size() > kMaxGap - kRecordHeader) {
        fail("block record too large");
        return false;
    }
    std::int64_t position = -1;
    if (!placeRecord(false, &position))
        return false;
    const auto length = static_cast<std::uint32_t>(m_record.size());
    if (IndexEntry* entry = findEntry(key)) {
        const std::int64_t oldPosition = entry->position;
        const std::uint32_t oldLength = entry->length;
        m_liveBytes += static_cast<std::int64_t>(length) - oldLength;
        entry->position = position;
        entry->length = length;
        // The result is not needed: if marking fails, the old record is passed over in reading
        // because the index names another position, and just its space is lost.
        freePlace(oldPosition, oldLength, true);
    } else {
        indexInsertNew(key, position, length);
        m_liveBytes += length;
    }
    m_current.state = 0;
    m_current.key = key;
    m_current.recordPosition = position;
    return true;
}

// True means that an existing block was replaced. A block written for the first time gives false
// as well, so false alone does not mean that writing failed.
bool GeoGridValues::putBlock(std::int32_t key)
{
    bool existed = false;
    const bool written = writeBlock(key, true, &existed);
    return written && existed;
}

// As with the key, the result is true for a replaced block only. Here a new block goes to the end
// and does not fill a freed place.
bool GeoGridValues::putBlock(std::int32_t i, std::int32_t j, std::int32_t k)
{
    bool existed = false;
    const bool written = writeBlock(nameBlock(i, j, k), false, &existed);
    return written && existed;
}

// Writes the current values back to the block last read or written, whose key m_current holds.
// Unlike putBlock it never creates a block, so here false does mean that nothing was stored.
bool GeoGridValues::putCurrentBlockRW()
{
    if (!findEntry(m_current.key))
        return false;
    bool existed = false;
    return writeBlock(m_current.key, false, &existed) && existed;
}

// Reads a block into m_current. On false the count is 0, so values of an earlier block are not
// taken for this one's. An unknown key sets no error text; a damaged record does.
bool GeoGridValues::getBlock(std::int32_t key)
{
    const IndexEntry* entry = findEntry(key);
    if (!entry) {
        m_current.count = 0;
        return false;
    }
    const std::int64_t position = entry->position;
    const std::uint32_t length = entry->length;
    // Fills the read window to suit the order in which blocks are asked for; the result of the
    // read is judged below.
    loadRecord(position, length);
    std::int64_t read = 0;
    const bool parsed = readBlock(position, &read);
    // State, key and length must all match the index. The length check also catches a record whose
    // values decode but end at the wrong byte.
    if (!parsed || m_current.state != 0 || m_current.key != key || read != length) {
        // The index and the file disagree: the record is damaged (a read
        // error has set its own text).
        if (parsed || m_error.empty())
            fail("the record of block " + std::to_string(key) + " in the block value file is damaged");
        m_current.count = 0;
        return false;
    }
    return true;
}

bool GeoGridValues::getBlock(std::int32_t i, std::int32_t j, std::int32_t k)
{
    return getBlock(nameBlock(i, j, k));
}

// False covers an unknown key and a failed write alike.
bool GeoGridValues::deleteBlock(std::int32_t key)
{
    IndexEntry* entry = findEntry(key);
    if (!entry)
        return false;
    // Freed before the entry is erased: if marking the place fails, the block is still indexed and
    // readable.
    if (!freePlace(entry->position, entry->length, true))
        return false;
    m_liveBytes -= entry->length;
    indexErase(entry);
    return true;
}

bool GeoGridValues::deleteBlock(std::int32_t i, std::int32_t j, std::int32_t k)
{
    return deleteBlock(nameBlock(i, j, k));
}

void GeoGridValues::resetIterator()
{
    m_readPosition = 0;
    // Fixed at the start, so records appended during the pass are not visited. While m_iterating
    // is set, records are kept from moving ahead of the reader.
    m_readLimit = m_fileEnd;
    m_iterating = true;
}

// Walks the file from record to record, over gaps, deleted records and outdated copies, and stops
// at the next live block, which is then in m_current. False means the end or a failure; the error
// text tells which.
bool GeoGridValues::getNextRecord(std::int32_t* key)
{
    for (;;) {
        // The smaller of the two is taken because the file may have been emptied since the pass
        // began; without a reset the pass runs to the present end.
        const std::int64_t limit = m_readLimit < 0 ? m_fileEnd : std::min(m_readLimit, m_fileEnd);
        char header[kRecordHeader];
        if (m_readPosition >= limit || !readAt(m_readPosition, header, kRecordHeader)) {
            m_current.count = 0;
            m_iterating = false;
            return false;
        }
        std::int16_t count = 0;
        std::memcpy(&count, header + 5, 2);
        if (header[0] == '-' && count == kGapCount) {
            std::int32_t gap = 0;
            std::memcpy(&gap, header + 1, 4);
            // A length below 7 cannot be a gap, and zero or less would keep the reader in place or
            // send it backwards for ever.
            if (gap < static_cast<std::int32_t>(kRecordHeader)) {
                fail("a free place in the block value file is damaged");
                m_current.count = 0;
                m_iterating = false;
                return false;
            }
            m_readPosition += gap;
            continue;
        }
        const std::int64_t position = m_readPosition;
        std::int64_t length = 0;
        if (!readBlock(position, &length)) {
            m_current.count = 0;
            m_iterating = false;
            return false;
        }
        // Moved on before the block is handed out, so the caller may rewrite this very block: its
        // place then lies behind the reader.
        m_readPosition += length;
        // A live record is the block's only while the index names it.
        const IndexEntry* entry = m_current.state == 0 ? findEntry(m_current.key) : nullptr;
        if (entry && entry->position == position) {
            if (key)
                *key = m_current.key;
            return true;
        }
    }
}

// Like the other pass, but leaves the values in their encoded form and gives a view of them, which
// saves building a value object for each. The view points into m_body and holds until the store
// reads again. m_current gets key and position, with a count of 0.
bool GeoGridValues::getNext(std::int32_t* key, const RecordView** values)
{
    m_current.count = 0;
    for (;;) {
        const std::int64_t limit = m_readLimit < 0 ? m_fileEnd : std::min(m_readLimit, m_fileEnd);
        char header[kRecordHeader];
        if (m_readPosition >= limit || !readAt(m_readPosition, header, kRecordHeader)) {
            m_iterating = false;
            return false;
        }
        std::int32_t recordKey = 0;
        std::int16_t count = 0;
        std::memcpy(&recordKey, header + 1, 4);
        std::memcpy(&count, header + 5, 2);
        if (header[0] == '-' && count == kGapCount) {
            // In a gap header the key field holds the gap's length.
            if (recordKey < static_cast<std::int32_t>(kRecordHeader)) {
                fail("a free place in the block value file is damaged");
                m_iterating = false;
                return false;
            }
            m_readPosition += recordKey;
            continue;
        }
        const std::int64_t position = m_readPosition;
        // A live record the index names has its length there: its bytes are
        // taken in one piece. A record left behind is stepped over.
        const IndexEntry* entry = header[0] == 0 ? findEntry(recordKey) : nullptr;
        if (!entry || entry->position != position) {
            std::int64_t length = 0;
            // The index has no length for a record left behind, so it is decoded once just to find
            // its end.
            if (!readBlock(position, &length)) {
                m_current.count = 0;
                m_iterating = false;
                return false;
            }
            m_current.count = 0;
            m_readPosition += length;
            continue;
        }
        // The index gives the length here, so no walk is needed to find it; take then checks that
        // the values fill it exactly.
        m_body.resize(entry->length);
        if (!readAt(position, m_body.data(), entry->length)) {
            m_iterating = false;
            return false;
        }
        if (!m_view.take(m_body.data(), entry->length)) {
            fail("the record of block " + std::to_string(recordKey) + " in the block value file is damaged");
            m_iterating = false;
            return false;
        }
        m_readPosition += entry->length;
        m_current.state = 0;
        m_current.key = recordKey;
        m_current.recordPosition = position;
        if (key)
            *key = recordKey;
        if (values)
            *values = &m_view;
        return true;
    }
}

// Notes the type and offset of each value so that they can be reached by number, although texts
// make the spacing uneven. The bytes are not copied and must outlive the view. After false the
// view is half filled and not to be used.
bool GeoGridValues::RecordView::take(const char* record, std::size_t length)
{
    std::int16_t count = 0;
    if (length < kRecordHeader)
        return false;
    std::memcpy(&count, record + 5, 2);
    if (count < 0 || count > kMaxValues)
        return false;
    m_record = record;
    m_types.resize(static_cast<std::size_t>(count));
    m_places.resize(static_cast<std::size_t>(count));
    std::size_t at = kRecordHeader;
    for (std::size_t n = 0; n < m_types.size(); ++n) {
        if (at >= length)
            return false;
        const auto type = static_cast<unsigned char>(record[at++]);
        m_types[n] = type;
        m_places[n] = static_cast<std::uint32_t>(at);
        switch (type) {
        case GEO_VALUE_BOOL:
            at += 1;
            break;
        case GEO_VALUE_LONG:
        case GEO_VALUE_DOUBLE:
            at += 4;
            break;
        case GEO_VALUE_STRING: {
            // memchr gets just the bytes up to the record's end, so a text without its line feed
            // is refused and the search does not run into what follows.
            const void* end = std::memchr(record + at, '\n', length - std::min(at, length));
            if (!end)
                return false;
            at = static_cast<std::size_t>(static_cast<const char*>(end) - record) + 1;
            break;
        }
        default:
            break;
        }
    }
    // A number cut off by the end pushes the offset past the length, and spare bytes leave it
    // short; both fail here.
    return at == length;
}

// A value of another type gives the fallback; a double is not converted.
std::int32_t GeoGridValues::RecordView::longAt(std::int32_t n, std::int32_t otherwise) const
{
    if (type(n) != GEO_VALUE_LONG)
        return otherwise;
    std::int32_t value = 0;
    std::memcpy(&value, m_record + m_places[static_cast<std::size_t>(n)], 4);
    return value;
}

// The stored float is widened, so a value such as 0.1 comes back slightly different from the
// double once pushed.
double GeoGridValues::RecordView::doubleAt(std::int32_t n, double otherwise) const
{
    if (type(n) != GEO_VALUE_DOUBLE)
        return otherwise;
    float value = 0;
    std::memcpy(&value, m_record + m_places[static_cast<std::size_t>(n)], 4);
    return static_cast<double>(value);
}

bool GeoGridValues::getNext(std::int32_t* key)
{
    return getNextRecord(key);
}

bool GeoGridValues::getNext(std::int32_t* i, std::int32_t* j, std::int32_t* k)
{
    std::int32_t key = 0;
    if (!getNextRecord(&key))
        return false;
    convertKeyIndex(key, &m_current.i, &m_current.j, &m_current.k);
    if (i)
        *i = m_current.i;
    if (j)
        *j = m_current.j;
    if (k)
        *k = m_current.k;
    return true;
}

bool GeoGridValues::getNextRW(std::int32_t* key)
{
    return getNext(key);
}

bool GeoGridValues::getNextRW(std::int32_t* i, std::int32_t* j, std::int32_t* k)
{
    return getNext(i, j, k);
}

// Averages this store's blocks into the coarser or differently placed blocks of the target. The
// first pass keeps a sum and a count in each target block, the second turns them into mean and
// count. Source values 2, 4 and 9 in one target block give 15 and 3, then 5 and 3; with minCount 4
// the mean is missing and the count stays 3. The target must be another store, as it is emptied
// first.
void GeoGridValues::declustSimple(GeoGridValues& target, std::int32_t minCount)
{
    target.clearBlocks();
    resetIterator();
    const GeoBlocksGrid& targetGrid = target.m_grid;
    const std::int64_t tnx = targetGrid.getXNumberOfBlocks();
    const std::int64_t tny = targetGrid.getYNumberOfBlocks();
    std::int32_t key = 0;
    while (getNext(&key)) {
        // A block without values has no first value to read and adds nothing.
        if (m_current.count < 1)
            continue;
        double source = kMissing;
        m_current.values[0].getValue(&source);
        std::int32_t i0 = 0, j0 = 0, k0 = 0;
        convertKeyIndex(key, &i0, &j0, &k0);
        double x = 0, y = 0, z = 0;
        // The decoded indices count from zero while getBlockCenter counts from one.
        m_grid.getBlockCenter(i0 + 1, j0 + 1, k0 + 1, &x, &y, &z);
        std::int32_t ti = 0, tj = 0, tk = 0;
        // Inside the target grid means inside its outer block faces, half a
        // block beyond the extents (which are end-block centres).
        targetGrid.getBlockIndex(x, y, z, &ti, &tj, &tk);
        if (!targetGrid.isInLimits(ti, tj, tk))
            continue;
        // The target block is keyed so that decoding its key gives its 0-based
        // indices, as the source keys are read.
        const auto targetKey = static_cast<std::int32_t>(
            ((tk - targetGrid.getZMinGridIndex()) * tny + (tj - targetGrid.getYMinGridIndex())) * tnx
            + (ti - targetGrid.getXMinGridIndex()));
        double sum = 0.0;
        double count = 0.0;
        // Brings back the sum and count stored so far. For a target block not met before this is
        // false, and the sum starts anew.
        if (target.getBlock(targetKey) && target.m_current.count >= 2) {
            target.m_current.values[0].getValue(&sum);
            target.m_current.values[1].getValue(&count);
            if (source > kMissing) {
                sum += source;
                count += 1.0;
            }
        } else if (source > kMissing) {
            sum = source;
            count = 1.0;
        }
        // A first value that is missing starts an empty sum, so that it does
        // not count into the mean of the values that follow.
        target.clearValues();
        target.pushValue(GeoValue(sum));
        target.pushValue(GeoValue(count));
        // The result is not used: it is false for each target block written for the first time.
        target.putBlock(targetKey);
    }
    target.resetIterator();
    // Rewriting during the pass works because the two values take the same 17 bytes as before, so
    // each record stays in its place.
    while (target.getNextRW(&key)) {
        double sum = 0.0;
        double count = 0.0;
        target.m_current.values[0].getValue(&sum);
        if (target.m_current.count >= 2)
            target.m_current.values[1].getValue(&count);
        // The test for zero comes first, so a block with missing values alone is not divided by
        // zero even when minCount is 0.
        const double result = (count <= 0.0 || count < minCount) ? kMissing : sum / count;
        target.clearValues();
        target.pushValue(GeoValue(result));
        target.pushValue(GeoValue(count));
        target.putCurrentBlockRW();
    }
}
