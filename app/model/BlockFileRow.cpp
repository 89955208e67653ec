// SPDX-License-Identifier: GPL-3.0-or-later
// A row of a block file taken into a block, or straight into its stored
// record: the two ways a load changes a block, which must agree.
#include "model/BlockModel.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Every listed variable is one of the row's loaded variables, and the
// lists have their values; checked before anything changes.
void checkRow(const BlockModel::FileRow& row)
{
    const auto outside = [&row](std::size_t variable) { return variable >= row.values.size(); };
    if (row.errors.size() != row.errorVariables.size() || row.sampleCounts.size() != row.sampleVariables.size()
        || std::any_of(row.errorVariables.begin(), row.errorVariables.end(), outside)
        || std::any_of(row.sampleVariables.begin(), row.sampleVariables.end(), outside))
        throw std::out_of_range("The block file row lists a variable it does not load");
}

} // namespace

void BlockModel::TakeFileRow(Block& block, const FileRow& row)
{
    checkRow(row);
    if (block.values.empty() || row.values.size() > block.values[0].size())
        throw std::out_of_range("The block file row holds more values than the block");
    block.status |= Block::kLoaded;
    block.classIndex = row.classIndex;
    std::copy(row.values.begin(), row.values.end(), block.values[0].begin());
    for (std::size_t e = 0; e < row.errorVariables.size(); ++e)
        block.errors[0][row.errorVariables[e]] = row.errors[e];
    for (std::size_t s = 0; s < row.sampleVariables.size(); ++s)
        block.sampleCounts[0][row.sampleVariables[s]] = row.sampleCounts[s];
}

bool BlockModel::TakeFileRow(char* record, std::uint32_t length, std::int64_t number, std::int32_t seamEntries,
                             const FileRow& row)
{
    checkRow(row);
    const std::int64_t count
        = kListHead + std::int64_t{std::max(0, seamEntries)} * static_cast<std::int64_t>(row.values.size()) * 4;
    if (count > GeoGridValues::kMaxValues
        || !IsBlockRecord(record, length, number, static_cast<std::int32_t>(count)))
        return false;
    const auto n = static_cast<std::int32_t>(count);
    GeoGridValues::setRecordLong(record, 1, GeoGridValues::recordLong(record, 1) | Block::kLoaded);
    GeoGridValues::setRecordLong(record, 2, row.classIndex);
    // Reading the block and putting it back passes its floats through a
    // double: the record's other floats change as they would.
    for (std::int32_t k = kListHead; k < n; ++k)
        if ((k - kListHead) % 4 != 3)
            GeoGridValues::setRecordFloat(record, k, GeoGridValues::recordFloat(record, k));
    for (std::size_t v = 0; v < row.values.size(); ++v)
        GeoGridValues::setRecordFloat(record, RecordElement(v, 0), row.values[v]);
    for (std::size_t e = 0; e < row.errorVariables.size(); ++e)
        GeoGridValues::setRecordFloat(record, RecordElement(row.errorVariables[e], 1), row.errors[e]);
    for (std::size_t s = 0; s < row.sampleVariables.size(); ++s)
        GeoGridValues::setRecordLong(record, RecordElement(row.sampleVariables[s], 3), row.sampleCounts[s]);
    return true;
}
