// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoGridValues.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kRecordHeader = 7;        // state, key, count
constexpr std::size_t kMaxFillerValues = 1024; // a filler is a record like any other
constexpr std::size_t kReadWindow = 64 * 1024;
constexpr std::size_t kWriteFlush = 1024 * 1024;
constexpr double kMissing = -999999.0;
const std::string kTrimSet = " \t\r\n";

std::uint32_t hashKey(std::int32_t key)
{
    return static_cast<std::uint32_t>(key) * 0x9E3779B1u;
}

bool fitsSlot(std::size_t length, std::uint32_t slot)
{
    // What is left behind a record must hold a filler record.
    return length == slot || (length < slot && slot - length >= kRecordHeader);
}

} // namespace

GeoGridValues::BLKSTRUCT::BLKSTRUCT() : values(kMaxValues)
{
}

GeoGridValues::GeoGridValues(const GeoBlocksGrid& grid)
{
    grid.copyTo(&m_grid);
    openFile();
}

GeoGridValues::~GeoGridValues()
{
    closeFile();
}

GeoStream* GeoGridValues::createInstance() const
{
    return new GeoGridValues(m_grid);
}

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
        const std::filesystem::path path = folder / ("blocksdata_" + std::to_string(number) + ".bin");
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_fd = fd;
            m_filePath = path.string();
            return true;
        }
        if (errno != EEXIST) {
            fail("cannot create the block value file " + path.string() + ": " + std::strerror(errno));
            return false;
        }
    }
    fail("cannot find a free name for the block value file");
    return false;
}

void GeoGridValues::closeFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_filePath.empty()) {
        std::error_code error;
        std::filesystem::remove(m_filePath, error);
    }
}

void GeoGridValues::fail(const std::string& message)
{
    m_error = message;
}

