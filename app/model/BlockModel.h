// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Block.h"
#include "model/CompositeModel.h"
#include "model/Rpns.h"

#include "project/CParamsRotation.h"

#include "domain/framework/GeoBlocksGrid.h"
#include "domain/framework/GeoGridValues.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class FlatFileWriter;
class GeoEnvelope;
class GeoFlatEditor;
class GeoUserFlatFile;
class ListChange;
namespace platform { class CArchive; }

// The fixed-width column layout of block fields: names, 1-based start
// columns, widths and decimals, in four parallel lists.
struct BlockFieldTable {
    std::vector<std::string> names;
    std::vector<std::int32_t> starts;
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> decimals;

    std::size_t size() const { return names.size(); }
    void Resize(std::size_t n);
    void Insert(std::size_t at, const std::string& name, std::int32_t start, std::int32_t width,
                std::int32_t decimals);
    void Append(const std::string& name, std::int32_t start, std::int32_t width, std::int32_t decimals)
    {
        Insert(size(), name, start, width, decimals);
    }
    // Raises std::out_of_range for an entry outside the table.
    void Erase(std::size_t at);
};

// The block model of the open project: the regular block grid, the blocks
// in a paged store (one list of typed values per block, under its block
// number), the field table of block columns, the column formats and
// settings of block exports, and the lookups that derive what a block does
// not store (envelope, fractions, calculated values, specific gravity).
// Indices are 0-based here, 1-based in the framework grid, files and
// scripts. One process-wide instance (theBlockModel). An index outside an
// array raises std::out_of_range.
class BlockModel {
public:
    // Fixed fields before the loaded variables' entries in the field table.
    static constexpr int kFixedValueFields = 5;
    static constexpr int kBlockFields = 9;
    // Values of a stored block before those of its seam entries.
    static constexpr int kListHead = 3;
    // The store keeps at most this many (seam entry, loaded variable) pairs.
    static constexpr int kMaxValuePairs = (GeoGridValues::kMaxValues - kListHead) / 4;
    static constexpr float kNoElevation = -99999.0f;
    // What the export writes in the envelope column for a block without
    // envelope; the block load reads it back as none.
    static constexpr const char* kNoEnvelope = "None";

    BlockModel();
    BlockModel& operator=(const BlockModel&) = delete;
    virtual ~BlockModel();

    // Whether a block of this many seam entries and loaded variables fits in
    // the store; the variable and seam commands ask before they change them.
    static bool FitsBlockStore(std::int64_t seamEntries, std::int64_t loadedVariables);
    // The stored record of a block: its number, status and class, then for
    // each seam entry and loaded variable the value, error and extra value
    // (floats) and the sample count. RecordElement is the place of a
    // variable's part (0 value, 1 error, 2 extra value, 3 count) in the
    // first seam entry; IsBlockRecord whether a record of `count` values
    // holds block `number` in that layout.
    static constexpr std::int32_t RecordElement(std::size_t variable, std::int32_t part)
    {
        return kListHead + static_cast<std::int32_t>(variable) * 4 + part;
    }
    static bool IsBlockRecord(const char* record, std::uint32_t length, std::int64_t number, std::int32_t count);

