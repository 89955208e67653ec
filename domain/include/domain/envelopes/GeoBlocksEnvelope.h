// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/GeoEnvelope.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GeoUserFlatFile;

// A solid made of whole blocks of a grid (type 103): the blocks of a
// block-index file (".blk", three 1-based indices per row), the runs of a
// block-run file (".l3d") or the runs of another envelope. Its crossings
// come from its runs once they are valid, else from the blocks added one by
// one and not yet turned into runs ("pending"), each row of which gives its
// runs of touching blocks with their outer faces moved 0.01 inwards.
class GeoBlocksEnvelope : public GeoEnvelope {
public:
    // How far inside its outer faces a run of pending blocks is entered.
    static constexpr double kFaceInset = 0.01;

    GeoBlocksEnvelope();
    explicit GeoBlocksEnvelope(GeoBlocksGrid const& grid);
    // The runs (on their grid), their crossings rebuilt from the blocks.
    explicit GeoBlocksEnvelope(GeoL3d& runs);
    // A copy owns its own description and runs.
    GeoBlocksEnvelope(const GeoBlocksEnvelope& other);
    GeoBlocksEnvelope& operator=(const GeoBlocksEnvelope& other);
    ~GeoBlocksEnvelope() override;

    void setSerialMode(std::int32_t mode) override;
    GeoStream* createInstance() const override;
    using GeoEnvelope::createInstance;
    // Pending blocks are stored as runs.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // The box of the grid, whatever the blocks.
    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override;
    std::vector<double> crossByYZ(double const& y, double const& z) override;
    // ".l3d" (in any case) reads block runs, anything else a fixed-width
    // block-index file.
    bool load(char const* path) override;
    // The envelope's runs; pending blocks are first rasterised on the runs
    // object's grid and become the envelope's runs.
    bool getL3d(GeoL3d* runs) override;
    // The mirror image across x = y, as pending blocks on the same grid.
    GeoEnvelope* invertXY() override;

    void setGrid(GeoBlocksGrid const& grid);
    GeoBlocksGrid getGrid() const;
    void addBlock(double x, double y, double z);
    void addBlock(long i, long j, long k);
    bool hasPendingBlocks() const { return m_blocksPending; }
    bool hasValidRuns() const { return m_runsValid; }

    // The user assigns the file's columns to "ix", "iy" and "iz"; blank rows
    // and a title line add no block. True when a block was read; a file
    // refused (a row without three whole numbers, a table that ends before
    // its file, a cut last line) gives false, the reason in *error.
    bool loadBlk(char const* path, long fileType, std::string* error = nullptr);
    // Reads the runs as GeoL3d::loadL3d does; a file that does not open or
    // is refused leaves the envelope as it was, the reason in *error.
    bool loadL3d(char const* path, std::string* error = nullptr);
    bool saveBlk(char const* path, long fileType);
    bool saveL3d(char const* path);

    // The block-limit solid of the envelope's blocks on its grid, owned by
    // the caller.
    GeoFacesEnvelope* createFace();

private:
    void createDescription();
    void copyBlocksPart(const GeoBlocksEnvelope& other);
    // The grid row (Y and Z indices) of a point, inside the grid or not.
    std::pair<std::int32_t, std::int32_t> rowKey(double y, double z) const;
    // Turns pending blocks into runs on the envelope's own grid.
    void settleBlocks();

    std::unique_ptr<GeoUserFlatFile> m_blockFile;
    // Pending blocks: the centre X of each, by grid row.
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<double>> m_blocks;
    std::unique_ptr<GeoL3d> m_runs;
    bool m_runsValid = false;
    bool m_blocksPending = false;
};
