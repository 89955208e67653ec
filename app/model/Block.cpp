// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Block.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Records are copied field by field in the machine's order.
static_assert(std::endian::native == std::endian::little, "the project file is little-endian");

namespace {

// The stored form of the block being written (user-interface thread only).
std::vector<char>& recordBuffer()
{
    static std::vector<char> bytes;
    return bytes;
}

} // namespace

Block::Block(int loadedCount, int calculatedCount, int seamEntryCount)
{
    const auto l = static_cast<std::size_t>(std::max(0, loadedCount));
    const auto c = static_cast<std::size_t>(std::max(0, calculatedCount));
    const auto s = static_cast<std::size_t>(std::max(0, seamEntryCount));
    values.assign(s, std::vector<float>(l, 0.0f));
    calcValues.assign(s, std::vector<float>(c, 0.0f));
    errors.assign(s, std::vector<float>(l, 0.0f));
    extraValues.assign(s, std::vector<float>(l, 0.0f));
    sampleCounts.assign(s, std::vector<std::int32_t>(l, -1));
    seamFraction.assign(s, 1.0f);
    blockValues.assign(l, 0.0f);
    blockCalcValues.assign(c, 0.0f);
}

int Block::Serialize(platform::CArchive& ar)
{
    const std::size_t seams = seamFraction.size();
    const std::size_t loaded = blockValues.size();
    if (ar.IsStoring()) {
        // One write per block: the record is built here first.
        std::vector<char>& bytes = recordBuffer();
        bytes.resize(RecordBytes());
        char* out = bytes.data();
        auto put = [&out](const auto& value) {
            std::memcpy(out, &value, sizeof value);
            out += sizeof value;
        };
        put(ix);
        put(iy);
        put(iz);
        put(x);
        put(y);
        put(z);
        put(classIndex);
        put(status);
        put(envelope);
        put(fracBetweenTopos);
        for (std::size_t s = 0; s < seams; ++s) {
            for (std::size_t v = 0; v < loaded; ++v) {
                put(values[s][v]);
                put(errors[s][v]);
                put(extraValues[s][v]);
                put(sampleCounts[s][v]);
            }
        }
        for (const float f : seamFraction)
            put(f);
        ar.Write(bytes.data(), bytes.size());
    } else {
        // The whole record is taken at once; a short one leaves the block as
        // it was.
        std::vector<char>& bytes = recordBuffer();
        bytes.resize(RecordBytes());
        ar.Read(bytes.data(), bytes.size());
        const char* in = bytes.data();
        auto get = [&in](auto& value) {
            std::memcpy(&value, in, sizeof value);
            in += sizeof value;
        };
        get(ix);
        get(iy);
        get(iz);
        get(x);
        get(y);
        get(z);
        get(classIndex);
        get(status);
        get(envelope);
        get(fracBetweenTopos);
        for (std::size_t s = 0; s < seams; ++s) {
            for (std::size_t v = 0; v < loaded; ++v) {
                get(values[s][v]);
                get(errors[s][v]);
                get(extraValues[s][v]);
                get(sampleCounts[s][v]);
            }
        }
        for (float& f : seamFraction)
            get(f);
    }
    return 1;
}

std::size_t Block::RecordBytes() const
{
    return RecordBytes(seamFraction.size(), blockValues.size());
}

std::size_t Block::RecordBytes(std::size_t seamEntries, std::size_t loaded)
{
    // Indices, centre, class, status, envelope, fraction between the
    // topographies; 16 bytes per (seam entry, variable); 4 per seam entry.
    return 3 * 4 + 3 * 8 + 3 * 4 + 4 + seamEntries * (loaded * 16 + 4);
}
