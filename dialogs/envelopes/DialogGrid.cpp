// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/envelopes/DialogGrid.h"

#include "dialogs/estimation/DialogKrigeGrid.h"
#include "dialogs/estimation/EstimationPageValues.h"

DialogGrid::DialogGrid(const GeoBlocksGrid& grid, QWidget* parent)
    : propsheet::CPropertySheet("Grid Parameters", parent), m_grid(grid),
      m_page(std::make_unique<DialogKrigeGrid>())
{
    setApplyButtonShown(false);
    setHelpButtonShown(false);
    loadGridPage(*m_page, m_grid);
    AddPage(m_page.get());
}

// The page leaves the sheet as it is freed, before the sheet.
DialogGrid::~DialogGrid() = default;

void DialogGrid::done(int result)
{
    if (result == QDialog::Accepted)
        storeGridPage(*m_page, m_grid);
    propsheet::CPropertySheet::done(result);
}