bool GeoGridValues::writeFully(std::int64_t position, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(m_fd, data + done, size - done,
                                         static_cast<off_t>(position + static_cast<std::int64_t>(done)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(std::string("cannot write the block value file: ") + std::strerror(errno));
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool GeoGridValues::flushWrites()
{
    const bool written = writeFully(m_writeStart, m_writeBuffer.data(), m_writeBuffer.size());
    m_writeBuffer.clear();
    return written;
}

std::int64_t GeoGridValues::appendBytes(const char* data, std::size_t size)
{
    const std::int64_t position = m_fileEnd;
    if (m_writeBuffer.empty())
        m_writeStart = position;
    m_writeBuffer.insert(m_writeBuffer.end(), data, data + size);
    m_fileEnd += static_cast<std::int64_t>(size);
    if (m_writeBuffer.size() >= kWriteFlush)
        flushWrites();
    return position;
}

bool GeoGridValues::writeAt(std::int64_t position, const char* data, std::size_t size)
{
    if (m_fd < 0)
        return false;
    const std::int64_t end = position + static_cast<std::int64_t>(size);
    const std::int64_t bufferEnd = m_writeStart + static_cast<std::int64_t>(m_writeBuffer.size());
    if (!m_writeBuffer.empty() && position >= m_writeStart && end <= bufferEnd) {
        std::memcpy(m_writeBuffer.data() + (position - m_writeStart), data, size);
        return true;
    }
    if (!m_writeBuffer.empty() && position < bufferEnd && end > m_writeStart) {
        if (!flushWrites())
            return false;
    }
    if (!writeFully(position, data, size))
        return false;
    // Keep the read window in step with the file.
    const std::int64_t cacheEnd = m_readStart + static_cast<std::int64_t>(m_readLength);
    const std::int64_t from = std::max(position, m_readStart);
    const std::int64_t to = std::min(end, cacheEnd);
    if (from < to)
        std::memcpy(m_readCache.data() + (from - m_readStart), data + (from - position),
                    static_cast<std::size_t>(to - from));
    return true;
}

bool GeoGridValues::readAt(std::int64_t position, char* data, std::size_t size)
{
    if (m_fd < 0 || position < 0 || position + static_cast<std::int64_t>(size) > m_fileEnd)
        return false;
    const std::int64_t end = position + static_cast<std::int64_t>(size);
    const std::int64_t bufferEnd = m_writeStart + static_cast<std::int64_t>(m_writeBuffer.size());
    if (!m_writeBuffer.empty() && end > m_writeStart) {
        if (position >= m_writeStart && end <= bufferEnd) {
            std::memcpy(data, m_writeBuffer.data() + (position - m_writeStart), size);
            return true;
        }
        if (!flushWrites())
            return false;
    }
    const std::int64_t cacheEnd = m_readStart + static_cast<std::int64_t>(m_readLength);
    if (position >= m_readStart && end <= cacheEnd) {
        std::memcpy(data, m_readCache.data() + (position - m_readStart), size);
        return true;
    }
    const std::size_t window = std::max(kReadWindow, size);
    if (m_readCache.size() < window)
        m_readCache.resize(window);
    std::size_t got = 0;
    while (got < window) {
        const ssize_t count = ::pread(m_fd, m_readCache.data() + got, window - got,
                                      static_cast<off_t>(position + static_cast<std::int64_t>(got)));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            m_readLength = 0;
            fail(std::string("cannot read the block value file: ") + std::strerror(errno));
            return false;
        }
        if (count == 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    m_readStart = position;
    m_readLength = got;
    if (got < size)
        return false;
    std::memcpy(data, m_readCache.data(), size);
    return true;
}

// ---- index ---------------------------------------------------------------------

GeoGridValues::IndexEntry* GeoGridValues::findEntry(std::int32_t key)
{
    return const_cast<IndexEntry*>(std::as_const(*this).findEntry(key));
}

const GeoGridValues::IndexEntry* GeoGridValues::findEntry(std::int32_t key) const
{
    if (m_index.empty())
        return nullptr;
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
    std::size_t capacity = m_index.empty() ? 64 : m_index.size();
    // Grow only when live entries fill the table; tombstones alone just rehash.
    while ((m_indexCount + 1) * 10 > capacity * 7)
        capacity *= 2;
    std::vector<IndexEntry> old(capacity, IndexEntry{0, 0, 0});
    old.swap(m_index);
    m_indexTombstones = 0;
    const std::size_t mask = m_index.size() - 1;
    for (const IndexEntry& entry : old) {
        if (entry.length == 0 || entry.length == kTombstone)
            continue;
        std::size_t slot = hashKey(entry.key) & mask;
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
    if (m_index.empty() || (m_indexCount + m_indexTombstones + 1) * 10 > m_index.size() * 7)
        indexGrow();
    const std::size_t mask = m_index.size() - 1;
    std::size_t slot = hashKey(key) & mask;
    while (m_index[slot].length != 0 && m_index[slot].length != kTombstone)
        slot = (slot + 1) & mask;
    if (m_index[slot].length == kTombstone)
        --m_indexTombstones;
    m_index[slot] = IndexEntry{position, key, length};
    ++m_indexCount;
}

std::int64_t GeoGridValues::indexLookup(std::int32_t key) const
{
    const IndexEntry* entry = findEntry(key);
    return entry ? entry->position : -1;
}

void GeoGridValues::indexErase(IndexEntry* entry)
{
    entry->length = kTombstone;
    --m_indexCount;
    ++m_indexTombstones;
}

void GeoGridValues::indexClear()
{
    m_index.clear();
    m_index.shrink_to_fit();
    m_indexCount = 0;
    m_indexTombstones = 0;
}

// ---- grid and keys -------------------------------------------------------------

void GeoGridValues::setGrid(const GeoBlocksGrid& grid)
{
    grid.copyTo(&m_grid);
    clearBlocks();
}

void GeoGridValues::getGrid(GeoBlocksGrid* grid) const
{
    if (grid)
        m_grid.copyTo(grid);
}

void GeoGridValues::clearBlocks()
{
    m_writeBuffer.clear();
    m_readLength = 0;
    m_fileEnd = 0;
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) != 0)
        fail(std::string("cannot empty the block value file: ") + std::strerror(errno));
    indexClear();
    m_freed.clear();
    m_readPosition = 0;
    m_readLimit = -1;
}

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
    const std::int32_t nx = m_grid.getXNumberOfBlocks();
    const std::int32_t nxy = nx * m_grid.getYNumberOfBlocks();
    const std::int32_t k0 = key / nxy;
    const std::int32_t j0 = (key - k0 * nxy) / nx;
    const std::int32_t i0 = key - k0 * nxy - j0 * nx;
    if (i)
        *i = i0 + m_grid.getXMinGridIndex() - 1;
    if (j)
        *j = j0 + m_grid.getYMinGridIndex() - 1;
    if (k)
        *k = k0 + m_grid.getZMinGridIndex() - 1;
}

// ---- current block -------------------------------------------------------------

bool GeoGridValues::pushValue(const GeoValue& value)
{
    return setValue(m_current.count, value);
}

bool GeoGridValues::setValue(std::int32_t index, const GeoValue& value)
{
    if (index < 0 || index >= kMaxValues) {
        fail("a block holds at most 1024 values");
        return false;
    }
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

const GeoValue* GeoGridValues::getValueAt(std::int32_t index) const
{
    if (index < 0 || index >= m_current.count)
        return nullptr;
    return &m_current.values[static_cast<std::size_t>(index)];
}

// ---- records -------------------------------------------------------------------

void GeoGridValues::encodeCurrent(std::int32_t key)
{
    std::vector<char>& out = m_record;
    out.clear();
    out.push_back(0);
    char bytes[4];
    std::memcpy(bytes, &key, 4);
    out.insert(out.end(), bytes, bytes + 4);
    const std::int16_t count = m_current.count;
    std::memcpy(bytes, &count, 2);
    out.insert(out.end(), bytes, bytes + 2);
    for (std::int16_t n = 0; n < count; ++n) {
        const GeoValue& value = m_current.values[static_cast<std::size_t>(n)];
        const unsigned char type = value.getValueType();
        out.push_back(static_cast<char>(type));
        switch (type) {
        case GEO_VALUE_BOOL:
            out.push_back(value.boolSlot() ? 1 : 0);
            break;
        case GEO_VALUE_LONG: {
            const std::int32_t number = value.longSlot();
            std::memcpy(bytes, &number, 4);
            out.insert(out.end(), bytes, bytes + 4);
            break;
        }
        case GEO_VALUE_DOUBLE: {
            const float number = static_cast<float>(value.doubleSlot());
            std::memcpy(bytes, &number, 4);
            out.insert(out.end(), bytes, bytes + 4);
            break;
        }
        case GEO_VALUE_STRING: {
            // Values set through the store are checked; a line feed would
            // end the value early, so the text stops in front of one.
            const std::string& text = value.stringSlot();
            const std::size_t length = std::min({text.size(), kMaxStringLength, text.find('\n')});
            out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
            out.push_back('\n');
            break;
        }
        default:
            break;
        }
    }
}

bool GeoGridValues::readBlock(std::int64_t position, std::int64_t* length)
{
    char header[kRecordHeader];
    if (!readAt(position, header, kRecordHeader))
        return false;
    std::int32_t key = 0;
    std::int16_t count = 0;
    std::memcpy(&key, header + 1, 4);
    std::memcpy(&count, header + 5, 2);
    if (count < 0 || count > kMaxValues)
        return false;
    std::int64_t at = position + static_cast<std::int64_t>(kRecordHeader);
    for (std::int16_t n = 0; n < count; ++n) {
        GeoValue& value = m_current.values[static_cast<std::size_t>(n)];
        char type = 0;
        if (!readAt(at++, &type, 1))
            return false;
        switch (static_cast<unsigned char>(type)) {
        case GEO_VALUE_BOOL: {
            char flag = 0;
            if (!readAt(at++, &flag, 1))
                return false;
            value.setValue(flag != 0);
            break;
        }
        case GEO_VALUE_LONG: {
            std::int32_t number = 0;
            if (!readAt(at, reinterpret_cast<char*>(&number), 4))
                return false;
            at += 4;
            value.setValue(number);
            break;
        }
        case GEO_VALUE_DOUBLE: {
            float number = 0;
            if (!readAt(at, reinterpret_cast<char*>(&number), 4))
                return false;
            at += 4;
            value.setValue(static_cast<double>(number));
            break;
        }
        case GEO_VALUE_STRING: {
            std::string text;
            char c = 0;
            for (;;) {
                if (!readAt(at++, &c, 1) || text.size() > kMaxStringLength)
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
    if (length)
        *length = at - position;
    return true;
}

bool GeoGridValues::writeFiller(std::int64_t position, std::uint32_t length)
{
    // Deleted records of "none" values: sequential reading steps over them.
    std::vector<char> bytes;
    bytes.reserve(length);
    std::size_t left = length;
    while (left > 0) {
        std::size_t chunk = std::min(left, kRecordHeader + kMaxFillerValues);
        if (left - chunk > 0 && left - chunk < kRecordHeader)
            chunk -= kRecordHeader;
        const std::int32_t key = -1;
        const std::int16_t count = static_cast<std::int16_t>(chunk - kRecordHeader);
        char header[kRecordHeader];
        header[0] = '-';
        std::memcpy(header + 1, &key, 4);
        std::memcpy(header + 5, &count, 2);
        bytes.insert(bytes.end(), header, header + kRecordHeader);
        bytes.insert(bytes.end(), chunk - kRecordHeader, '\0');
        left -= chunk;
    }
    return writeAt(position, bytes.data(), bytes.size());
}

bool GeoGridValues::markDeleted(std::int64_t position, std::uint32_t length)
{
    const char state = '-';
    if (!writeAt(position, &state, 1))
        return false;
    m_freed.push_back(FreeSlot{position, length});
    return true;
}

bool GeoGridValues::placeInSlot(std::int64_t position, std::uint32_t slotLength)
{
    const std::size_t length = m_record.size();
    if (!writeAt(position, m_record.data(), length))
        return false;
    if (length < slotLength) {
        const std::int64_t rest = position + static_cast<std::int64_t>(length);
        const auto restLength = static_cast<std::uint32_t>(slotLength - length);
        if (!writeFiller(rest, restLength))
            return false;
        m_freed.push_back(FreeSlot{rest, restLength});
    }
    return true;
}

bool GeoGridValues::writeBlock(std::int32_t key, bool reuseFreed, bool* existed)
{
    if (existed)
        *existed = false;
    if (m_fd < 0)
        return false;
    encodeCurrent(key);
    const std::size_t length = m_record.size();
    if (length > std::numeric_limits<std::uint32_t>::max() / 2) {
        fail("block record too large");
        return false;
    }
    m_current.state = 0;
    m_current.key = key;
    if (IndexEntry* entry = findEntry(key)) {
        if (existed)
            *existed = true;
        if (fitsSlot(length, entry->length)) {
            if (!placeInSlot(entry->position, entry->length))
                return false;
            entry->length = static_cast<std::uint32_t>(length);
            m_current.recordPosition = entry->position;
            return true;
        }
        // It does not fit: move it to the end and free the old place.
        if (!markDeleted(entry->position, entry->length))
            return false;
        entry->position = appendBytes(m_record.data(), length);
        entry->length = static_cast<std::uint32_t>(length);
        m_current.recordPosition = entry->position;
        return true;
    }
    std::int64_t position = -1;
    if (reuseFreed && !m_freed.empty() && fitsSlot(length, m_freed.back().length)) {
        const FreeSlot slot = m_freed.back();
        m_freed.pop_back();
        if (!placeInSlot(slot.position, slot.length))
            return false;
        position = slot.position;
    } else {
        position = appendBytes(m_record.data(), length);
    }
    indexInsert(key, position, static_cast<std::uint32_t>(length));
    m_current.recordPosition = position;
    return true;
}

// ---- block operations ----------------------------------------------------------

std::int32_t GeoGridValues::nameBlock(std::int32_t i, std::int32_t j, std::int32_t k)
{
    m_current.i = i;
    m_current.j = j;
    m_current.k = k;
    return getKeyIndex(i, j, k);
}

bool GeoGridValues::setNext(std::int32_t i, std::int32_t j, std::int32_t k)
{
    return setNext(nameBlock(i, j, k));
}

bool GeoGridValues::setNext(std::int32_t key)
{
    if (m_fd < 0)
        return false;
    // Always at the end of the file, whatever was rewritten before.
    if (IndexEntry* entry = findEntry(key)) {
        markDeleted(entry->position, entry->length);
        indexErase(entry);
    }
    return writeBlock(key, false, nullptr);
}

bool GeoGridValues::putBlock(std::int32_t key)
{
    bool existed = false;
    writeBlock(key, true, &existed);
    return existed;
}

bool GeoGridValues::putBlock(std::int32_t i, std::int32_t j, std::int32_t k)
{
    bool existed = false;
    writeBlock(nameBlock(i, j, k), false, &existed);
    return existed;
}

bool GeoGridValues::putCurrentBlockRW()
{
    if (!findEntry(m_current.key))
        return false;
    bool existed = false;
    return writeBlock(m_current.key, false, &existed) && existed;
}

bool GeoGridValues::getBlock(std::int32_t key)
{
    const IndexEntry* entry = findEntry(key);
    if (!entry || !readBlock(entry->position, nullptr)) {
        m_current.count = 0;
        return false;
    }
    return true;
}

bool GeoGridValues::getBlock(std::int32_t i, std::int32_t j, std::int32_t k)
{
    return getBlock(nameBlock(i, j, k));
}

bool GeoGridValues::deleteBlock(std::int32_t key)
{
    IndexEntry* entry = findEntry(key);
    if (!entry)
        return false;
    if (!markDeleted(entry->position, entry->length))
        return false;
    indexErase(entry);
    return true;
}

bool GeoGridValues::deleteBlock(std::int32_t i, std::int32_t j, std::int32_t k)
{
    return deleteBlock(getKeyIndex(i, j, k));
}

void GeoGridValues::resetIterator()
{
    m_readPosition = 0;
    m_readLimit = m_fileEnd;
}

bool GeoGridValues::getNextRecord(std::int32_t* key)
{
    for (;;) {
        const std::int64_t limit = m_readLimit < 0 ? m_fileEnd : std::min(m_readLimit, m_fileEnd);
        std::int64_t length = 0;
        if (m_readPosition >= limit || !readBlock(m_readPosition, &length)) {
            m_current.count = 0;
            return false;
        }
        m_readPosition += length;
        if (m_current.state == 0) {
            if (key)
                *key = m_current.key;
            return true;
        }
    }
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

void GeoGridValues::declustSimple(GeoGridValues& target, std::int32_t minCount)
{
    target.clearBlocks();
    resetIterator();
    const GeoBlocksGrid& targetGrid = target.m_grid;
    const std::int64_t tnx = targetGrid.getXNumberOfBlocks();
    const std::int64_t tny = targetGrid.getYNumberOfBlocks();
    std::int32_t key = 0;
    while (getNext(&key)) {
        if (m_current.count < 1)
            continue;
        double source = kMissing;
        m_current.values[0].getValue(&source);
        std::int32_t i0 = 0, j0 = 0, k0 = 0;
        convertKeyIndex(key, &i0, &j0, &k0);
        double x = 0, y = 0, z = 0;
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
        target.putBlock(targetKey);
    }
    target.resetIterator();
    while (target.getNextRW(&key)) {
        double sum = 0.0;
        double count = 0.0;
        target.m_current.values[0].getValue(&sum);
        if (target.m_current.count >= 2)
            target.m_current.values[1].getValue(&count);
        const double result = (count <= 0.0 || count < minCount) ? kMissing : sum / count;
        target.clearValues();
        target.pushValue(GeoValue(result));
        target.pushValue(GeoValue(count));
        target.putCurrentBlockRW();
    }
}
