// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoBlocksGrid.h"
#include "domain/framework/GeoObject.h"
#include "domain/framework/GeoValue.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A list of typed values per block of a grid, kept on disk: every block is
// one record in a temporary binary file and an in-memory index maps each
// block's key to its record. Every value goes in and out through the current
// block, a list of up to 1024 values.
//
// Record layout (little-endian, records back to back): state byte (0 live,
// '-' deleted), key int32, value count int16, then per value a type byte and
// the value (bool 1 byte, long 4 bytes, double as a 4-byte float, string as
// its characters and a line feed). Doubles come back with single precision.
//
// A record rewritten with a different length never runs into its neighbour:
// a shorter one leaves a free place behind it, a longer one moves and frees
// its old place. Free places next to each other join; they are kept by size
// and the smallest that holds a moved record or a new key is taken, so the
// file stays within about twice the bytes of its live records. A free place
// starts with a gap header (state '-', its length in the key field, count
// -1), so that sequential reading steps over it in one read.
//
// Records are appended through a buffer. When a write fails (a full disk, a
// size limit) the operation answers false with the error set, the file is
// cut back to its last good end and the records accepted before stay
// readable from memory until a later flush succeeds.
//
// A grid without a block on some axis, or of more blocks than a model holds,
// is refused: the store then holds nothing and every operation fails.
//
// Owns a file and an index, so it cannot be copied.
class GeoGridValues : public GeoObject {
public:
    static constexpr std::int32_t kMaxValues = 1024;
    static constexpr std::size_t kMaxStringLength = 1023;

    // The current block.
    struct BLKSTRUCT {
        BLKSTRUCT();
        char state = 0;                // 0 live, '-' deleted
        std::int64_t recordPosition = 0;
        std::int32_t i = 0, j = 0, k = 0; // set by the operations that name a block
        std::int32_t key = 0;
        std::int16_t count = 0;
        std::vector<GeoValue> values;  // kMaxValues slots
    };

    // A record built straight from its values, in the bytes the current
    // block holding the same values encodes to: a writer that knows the
    // types of its values skips the list of values. Reused from record to
    // record, it keeps its buffer.
    class Record {
    public:
        // Starts the record of the block under this key, without values.
        void start(std::int32_t key);
        // Each false, the record unchanged, past kMaxValues values; text
        // longer than kMaxStringLength or holding a line feed is refused too.
        bool pushBool(bool value);
        bool pushLong(std::int32_t value);
        // Kept as a 4-byte float, as the current block's doubles are.
        bool pushDouble(double value);
        bool pushString(const std::string& value);
        std::int32_t key() const { return m_key; }
        std::int16_t count() const { return m_count; }
        const char* data() const { return m_bytes.data(); }
        std::size_t size() const { return m_used; }

    private:
        // Room for one more value of this many bytes after its type byte.
        char* place(unsigned char type, std::size_t bytes);
        std::vector<char> m_bytes;
        std::size_t m_used = 0;
        std::int32_t m_key = 0;
        std::int16_t m_count = 0;
    };

    // The values of a record read without making the list of values: each
    // value's type and its bytes, valid until the next read of the store.
    class RecordView {
    public:
        std::int32_t count() const { return static_cast<std::int32_t>(m_types.size()); }
        // GEO_VALUE_NONE past the last value.
        unsigned char type(std::int32_t n) const
        {
            return n >= 0 && n < count() ? m_types[static_cast<std::size_t>(n)] : GEO_VALUE_NONE;
        }
        // The value when it is of that type, else the one given.
        std::int32_t longAt(std::int32_t n, std::int32_t otherwise) const;
        double doubleAt(std::int32_t n, double otherwise) const;

    private:
        friend class GeoGridValues;
        // Takes the values of a record (header included) of this length;
        // false when they do not fill it exactly.
        bool take(const char* record, std::size_t length);
        const char* m_record = nullptr;
        std::vector<unsigned char> m_types;
        std::vector<std::uint32_t> m_places;
    };

    // A grid that is not valid (GeoBlocksGrid::isValid) leaves the store
    // without a file and with the error set.
    explicit GeoGridValues(const GeoBlocksGrid& grid);
    GeoGridValues(const GeoGridValues&) = delete;
    GeoGridValues& operator=(const GeoGridValues&) = delete;
    // Closes the paging file and removes it from the disk.
    ~GeoGridValues() override;

    // A new store over a copy of this store's grid, with a file of its own.
    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    // Only the object part is stored: neither the grid nor the values.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // A grid that is not valid is refused: the error is set and the store
    // keeps its grid and blocks.
    void setGrid(const GeoBlocksGrid& grid);
    void getGrid(GeoBlocksGrid* grid) const;
    const GeoBlocksGrid& grid() const { return m_grid; }

