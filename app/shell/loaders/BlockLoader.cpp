// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/BlockLoader.h"

#include "shell/EnvelopeFollowers.h"
#include "shell/loaders/BlockRowParser.h"
#include "shell/loaders/ColumnCutNames.h"
#include "shell/loaders/ColumnSet.h"
#include "shell/loaders/LoaderUi.h"

#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"

#include "model/Block.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/NamesInUse.h"
#include "model/TakenNames.h"

#include "objects/EnvelopeSet.h"
#include "objects/SurfaceSet.h"

#include "flatfile/CsvFileReader.h"
#include "flatfile/FixedLineCut.h"
#include "flatfile/FlatFileTextParts.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/StrayBytes.h"
#include "flatfile/TableEnd.h"
#include "platform/ClassicFormat.h"
#include "platform/TextBlanks.h"
#include "platform/TextHash.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <pthread.h>

namespace {

// Block numbers met in this file, one bit each, in pages made on first use:
// a sparse file over a large grid costs only the pages it touches.
class SeenBlocks {
public:
    // True when the number was met before; marks it.
    bool TestAndSet(std::int64_t number)
    {
        const auto page = static_cast<std::size_t>(number >> kPageBits);
        if (page >= m_pages.size())
            m_pages.resize(page + 1);
        if (!m_pages[page])
            m_pages[page] = std::make_unique<std::uint64_t[]>(kWords);
        std::uint64_t& word = m_pages[page][static_cast<std::size_t>(number & kPageMask) >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (number & 63);
        const bool seen = (word & bit) != 0;
        word |= bit;
        return seen;
    }

private:
    static constexpr int kPageBits = 16;
    static constexpr std::int64_t kPageMask = (std::int64_t{1} << kPageBits) - 1;
    static constexpr std::size_t kWords = (std::size_t{1} << kPageBits) / 64;
    std::vector<std::unique_ptr<std::uint64_t[]>> m_pages;
};

// The progress text of every 100th row, shown at most this often: a million
// rows a second would otherwise spend more time painting the count than
// reading the rows, and nobody reads it that fast.
constexpr std::chrono::milliseconds kProgressInterval{50};

// An envelope this load creates, with the columns of its blocks gathered per
// (bench, row) as the rows arrive: one list per (bench, row) of the model,
// as many as the envelope's runs will have.
struct NewEnvelope {
    std::string name;
    std::vector<std::vector<std::int32_t>> columns;
    std::int64_t blocks = 0;
    // What the name's column held where the name ran on past it; else empty.
    std::string cut;
};

// An envelope name of the file that an envelope, a seam or a user tag of the
// project holds: the new envelope took another name.
struct RenamedEnvelope {
    std::string inFile;
    std::string given;
    std::int64_t blocks = 0;
};

// A class name of the file that is no class of the project, with the
// blocks loaded without class for it.
struct UnknownClass {
    std::string name;
    std::int64_t blocks = 0;
    std::int64_t firstLine = 0; // the first block's line (its row where the source has no lines)
};

// At most this many names are told one by one; the others together.
constexpr std::size_t kUnknownClassesTold = 10;

// "The class "Inferred" of 412 blocks (the first at line 3 of pit.csv) is
// not a class of the project: those blocks were loaded without class."
std::string UnknownClassesText(const std::vector<UnknownClass>& unknown, const std::string& file)
{
    const auto at = [&file](std::int64_t line) { return "line " + std::to_string(line) + " of " + file; };
    std::string text;
    for (std::size_t i = 0; i < unknown.size() && i < kUnknownClassesTold; ++i) {
        const UnknownClass& name = unknown[i];
        text += text.empty() ? "" : "\n";
        if (name.blocks == 1)
            text += "The class \"" + name.name + "\" of the block at " + at(name.firstLine)
                  + " is not a class of the project: that block was loaded without class.";
        else
            text += "The class \"" + name.name + "\" of " + std::to_string(name.blocks) + " blocks (the first at "
                  + at(name.firstLine) + ") is not a class of the project: those blocks were loaded without class.";
    }
    if (unknown.size() > kUnknownClassesTold) {
        std::int64_t blocks = 0;
        for (std::size_t i = kUnknownClassesTold; i < unknown.size(); ++i)
            blocks += unknown[i].blocks;
        // The names are in the order the file first names them.
        text += "\nThe " + std::to_string(unknown.size() - kUnknownClassesTold) + " other class names of "
              + std::to_string(blocks) + " blocks (the first at " + at(unknown[kUnknownClassesTold].firstLine)
              + ") are not classes of the project either: those blocks were loaded without class.";
    }
    return text;
}

// "The envelope name "B" of 412 blocks is the name of an envelope, seam or
// tag of the project too: those blocks were loaded into a new envelope
// "B 2"." The name "None" is the block export's word for a block without
// envelope too, and is told so.
std::string RenamedEnvelopesText(const std::vector<RenamedEnvelope>& renamed)
{
    std::string text;
    for (const RenamedEnvelope& r : renamed) {
        const std::int64_t blocks = r.blocks;
        text += (text.empty() ? "" : "\n") + std::string("The envelope name \"") + r.inFile + "\" of "
              + (blocks == 1 ? std::string("1 block") : std::to_string(blocks) + " blocks")
              + (r.inFile == BlockModel::kNoEnvelope
                     ? " is the block export's word for a block without envelope and the name of an envelope of "
                       "the project too: "
                     : " is the name of an envelope, seam or tag of the project too: ")
              + (blocks == 1 ? "that block was" : "those blocks were") + " loaded into a new envelope \"" + r.given
              + "\".";
    }
    return text;
}

// One valid row, kept until the whole file has been read.
struct StagedRow {
    std::int64_t number = 0;
    std::int32_t envelope = -1; // among the new envelopes
    std::int32_t classIndex = -1;
    bool metBefore = false;     // stored before, or met earlier in the file
};

// Sorts words of (block number << 32 | row) whose rows count up: by the
// numbers, digit by digit from the lowest, each pass keeping the order of the
// one before, so that rows of one number stay in file order; the result is
// the words' own sorted order, in a few passes over them however many.
void SortByNumber(std::vector<std::uint64_t>& words)
{
    std::uint64_t largest = 0;
    for (const std::uint64_t word : words)
        largest = std::max(largest, word >> 32);
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    std::vector<std::uint64_t> sorted(words.size());
    std::vector<std::size_t> starts(kDigits);
    for (int shift = 32; shift < 32 + static_cast<int>(std::bit_width(largest)); shift += kDigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const std::uint64_t word : words)
            ++starts[(word >> shift) & (kDigits - 1)];
        std::size_t at = 0;
        for (std::size_t& start : starts)
            at += std::exchange(start, at);
        for (const std::uint64_t word : words)
            sorted[starts[(word >> shift) & (kDigits - 1)]++] = word;
        words.swap(sorted);
    }
}

// A row refused is answered as minus its number, within the answers that
// are no row's.
constexpr std::int64_t kLastRowAnswered = 2147483646;

int RefusedRow(std::int64_t row)
{
    return -static_cast<int>(std::min(row, kLastRowAnswered));
}

// The file's name, as a load's message names it.
std::string FileName(GeoUserFlatFile& file)
{
    return std::filesystem::path(file.getFullPath()).filename().string();
}

class BlockFileRead {
public:
    BlockFileRead(std::int32_t loadMode, std::int32_t envelopeMode, const std::string& tagName)
        : m_loadMode(loadMode), m_envelopeMode(envelopeMode), m_tagName(platform::trimmed(tagName))
    {
    }