    // ---- grid ----
    // Defines the grid (block sizes, origin, 0-based index extents) for the
    // block set-up: resets the model, shows the whole grid and makes an empty
    // store. A grid without a block on an axis or of more than 2^31 - 1
    // blocks is refused (false, nothing changed).
    bool SetUpGrid(double sizeX, double sizeY, double sizeZ, double x0, double y0, double z0,
                   std::int32_t minX, std::int32_t minY, std::int32_t minZ, std::int32_t maxX,
                   std::int32_t maxY, std::int32_t maxZ);
    GeoBlocksGrid GetBlocksGrid() const;
    void GetBlocksGrid(GeoBlocksGrid& grid) const { grid = GetBlocksGrid(); }
    // The blocks of the index extents, in 64 bits.
    std::int64_t BlockCount() const;
    std::int64_t GetBlockNumber(std::int32_t ix, std::int32_t iy, std::int32_t iz) const;
    // False when the number lies past the grid; the indices are written always.
    bool BlockNumberToIndices(std::int64_t number, std::int32_t& ix, std::int32_t& iy, std::int32_t& iz) const;
    // 1-based from the model's first column, row and bench, columns fastest,
    // benches counted from the bottom of the model.
    std::int64_t GetExportBlockNumber(std::int32_t ix, std::int32_t iy, std::int32_t iz) const;
    void GetBlockCoordinates(std::int32_t ix, std::int32_t iy, std::int32_t iz, double& x, double& y,
                             double& z) const;
    int InitializeBlocks();
    // The three index windows of slice exports over the whole grid.
    void ResetIndexWindows();
    // Empties the store of the grid as it stands ("Clear Block Model",
    // changed variables): the grid counts as defined, its block count is
    // taken from its index extents and the slice windows of exports span it
    // again; the blocks shown keep their windows.
    void ClearBlocks();
    // Empties the store for a load that replaces every block: the grid
    // counts as defined and every block of it is shown; the export settings
    // stay as they are.
    void ClearBlocksForLoad();
    void Reset();

    // ---- block store ----
    // False, with nothing stored, for a number outside the grid or when the
    // store refuses the block (too many values, a failed write).
    bool PutBlock(std::int64_t number, const Block& block);
    // Appends without looking for a stored block (the store has just been
    // emptied); counts every call. False as PutBlock.
    bool AppendBlock(std::int64_t number, const Block& block);
    // True when the block is stored. An absent block (also a number outside
    // the grid) is filled with its indices, centre and the variables'
    // defaults when fillWhenAbsent, else left untouched.
    bool GetBlock(std::int64_t number, Block& block, bool fillWhenAbsent, bool findEnvelope,
                  bool computeSurfaceFractions, bool computeSeamFractions, int surfaceSelector);
    bool BlockExists(std::int64_t number);

    // What a row of a block file gives a block: it is marked loaded and
    // takes the class, and in its first seam entry the values of the loaded
    // variables, the errors of the variables listed for errors and the
    // sample counts of those listed for counts; the rest stays as it was.
    struct FileRow {
        std::int32_t classIndex = -1;
        std::span<const float> values; // one per loaded variable
        std::span<const std::size_t> errorVariables;
        std::span<const float> errors; // one per error variable
        std::span<const std::size_t> sampleVariables;
        std::span<const std::int32_t> sampleCounts; // one per sample variable
    };
    // Raises std::out_of_range, the block unchanged, for a row of more
    // values than the block holds or listing a variable it does not hold.
    static void TakeFileRow(Block& block, const FileRow& row);
    // The same on the stored record of block `number`, in place: the record
    // comes out as reading the block, taking the row and putting it back
    // would write it (every float passed through a double). False, the
    // record untouched, when it does not hold that block in the layout of
    // `seamEntries` entries of the row's loaded variables; std::out_of_range
    // as above.
    static bool TakeFileRow(char* record, std::uint32_t length, std::int64_t number, std::int32_t seamEntries,
                            const FileRow& row);

    // ---- lookups ----
    std::int32_t FindBlockEnvelope(Block& block);
    float FractionBetweenSurfaces(const Block& block, std::int32_t upper, std::int32_t lower, bool overburden) const;
    // The seams' parts of the block's height between the top and bottom
    // surfaces given, those of the project's block calculation when none
    // are given; fracBetweenTopos must hold the part between the same.
    int ComputeSeamFractions(Block& block);
    int ComputeSeamFractions(Block& block, std::int32_t top, std::int32_t bottom);
    // The fractions, the seam fractions, the block values and densities.
    // In a three-dimensional model the seam fractions are parts of the ore
    // part (fracOre), below the bottom of overburden when one is given; the
    // part of a seam entry weighs seamFraction x fracOre of the block.
    int ComputeSurfaceFractions(Block& block, std::int32_t top, std::int32_t bottom, std::int32_t overburden);
    // Whether a block's seams count in its values: not when the project has
    // no seam or ignores them, the block then lying wholly outside all seams.
    static bool SeamsValued();
    // The density at which a seam entry's part of a block prepared by
    // ComputeSurfaceFractions weighs: the seam's own (its specific-gravity
    // variable's value when the gravity is variable), the block's when the
    // seams are not valued.
    double SeamPartDensity(const Block& block, std::size_t entry) const;

