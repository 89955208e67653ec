// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/KeptLayouts.h"

// Copies each layout beside its pointer; Restore writes through those pointers, so the layouts
// must outlive it.
KeptLayouts::KeptLayouts(std::initializer_list<ColumnLayout*> layouts)
{
    for (ColumnLayout* layout : layouts)
        m_kept.emplace_back(layout, *layout);
}

void KeptLayouts::Restore() const
{
    for (const auto& [layout, kept] : m_kept)
        *layout = kept;
}