    int Run();
    // What Run tells beside its answer.
    BlockFileTold Told() const;

private:
    enum class Read { Complete, Failed, Unsuited };
    enum class Taken { Going, Failed, Ended };

    bool ReadRows(GeoUserFlatFile& file, std::int64_t& row);
    // The file read a row at a time on this thread.
    bool ReadWhole(GeoUserFlatFile& file, std::int64_t& row);
    // The file read in parts on worker threads, their rows taken in order.
    Read ReadInParts(GeoUserFlatFile& file, std::int64_t& row);
    // Forgets the rows taken, to read the file again from its start.
    void ForgetRows();
    void ShowProgress(std::int64_t row);
    // Takes the rows of a part in file order (counting them into row); a
    // row that cannot be read is noted in m_unreadAt.
    Taken TakeRows(const ParsedBlockRows& parsed, std::size_t stride, std::int64_t& row);
    // Keeps what the rows' lines hold past a blank that a free name could
    // be (m_pastBlank).
    void NotePastBlank(const ParsedBlockRows& parsed);
    // Takes one parsed row, the load's number rowNumber: false when it
    // fails the load.
    bool TakeRow(const ParsedBlockRows& parsed, const ParsedBlockRow& row, std::int64_t rowNumber,
                 std::size_t stride, std::size_t& valueAt, std::size_t& countAt,
                 std::vector<std::int32_t>& envelopeOf);
    // A block loaded without class for a name that is no class of the
    // project: counted with its name.
    void CountUnknownClass(const ParsedBlockRows& parsed, const ParsedBlockRow& row, std::int64_t rowNumber);
    // Tells in m_why the field that keeps row (the load's number of it) from
    // being read: on again, a reader of its own open on the same lines, the
    // at-th row of them, whose lines follow linesBefore lines of the file.
    void TellUnread(GeoUserFlatFile& again, std::int64_t at, long linesBefore, std::int64_t row);
    void ReserveRows(GeoUserFlatFile& file, std::size_t loaded);
    void ClearBlocks();
    void StoreBlocks();
    // What staged row r gives its block, over `loaded` variables.
    BlockModel::FileRow FileRowOf(std::size_t r, std::size_t loaded) const;
    // Mode 2: takes the row into the run of records being rewritten (read
    // first); false when the record-at-a-time path must store it.
    bool OverwriteInRun(const std::vector<std::size_t>& order, std::size_t at);
    // Writes the run being rewritten; a failure fails the load.
    void WriteRun();
    // The order in which the staged rows reach the store.
    // Keeps the record positions it met (-1: not stored) in m_positions.
    std::vector<std::size_t> StoreOrder();
    void AddEnvelopes();
    // New envelopes named as an envelope, seam or user tag of the project
    // take a free name instead, to be told.
    void GiveFreeNames();
    // New envelopes whose names ran on past their column take what the
    // column held, or a free name where another of the load has it; told in
    // m_cutNames, with the names whose lines go on past a blank.
    void NameCutEnvelopes();
    std::int32_t EnvelopeIndex(std::string_view name, std::string_view read);
    void AddNewEnvelope(const std::string& name);