    // Empties the file, the index and the freed slots.
    void clearBlocks();
    // Makes room in the index for this many blocks at once, so that a load
    // of a known size does not grow it block by block.
    void reserve(std::size_t blocks);
    bool isEmpty() const { return m_indexCount == 0; }
    std::int32_t size() const { return static_cast<std::int32_t>(m_indexCount); }

    // The current block's values. More than kMaxValues values, or a string
    // longer than kMaxStringLength or holding a line feed, are refused: the
    // result is false, the error is set and the block is unchanged.
    void clearValues() { m_current.count = 0; }
    bool pushValue(const GeoValue& value);
    bool setValue(std::int32_t index, const GeoValue& value);
    bool popValue(GeoValue* value);
    void getValues(std::vector<GeoValue>* values) const;
    std::int32_t getValueCount() const { return m_current.count; }
    const GeoValue* getValueAt(std::int32_t index) const;
    const BLKSTRUCT& getCurrentBlock() const { return m_current; }

    // Appends the current block as block (i, j, k), 1-based, or under the
    // given key, and indexes it there. A block already indexed under the key
    // is replaced (its old record is freed). False, with the error set and
    // the store as it was, when the write fails.
    bool setNext(std::int32_t i, std::int32_t j, std::int32_t k);
    bool setNext(std::int32_t key);
    // The same for a record built outside the current block, which is left
    // without values.
    bool setNext(const Record& record);
    // Writes the current block under the key: over its record when indexed,
    // else into the smallest free place that holds it, or at the end. True
    // when the key was already indexed; false (with the error set) also when
    // the write fails.
    bool putBlock(std::int32_t key);
    // The same for block (i, j, k), 1-based; a new block always goes to the end.
    bool putBlock(std::int32_t i, std::int32_t j, std::int32_t k);
    // Rewrites the current block under its key; false when it is not indexed
    // or the write fails.
    bool putCurrentBlockRW();

    // Loads the block into the current block; false (and no values) when the
    // block is not indexed or its record cannot be read; a record that does
    // not hold the block's key is damaged and sets the error.
    bool getBlock(std::int32_t key);
    bool getBlock(std::int32_t i, std::int32_t j, std::int32_t k);
    // Whether the block is indexed, without reading its record.
    bool contains(std::int32_t key) const { return findEntry(key) != nullptr; }
    // Where the block's record lies in the paging file, -1 when it is not
    // indexed: blocks visited in this order are read and written forwards.
    std::int64_t recordPosition(std::int32_t key) const { return indexLookup(key); }

    // Where the block's record lies and its length; false when not indexed.
    bool recordPlace(std::int32_t key, std::int64_t* position, std::uint32_t* length) const;

    // ---- rewrites in place, a run of records at a time ----
    // The bytes of the paging file from start to end, records and free
    // places as they lie, are read with one call; the caller changes records
    // inside them without changing their lengths (runRecord) and writeRun
    // writes them back with one call. Nothing is held unwritten beyond the
    // run: the caller counts its changes as made only once writeRun answers
    // true. Only the bytes already in the file can be taken, not pending
    // appends (see writtenBytes); false when the run reaches past them or
    // the read fails (the error set).
    bool readRun(std::int64_t start, std::int64_t end);
    // The block's live record when it lies wholly inside the run, to be
    // changed in place (its length in length); nullptr otherwise. A record
    // asked for is counted as changed.
    char* runRecord(std::int32_t key, std::uint32_t* length);
    // Writes the run back and ends it. When the write stops part way (a full
    // disk, a size limit), the records it wrote whole keep their new bytes,
    // as rewriting them one at a time would have left them, the record it
    // stopped inside is put back as it was and those after it were not
    // written: every record is whole, new or as it was. False, with the
    // error set, then.
    bool writeRun();
    // Ends the run without writing it.
    void dropRun();
    bool hasRun() const { return m_runStart >= 0; }
    std::int64_t runStart() const { return m_runStart; }
    std::int64_t runEnd() const { return m_runStart + static_cast<std::int64_t>(m_run.size()); }
    // The file's length without the pending appends.
    std::int64_t writtenBytes() const { return writtenEnd(); }