    // ---- field table and exports ----
    void RemoveVariableFields(const std::vector<std::string>& names, int previousLoadedCount);
    // Blocks stored for other loaded variables cannot be read for these:
    // no block is estimated any more and the store is emptied.
    void ForgetBlocksOfOtherVariables();
    // The variable lists changed in one edit: each variable's value, error,
    // sample-count and calculated fields follow it, under its new name; a
    // new variable's fields take the layout of one added.
    void FollowVariableFields(const ListChange& loaded, const ListChange& calculated);
    void AddVariableFields(const std::vector<std::string>& names);
    int GetExportColumns(std::vector<std::string>& names, std::vector<long>& types,
                         std::vector<double>& defaults) const;
    void WriteExportRow(FlatFileWriter& writer, const Block& block);

    // ---- block export and viewing ----
    // The export columns and default formats given to the file, then the
    // file dialog "Export Blocks File" and the column selection; true when
    // both were confirmed.
    bool PrepareExportFile(GeoUserFlatFile& file);
    // A new table "View Blocks" of the export columns; the caller owns it.
    std::unique_ptr<GeoFlatEditor> CreateBlockViewer() const;
    // "Export Blocks" and "Rotate the output coordinates?": 999 when the
    // wizard was not finished or its choice is refused (nothing changed), 0
    // when the rotation was cancelled (nothing changed), 1 when the
    // settings were taken. Nothing is written.
    int AskExportSettings();
    // Writes the blocks the export settings choose, in their order, with
    // the export's surfaces in place of the project's block-calculation
    // surfaces, which come back however the walk ends. The rows written.
    std::int64_t WriteExportBlocks(FlatFileWriter& writer);
    // AskExportSettings, then the writing when the settings were taken;
    // the same results.
    int ExportBlocks(FlatFileWriter& writer);
    // Export "&Blocks": the file and columns, the settings, then the file
    // written through a temporary name. 1 when written or cancelled before
    // anything was written (cancelled tells which), 0 when the file could
    // not be written or the rotation was cancelled; the old file stays.
    // written receives the number of blocks the file holds.
    int ExportBlocksFile(bool* cancelled = nullptr, std::string* reason = nullptr, std::int64_t* written = nullptr);
    // "View Blocks...": the settings, then the rows in the column viewer
    // (none shown when cancelled). 1.
    int ViewBlocks();
    // Removes one stored block and, when it was stored, asks "Rebin blocks
    // now?" and reprocesses the blocks on Yes. True when it was removed.
    bool RemoveBlock(std::int64_t number);

    // ---- processing ----
    void ProcessBlocks();
    void ClearClassifications();
    // The selected class rules moved: every stored block's class c becomes
    // positions[c] (-1 for a class outside the list), the store rewritten in
    // record order. False when a block could not be written (the store's
    // error tells why).
    bool RemapClasses(const std::vector<std::int32_t>& positions);
    // The seam list changed: every stored block's seam entries (the value,
    // error, extra value and sample count of each loaded variable) follow
    // their seams, in the same room (seamEntryCount); the entry of a new
    // seam, or one a seam left, holds what a block never estimated holds
    // (the variables' defaults, not estimated). The store is rewritten in
    // record order. False when a block could not be written (the store's
    // error tells why).
    bool MoveSeamEntries(const ListChange& seams);

    // The project record. Reading builds a new store and replaces the model
    // only when the record is complete; a damaged record raises the
    // archive's error and leaves the model, its blocks and the scene as they
    // were.
    int Serialize(platform::CArchive& ar);

