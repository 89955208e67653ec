// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoBlocksGrid.h"

#include "propsheet/CPropertySheet.h"

#include <memory>

class DialogKrigeGrid;

// "Grid Parameters": the kriging sheet's "Block Grid" page alone, without
// help and apply buttons, on a copy of a block grid. OK redefines the copy
// from the page (sizes, origin, index ranges, then the discretisation);
// Cancel leaves it as it came.
class DialogGrid : public propsheet::CPropertySheet {
    Q_OBJECT
public:
    explicit DialogGrid(const GeoBlocksGrid& grid, QWidget* parent = nullptr);
    ~DialogGrid() override;

    const GeoBlocksGrid& grid() const { return m_grid; }
    DialogKrigeGrid* page() const { return m_page.get(); }

    // The copy is redefined once OK has closed the sheet.
    void done(int result) override;

private:
    GeoBlocksGrid m_grid;
    std::unique_ptr<DialogKrigeGrid> m_page;
};
