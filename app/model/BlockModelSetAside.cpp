// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the block model aside while a project is read.
#include "model/BlockModel.h"

std::unique_ptr<BlockModel> BlockModel::SetAside()
{
    std::unique_ptr<BlockModel> saved(new BlockModel(*this));
    saved->blockStore = std::move(blockStore);
    blockStore.reset(new GeoGridValues(GetBlocksGrid()));
    return saved;
}

void BlockModel::PutBack(std::unique_ptr<BlockModel> saved)
{
    if (saved)
        *this = std::move(*saved);
}
