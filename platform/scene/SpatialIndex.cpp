// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/SpatialIndex.h"

namespace scene {

void SpatialIndex::clear()
{
    m_nodes = {};
    m_ids = {};
    m_cells = {};
    m_sorted = {};
}

} // namespace scene