    GeoGridValues& Store() { return *blockStore; }

    // While the document reads a project it sets the model aside whole, its
    // blocks moved and never copied: this model keeps its fields over an
    // empty store of its grid. PutBack restores the model set aside when the
    // project cannot be read.
    std::unique_ptr<BlockModel> SetAside();
    void PutBack(std::unique_ptr<BlockModel> saved);

    std::int32_t reserved = 0;       // carried in the project record
    std::int32_t gridDefined = 0;
    std::int32_t displaySeam = 0;
    double blockSizeX = 1.0, blockSizeY = 1.0, blockSizeZ = 1.0;
    std::int32_t discretisationX = 1, discretisationY = 1, discretisationZ = 1;
    double originX = 0.0, originY = 0.0, originZ = 0.0;
    double minExtentX = 0.0, minExtentY = 0.0, minExtentZ = 0.0;
    double maxExtentX = 0.0, maxExtentY = 0.0, maxExtentZ = 0.0;
    std::int32_t minIndexX = 0, minIndexY = 0, minIndexZ = 0;
    std::int32_t maxIndexX = 0, maxIndexY = 0, maxIndexZ = 0;
    std::int32_t visibleMinIndexX = 0, visibleMinIndexY = 0, visibleMinIndexZ = 0;
    std::int32_t visibleMaxIndexX = 0, visibleMaxIndexY = 0, visibleMaxIndexZ = 0;
    OwnedFlatFile exportFile;
    OwnedFlatFile importFile;
    BlockFieldTable valueFields;      // fixed fields, then value, error, #samples per loaded variable
    BlockFieldTable calculatedFields; // one per calculated variable
    BlockFieldTable blockFields;      // the further fixed fields
    std::int32_t gridBlockCount = 0;
    std::int32_t storedBlockCount = 0;
    std::int32_t seamEntryCount = 1;
    std::vector<std::int32_t> exportEnvelopes;
    std::int32_t exportTopSurface = -1;
    std::int32_t exportBottomSurface = -1;
    std::int32_t exportOverburdenSurface = -1;
    // The export's seam: 0 "Entire Model" (whole-block values, no seam
    // limit), kExportOutsideAllSeams the part outside all seams (entry 0),
    // else a seam's entry.
    std::int32_t exportSeam = 0;
    static constexpr std::int32_t kExportOutsideAllSeams = -1;
    // The seam entry whose part and values the export's rows carry, -1 for
    // the whole block.
    std::int32_t ExportSeamEntry() const
    {
        return exportSeam == kExportOutsideAllSeams ? 0 : exportSeam > 0 ? exportSeam : -1;
    }
    std::int32_t exportOrder = 0;
    std::int32_t exportEmptyBlocks = 0;
    std::int32_t exportBySlices = 0;
    std::int32_t exportSliceKind = 0;
    std::int32_t exportEastWestFrom = 1, exportEastWestTo = 1;
    std::int32_t exportNorthSouthFrom = 1, exportNorthSouthTo = 1;
    std::int32_t exportPlanFrom = 1, exportPlanTo = 1;
    std::int32_t classified = 0;
    std::int32_t columnCount = 1, rowCount = 1, benchCount = 1;
    CParamsRotation exportRotation;
    std::int32_t rotateExportOutput = 0;
    std::int32_t reservedB = 0;
    std::vector<float> seamClaimTop;
    std::vector<float> seamClaimBottom;