    std::int32_t m_loadMode;
    std::int32_t m_envelopeMode;
    std::string m_tagName;
    std::vector<NewEnvelope> m_envelopes;
    std::int32_t m_lastEnvelope = -1; // neighbouring rows mostly share one
    // The new envelopes by the names they were read with.
    std::unordered_map<std::string, std::int32_t, platform::TextHash, std::equal_to<>> m_envelopeAt;
    // The new envelopes whose names the project held.
    std::vector<RenamedEnvelope> m_renamed;
    std::string m_cutNames;
    // The envelope names read from a column they fill, their line going on
    // past a blank: told with the cut ones.
    NamesOnAfterBlank m_onAfterBlank;
    // What the lines hold past a blank after a name's column, a number too
    // ("NORTH-00 2" read as "NORTH-00"), each once: no free name takes it.
    std::vector<std::string> m_pastBlank;
    std::unordered_set<std::string> m_pastBlankSeen;
    std::vector<StagedRow> m_rows;
    // In the order the file first names them.
    std::vector<UnknownClass> m_unknownClasses;
    std::unordered_map<std::string, std::size_t> m_unknownClassIndex;
    std::string m_fileName; // as the load's messages name it
    // What the file's lines held of UTF-8 and of bytes that are not UTF-8.
    StrayBytes m_strays;
    std::vector<float> m_values;        // per row: the values, then the errors read
    std::vector<std::int32_t> m_counts; // per row: the sample counts read
    std::vector<std::size_t> m_errorVars;
    std::vector<std::size_t> m_sampleVars;
    std::vector<std::int64_t> m_positions; // per row, as StoreOrder met them
    std::unique_ptr<SeenBlocks> m_seen;
    std::chrono::steady_clock::time_point m_shown{};
    std::int32_t m_outside = 0;
    std::int32_t m_duplicates = 0;
    // The rows that name a block: a blank line of a fixed-width file, or a
    // row of bare delimiters, names none.
    std::int64_t m_blockRows = 0;
    TableEnd m_end;
    // Why the file was refused, where the row's number does not say it.
    std::string m_why;
    // The line of the file m_why names, 0 where it names none.
    long m_whyLine = 0;
    bool m_notOpened = false;
    // The row refused as wider than its titles, on its line of the file:
    // a part's lines follow the lines before it.
    RowTooWide m_wide;
    OpenQuote m_quote;
    TextAfterQuote m_tail;
    long m_partLines = 0;
    // The row of a part (1-based) that could not be read for a field of it,
    // or 0.
    std::size_t m_unreadAt = 0;
};

std::int32_t BlockFileRead::EnvelopeIndex(std::string_view name, std::string_view read)
{
    // Only the envelopes of this load are looked at; the name is copied only
    // when it makes a new one.
    if (m_lastEnvelope >= 0 && m_envelopes[static_cast<std::size_t>(m_lastEnvelope)].name == name)
        return m_lastEnvelope;
    if (const auto known = m_envelopeAt.find(name); known != m_envelopeAt.end()) {
        m_lastEnvelope = known->second;
        return m_lastEnvelope;
    }
    AddNewEnvelope(std::string(name));
    if (read != name)
        m_envelopes.back().cut = std::string(read);
    m_lastEnvelope = static_cast<std::int32_t>(m_envelopes.size() - 1);
    return m_lastEnvelope;
}

void BlockFileRead::AddNewEnvelope(const std::string& name)
{
    const BlockModel& model = theBlockModel();
    m_envelopeAt.emplace(name, static_cast<std::int32_t>(m_envelopes.size()));
    m_envelopes.push_back({name, {}, 0, {}});
    m_envelopes.back().columns.resize(static_cast<std::size_t>(std::max(0, model.benchCount))
                                      * static_cast<std::size_t>(std::max(0, model.rowCount)));
}

bool BlockFileRead::ReadRows(GeoUserFlatFile& file, std::int64_t& row)
{
    const CProjectSettings& ps = theProjectSettings();
    const std::size_t loaded = static_cast<std::size_t>(std::max(0, theCompositeModel().loadedCount));
    for (std::size_t v = 0; v < loaded; ++v) {
        if (v < ps.m_aShowErrors.size() && ps.m_aShowErrors[v] == 1)
            m_errorVars.push_back(v);
        if (v < ps.m_aShowSamples.size() && ps.m_aShowSamples[v] == 1)
            m_sampleVars.push_back(v);
    }
    ReserveRows(file, loaded);
    ForgetRows();
    switch (ReadInParts(file, row)) {
    case Read::Complete:
        return true;
    case Read::Failed:
        return false;
    case Read::Unsuited:
        break;
    }
    // A file that cannot be cut into parts is read whole, from its start.
    ForgetRows();
    row = 0;
    return ReadWhole(file, row);
}

void BlockFileRead::ForgetRows()
{
    m_envelopes.clear();
    m_envelopeAt.clear();
    m_lastEnvelope = -1;
    m_onAfterBlank = NamesOnAfterBlank();
    m_pastBlank.clear();
    m_pastBlankSeen.clear();
    if (m_envelopeMode == 1)
        AddNewEnvelope(m_tagName);
    m_rows.clear();
    m_values.clear();
    m_counts.clear();
    m_unknownClasses.clear();
    m_unknownClassIndex.clear();
    m_seen = std::make_unique<SeenBlocks>();
    m_outside = 0;
    m_duplicates = 0;
    m_blockRows = 0;
    m_wide = RowTooWide();
    m_quote = OpenQuote();
    m_tail = TextAfterQuote();
    m_partLines = 0;
    m_unreadAt = 0;
    m_strays = StrayBytes();
    m_why.clear();
    m_whyLine = 0;
}

void BlockFileRead::ShowProgress(std::int64_t row)
{
    if (row % 100 != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_shown >= kProgressInterval) {
        m_shown = now;
        LoaderUi::Current().Progress(platform::formatClassic("%lld Blocks Loaded", static_cast<long long>(row - 1)));
    }
}

bool BlockFileRead::ReadWhole(GeoUserFlatFile& file, std::int64_t& row)
{
    BlockRowParser parser(m_envelopeMode, m_errorVars, m_sampleVars);
    ParsedBlockRows parsed;
    std::vector<std::int32_t> envelopeOf;
    while (file.readLine()) {
        ++row;
        ShowProgress(row);
        parsed.clearRows();
        parser.Parse(file, parsed);
        std::size_t valueAt = 0, countAt = 0;
        if (!TakeRow(parsed, parsed.rows.front(), row, parser.ValueStride(), valueAt, countAt, envelopeOf)) {
            // What the lines read so far held is told with the refusal.
            if (const StrayBytes* strays = file.strayBytes())
                m_strays.merge(*strays, 0);
            if (parsed.rows.front().kind == ParsedBlockRow::BadIndex
                || parsed.rows.front().kind == ParsedBlockRow::BadValues) {
                GeoUserFlatFile again(file);
                if (again.openForReading())
                    TellUnread(again, row, 0, row);
                again.close();
            }
            return false;
        }
    }
    // A reader that stopped on a failure has not reached the end.
    if (file.inError()) {
        ++row;
        return false;
    }
    NotePastBlank(parsed);
    if (const StrayBytes* strays = file.strayBytes())
        m_strays.merge(*strays, 0);
    m_end = TableEnd::after(file, FileName(file));
    return true;
}

void BlockFileRead::NotePastBlank(const ParsedBlockRows& parsed)
{
    for (const std::string& past : parsed.envelopePastBlank)
        if (m_pastBlankSeen.insert(past).second)
            m_pastBlank.push_back(past);
}

namespace {

// A part of the file on its way through a worker.
struct PartJob {
    std::string text;
    bool fileStart = false;
    bool marked = false; // the file began with a UTF-8 byte-order mark
    std::unique_ptr<GeoUserFlatFile> reader; // a copy of the file's description
    ParsedBlockRows parsed;
    // A part that begins after the blank line that ended the table is not
    // parsed: its rows are only counted, to be told.
    bool countOnly = false;
    long lines = 0;           // the part's lines, a title line put before them included
    long blankLine = 0;       // the part's line that ended the table
    long rowsAfterEnd = 0;    // the lines after it that hold a row; in a part counted only, all of them
    bool countFailed = false; // a read failed while counting them
    StrayBytes strays;        // what the part's lines held of UTF-8 and other bytes
    bool done = false;
};

// The bytes of a part: large enough that a worker spends its time in the
// rows, small enough that the first parts are taken while the file is read.
std::size_t g_partBytes = std::size_t{1} << 20;
unsigned g_workers = 0;
std::int64_t g_runBytes = std::int64_t{1} << 20;

void ParsePart(PartJob& job, BlockRowParser& parser)
{
    ParsedBlockRows& parsed = job.parsed;
    try {
        GeoUserFlatFile& file = *job.reader;
        if (!file.openForReadingText(job.text.data(), job.text.size(), job.fileStart, job.marked)) {
            parsed.readFailed = true;
            return;
        }
        if (job.countOnly) {
            job.rowsAfterEnd = TableEnd::countRows(file);
            job.countFailed = file.inError();
        } else {
            while (file.readLine())
                parser.Parse(file, parsed);
            parsed.endedTable = file.endedAtEmptyLine();
            parsed.readFailed = file.inError();
            if (parsed.endedTable && !parsed.readFailed) {
                const TableEnd end = TableEnd::after(file, {});
                job.blankLine = end.line();
                job.rowsAfterEnd = end.notRead();
                job.countFailed = file.inError();
            }
        }
        // Read to its end, the reader has met every line of the part.
        job.lines = file.lineOfRow();
        if (const StrayBytes* strays = file.strayBytes())
            job.strays = *strays;
    } catch (...) {
        // The row being read is the one that failed.
        if (!parsed.rows.empty())
            parsed.rows.pop_back();
        parsed.threw = true;
    }
    job.reader.reset();
}

} // namespace

BlockFileRead::Read BlockFileRead::ReadInParts(GeoUserFlatFile& file, std::int64_t& row)
{
    const unsigned cores = g_workers > 0 ? g_workers : std::thread::hardware_concurrency();
    if (cores < 2)
        return Read::Unsuited;
    FlatFileTextParts parts(file, g_partBytes);
    const std::size_t workers = std::min<std::size_t>(cores, 16);
    // Parts read ahead of the one taken, a few for each worker.
    const std::size_t ahead = 3 * workers;
    // Under the mutex: the parts in file order, whether they ended, their
    // buffers once taken (fresh pages for every part would cost more than
    // reading it), the file's parts themselves (read in order by whichever
    // worker is free).
    std::mutex mutex;
    std::condition_variable wake, finished;
    std::deque<std::unique_ptr<PartJob>> inOrder;
    std::vector<std::unique_ptr<PartJob>> spare;
    bool ended = false, unsuited = false, closing = false;
    // A blank line has ended the table: the parts read from now on are only
    // counted.
    bool tableEnded = false;
    const auto work = [&]() {
        ::pthread_setname_np(::pthread_self(), "block rows");
        BlockRowParser parser(m_envelopeMode, m_errorVars, m_sampleVars);
        for (;;) {
            PartJob* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&]() { return closing || (!ended && inOrder.size() < ahead); });
                if (closing)
                    return;
                std::unique_ptr<PartJob> taken;
                FlatFileTextParts::Next next = FlatFileTextParts::Next::Unsuited;
                // A part that cannot even be read into memory leaves the file
                // to the whole reader, which meets the same failure.
                try {
                    if (spare.empty()) {
                        taken = std::make_unique<PartJob>();
                    } else {
                        taken = std::move(spare.back());
                        spare.pop_back();
                        taken->parsed.clearRows();
                        taken->parsed.clearNames();
                        taken->parsed.endedTable = taken->parsed.readFailed = taken->parsed.threw = false;
                        taken->lines = taken->blankLine = taken->rowsAfterEnd = 0;
                        taken->countFailed = taken->done = false;
                        taken->strays = StrayBytes();
                    }
                    taken->countOnly = tableEnded;
                    next = parts.next(taken->text, taken->fileStart);
                    taken->marked = parts.marked();
                    if (next == FlatFileTextParts::Next::Part)
                        taken->reader = std::make_unique<GeoUserFlatFile>(file);
                } catch (...) {
                    next = FlatFileTextParts::Next::Unsuited;
                }
                if (next != FlatFileTextParts::Next::Part) {
                    ended = true;
                    unsuited = next == FlatFileTextParts::Next::Unsuited;
                    finished.notify_all();
                    continue;
                }
                job = taken.get();
                inOrder.push_back(std::move(taken));
            }
            ParsePart(*job, parser);
            {
                std::lock_guard<std::mutex> lock(mutex);
                job->done = true;
            }
            finished.notify_all();
        }
    };
    // The workers end however this returns.
    struct Workers {
        std::mutex& mutex;
        std::condition_variable& wake;
        bool& closing;
        std::vector<std::thread> threads;
        ~Workers()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                closing = true;
            }
            wake.notify_all();
            for (std::thread& thread : threads)
                thread.join();
        }
    } running{mutex, wake, closing, {}};
    for (std::size_t w = 0; w < workers; ++w)
        running.threads.emplace_back(work);

    const std::size_t stride
        = static_cast<std::size_t>(std::max(0, theCompositeModel().loadedCount)) + m_errorVars.size();
    // Where a blank line ended the table: its line in the file, from the lines
    // of the parts before it, and the lines after it that hold a row, counted
    // in the parts (those parsed before the end was known count their rows).
    // A read that fails after it leaves the count to the whole file's read.
    bool endedTable = false;
    bool firstPart = true;
    long linesBefore = 0;
    long blankLine = 0, notRead = 0;
    for (;;) {
        PartJob* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex);
            finished.wait(lock, [&]() {
                return unsuited || (!inOrder.empty() && inOrder.front()->done) || (ended && inOrder.empty());
            });
            if (unsuited)
                return Read::Unsuited;
            if (inOrder.empty())
                break;
            job = inOrder.front().get();
        }
        Taken taken = Taken::Going;
        if (endedTable) {
            if (job->countFailed || job->parsed.readFailed || job->parsed.threw)
                return Read::Unsuited;
            notRead += static_cast<long>(job->parsed.rows.size()) + job->rowsAfterEnd;
        } else {
            // The title line put before a later part is not a line of the
            // file there.
            const long title = !firstPart && job->fileStart ? 1 : 0;
            m_partLines = linesBefore - title;
            taken = TakeRows(job->parsed, stride, row);
            m_strays.merge(job->strays, m_partLines);
            // The part's text is read again while the part is still this
            // thread's.
            if (taken == Taken::Failed && m_unreadAt > 0) {
                std::unique_ptr<GeoUserFlatFile> again;
                {
                    // The workers copy the file's description under the lock.
                    std::lock_guard<std::mutex> lock(mutex);
                    again = std::make_unique<GeoUserFlatFile>(file);
                }
                if (again->openForReadingText(job->text.data(), job->text.size(), job->fileStart, job->marked))
                    TellUnread(*again, static_cast<std::int64_t>(m_unreadAt), m_partLines, row);
                again->close();
            }
            if (taken == Taken::Ended) {
                if (job->countFailed)
                    return Read::Unsuited;
                blankLine = linesBefore + job->blankLine - title;
                notRead = job->rowsAfterEnd;
            }
            linesBefore += job->lines - title;
            firstPart = false;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            spare.push_back(std::move(inOrder.front()));
            inOrder.pop_front();
            tableEnded = tableEnded || taken == Taken::Ended;
        }
        wake.notify_all();
        if (taken == Taken::Failed)
            return Read::Failed;
        if (taken == Taken::Ended)
            endedTable = true;
    }
    if (endedTable)
        m_end = TableEnd(blankLine, notRead, FileName(file));
    return Read::Complete;
}

