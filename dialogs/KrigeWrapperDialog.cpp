// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/KrigeWrapperDialog.h"

#include "dialogs/estimation/DialogKrigeSheet.h"

#include "domain/estimation/GeoKriging.h"

// Opens the kriging sheet as a modal dialog, and calls collect() and then store() only when it
// ends with IDOK. The edit overload without flags does nothing.
KrigeWrapperDialog::KrigeWrapperDialog(GeoKriging* kriging) : GeoDialogPeer(kriging), m_kriging(kriging)
{
}

void KrigeWrapperDialog::edit(std::int32_t)
{
}

void KrigeWrapperDialog::edit(bool* const flags)
{
    DialogKrigeSheet sheet(m_kriging, flags);
    sheet.buildPages();
    if (sheet.DoModal() != DialogKrigeSheet::IDOK)
        return;
    sheet.collect();
    sheet.store();
}
