// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FollowSelectedClasses.h"

#include "model/BlockModel.h"
#include "model/ResourceReport.h"

#include "project/ListChange.h"

#include "domain/framework/GeoGridValues.h"

#include <vector>

namespace {

// A list by class column: entry 0 is all blocks, entry c + 1 selected rule c.
template <typename T>
void carryClassColumns(std::vector<T>& columns, const ListChange& change, const T& fill)
{
    // A report without columns stays without them; begin() + 1 below would run past the end of an
    // empty list.
    if (columns.empty())
        return;
    // The all-blocks entry is no rule and is set aside, so that the rest is indexed by rule place
    // as the change expects. With columns {10, 4, 6} and rule 0 gone, the rules {4, 6} become {6}
    // and the columns {10, 6}; the first entry is not recomputed.
    std::vector<T> rules(columns.begin() + 1, columns.end());
    change.Carry(rules, fill);
    columns.resize(1);
    columns.insert(columns.end(), rules.begin(), rules.end());
}

template <typename T>
void carryBenchColumns(std::vector<std::vector<T>>& benches, const ListChange& change, const T& fill)
{
    for (std::vector<T>& bench : benches)
        carryClassColumns(bench, change, fill);
}

void followReportColumns(ResourceReport& report, const ListChange& change)
{
    carryClassColumns(report.classBlockCounts, change, std::int32_t{0});
    carryClassColumns(report.classTonnage, change, 0.0);
    carryClassColumns(report.classVolume, change, 0.0);
    carryClassColumns(report.classBlocks2D, change, 0.0);
    carryClassColumns(report.classDensity, change, 0.0);
    // A rule that came in new has no grades: one zero per variable.
    const auto noGrades = [](const std::vector<std::vector<double>>& byClass) {
        // The all-blocks entry comes first and tells the number of variables: three grades there
        // give a fill of three zeros.
        return byClass.empty() ? std::vector<double>{} : std::vector<double>(byClass.front().size(), 0.0);
    };
    carryClassColumns(report.classGrades, change, noGrades(report.classGrades));
    carryClassColumns(report.classGradeDivisors, change, noGrades(report.classGradeDivisors));
    carryBenchColumns(report.benchBlockCounts, change, std::int32_t{0});
    carryBenchColumns(report.benchTonnage, change, 0.0);
    carryBenchColumns(report.benchVolume, change, 0.0);
    carryBenchColumns(report.benchDensity, change, 0.0);
    // These lists go one level deeper, by bench, class and variable. The fill is sized from each
    // bench's own first entry, so carryBenchColumns with its single fill does not serve here.
    for (auto& bench : report.benchGrades)
        carryClassColumns(bench, change, noGrades(bench));
    for (auto& bench : report.benchGradeDivisors)
        carryClassColumns(bench, change, noGrades(bench));
}

// The stored blocks whose class is an old place that went.
std::int64_t blocksOfGoneClasses(GeoGridValues& store, const ListChange& change)
{
    // Element 2 of a stored block's list is its class.
    constexpr std::int32_t kClassElement = 2;
    std::int64_t count = 0;
    std::int32_t key = 0;
    store.resetIterator();
    while (store.getNext(&key)) {
        const GeoValue* value = store.getValueAt(kClassElement);
        // A negative class points to no rule, so such a block is not counted as losing one.
        if (value && value->isLong() && value->longSlot() >= 0
            && change.Follow(static_cast<std::int32_t>(value->longSlot())) == ListChange::kGone)
            ++count;
    }
    return count;
}

} // namespace

SelectedClassFollowers FollowSelectedClasses(const ListChange& change)
{
    SelectedClassFollowers followers;
    if (!change.Changes())
        return followers;

    // A block's class is a place in the selected rules.
    std::vector<std::int32_t> positions(static_cast<std::size_t>(change.OldCount()));
    bool moved = false;
    for (std::int32_t k = 0; k < change.OldCount(); ++k) {
        // Swapping two rules gives {1, 0} and counts as moved. A rule appended at the end leaves
        // {0, 1}, so the stored blocks need no pass.
        positions[static_cast<std::size_t>(k)] = change.Follow(k);
        moved = moved || change.Follow(k) != k;
    }
    BlockModel& blocks = theBlockModel();
    if (moved && blocks.gridDefined != 0 && blocks.storedBlockCount > 0) {
        // Counted before the remap, because the old places can no longer be told from the blocks
        // afterwards.
        const std::int64_t unclassified = blocksOfGoneClasses(blocks.Store(), change);
        // The count is reported only when the remap succeeded; otherwise it stays 0 and the
        // store's error text goes out instead.
        if (blocks.RemapClasses(positions))
            followers.blocksUnclassified = unclassified;
        else
            followers.blocksFailed = blocks.Store().getError();
    }

    // Done even when no block class moved, since an appended rule still needs its own column in
    // the report.
    followReportColumns(theResourceReport(), change);
    return followers;
}