BlockFileRead::Taken BlockFileRead::TakeRows(const ParsedBlockRows& parsed, std::size_t stride, std::int64_t& row)
{
    std::size_t valueAt = 0, countAt = 0;
    std::vector<std::int32_t> envelopeOf;
    NotePastBlank(parsed);
    for (std::size_t at = 0; at < parsed.rows.size(); ++at) {
        const ParsedBlockRow& parsedRow = parsed.rows[at];
        ++row;
        ShowProgress(row);
        if (!TakeRow(parsed, parsedRow, row, stride, valueAt, countAt, envelopeOf)) {
            if (parsedRow.kind == ParsedBlockRow::BadIndex || parsedRow.kind == ParsedBlockRow::BadValues)
                m_unreadAt = at + 1;
            return Taken::Failed;
        }
    }
    if (parsed.threw) {
        ++row;
        throw std::runtime_error("a part of the file could not be read");
    }
    if (parsed.readFailed) {
        ++row;
        return Taken::Failed;
    }
    return parsed.endedTable ? Taken::Ended : Taken::Going;
}

bool BlockFileRead::TakeRow(const ParsedBlockRows& parsed, const ParsedBlockRow& row, std::int64_t rowNumber,
                            std::size_t stride, std::size_t& valueAt, std::size_t& countAt,
                            std::vector<std::int32_t>& envelopeOf)
{
    switch (row.kind) {
    case ParsedBlockRow::BadIndex:
        return false;
    case ParsedBlockRow::TooWide:
        m_wide = parsed.wide.onLine(parsed.wide.line() + m_partLines);
        return false;
    case ParsedBlockRow::QuoteOpen:
        m_quote = parsed.quote;
        return false;
    case ParsedBlockRow::QuoteTail:
        m_tail = parsed.tail;
        return false;
    case ParsedBlockRow::Outside:
        ++m_outside;
        ++m_blockRows;
        return true;
    case ParsedBlockRow::Blank:
        return true;
    case ParsedBlockRow::Good:
    case ParsedBlockRow::BadValues:
        break;
    }
    ++m_blockRows;
    const std::size_t values = valueAt;
    const std::size_t counts = countAt;
    if (row.kind == ParsedBlockRow::Good) {
        valueAt += stride;
        countAt += m_sampleVars.size();
    }
    StagedRow staged;
    staged.number = row.number;
    const bool inFile = m_seen->TestAndSet(staged.number);
    staged.metBefore = inFile || (m_loadMode != 0 && theBlockModel().BlockExists(staged.number));
    if (staged.metBefore) {
        ++m_duplicates;
        if (m_loadMode == 1)
            return true;
    }
    if (row.kind != ParsedBlockRow::Good)
        return false;
    if (m_envelopeMode == 0 && row.envelope >= 0) {
        // Envelopes are made in the order the file first names them.
        const auto local = static_cast<std::size_t>(row.envelope);
        if (envelopeOf.size() <= local)
            envelopeOf.resize(parsed.envelopeNames.size(), -1);
        if (envelopeOf[local] < 0) {
            envelopeOf[local] = EnvelopeIndex(parsed.envelopeNames[local], parsed.envelopeRead[local]);
            if (!parsed.envelopeOnAfter[local].empty())
                m_onAfterBlank.Add(parsed.envelopeOnAfter[local], parsed.envelopeRead[local]);
        }
        staged.envelope = envelopeOf[local];
    } else if (m_envelopeMode == 1) {
        staged.envelope = 0;
    }
    if (staged.envelope >= 0) {
        NewEnvelope& envelope = m_envelopes[static_cast<std::size_t>(staged.envelope)];
        envelope.columns[static_cast<std::size_t>(row.runKey)].push_back(row.ix);
        ++envelope.blocks;
    }
    m_values.insert(m_values.end(), parsed.values.begin() + static_cast<std::ptrdiff_t>(values),
                    parsed.values.begin() + static_cast<std::ptrdiff_t>(values + stride));
    m_counts.insert(m_counts.end(), parsed.counts.begin() + static_cast<std::ptrdiff_t>(counts),
                    parsed.counts.begin() + static_cast<std::ptrdiff_t>(counts + m_sampleVars.size()));
    staged.classIndex = row.classIndex;
    if (row.classIndex <= ParsedBlockRow::kUnknownClass) {
        CountUnknownClass(parsed, row, rowNumber);
        staged.classIndex = -1;
    }
    m_rows.push_back(staged);
    return true;
}