    // Records of numbers only (long and double values, five bytes each, as
    // the layout above) hold value n at a fixed place: for them the values
    // are read and changed in the record's bytes directly. A double read so
    // comes back as the float it is stored as.
    static bool numbersOnly(const char* record, std::uint32_t length);
    static std::int32_t recordKey(const char* record);
    static std::int16_t recordCount(const char* record);
    static unsigned char recordType(const char* record, std::int32_t n);
    static std::int32_t recordLong(const char* record, std::int32_t n);
    static void setRecordLong(char* record, std::int32_t n, std::int32_t value);
    static float recordFloat(const char* record, std::int32_t n);
    // Stores the float as a double value passed through the current block
    // would be stored (a signalling NaN comes back quiet).
    static void setRecordFloat(char* record, std::int32_t n, float value);

    // Marks the record deleted and frees its place.
    bool deleteBlock(std::int32_t key);
    bool deleteBlock(std::int32_t i, std::int32_t j, std::int32_t k);

    // Sequential reading in file order, skipping deleted records. After
    // resetIterator it covers the records present at that moment, so blocks
    // can be rewritten between reads (putCurrentBlockRW) without being met
    // twice.
    void resetIterator();
    bool getNext(std::int32_t* key);
    // Indices decoded from the key (see convertKeyIndex).
    bool getNext(std::int32_t* i, std::int32_t* j, std::int32_t* k);
    bool getNextRW(std::int32_t* key);
    bool getNextRW(std::int32_t* i, std::int32_t* j, std::int32_t* k);
    // Sequential reading as getNext, the values seen through a view instead
    // of made into the current block, which is left without values (read it
    // with getBlock to rewrite it).
    bool getNext(std::int32_t* key, const RecordView** values);

    // Spreads the first value of every block onto the blocks of the target's
    // coarser grid: the mean of the values above -999999 per target block, or
    // -999999 where fewer than minCount values fell.
    void declustSimple(GeoGridValues& target, std::int32_t minCount);

    // Writes pending records to the file; false (with the error set) when
    // that fails, the records staying readable from memory.
    bool flush() { return flushWrites(); }
    // The paging file has no name in its folder: this is the name of its
    // open descriptor, valid while the store holds it.
    const std::string& getFilePath() const { return m_filePath; }
    // Removes the paging files that processes no longer running left in the
    // temporary folder (killed between making a file and unlinking it); the
    // number removed.
    static int removeLeftPagingFiles();
    bool hasError() const { return !m_error.empty(); }
    const std::string& getError() const { return m_error; }
    void clearError() { m_error.clear(); }
    // Bytes held by the key index (for measuring the memory per block).
    std::size_t indexMemoryBytes() const { return m_index.size() * sizeof(IndexEntry); }
    // The length of the paging file with the pending records, and the bytes
    // of its live records (for measuring how the file grows).
    std::int64_t fileBytes() const { return m_fileEnd; }
    std::int64_t liveBytes() const { return m_liveBytes; }

    // Keys. The encoding and the decoding are kept as the stored block models
    // use them, although they are not each other's inverse: the encoding of
    // 1-based block (i, j, k) is ((k - kmin - 1) * ny + (j - jmin - 1)) * nx +
    // (i - imin - 1); the decoding of a key counts blocks from 0 in X-fastest
    // order and gives 0-based indices (raised by the grid's smallest 0-based
    // index). The block model makes its keys by counting and reads them back
    // through the decoding; every block of the grid has a key of its own.
    std::int32_t getKeyIndex(std::int32_t i, std::int32_t j, std::int32_t k) const;
    void convertKeyIndex(std::int32_t key, std::int32_t* i, std::int32_t* j, std::int32_t* k) const;

protected:
    struct IndexEntry {
        std::int64_t position;
        std::int32_t key;
        std::uint32_t length; // 0 empty, kTombstone removed
    };

    // The slots of the index, empty ones all zero bytes. A large table is
    // taken from the system already zeroed and in huge pages where it can
    // be: filling and first touching it page by page would cost more than
    // the load that needs it.
    class IndexTable {
    public:
        IndexTable() = default;
        explicit IndexTable(std::size_t slots);
        IndexTable(const IndexTable&) = delete;
        IndexTable& operator=(const IndexTable&) = delete;
        ~IndexTable() { release(); }
        void swap(IndexTable& other) noexcept;
        std::size_t size() const { return m_slots; }
        bool empty() const { return m_slots == 0; }
        IndexEntry& operator[](std::size_t slot) { return m_entries[slot]; }
        const IndexEntry& operator[](std::size_t slot) const { return m_entries[slot]; }
        void clear() { release(); }

    private:
        void release();
        IndexEntry* m_entries = nullptr;
        std::size_t m_slots = 0;
        void* m_mapping = nullptr; // the system's pages, when mapped
        std::size_t m_mappedBytes = 0;
    };

