// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/BlockLoader.h"

#include "shell/loaders/ColumnSet.h"
#include "shell/loaders/LoaderUi.h"

#include "shell/CProjectSettings.h"

#include "model/Block.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "objects/EnvelopeSet.h"
#include "objects/SurfaceSet.h"

#include "view/ViewSettings.h"

#include "flatfile/GeoUserFlatFile.h"
#include "platform/ClassicFormat.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_map>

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

// The next column as a whole number: false when it is not one (a reader
// that looks fields up by title takes 1.5 for an integer, so the value is
// read as a number and tested).
bool ReadInteger(GeoUserFlatFile& file, std::int64_t& value)
{
    if (!file.isDouble())
        return false;
    const double number = file.getDouble(0);
    if (!(number == std::floor(number)) || std::fabs(number) > 2147483647.0)
        return false;
    value = static_cast<std::int64_t>(number);
    return true;
}

// An envelope this load creates, with the columns of its blocks gathered per
// (bench, row) as the rows arrive: one list per (bench, row) of the model,
// as many as the envelope's runs will have.
struct NewEnvelope {
    std::string name;
    std::vector<std::vector<std::int32_t>> columns;
};

// One valid row, kept until the whole file has been read.
struct StagedRow {
    std::int64_t number = 0;
    std::int32_t envelope = -1; // among the new envelopes
    std::int32_t classIndex = -1;
    bool metBefore = false;     // stored before, or met earlier in the file
};

class BlockFileRead {
public:
    BlockFileRead(std::int32_t loadMode, std::int32_t envelopeMode, const std::string& tagName)
        : m_loadMode(loadMode), m_envelopeMode(envelopeMode), m_tagName(Trimmed(tagName))
    {
    }

    int Run();

private:
    bool ReadRows(GeoUserFlatFile& file, std::int64_t& row);
    void ReserveRows(GeoUserFlatFile& file, std::size_t loaded);
    void ClearBlocks();
    void StoreBlocks();
    // The order in which the staged rows reach the store.
    std::vector<std::size_t> StoreOrder() const;
    void AddEnvelopes();
    std::int32_t ClassIndex(const std::string& label);
    std::int32_t EnvelopeIndex(std::string_view name);
    void AddNewEnvelope(const std::string& name);

    std::int32_t m_loadMode;
    std::int32_t m_envelopeMode;
    std::string m_tagName;
    std::vector<NewEnvelope> m_envelopes;
    std::int32_t m_lastEnvelope = -1; // neighbouring rows mostly share one
    std::vector<StagedRow> m_rows;
    std::vector<float> m_values;        // per row: the values, then the errors read
    std::vector<std::int32_t> m_counts; // per row: the sample counts read
    std::vector<std::size_t> m_errorVars;
    std::vector<std::size_t> m_sampleVars;
    std::unordered_map<std::string, std::int32_t> m_classes;
    std::int32_t m_outside = 0;
    std::int32_t m_duplicates = 0;
    std::int64_t m_rowCount = 0;
};

std::int32_t BlockFileRead::ClassIndex(const std::string& label)
{
    if (label.empty())
        return -1;
    const auto known = m_classes.find(label);
    if (known != m_classes.end())
        return known->second;
    // A name that matches no class gives a block without class.
    std::int32_t index = -1;
    const auto& classes = theClassificationSettings().selectedClasses;
    for (std::size_t i = 0; i < classes.size(); ++i)
        if (classes[i].classLabel == label) {
            index = static_cast<std::int32_t>(i);
            break;
        }
    m_classes.emplace(label, index);
    return index;
}

std::int32_t BlockFileRead::EnvelopeIndex(std::string_view name)
{
    // Only the envelopes of this load are looked at; the name is copied only
    // when it makes a new one.
    if (m_lastEnvelope >= 0 && m_envelopes[static_cast<std::size_t>(m_lastEnvelope)].name == name)
        return m_lastEnvelope;
    m_lastEnvelope = -1;
    for (std::size_t i = 0; i < m_envelopes.size() && m_lastEnvelope < 0; ++i)
        if (m_envelopes[i].name == name)
            m_lastEnvelope = static_cast<std::int32_t>(i);
    if (m_lastEnvelope < 0) {
        AddNewEnvelope(std::string(name));
        m_lastEnvelope = static_cast<std::int32_t>(m_envelopes.size() - 1);
    }
    return m_lastEnvelope;
}

void BlockFileRead::AddNewEnvelope(const std::string& name)
{
    const BlockModel& model = theBlockModel();
    m_envelopes.push_back({name, {}});
    m_envelopes.back().columns.resize(static_cast<std::size_t>(std::max(0, model.benchCount))
                                      * static_cast<std::size_t>(std::max(0, model.rowCount)));
}