void BlockFileRead::CountUnknownClass(const ParsedBlockRows& parsed, const ParsedBlockRow& row,
                                      std::int64_t rowNumber)
{
    const UnknownClassRow& unknown
        = parsed.unknownClassRows.at(static_cast<std::size_t>(ParsedBlockRow::kUnknownClass - row.classIndex));
    const std::string& name = parsed.unknownClassNames.at(static_cast<std::size_t>(unknown.name));
    const auto [at, isNew] = m_unknownClassIndex.try_emplace(name, m_unknownClasses.size());
    if (isNew)
        m_unknownClasses.push_back({name, 0, unknown.line > 0 ? unknown.line + m_partLines : rowNumber});
    ++m_unknownClasses[at->second].blocks;
}

BlockFileTold BlockFileRead::Told() const
{
    BlockFileTold told{m_end, m_why, m_notOpened, {}, {}, m_cutNames, m_strays.text(m_fileName), m_whyLine};
    if (!m_unknownClasses.empty())
        told.unknownClasses = UnknownClassesText(m_unknownClasses, m_fileName);
    told.envelopesRenamed = RenamedEnvelopesText(m_renamed);
    return told;
}

void BlockFileRead::TellUnread(GeoUserFlatFile& again, std::int64_t at, long linesBefore, std::int64_t row)
{
    // The rows were read once, a field at a time without its place (placing
    // every field would slow every load): the refused one is read again,
    // with each field placed.
    try {
        for (std::int64_t r = 0; r < at; ++r)
            if (!again.readLine())
                return;
        // A row that lacks fields as it ends inside its quoted field is
        // where the file was cut.
        if (again.rowCutShort())
            if (const FixedLineCut cut = FixedLineCut::insideQuotes(again, FileName(again)); cut.cut()) {
                m_why = cut.text();
                m_whyLine = cut.line();
                return;
            }
        BlockRowParser parser(m_envelopeMode, m_errorVars, m_sampleVars);
        std::optional<UnreadField> unread
            = parser.Unread(again, static_cast<long>(std::min<std::int64_t>(row, kLastRowAnswered)));
        if (!unread)
            return;
        if (again.lineOfRow() > 0)
            unread->line += linesBefore;
        m_why = unread->Told();
        m_whyLine = unread->line;
    } catch (const std::exception&) {
        // The refusal then names the row alone.
    }
}

void BlockFileRead::ReserveRows(GeoUserFlatFile& file, std::size_t loaded)
{
    // The staged rows are sized once for as many rows as the file could
    // hold (each column at least a digit and a separator): pages not
    // reached are never touched, where growing by doubling would copy every
    // row and touch twice the memory.
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(file.getFullPath(), failed);
    if (failed)
        return;
    const std::size_t columns = std::max<std::size_t>(1, static_cast<std::size_t>(file.getColumnCount()));
    const std::size_t rows = static_cast<std::size_t>(bytes) / (2 * columns) + 1;
    const std::size_t stride = loaded + m_errorVars.size();
    // Beyond what memory could hold the rows grow as they come.
    if (rows > (std::size_t{1} << 34) / (sizeof(StagedRow) + sizeof(float) * stride))
        return;
    m_rows.reserve(rows);
    m_values.reserve(rows * stride);
    m_counts.reserve(rows * m_sampleVars.size());
}

void BlockFileRead::ClearBlocks()
{
    CProjectSettings& ps = theProjectSettings();
    BlockModel& model = theBlockModel();
    ps.m_bBlocksLoaded = 0;
    if (!ps.m_bCompositesLoaded && !ps.m_bEnvelopesLoaded && !ps.m_bSurfacesLoaded && !ps.m_bOriginFixed) {
        ps.m_bOriginSet = 0;
        ps.m_ptMax.fill(CProjectSettings::kLoaderEmptyMax);
        ps.m_ptMin.fill(CProjectSettings::kLoaderEmptyMin);
    }
    GetRedrawRequests().FlushBlockBins();
    ps.m_bBlocksEstimated = 0;
    model.ClearBlocksForLoad();
}