    void indexInsert(std::int32_t key, std::int64_t position, std::uint32_t length);
    // The same for a key known not to be indexed.
    void indexInsertNew(std::int32_t key, std::int64_t position, std::uint32_t length);
    // The record position, or -1.
    std::int64_t indexLookup(std::int32_t key) const;
    bool readBlock(std::int64_t position, std::int64_t* length);
    bool writeBlock(std::int32_t key, bool reuseFreed, bool* existed);

private:
    static constexpr std::uint32_t kTombstone = 0xFFFFFFFFu;

    // Makes (i, j, k) the current block's indices and returns its key.
    std::int32_t nameBlock(std::int32_t i, std::int32_t j, std::int32_t k);
    bool openFile();
    void closeFile();
    void fail(const std::string& message);

    IndexEntry* findEntry(std::int32_t key);
    const IndexEntry* findEntry(std::int32_t key) const;
    void indexErase(IndexEntry* entry);
    void indexClear();
    void indexGrow();
    // Rehashes into a table that holds this many entries below its load limit.
    void indexRebuild(std::size_t entries);

    void encodeCurrent(std::int32_t key);
    // Appends the encoded record (m_record) under the key: setNext's work
    // after the encoding.
    bool appendEncoded(std::int32_t key);
    // pwrite until every byte is written; false (and the error set) on failure.
    bool writeFully(std::int64_t position, const char* data, std::size_t size);
    bool writeAt(std::int64_t position, const char* data, std::size_t size);
    // Copies written bytes into the read window where it holds them.
    void keepReadWindow(std::int64_t position, const char* data, std::size_t size);
    bool readAt(std::int64_t position, char* data, std::size_t size);
    // Reads file bytes before the pending appends, through the read window.
    bool readFromFile(std::int64_t position, char* data, std::size_t size);
    // Puts the record's own bytes in the read window, ahead of a keyed read.
    void loadRecord(std::int64_t position, std::size_t size);
    bool flushWrites();
    // The file end without the pending appends.
    std::int64_t writtenEnd() const { return m_writeBuffer.empty() ? m_fileEnd : m_writeStart; }

    // ---- places of records ----
    // Where the encoded record goes: a free place that holds it (when
    // allowed) or the end; false when a pending flush fails first.
    bool placeRecord(bool reuseFreed, std::int64_t* position);
    // Rewrites an indexed record that outgrew its place over that place and
    // the free places around it, when they hold it; false otherwise.
    bool growInPlace(IndexEntry* entry);
    // Writes the encoded record over a place of the given length and frees
    // what is left behind it.
    bool writeInPlace(std::int64_t position, std::uint32_t placeLength);
    // Frees a record's place: its state byte, or a gap header when it joins
    // free places around it.
    bool freePlace(std::int64_t position, std::uint32_t length, bool recordThere);
    void addFree(std::int64_t position, std::uint32_t length);
    void removeFree(std::int64_t position);
    bool writeGapHeader(std::int64_t position, std::uint32_t length);
    // The smallest free place that holds length bytes exactly or with room
    // for a gap header behind them, or end() of the map.
    std::map<std::int64_t, std::uint32_t>::iterator findFree(std::size_t length);
    bool getNextRecord(std::int32_t* key);

    GeoBlocksGrid m_grid;
    BLKSTRUCT m_current;
    int m_fd = -1;
    std::string m_filePath;
    std::string m_error;

    IndexTable m_index; // open addressing, power-of-two size
    std::size_t m_indexCount = 0;
    std::size_t m_indexTombstones = 0;
    std::int64_t m_liveBytes = 0;

    std::map<std::int64_t, std::uint32_t> m_freeByPosition;
    std::set<std::pair<std::uint32_t, std::int64_t>> m_freeBySize;

    std::int64_t m_fileEnd = 0;      // with the pending appends
    std::vector<char> m_writeBuffer; // pending appends
    std::int64_t m_writeStart = 0;
    std::vector<char> m_readCache;
    std::int64_t m_readStart = 0;
    std::size_t m_readLength = 0;
    std::int64_t m_lastKeyedEnd = -1; // where the last keyed read ended
    std::vector<char> m_record;       // the encoded current block
    std::vector<char> m_body;         // the values of a record being read
    RecordView m_view;                // of the record in m_body

    // The run being rewritten: its bytes as read (to put a record back) and
    // as changed, and the records changed in it (offset, length).
    std::int64_t m_runStart = -1;
    std::vector<char> m_run;
    std::vector<char> m_runBefore;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_runChanged;

    std::int64_t m_readPosition = 0;
    std::int64_t m_readLimit = -1; // -1: the end of the file
    bool m_iterating = false;      // from resetIterator to the last record
};
