// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Composite.h"

#include <cstdint>
#include <functional>
#include <string>

// The functions through which project scripts walk the block model and the
// composites and read or change block values. Block indices are 1-based in
// the grid functions, as the framework grid has them, and the block model's
// own 0-based indices in GetBlock. A value index is a loaded variable's; -999
// marks a missing value. Scripts run on the user-interface thread, so the
// functions touch the models directly.
namespace BlockScriptFunctions {

inline constexpr double kMissing = -999.0;

// The walking state, kept for the process and never stored: the block
// cursor (a block number), the composite cursor (the next composite to
// read) and a copy of the composite read last. Scripts reset the cursors
// themselves.
struct WalkState {
    std::int32_t blockCursor = 0;
    std::int32_t compositeCursor = 0;
    Composite current;
};
WalkState& theWalkState();

// Called after SetBlockValue has changed a block (the document marks itself
// modified); null for none.
void SetBlockChangedHook(std::function<void()> hook);

void ResetBlock();
void ResetComposite();
void GetBlocksMaxIndex(int& ix, int& iy, int& iz);
void GetBlockCenter(const int& ix, const int& iy, const int& iz, double& x, double& y, double& z);
void GetBlockIndex(const double& x, const double& y, const double& z, int& ix, int& iy, int& iz);
bool GetBlock(const int& ix, const int& iy, const int& iz);
bool GetNextBlock();
int GetValueIndex(const std::string& name);
double GetBlockValue(const int& index);
// False for an index outside the loaded variables or a block number the
// block model refuses (outside its grid); else the block under the cursor,
// created when absent, holds the value.
bool SetBlockValue(const int& index, const double& value);
bool GetNextComposite(double& x, double& y, double& z);
// -999 also before the first composite was read.
double GetCompositeValue(const int& index);

} // namespace BlockScriptFunctions