void BlockFileRead::StoreBlocks()
{
    BlockModel& model = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    const std::size_t loaded = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    const Block fresh(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    Block block = fresh;
    const auto firstEnvelope = static_cast<std::int32_t>(theEnvelopeSet().envelopes.size() - m_envelopes.size());
    const std::size_t valueStride = loaded + m_errorVars.size();
    // Classes read from the file make the model a classified one, so that
    // processing keeps them.
    if (std::any_of(m_rows.begin(), m_rows.end(), [](const StagedRow& row) { return row.classIndex >= 0; }))
        model.classified = 1;
    // The emptied store takes every row at once rather than growing by them.
    if (m_loadMode == 0)
        model.Store().reserve(m_rows.size());
    const std::vector<std::size_t> order = StoreOrder();
    // Without calculated variables reading a stored block has no effect but
    // its values, so in mode 2 its record can be changed where it lies.
    const bool inRuns = m_loadMode == 2 && g_runBytes > 0 && composites.calculatedCount == 0
        && model.seamEntryCount > 0 && BlockModel::FitsBlockStore(model.seamEntryCount, composites.loadedCount);
    // The rows lie in file order and are met in the store's: each is asked
    // for a few rows ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t at = 0; at < order.size(); ++at) {
        if (at + kAhead < order.size()) {
            const std::size_t later = order[at + kAhead];
            __builtin_prefetch(&m_rows[later]);
            __builtin_prefetch(m_values.data() + later * valueStride);
        }
        if (inRuns && OverwriteInRun(order, at))
            continue;
        const std::size_t r = order[at];
        const StagedRow& row = m_rows[r];
        // Over the emptied store a row sets the whole block, so of the rows
        // of one block only the last one, which wins, needs writing; it is
        // the block's first record there.
        if (m_loadMode == 0 && at + 1 < order.size() && m_rows[order[at + 1]].number == row.number)
            continue;
        // Without a stored block every row sets the same fields over the
        // fresh block, so the rest of it stays fresh from row to row.
        if (m_loadMode == 2)
            model.GetBlock(row.number, block, true, false, false, false, 0);
        else
            block.status = fresh.status;
        block.envelope = row.envelope >= 0 ? firstEnvelope + row.envelope : -1;
        BlockModel::TakeFileRow(block, FileRowOf(r, loaded));
        const bool stored = m_loadMode == 0 ? model.AppendBlock(row.number, block) : model.PutBlock(row.number, block);
        if (!stored)
            throw std::runtime_error("the block store refused a block");
    }
    if (inRuns)
        WriteRun();
}

BlockModel::FileRow BlockFileRead::FileRowOf(std::size_t r, std::size_t loaded) const
{
    const std::size_t errors = m_errorVars.size();
    const std::size_t samples = m_sampleVars.size();
    const float* values = m_values.data() + r * (loaded + errors);
    BlockModel::FileRow row;
    row.classIndex = m_rows[r].classIndex;
    row.values = {values, loaded};
    row.errorVariables = m_errorVars;
    row.errors = {values + loaded, errors};
    row.sampleVariables = m_sampleVars;
    row.sampleCounts = {m_counts.data() + r * samples, samples};
    return row;
}

bool BlockFileRead::OverwriteInRun(const std::vector<std::size_t>& order, std::size_t at)
{
    // The rows of stored blocks come first, in the order of their records:
    // a run of neighbouring records is read with one call, the rows change
    // their records in it as the record-at-a-time path would, and it is
    // written back with one call before anything else is read or written. A
    // row the run cannot take (a block not stored or stored in another
    // layout, a record among the pending appends) is left to that path, the
    // run written first. A run whose write fails fails the load, as a row's
    // does.
    BlockModel& model = theBlockModel();
    GeoGridValues& store = model.Store();
    const std::size_t loaded = static_cast<std::size_t>(std::max(0, theCompositeModel().loadedCount));
    // A run holds at most this many bytes, and skips at most this many
    // between records (records no row changes are written back as read).
    const std::int64_t kRunBytes = g_runBytes;
    const std::int64_t kRunGap = std::min<std::int64_t>(16 << 10, g_runBytes / 4);

    const std::size_t r = order[at];
    const StagedRow& row = m_rows[r];
    const auto key = static_cast<std::int32_t>(row.number);
    std::uint32_t recordLength = 0;
    char* record = store.hasRun() ? store.runRecord(key, &recordLength) : nullptr;
    std::int64_t position = -1;
    std::uint32_t length = 0;
    if (!record) {
        WriteRun();
        if (store.recordPlace(key, &position, &length) && position + length <= store.writtenBytes()) {
            // The run: the records of the rows that follow, while they lie
            // close behind one another (by the positions met in ordering;
            // the index has the last word).
            std::size_t last = at;
            for (std::size_t ahead = at + 1; ahead < order.size(); ++ahead) {
                const std::int64_t p = m_positions[order[ahead]];
                const std::int64_t before = m_positions[order[ahead - 1]];
                if (p < before || before + length + kRunGap < p || p + length - position > kRunBytes)
                    break;
                last = ahead;
            }
            std::int64_t lastPosition = position;
            std::uint32_t lastLength = length;
            // A record moved since has left its place: the run ends where
            // it was.
            if (last != at
                && (!store.recordPlace(static_cast<std::int32_t>(m_rows[order[last]].number), &lastPosition,
                                       &lastLength)
                    || lastPosition != m_positions[order[last]])) {
                lastPosition = m_positions[order[last]];
                lastLength = length;
            }
            const std::int64_t runEnd
                = std::min(store.writtenBytes(),
                           std::max(position + length, lastPosition + static_cast<std::int64_t>(lastLength)));
            if (store.readRun(position, runEnd))
                record = store.runRecord(key, &recordLength);
        }
    }
    // What the record-at-a-time path does to the block, on the record's
    // bytes.
    if (!record
        || !BlockModel::TakeFileRow(record, recordLength, row.number, model.seamEntryCount, FileRowOf(r, loaded))) {
        WriteRun();
        return false;
    }
    return true;
}

void BlockFileRead::WriteRun()
{
    if (!theBlockModel().Store().writeRun())
        throw std::runtime_error("the block store refused a block");
}

std::vector<std::size_t> BlockFileRead::StoreOrder()
{
    // A row that updates a stored block reads and rewrites its record: in
    // the order of the records in the paging file both go forwards, where
    // the file's order would jump about the disk. The rows of one block keep
    // their order in the file (the last one wins, as it always did); blocks
    // not yet stored follow, by number, and are appended in that order, so
    // that the store's index and its later walks meet them in order too.
    // The order is (record position, block number, row): packed into one
    // word when no row names a stored block, as in every load over an
    // emptied store.
    const GeoGridValues& store = theBlockModel().Store();
    std::vector<std::size_t> order(m_rows.size());
    std::vector<std::int64_t>& positions = m_positions;
    // Every row has its place (-1: not stored), whichever way it is ordered:
    // the runs of a mode-2 load look ahead by it.
    positions.assign(m_rows.size(), -1);
    if (!store.isEmpty()) {
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            positions[r] = store.recordPosition(static_cast<std::int32_t>(m_rows[r].number));
    }
    const bool anyStored = std::any_of(positions.begin(), positions.end(), [](std::int64_t p) { return p >= 0; });
    if (!anyStored && m_rows.size() <= std::numeric_limits<std::uint32_t>::max()) {
        std::vector<std::uint64_t> packed(m_rows.size());
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            packed[r] = static_cast<std::uint64_t>(m_rows[r].number) << 32 | static_cast<std::uint64_t>(r);
        // Files are mostly written in block order already.
        if (!std::is_sorted(packed.begin(), packed.end()))
            SortByNumber(packed);
        for (std::size_t r = 0; r < packed.size(); ++r)
            order[r] = static_cast<std::size_t>(packed[r] & 0xFFFFFFFFu);
        return order;
    }
    // A record's position names its block, so (position, row) orders as
    // (position, number, row): packed into one word, stored blocks first and
    // the others behind them by number, where rows and file allow.
    constexpr int kRowBits = 24;
    const bool packs = m_rows.size() < (std::size_t{1} << kRowBits) && store.fileBytes() < (std::int64_t{1} << 39);
    if (packs) {
        std::vector<std::uint64_t> packed(m_rows.size());
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            packed[r] = (positions[r] >= 0 ? static_cast<std::uint64_t>(positions[r])
                                           : std::uint64_t{1} << 39 | static_cast<std::uint64_t>(m_rows[r].number))
                    << kRowBits
                | r;
        std::sort(packed.begin(), packed.end());
        for (std::size_t r = 0; r < packed.size(); ++r)
            order[r] = static_cast<std::size_t>(packed[r] & ((std::uint64_t{1} << kRowBits) - 1));
        return order;
    }
    std::vector<std::int64_t> sortBy = positions;
    for (std::int64_t& position : sortBy)
        if (position < 0)
            position = std::numeric_limits<std::int64_t>::max();
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this, &sortBy](std::size_t a, std::size_t b) {
        return sortBy[a] != sortBy[b] ? sortBy[a] < sortBy[b] : m_rows[a].number < m_rows[b].number;
    });
    return order;
}

