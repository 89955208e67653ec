// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <initializer_list>
#include <utility>
#include <vector>

// The column layouts an export's format page is about to be copied into,
// as they were: an export refused puts them back, so that the next load
// reads the files written before as they were written.
class KeptLayouts {
public:
    KeptLayouts(std::initializer_list<ColumnLayout*> layouts);

    void Restore() const;

private:
    std::vector<std::pair<ColumnLayout*, ColumnLayout>> m_kept;
};