bool BlockFileRead::ReadRows(GeoUserFlatFile& file, std::int64_t& row)
{
    const BlockModel& model = theBlockModel();
    const CProjectSettings& ps = theProjectSettings();
    const bool twoD = ps.m_nModelType == 1;
    const std::size_t loaded = static_cast<std::size_t>(std::max(0, theCompositeModel().loadedCount));
    for (std::size_t v = 0; v < loaded; ++v) {
        if (v < ps.m_aShowErrors.size() && ps.m_aShowErrors[v] == 1)
            m_errorVars.push_back(v);
        if (v < ps.m_aShowSamples.size() && ps.m_aShowSamples[v] == 1)
            m_sampleVars.push_back(v);
    }
    if (m_envelopeMode == 1)
        AddNewEnvelope(m_tagName);
    const bool checkStore = m_loadMode != 0;
    ReserveRows(file, loaded);
    SeenBlocks seen;
    LoaderUi& ui = LoaderUi::Current();
    auto shown = std::chrono::steady_clock::time_point{};
    while (file.readLine()) {
        ++row;
        if (row % 100 == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (now - shown >= kProgressInterval) {
                shown = now;
                ui.Progress(platform::formatClassic("%lld Blocks Loaded", static_cast<long long>(row - 1)));
            }
        }
        std::int64_t index[3] = {0, 0, 0};
        for (int axis = 0; axis < (twoD ? 2 : 3); ++axis) {
            if (!ReadInteger(file, index[axis]))
                return false;
            --index[axis];
        }
        const std::int64_t ix = index[0], iy = index[1];
        const std::int64_t iz = twoD ? model.minIndexZ : index[2];
        if (ix < model.minIndexX || ix > model.maxIndexX || iy < model.minIndexY || iy > model.maxIndexY
            || iz < model.minIndexZ || iz > model.maxIndexZ) {
            ++m_outside;
            continue;
        }
        StagedRow staged;
        staged.number = model.GetBlockNumber(static_cast<std::int32_t>(ix), static_cast<std::int32_t>(iy),
                                             static_cast<std::int32_t>(iz));
        const bool inFile = seen.TestAndSet(staged.number);
        staged.metBefore = inFile || (checkStore && theBlockModel().BlockExists(staged.number));
        if (staged.metBefore) {
            ++m_duplicates;
            if (m_loadMode == 1)
                continue;
        }
        if (m_envelopeMode == 0) {
            const std::string_view name = TrimmedView(file.getString());
            staged.envelope = name.empty() ? -1 : EnvelopeIndex(name);
        } else if (m_envelopeMode == 1) {
            staged.envelope = 0;
        }
        if (staged.envelope >= 0) {
            const std::int64_t key = (iz - model.minIndexZ) * model.rowCount + (iy - model.minIndexY);
            m_envelopes[static_cast<std::size_t>(staged.envelope)].columns[static_cast<std::size_t>(key)].push_back(
                static_cast<std::int32_t>(ix));
        }
        std::size_t nextError = 0, nextSample = 0;
        std::vector<float> errors;
        for (std::size_t v = 0; v < loaded; ++v) {
            if (!file.isDouble())
                return false;
            m_values.push_back(static_cast<float>(file.getDouble(0)));
            if (nextError < m_errorVars.size() && m_errorVars[nextError] == v) {
                ++nextError;
                if (!file.isDouble())
                    return false;
                errors.push_back(static_cast<float>(file.getDouble(0)));
            }
            if (nextSample < m_sampleVars.size() && m_sampleVars[nextSample] == v) {
                ++nextSample;
                std::int64_t count = 0;
                if (!ReadInteger(file, count))
                    return false;
                m_counts.push_back(static_cast<std::int32_t>(count));
            }
        }
        m_values.insert(m_values.end(), errors.begin(), errors.end());
        staged.classIndex = ClassIndex(Trimmed(file.getString()));
        m_rows.push_back(staged);
    }
    // A reader that stopped on a failure has not reached the end.
    if (file.inError()) {
        ++row;
        return false;
    }
    m_rowCount = row;
    return true;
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
    ViewSettings& view = theViewSettings();
    for (std::int32_t key : view.blockBinKeys)
        view.FlushSegment(key);
    ps.m_bBlocksEstimated = 0;
    model.gridDefined = 1;
    model.InitializeBlocks();
    model.visibleMinIndexX = model.minIndexX;
    model.visibleMinIndexY = model.minIndexY;
    model.visibleMinIndexZ = model.minIndexZ;
    model.visibleMaxIndexX = model.maxIndexX;
    model.visibleMaxIndexY = model.maxIndexY;
    model.visibleMaxIndexZ = model.maxIndexZ;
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
    for (std::size_t at = 0; at < order.size(); ++at) {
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
        block.status |= Block::kLoaded;
        block.envelope = row.envelope >= 0 ? firstEnvelope + row.envelope : -1;
        block.classIndex = row.classIndex;
        const float* values = m_values.data() + r * valueStride;
        std::copy(values, values + loaded, block.values.at(0).begin());
        for (std::size_t e = 0; e < m_errorVars.size(); ++e)
            block.errors[0][m_errorVars[e]] = values[loaded + e];
        for (std::size_t s = 0; s < m_sampleVars.size(); ++s)
            block.sampleCounts[0][m_sampleVars[s]] = m_counts[r * m_sampleVars.size() + s];
        const bool stored = m_loadMode == 0 ? model.AppendBlock(row.number, block) : model.PutBlock(row.number, block);
        if (!stored)
            throw std::runtime_error("the block store refused a block");
    }
}

