// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockScriptFunctions.h"

#include "model/Block.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "domain/framework/GeoBlocksGrid.h"

#include <vector>

namespace BlockScriptFunctions {

namespace {

// The function-local static is constructed on first use, so a hook can be set at any point of
// start-up.
std::function<void()>& changedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Only loaded variables pass. Calculated ones are derived from them and cannot be read or set by
// index here.
bool validIndex(int index)
{
    return index >= 0 && index < theCompositeModel().loadedCount;
}

// The block under the cursor, every part derived or none (defaults when
// absent); true when it is stored. One block is reused while the counts stay.
bool readCursorBlock(Block*& read, bool derived)
{
    // The pointer handed out refers to this one static block, so the next call overwrites what the
    // last one read. It is rebuilt when a count changes because its arrays are sized by those
    // counts.
    static Block block;
    BlockModel& model = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    if (block.LoadedCount() != composites.loadedCount || block.CalculatedCount() != composites.calculatedCount
        || block.SeamEntryCount() != model.seamEntryCount)
        block = Block(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    read = &block;
    return model.GetBlock(theWalkState().blockCursor, block, true, derived, derived, derived, 5);
}

} // namespace

WalkState& theWalkState()
{
    static WalkState state;
    return state;
}

// An empty function removes the hook, as the caller tests it before calling.
void SetBlockChangedHook(std::function<void()> hook)
{
    changedHook() = std::move(hook);
}

void ResetBlock()
{
    theWalkState().blockCursor = 0;
}

void ResetComposite()
{
    theWalkState().compositeCursor = 0;
}

void GetBlocksMaxIndex(int& ix, int& iy, int& iz)
{
    const GeoBlocksGrid grid = theBlockModel().GetBlocksGrid();
    ix = grid.getXMaxGridIndex();
    iy = grid.getYMaxGridIndex();
    iz = grid.getZMaxGridIndex();
}

void GetBlockCenter(const int& ix, const int& iy, const int& iz, double& x, double& y, double& z)
{
    theBlockModel().GetBlocksGrid().getBlockCenter(ix, iy, iz, &x, &y, &z);
}

void GetBlockIndex(const double& x, const double& y, const double& z, int& ix, int& iy, int& iz)
{
    std::int32_t i = 0, j = 0, k = 0;
    theBlockModel().GetBlocksGrid().getBlockIndex(x, y, z, &i, &j, &k);
    ix = i;
    iy = j;
    iz = k;
}

// Moves the cursor even when the block is not stored, so a following SetBlockValue can create it
// there. Only presence is asked for, so nothing is derived.
bool GetBlock(const int& ix, const int& iy, const int& iz)
{
    theWalkState().blockCursor = static_cast<std::int32_t>(theBlockModel().GetBlockNumber(ix, iy, iz));
    Block* block = nullptr;
    return readCursorBlock(block, false);
}

// The cursor advances only past a stored block: the walk halts at the first absent number and
// stays there until the cursor is moved. After success the cursor is already on the following
// number, which is the one GetBlockValue and SetBlockValue then use.
bool GetNextBlock()
{
    Block* block = nullptr;
    if (!readCursorBlock(block, true))
        return false;
    ++theWalkState().blockCursor;
    return true;
}

// The name list mixes loaded and calculated variables, so a calculated variable of the same name
// is passed over. Returns -1 when no loaded variable matches, which the value functions reject as
// an index.
int GetValueIndex(const std::string& name)
{
    std::vector<std::string> names;
    std::vector<bool> calculated;
    theCompositeModel().GetVariableNames(names, calculated);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!calculated[i] && names[i] == name)
            return static_cast<int>(i);
    return -1;
}

double GetBlockValue(const int& index)
{
    if (!validIndex(index))
        return kMissing;
    Block* block = nullptr;
    if (!readCursorBlock(block, true))
        return kMissing;
    return block->values.at(0).at(static_cast<std::size_t>(index));
}

bool SetBlockValue(const int& index, const double& value)
{
    if (!validIndex(index))
        return false;
    Block* block = nullptr;
    // The result is ignored on purpose: an absent block comes back filled with defaults, and
    // storing it below creates it.
    readCursorBlock(block, true);
    // Block values are kept as floats, so a script may read back a slightly rounded number. Both
    // arrays get the same one to keep them in step.
    const auto stored = static_cast<float>(value);
    block->values.at(0).at(static_cast<std::size_t>(index)) = stored;
    block->blockValues.at(static_cast<std::size_t>(index)) = stored;
    if (!theBlockModel().PutBlock(theWalkState().blockCursor, *block))
        return false;
    // Reached only after the store took the block, so a refused change does not trigger the hook.
    if (changedHook())
        changedHook()();
    return true;
}

bool GetNextComposite(double& x, double& y, double& z)
{
    WalkState& state = theWalkState();
    const std::vector<Composite>& composites = theCompositeModel().composites;
    if (state.compositeCursor < 0 || static_cast<std::size_t>(state.compositeCursor) >= composites.size())
        return false;
    // The composite is copied, so GetCompositeValue keeps answering for it after the cursor has
    // moved on, and also after the end of the list is reached.
    state.current = composites[static_cast<std::size_t>(state.compositeCursor)];
    x = state.current.x;
    y = state.current.y;
    z = state.current.z;
    ++state.compositeCursor;
    return true;
}

double GetCompositeValue(const int& index)
{
    // The copy's own size is checked too, since it may hold fewer values than the variables now
    // loaded.
    const std::vector<float>& values = theWalkState().current.values;
    // Before the first composite is read the copy holds no values.
    if (!validIndex(index) || static_cast<std::size_t>(index) >= values.size())
        return kMissing;
    return values[static_cast<std::size_t>(index)];
}

} // namespace BlockScriptFunctions