void BlockFileRead::NameCutEnvelopes()
{
    // The names of the load's envelopes so far, and every name taken.
    TakenNames claimed;
    TakenNames taken(ObjectNamesInUse());
    std::vector<ColumnCutName> cuts;
    for (NewEnvelope& made : m_envelopes)
        if (made.cut.empty()) {
            claimed.Add(made.name);
            taken.Add(made.name);
        } else {
            cuts.push_back({&made.name, made.cut, CountOf(static_cast<long>(made.blocks), "block", "blocks")});
        }
    taken.Add(m_pastBlank);
    const ColumnCutWords words{"envelope name", "envelope names", "Envelope", "another envelope's",
                               "other envelopes'", "was loaded into envelope"};
    m_cutNames = NameColumnCuts(cuts, std::move(claimed), std::move(taken), words);
    const std::string onAfter = m_onAfterBlank.Text(words);
    if (!onAfter.empty())
        m_cutNames += (m_cutNames.empty() ? "" : "\n") + onAfter;
}

void BlockFileRead::GiveFreeNames()
{
    // Looked up among the envelopes this load made, the file's names may be
    // those of the project's envelopes, seams or user tags: two envelopes of
    // one name would share one tag, an envelope named as a seam or a user
    // tag would have none of its own.
    const TakenNames taken(ObjectNamesInUse());
    TakenNames all = taken;
    for (const NewEnvelope& made : m_envelopes)
        all.Add(made.name);
    all.Add(m_pastBlank);
    for (NewEnvelope& made : m_envelopes) {
        if (!taken.Holds(made.name))
            continue;
        const std::string given = all.Free(made.name);
        m_renamed.push_back({made.name, given, made.blocks});
        made.name = given;
        all.Add(given);
    }
}

void BlockFileRead::AddEnvelopes()
{
    const BlockModel& model = theBlockModel();
    EnvelopeSet& set = theEnvelopeSet();
    const std::vector<std::string> before = set.Names();
    NameCutEnvelopes();
    GiveFreeNames();
    const float density = static_cast<float>(theProjectSettings().m_dDefaultSG);
    const std::size_t benches = static_cast<std::size_t>(std::max(0, model.benchCount));
    const std::size_t rows = static_cast<std::size_t>(std::max(0, model.rowCount));
    for (NewEnvelope& made : m_envelopes) {
        Envelope envelope;
        envelope.name = made.name;
        envelope.density = density;
        envelope.blockRuns.assign(benches, std::vector<std::vector<std::int32_t>>(rows));
        for (std::size_t key = 0; key < made.columns.size(); ++key) {
            std::vector<std::int32_t>& columns = made.columns[key];
            if (columns.empty())
                continue;
            std::sort(columns.begin(), columns.end());
            std::vector<std::int32_t>& runs = envelope.blockRuns[key / rows][key % rows];
            for (std::size_t i = 0; i < columns.size();) {
                std::size_t j = i;
                while (j + 1 < columns.size() && columns[j + 1] <= columns[j] + 1)
                    ++j;
                runs.push_back(columns[i]);
                runs.push_back(columns[j]);
                i = j + 1;
            }
        }
        made.columns.clear();
        set.envelopes.push_back(std::move(envelope));
    }
    set.count = static_cast<std::int32_t>(set.envelopes.size());
    // Names of the envelopes already there are compared without blanks.
    for (Envelope& envelope : set.envelopes)
        envelope.name = platform::trimmed(envelope.name);
    if (!m_envelopes.empty())
        set.limitsValid = 0;
    // The envelopes there before keep their places, perhaps not their
    // names; what holds them follows, the new ones come in behind.
    std::vector<std::int32_t> kept(before.size());
    std::iota(kept.begin(), kept.end(), 0);
    const ListChange change = ListChange::FromOrigins(before, set.Names(), kept);
    if (change.Changes())
        FollowEnvelopeList(change);
}

