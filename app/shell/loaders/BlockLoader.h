// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/LoadResult.h"

#include <cstdint>
#include <string>

struct BlockLoadChoice;

// The block loader: "Load Blocks", the flat-file dialogs on the block
// model's import description, then the rows.
LoadResult LoadBlocks();

// ReadBlockFile's answer when the file cannot be opened.
inline constexpr int kBlockFileNotOpened = -999;

// Reads every row of the block model's import file first; only a file read
// in full joins the blocks (load mode 0 empties the store only then) and
// creates the envelopes of the load. Returns the number of rows outside the
// block model, kBlockFileNotOpened, or minus the number of the first row that
// is not valid, in which case the project is left as it was.
int ReadBlockFile(std::int32_t loadMode, std::int32_t envelopeMode, const std::string& tagName);

// The refusal of the page's tag name, or empty when it may be used.
std::string BlockTagNameRefusal(const BlockLoadChoice& choice);