    // A loaded model is drawn into a window's scene the view first: the
    // blocks the view shows go in with the load, nearest the eye first, and
    // a large model's others a part at a time while the window runs (the
    // load steps' DrawWhileIdle). True while some are left.
    bool BlocksLeftToDraw() const { return m_nextToDraw < m_leftToDraw.size(); }
    // Draws blocks left for about the given seconds; true while some are
    // still left.
    bool DrawLeftBlocks(double seconds);
    // Forgets the blocks left: the scene's bins were emptied or the blocks
    // are drawn anew.
    void DropBlocksLeftToDraw();
    // Loads of more visible blocks than the given count (100,000 unless a
    // test sets it) draw for about the given seconds (0.4) with the load and
    // leave the rest to the window; smaller ones draw everything at once.
    static void SetDrawnWithTheLoad(std::size_t blocks, double seconds);
    // The colour bin of a block in the current colour table: 25 for a block
    // without status, else the table's lookup of its colour values.
    static int BlockBin(const Block& block);

private:
    // Owns the block store. A copy owns none: a model is copied only to read
    // a record into, which then gets a store of its own.
    class StoreHolder {
    public:
        StoreHolder() = default;
        StoreHolder(const StoreHolder&) {}
        StoreHolder& operator=(const StoreHolder&) = delete;
        StoreHolder(StoreHolder&&) noexcept = default;
        StoreHolder& operator=(StoreHolder&&) noexcept = default;
        ~StoreHolder() = default;

        GeoGridValues* operator->() const { return m_store.get(); }
        GeoGridValues& operator*() const { return *m_store; }
        void reset(GeoGridValues* store) { m_store.reset(store); }

    private:
        std::unique_ptr<GeoGridValues> m_store;
    };

    // Every field, without the blocks (see StoreHolder).
    BlockModel(const BlockModel&);
    BlockModel& operator=(BlockModel&&) noexcept;

    // Every stored block's list rewritten in record order: element v of a
    // list of n becomes *value(v, n) (null keeps what is there; the list
    // keeps its length and types). The blocks are copied into a new store
    // that replaces the old one only when every block reached it, so that a
    // failed write leaves the blocks as they were; with no room for a
    // second store each record is rewritten in its place. False when a
    // block could not be written (the store's error tells why).
    using StoredValueMap = std::function<const GeoValue*(std::int32_t v, std::int32_t n)>;
    bool RewriteStoredBlocks(const char* progressTitle, const StoredValueMap& value);

    bool InsideGrid(std::int64_t number) const;
    bool InsideGrid(std::int32_t ix, std::int32_t iy, std::int32_t iz) const;
    // Derives the counts and the grid's block count from the index extents.
    void DeriveCounts();
    // The windows shown are the index extents.
    void ShowWholeGrid();
    // The block's sizes must be the model's (std::out_of_range otherwise).
    void CheckBlockSizes(const Block& block) const;
    // The current value list of the store built from the block.
    bool BuildValueList(GeoGridValues& store, std::int64_t number, const Block& block) const;
    // The same values as the store's record, built without the list: the
    // bytes BuildValueList and the store's encoding give.
    bool BuildRecord(GeoGridValues::Record& record, std::int64_t number, const Block& block) const;
    // Reads the store's current list into the block: indices and centre from
    // the number, status, class and the per-seam values; fields of another
    // type are reset.
    void ReadValueList(const GeoGridValues& store, std::int64_t number, Block& block) const;
    // The same from a record read through a view.
    void ReadRecord(const GeoGridValues::RecordView& record, std::int64_t number, Block& block) const;
    // What GetBlock derives on request: envelope, fractions between the
    // selector's surfaces, seam fractions.
    void DeriveBlockParts(Block& block, bool findEnvelope, bool computeSurfaceFractions, bool computeSeamFractions,
                          int surfaceSelector);
    // Whether the block passes the export's slice, envelope-list, status,
    // surface, seam and external-envelope filters (the seam filter computes
    // the block's fractions).
    bool PassesExportFilters(Block& block, bool envelopeList, GeoEnvelope* limit);
    // Evaluates the calculated variables of every seam entry.
    void EvaluateSeamCalculations(Block& block);
    // An elevation of a surface at the block's column and row, or nothing
    // when the index is below 0 or the surface has no grid.
    bool SurfaceElevation(std::int32_t surface, const Block& block, float& elevation) const;
    // The surface triple of GetBlock's selector; false when none applies.
    bool SelectorSurfaces(int selector, std::int32_t& top, std::int32_t& bottom, std::int32_t& overburden) const;
    bool Visible(const Block& block) const;
    // Draws the block by the display mode.
    void DrawBlock(std::int64_t number, const Block& block) const;
    // The store's blocks get class -1 (in place).
    void ResetStoredClasses();
    // The model's selectability and extents after a new store.
    void AfterNewStore();
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
    void DrawLoadedBlocks();
    // The part of bottom..top that the seams before this place in the
    // priority order already hold (their spans in seamClaimBottom/Top).
    float ClaimedBefore(std::size_t priority, float bottom, float top);
    // The seams' parts of the part of the block between the elevations upper
    // and lower, part metres high (entry 0 takes the rest).
    void SeamFractionsWithin(Block& block, float upper, float lower, float part);
    // The density of a block's part outside all seams: its envelope's, else
    // the specific-gravity variable's in entry 0 when it is variable, else
    // the default.
    double OutsideDensity(const Block& block) const;
    // Reads the stored block of that number and derives what drawing it
    // takes, with its bin; false when it is not stored or not visible.
    bool PrepareStoredBlock(std::int32_t number, Block& block, int& bin);