int BlockFileRead::Run()
{
    LoaderProgress progress("Loading Blocks");
    GeoUserFlatFile& file = *theBlockModel().importFile;
    m_fileName = FileName(file);
    // No field of a block row holds a line end: a quote left open is told
    // on its row, not read on into the rows after it.
    file.setOneLineRows(true);
    if (!file.openForReading()) {
        // A field the load asks for that the file lacks is named: a file
        // exported from a project without envelopes has no "Envelope".
        const std::string field = CsvFileReader::missingName(file.getError() ? file.getError() : "");
        file.close();
        m_notOpened = true;
        if (!field.empty()) {
            m_why = "The field \"" + field + "\" was not found in the file \"" + m_fileName + "\".";
            if (field == "Envelope" && m_envelopeMode == 0)
                m_why += "\nThe load page asks for the blocks' envelopes from the file (\"Load block envelopes from "
                         "file\"): choose another envelope option to load the blocks without them.";
            if (const std::string hint = UnreadField::DelimiterHint(file); !hint.empty())
                m_why += "\n" + hint;
        }
        return kBlockFileNotOpened;
    }
    std::int64_t row = 0;
    try {
        const bool complete = ReadRows(file, row);
        // A fixed-width last line cut inside its columns would load a
        // shorter number, a delimited one cut inside a quoted field a row as
        // if whole. Read in parts, the file's own reader has read no line:
        // the rows taken count its lines. The last row is refused.
        const auto lines = static_cast<long>(std::min<std::int64_t>(row, kLastRowAnswered));
        FixedLineCut cut;
        if (complete)
            cut = FixedLineCut::after(file, FileName(file), lines);
        file.close();
        if (!complete) {
            if (m_wide.wide()) {
                m_why = m_wide.text(FileName(file));
                m_whyLine = m_wide.line();
            } else if (m_quote.open()) {
                m_why = m_quote.text(FileName(file));
                m_whyLine = m_quote.line();
            } else if (m_tail.found()) {
                m_why = m_tail.text(FileName(file));
                m_whyLine = m_tail.line();
            }
            return RefusedRow(row);
        }
        if (cut.cut()) {
            m_why = cut.text();
            m_whyLine = cut.line();
            return RefusedRow(std::max(lines, 1L));
        }
    } catch (const std::exception&) {
        file.close();
        return RefusedRow(std::max<std::int64_t>(row, 1));
    }
    // A file that names no block is no load of none, which "Clear All"
    // would put in place of the project's blocks.
    if (m_blockRows == 0) {
        m_why = m_end.early() ? m_end.text() : FileName(file) + ": no block in the file.";
        return kBlockFileWithoutBlock;
    }

    // Clearing all blocks for a file cut short by a blank line would put
    // part of a file in place of the project's blocks: only when the user
    // says so.
    LoaderUi& ui = LoaderUi::Current();
    if (m_loadMode == 0 && m_end.early() && theBlockModel().storedBlockCount > 0
        && !ui.AskYesNo(m_end.text()
                        + platform::formatClassic("\n\nClear the %d blocks of the project and load the %lld rows read?",
                                                  static_cast<int>(theBlockModel().storedBlockCount),
                                                  static_cast<long long>(m_blockRows))))
        return kBlockLoadDeclined;

    // The whole file is valid: only now does the project change.
    if (m_loadMode == 0)
        ClearBlocks();
    EnvelopeSet& set = theEnvelopeSet();
    const std::size_t before = set.envelopes.size();
    AddEnvelopes();
    StoreBlocks();
    if (m_loadMode == 0 && m_duplicates > 0)
        ui.Message(platform::formatClassic("%li duplicated blocks in file.\n%li blocks in file, only %li are unique.",
                                           static_cast<long>(m_duplicates), static_cast<long>(m_blockRows),
                                           static_cast<long>(m_blockRows - m_duplicates)),
                   LoaderUi::Icon::Exclamation);
    // A name the dialog gives is checked as the file's were; what holds the
    // envelopes follows the names given.
    const std::vector<std::string> named = set.Names();
    for (std::size_t i = before; i < set.envelopes.size(); ++i) {
        Envelope& envelope = set.envelopes[i];
        for (const std::string given = envelope.name;;) {
            std::string name = given;
            ui.EnvelopeProperties(name, envelope.density, envelope.red, envelope.green, envelope.blue);
            name = platform::trimmed(name);
            if (name.empty() || name == given || !NameTaken(ObjectNamesInUse(), name)) {
                envelope.name = name.empty() ? given : name;
                for (RenamedEnvelope& r : m_renamed)
                    if (r.given == given)
                        r.given = envelope.name;
                break;
            }
            ui.Message(kObjectNameTaken, LoaderUi::Icon::Exclamation);
        }
    }
    if (set.Names() != named) {
        std::vector<std::int32_t> kept(named.size());
        std::iota(kept.begin(), kept.end(), 0);
        FollowEnvelopeList(ListChange::FromOrigins(named, set.Names(), kept));
    }
    theProjectSettings().m_bBlocksLoaded = 1;
    SurfaceSet& surfaces = theSurfaceSet();
    const std::int32_t current = surfaces.current;
    for (std::size_t i = 0; i < surfaces.surfaces.size(); ++i)
        surfaces.ActivateSurface(static_cast<std::int32_t>(i), true);
    if (current >= 0)
        surfaces.current = current;
    theBlockModel().ProcessBlocks();
    return m_outside;
}

} // namespace

std::string BlockTagNameRefusal(const BlockLoadChoice& choice)
{
    if (choice.envelopeMode != 1)
        return {};
    const std::string name = platform::trimmed(choice.tagName);
    if (name.empty())
        return "You must enter a name for the Tag.";
    // The envelope made takes a name no envelope, seam or user tag holds.
    for (const std::string& taken : ObjectNamesInUse())
        if (platform::trimmed(taken) == name)
            return "That name is in use already.\nPlease choose another.";
    return {};
}

void SetBlockFileReading(std::size_t partBytes, unsigned workers)
{
    g_partBytes = partBytes > 0 ? partBytes : std::size_t{1} << 20;
    g_workers = workers;
}

void SetOverwriteInRuns(std::int64_t runBytes)
{
    g_runBytes = std::max<std::int64_t>(0, runBytes);
}

int ReadBlockFile(std::int32_t loadMode, std::int32_t envelopeMode, const std::string& tagName, BlockFileTold* told)
{
    BlockFileRead read(loadMode, envelopeMode, tagName);
    const int result = read.Run();
    if (told)
        *told = read.Told();
    return result;
}

LoadResult LoadBlocks()
{
    LoaderUi& ui = LoaderUi::Current();
    CProjectSettings& ps = theProjectSettings();
    BlockLoadChoice choice;
    std::vector<std::string> names;
    for (const Envelope& envelope : theEnvelopeSet().envelopes)
        names.push_back(envelope.name);
    if (!ui.BlocksPage(choice, names))
        return LoadResult::Cancelled;
    ps.m_bTagsFromFile = choice.envelopeMode == 0 ? 1 : 0;
    try {
        GeoUserFlatFile& file = *theBlockModel().importFile;
        BlockColumns(choice.envelopeMode == 0).DescribeOn(file);
        if (!ui.ImportFile(file, "blk", "Blocks File"))
            return LoadResult::Cancelled;
        ps.m_strBlockFile = file.getFullPath();
        BlockFileTold told;
        const int result = ReadBlockFile(choice.loadMode, choice.envelopeMode, choice.tagName, &told);
        const TableEnd& end = told.end;
        if (result == kBlockLoadDeclined)
            return LoadResult::Cancelled;
        if (told.notOpened) {
            ui.Message(told.why.empty() ? std::string("Unable To Open The Specified File") : told.why,
                       LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        if (result == kBlockFileWithoutBlock) {
            ui.Message("An Error Occured While Trying To Load From Specified File\n\n" + told.why,
                       LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        if (result < 0) {
            // The line the reason names, where it names one: the row's
            // number is not its line under a title line or after blank lines.
            const long line = told.line > 0 ? told.line : static_cast<long>(-result);
            // A line read two ways, or read as UTF-8 where code page 1252
            // would cut its columns otherwise, may be the refusal's cause.
            ui.Message(platform::formatClassic(
                           "An Error Occured At Line #%ld While Trying To Load From Specified File", line)
                           + (told.why.empty() ? std::string() : "\n\n" + told.why)
                           + (told.strayBytes.empty() ? std::string() : "\n\n" + told.strayBytes),
                       LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        ps.m_bBlocksLoaded = 1;
        std::string loaded = platform::formatClassic(
            "Block Set Loaded.\n%ld Blocks were outside of the defined block model", static_cast<long>(result));
        const bool warned = end.early() || !told.unknownClasses.empty() || !told.envelopesRenamed.empty() ||
                            !told.envelopesCut.empty() || !told.strayBytes.empty();
        if (end.early())
            loaded += "\n\n" + end.text();
        if (!told.strayBytes.empty())
            loaded += "\n\n" + told.strayBytes;
        if (!told.envelopesCut.empty())
            loaded += "\n\n" + told.envelopesCut;
        if (!told.envelopesRenamed.empty())
            loaded += "\n\n" + told.envelopesRenamed;
        if (!told.unknownClasses.empty())
            loaded += "\n\n" + told.unknownClasses;
        ui.Message(loaded, warned ? LoaderUi::Icon::Exclamation : LoaderUi::Icon::Information);
        return LoadResult::Loaded;
    } catch (const std::exception&) {
        ui.Message("An Error Occured While Trying To Load From Specified File", LoaderUi::Icon::Error);
        return LoadResult::Failed;
    }
}