std::vector<std::size_t> BlockFileRead::StoreOrder() const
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
    std::vector<std::int64_t> positions;
    if (!store.isEmpty()) {
        positions.resize(m_rows.size());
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
            std::sort(packed.begin(), packed.end());
        for (std::size_t r = 0; r < packed.size(); ++r)
            order[r] = static_cast<std::size_t>(packed[r] & 0xFFFFFFFFu);
        return order;
    }
    positions.resize(m_rows.size(), -1);
    for (std::int64_t& position : positions)
        if (position < 0)
            position = std::numeric_limits<std::int64_t>::max();
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this, &positions](std::size_t a, std::size_t b) {
        return positions[a] != positions[b] ? positions[a] < positions[b] : m_rows[a].number < m_rows[b].number;
    });
    return order;
}

void BlockFileRead::AddEnvelopes()
{
    const BlockModel& model = theBlockModel();
    EnvelopeSet& set = theEnvelopeSet();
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
        envelope.name = Trimmed(envelope.name);
    if (!m_envelopes.empty())
        set.limitsValid = 0;
}

int BlockFileRead::Run()
{
    LoaderProgress progress("Loading Blocks");
    GeoUserFlatFile& file = *theBlockModel().importFile;
    if (!file.openForReading()) {
        file.close();
        return kBlockFileNotOpened;
    }
    std::int64_t row = 0;
    try {
        const bool complete = ReadRows(file, row);
        file.close();
        if (!complete)
            return -static_cast<int>(std::min<std::int64_t>(row, 2147483647));
    } catch (const std::exception&) {
        file.close();
        return -static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(row, 1), 2147483647));
    }

    // The whole file is valid: only now does the project change.
    if (m_loadMode == 0)
        ClearBlocks();
    EnvelopeSet& set = theEnvelopeSet();
    const std::size_t before = set.envelopes.size();
    AddEnvelopes();
    StoreBlocks();
    LoaderUi& ui = LoaderUi::Current();
    if (m_loadMode == 0 && m_duplicates > 0)
        ui.Message(platform::formatClassic("%li duplicated blocks in file.\n%li blocks in file, only %li are unique.",
                                           static_cast<long>(m_duplicates), static_cast<long>(m_rowCount),
                                           static_cast<long>(m_rowCount - m_duplicates)),
                   LoaderUi::Icon::Exclamation);
    for (std::size_t i = before; i < set.envelopes.size(); ++i) {
        Envelope& envelope = set.envelopes[i];
        ui.EnvelopeProperties(envelope.name, envelope.density, envelope.red, envelope.green, envelope.blue);
    }
    theViewSettings().ApplyBinVisibility();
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
    const std::string name = Trimmed(choice.tagName);
    if (name.empty())
        return "You must enter a name for the Tag.";
    for (const Envelope& envelope : theEnvelopeSet().envelopes)
        if (Trimmed(envelope.name) == name)
            return "That name is in use already.\nPlease choose another.";
    return {};
}

int ReadBlockFile(std::int32_t loadMode, std::int32_t envelopeMode, const std::string& tagName)
{
    return BlockFileRead(loadMode, envelopeMode, tagName).Run();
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
        const int result = ReadBlockFile(choice.loadMode, choice.envelopeMode, choice.tagName);
        if (result == kBlockFileNotOpened) {
            ui.Message("Unable To Open The Specified File", LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        if (result < 0) {
            ui.Message(platform::formatClassic(
                           "An Error Occured At Line #%d While Trying To Load From Specified File", -result),
                       LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        ps.m_bBlocksLoaded = 1;
        ui.Message(platform::formatClassic("Block Set Loaded.\n%ld Blocks were outside of the defined block model",
                                           static_cast<long>(result)),
                   LoaderUi::Icon::Information);
        return LoadResult::Loaded;
    } catch (const std::exception&) {
        ui.Message("An Error Occured While Trying To Load From Specified File", LoaderUi::Icon::Error);
        return LoadResult::Failed;
    }
}
