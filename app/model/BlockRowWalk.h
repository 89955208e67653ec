// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/BlockModel.h"
#include "model/RowPipeline.h"

#include "objects/Envelope.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class RunProgress;

// The columns of a row of blocks that a run visits: (first, last) pairs,
// both included, in the order they are visited.
using ColumnRanges = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The runs of an envelope (or of the blocks outside all envelopes) at a
// bench and row of the block model.
void AppendBlockRuns(const BlockRuns& runs, std::int32_t bench, std::int32_t row, ColumnRanges& out);

// The extents within the block model's grid: blocks outside it are neither
// stored nor have a composite window.
void ClampToModel(RowExtents& extents);

// What a row of blocks holds between its reading and its commit: the blocks
// read, and for a block met again in its row only its number (it is read
// again when the row is committed, after its first visit is written). Runs
// add what they compute for each block.
struct BlockRowSlot {
    std::int32_t bench = 0, row = 0;
    std::size_t count = 0;
    std::int64_t visited = 0;
    std::vector<Block> blocks;
    std::vector<std::int64_t> numbers;
    std::vector<std::uint8_t> repeat;
};

// What the runs over rows of blocks share: the pipeline, one Slot of row data
// per pipeline slot (with bench and row), one Scratch per computing thread
// and one for the reading thread, and the columns already met in the row
// being read.
template <typename Slot, typename Scratch>
class BlockRowWalk {
public:
    BlockRowWalk()
        : m_slots(static_cast<std::size_t>(m_pipeline.Slots())),
          m_scratch(static_cast<std::size_t>(m_pipeline.Threads())),
          m_columnRow(static_cast<std::size_t>(std::max(1, theBlockModel().columnCount)), -1)
    {
    }

    // Walks the rows of the extents (see WalkBlockRows): each row's ranges
    // are gathered, read(slot, ranges) reads it, compute(slot, scratch)
    // works on it on any thread and commit(slot) writes it back. False when
    // the user stopped the walk.
    bool Walk(RunProgress& progress, const RowExtents& extents, bool stepPerBench,
              const std::function<std::string(std::int32_t, std::int32_t)>& text,
              const std::function<void(std::int32_t, std::int32_t, ColumnRanges&)>& ranges,
              const std::function<void(Slot&, const ColumnRanges&)>& read,
              const std::function<void(Slot&, Scratch&)>& compute, const std::function<void(Slot&)>& commit)
    {
        const auto readRow = [&](int slot, std::int32_t bench, std::int32_t row) {
            Slot& s = m_slots[static_cast<std::size_t>(slot)];
            s.bench = bench;
            s.row = row;
            m_ranges.clear();
            ranges(bench, row, m_ranges);
            ++m_rowSerial;
            read(s, m_ranges);
        };
        const auto computeRow = [&](int slot, int thread) {
            compute(m_slots[static_cast<std::size_t>(slot)], m_scratch[static_cast<std::size_t>(thread)]);
        };
        const auto commitRow = [&](int slot) { commit(m_slots[static_cast<std::size_t>(slot)]); };
        return WalkBlockRows(m_pipeline, progress, extents, stepPerBench, text, readRow, computeRow, commitRow);
    }

    // Reads the columns of the ranges within the extents into the slot (a
    // BlockRowSlot): accept(number, block) reads one block and says whether
    // the run works on it. With repeats a column met before in the row is
    // kept by its number alone.
    void ReadColumns(Slot& slot, const ColumnRanges& ranges, const RowExtents& extents, bool repeats,
                     const Block& prototype, const std::function<bool(std::int64_t, Block&)>& accept)
    {
        slot.count = 0;
        slot.visited = 0;
        const BlockModel& m = theBlockModel();
        for (const auto& [from, to] : ranges) {
            for (std::int32_t ix = std::max(from, extents.firstX); ix <= std::min(to, extents.lastX); ++ix) {
                ++slot.visited;
                const std::int64_t number = m.GetBlockNumber(ix, slot.row, slot.bench);
                const std::size_t k = slot.count;
                if (slot.blocks.size() <= k) {
                    slot.blocks.push_back(prototype);
                    slot.numbers.push_back(0);
                    slot.repeat.push_back(0);
                }
                const bool again = repeats && SeenInRow(ix);
                if (!again && !accept(number, slot.blocks[k]))
                    continue;
                slot.numbers[k] = number;
                slot.repeat[k] = again ? 1 : 0;
                ++slot.count;
            }
        }
    }

    // The reading thread's own scratch, for what it computes itself.
    Scratch& ReaderScratch() { return m_readerScratch; }

private:
    bool SeenInRow(std::int32_t ix)
    {
        std::int64_t& seen = m_columnRow.at(static_cast<std::size_t>(ix - theBlockModel().minIndexX));
        const bool again = seen == m_rowSerial;
        seen = m_rowSerial;
        return again;
    }

    RowPipeline m_pipeline;
    std::vector<Slot> m_slots;
    std::vector<Scratch> m_scratch;
    Scratch m_readerScratch;
    std::vector<std::int64_t> m_columnRow;
    std::int64_t m_rowSerial = 0;
    ColumnRanges m_ranges;
};
