// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoBlocksGrid.h"
#include "domain/framework/GeoObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GeoUserFlatFile;

// The blocks of a grid that a solid occupies, row by row: for every row of
// blocks parallel to X (1-based Y and Z indices) the runs of consecutive X
// indices inside the solid, as first/last pairs, and the exact X coordinates
// where the solid is entered and left.
class GeoL3d : public GeoObject {
public:
    explicit GeoL3d(GeoBlocksGrid grid = GeoBlocksGrid());
    GeoL3d(const GeoL3d& other);
    GeoL3d& operator=(const GeoL3d& other);
    ~GeoL3d() override;

    void setSerialMode(std::int32_t mode) override;
    GeoStream* createInstance() const override;
    using GeoObject::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    GeoBlocksGrid getGrid() const;

    std::vector<std::int32_t> getX(std::int32_t y, std::int32_t z) const;
    std::vector<double> getExactX(std::int32_t y, std::int32_t z) const;
    std::vector<std::int32_t> getAllX(std::int32_t y, std::int32_t z) const;
    // The X indices the runs of row (y, z) cover between firstX and lastX
    // (both inclusive): runs read from a file may reach far beyond the grid a
    // caller works on, so they are clipped before they are listed.
    std::vector<std::int32_t> getAllX(std::int32_t y, std::int32_t z, std::int32_t firstX, std::int32_t lastX) const;
    // The rows (y, z) that hold runs, Z outermost: the walk over a grid of
    // many rows visits only the few a file stored.
    std::vector<std::pair<std::int32_t, std::int32_t>> rowsWithRuns() const;

    // Empties the runs of every row; the exact crossings stay.
    void clear();
    // Exact crossings rebuilt from the runs, a whole block outside each run.
    void discretize();

    // ".l3d" when the extension says so, else a fixed-width ".blk". The
    // ".blk" writer replaces the target only when every row reached the disk.
    bool save(const std::string& path, std::string* error = nullptr);
    bool saveL3d(const std::string& path, std::string* error = nullptr) const;
    bool saveBlk(const std::string& path, std::int32_t fileType, std::string* error = nullptr);
    // Reads a ".l3d" file into the runs of this grid. Exact crossings are
    // derived as by discretize(). The file is read beside the runs, which
    // change only when the whole file read: a field that is not a whole
    // number in its columns (one cut short included), a line without runs,
    // a row or a run outside the grid, a run that ends before it starts or
    // does not follow the run before it, a row given twice and a last line
    // without its line end refuse the file, with its line; a file without a
    // run is refused as "no run in the file".
    bool loadL3d(const std::string& path, std::string* error = nullptr);

    std::int32_t getMidBenchL3d() const;
    bool isInEnvelope(double x, double y, double z) const;

    std::int32_t getRowsSet() const { return m_rowsSet; }
    std::int32_t getYRowCount() const { return m_nbIy; }
    std::int32_t getZLevelCount() const { return m_nbIz; }
    GeoUserFlatFile* getBlockFileDescription() { return m_blockFile.get(); }

    // One ".l3d" line (without its line end) for a row; false with an error
    // text when an index does not fit the fixed columns readers expect.
    static bool formatL3dLine(std::int32_t z, std::int32_t y, const std::vector<std::int32_t>& runs, std::string* line,
                              std::string* error = nullptr);

private:
    friend class GeoEnvelope;

    struct Row {
        std::vector<std::int32_t> runs;
        std::vector<double> exact;
    };

    // The grid and the rows of another runs object; this object's own
    // identity (id, name, listeners) stays.
    void copyRunsFrom(const GeoL3d& other);
    void add(std::int32_t y, std::int32_t z, const std::vector<std::int32_t>& runs, const std::vector<double>& crossings);
    void resizeTables(std::int32_t nbIy, std::int32_t nbIz);
    // The table position of row (y, z); -1 outside the grid.
    std::int64_t rowKey(std::int32_t y, std::int32_t z) const;
    // The row; an empty one when it holds nothing, nullptr outside the grid.
    const Row* row(std::int32_t y, std::int32_t z) const;
    // The row, made when it holds nothing yet; nullptr outside the grid.
    Row* row(std::int32_t y, std::int32_t z);
    void createBlockFile();
    // Calls f(y, z, row) for every row that holds runs or crossings, Z
    // outermost; rows that hold nothing are passed over.
    template <typename F>
    void forEachRow(F&& f) const
    {
        for (const auto& [key, r] : m_rows)
            f(m_grid.getYMinGridIndex() + static_cast<std::int32_t>(key % m_nbIy),
              m_grid.getZMinGridIndex() + static_cast<std::int32_t>(key / m_nbIy), r);
    }
    // Whether a stored run bound lies within a block of the grid's X range.
    bool runBoundInGrid(std::int32_t x) const;

    std::int32_t m_nbIy = 0;
    std::int32_t m_nbIz = 0;
    std::unique_ptr<GeoUserFlatFile> m_blockFile;
    GeoBlocksGrid m_grid;
    std::int32_t m_rowsSet = 0;
    // Only the rows that hold something, so that neither memory nor a walk
    // over the rows grows with the grid (a stored grid may be as large as a
    // model, however few rows its stream holds). Keyed level-major:
    // (z - first z) * m_nbIy + (y - first y).
    std::map<std::int64_t, Row> m_rows;
};
