// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"

#include <cstdint>
#include <limits>
#include <string>

// The regular 3-D grid of blocks. Block indices are 1-based in every
// operation and 0-based in the stored fields. Extents are block centres: the
// grid's outer faces lie half a block beyond them.
class GeoBlocksGrid : public GeoObject {
public:
    // Block keys and block counts are signed 32-bit numbers: no model holds
    // more blocks, along one axis or in all.
    static constexpr std::int64_t kMaxBlocks = std::numeric_limits<std::int32_t>::max();

    GeoBlocksGrid();
    GeoBlocksGrid(const GeoBlocksGrid& other);
    GeoBlocksGrid& operator=(const GeoBlocksGrid& other);
    ~GeoBlocksGrid() override;

    GeoStream* createInstance() const override;
    // Reading puts a stored first index that lies above its last in order;
    // a grid of more than kMaxBlocks blocks fails the stream and leaves the
    // grid as it was.
    void serialize(std::iostream* stream, bool reading, bool framed) override;
    // Sizes 1, discretisation 1, origin 0, extents 0 to 1, indices 0; the
    // name, type and version stay.
    void reset() override;

    // By 1-based first and last indices; a last index below its first is
    // raised to the first.
    void setGridA(double sizeX, double sizeY, double sizeZ, double originX, double originY,
                  double originZ, std::int32_t firstI, std::int32_t firstJ, std::int32_t firstK,
                  std::int32_t lastI, std::int32_t lastJ, std::int32_t lastK);
    // By extents; the indices are rounded up and the extents moved onto block
    // centres.
    void setGridB(double sizeX, double sizeY, double sizeZ, double originX, double originY,
                  double originZ, double minX, double minY, double minZ, double maxX, double maxY,
                  double maxZ);

    void setDiscretization(std::int32_t x, std::int32_t y, std::int32_t z);
    std::int32_t getXDiscretization() const { return m_resolution[0]; }
    std::int32_t getYDiscretization() const { return m_resolution[1]; }
    std::int32_t getZDiscretization() const { return m_resolution[2]; }

    double getXBlockSize() const { return m_blockSize[0]; }
    double getYBlockSize() const { return m_blockSize[1]; }
    double getZBlockSize() const { return m_blockSize[2]; }
    double getXGridOrigin() const { return m_origin[0]; }
    double getYGridOrigin() const { return m_origin[1]; }
    double getZGridOrigin() const { return m_origin[2]; }

    // The smaller or larger of the two stored extents of the axis.
    double getXMinGridExtent() const;
    double getYMinGridExtent() const;
    double getZMinGridExtent() const;
    double getXMaxGridExtent() const;
    double getYMaxGridExtent() const;
    double getZMaxGridExtent() const;

    // The smaller or larger of the two stored indices of the axis, 1-based.
    std::int32_t getXMinGridIndex() const;
    std::int32_t getYMinGridIndex() const;
    std::int32_t getZMinGridIndex() const;
    std::int32_t getXMaxGridIndex() const;
    std::int32_t getYMaxGridIndex() const;
    std::int32_t getZMaxGridIndex() const;

    // Last index - first index + 1; 0 for an axis whose first index lies
    // above its last.
    std::int32_t getXNumberOfBlocks() const;
    std::int32_t getYNumberOfBlocks() const;
    std::int32_t getZNumberOfBlocks() const;
    // The product of the three counts, 0 when an axis holds no block.
    std::int64_t getNumberOfBlocks() const;
    // Whether every axis holds a block and the grid at most kMaxBlocks; the
    // reason when not.
    bool isValid(std::string* reason = nullptr) const;

    // 1-based indices.
    bool isInLimits(std::int32_t i, std::int32_t j, std::int32_t k) const;
    // Writes the centre also for a block outside the range; returns whether
    // the block is inside it.
    bool getBlockCenter(std::int32_t i, std::int32_t j, std::int32_t k, double* x, double* y,
                        double* z) const;
    // Writes the 1-based indices of the block containing the point; returns
    // whether the point lies within the extents. An axis with no block for
    // the point (no blocks at all, blocks of no size, an index beyond any
    // number) gets index 0 and the answer is false.
    bool getBlockIndex(double x, double y, double z, std::int32_t* i, std::int32_t* j,
                       std::int32_t* k) const;
    // Clamps the point into the extents.
    void round(double* x, double* y, double* z) const;

    // Same block sizes, origin and indices (exact); discretisation and
    // extents are not compared.
    bool equals(const GeoBlocksGrid& other) const;
    using GeoObject::equals;

private:
    void copyGridFields(const GeoBlocksGrid& other);
    // Extents on the centres of the first and last block of the axis.
    void placeExtentsOnIndices(int axis);
    // The blocks along the axis in 64 bits: never overflows, 0 when empty.
    std::int64_t axisBlocks(int axis) const;

    double m_blockSize[3];
    std::int32_t m_resolution[3];
    double m_origin[3];
    double m_minExtent[3];
    double m_maxExtent[3];
    std::int32_t m_minIndex[3];
    std::int32_t m_maxIndex[3];
};
