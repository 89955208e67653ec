// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CClassesPropertySheet.h"

// Titles the sheet and hides its Apply and Help buttons; OK and Cancel aren't touched.
CClassesPropertySheet::CClassesPropertySheet(QWidget* parent)
    : propsheet::CPropertySheet("Classification Settings", parent, 0)
{
    setApplyButtonShown(false);
    setHelpButtonShown(false);
}