    StoreHolder blockStore;
    // Scratch of the lookups and evaluations (user-interface thread only).
    std::vector<std::string> m_names;
    std::vector<bool> m_calculated;
    std::vector<double> m_scratch;
    std::vector<std::int32_t> m_order;
    std::vector<double> m_valueWeights;
    std::vector<double> m_weights;
    std::vector<std::pair<float, float>> m_seamCover;
    mutable GeoValue m_longValue;
    mutable GeoValue m_doubleValue;
    mutable GeoGridValues::Record m_record;
    // The numbers of the blocks a load left to draw, from m_nextToDraw on.
    std::vector<std::int32_t> m_leftToDraw;
    std::size_t m_nextToDraw = 0;
};

// The process-wide block model.
BlockModel& theBlockModel();

// The 1-based column, row and bench of a 1-based block number of a grid of
// the given columns and rows (Whittle's numbering); true.
bool BlockNumberToIndices(std::int32_t columns, std::int32_t rows, std::int64_t number, std::int32_t& column,
                          std::int32_t& row, std::int32_t& bench);

// The buffers of the Whittle values of blocks: an export fills them once
// and reuses them for every block, so that no block allocates.
struct BlockValueScratch {
    std::vector<std::string> names;
    std::vector<bool> calculated;
    std::vector<double> grades;     // block values, then calculated values
    std::vector<double> recoveries; // per variable, as the grades
    // Per variable, as the grades: a loaded variable at its missing-value
    // code, which is no grade and adds no metal.
    std::vector<bool> missing;
    bool named = false;
};

// The grades of a block prepared by ComputeSurfaceFractions and the
// recovery of every variable by its own recovery mode; formulas fall back
// to the variable's default when variableDefaults, else to -1.
void ComputeBlockRecoveries(const Block& block, BlockValueScratch& scratch, bool variableDefaults);
// The mining cost per tonne added to a block of the bench by the Whittle
// bench costs, counted from the reference bench.
double BenchCostIncrement(std::int32_t bench);
// A cost or recovery formula over the grades ComputeBlockRecoveries left.
double EvaluateBlockFormula(const Rpns& formula, double fallback, const BlockValueScratch& scratch);

// The single-model value of a block prepared by ComputeSurfaceFractions:
// recovered grade of every commodity in units of the first commodity's price,
// times the tonnage. Returns 1.
int ComputeSingleModelValue(const Block& block, double tonnage, double& value);
int ComputeSingleModelValue(const Block& block, double tonnage, double& value, BlockValueScratch& scratch);
// The economic value of a prepared block for the Whittle economic file.
void ComputeBlockEconomicValue(const Block& block, double volume, double& value);
void ComputeBlockEconomicValue(const Block& block, double volume, double& value, BlockValueScratch& scratch);
