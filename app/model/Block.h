// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform { class CArchive; }

// The working copy of one block of the block model: filled from the block
// store by BlockModel::GetBlock, changed, and written back with
// BlockModel::PutBlock. Sized for L loaded variables, C calculated
// variables and S seam entries (entry 0 the part outside all seams); a
// block made before those counts change is not used after.
class Block {
public:
    // Status bits.
    static constexpr std::int32_t kEstimated = 4;
    static constexpr std::int32_t kLoaded = 8;
    static constexpr std::int32_t kDefaultUsed = 0x10;

    Block() = default;
    Block(int loadedCount, int calculatedCount, int seamEntryCount);
    virtual ~Block() = default;
    Block(const Block&) = default;
    Block& operator=(const Block&) = default;

    int LoadedCount() const { return static_cast<int>(blockValues.size()); }
    int CalculatedCount() const { return static_cast<int>(blockCalcValues.size()); }
    int SeamEntryCount() const { return static_cast<int>(seamFraction.size()); }

    // The block's own record of the project file, for the counts it was made
    // for (no counts are stored). Returns 1.
    int Serialize(platform::CArchive& ar);
    // Bytes of that record.
    std::size_t RecordBytes() const;
    static std::size_t RecordBytes(std::size_t seamEntries, std::size_t loadedVariables);

    std::int32_t ix = 0, iy = 0, iz = 0; // 0-based grid indices
    double x = 0.0, y = 0.0, z = 0.0;    // centre
    std::int32_t status = 0;
    std::int32_t envelope = -1;
    std::int32_t classIndex = -1;
    float fracBetweenTopos = 1.0f;
    float fracOverburden = 0.0f;
    float fracWaste = 0.0f;
    float fracOre = 1.0f;
    float fracOutsideTopos = 0.0f;
    std::vector<std::vector<float>> values;      // [seam entry][loaded variable]
    std::vector<std::vector<float>> calcValues;  // [seam entry][calculated variable]
    std::vector<std::vector<float>> errors;
    std::vector<std::vector<float>> extraValues;
    std::vector<std::vector<std::int32_t>> sampleCounts; // -1 not estimated
    std::vector<float> seamFraction;
    std::vector<float> blockValues;
    std::vector<float> blockCalcValues;
    // Set by BlockModel::ComputeSurfaceFractions before anything reads them.
    float specificGravity = 0.0f;
    float oreDensity = 0.0f;
    float wasteDensity = 0.0f;
};
