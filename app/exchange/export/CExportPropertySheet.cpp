// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CExportPropertySheet.h"

// Sets the caption and asks for the classic wizard look on every platform.
CExportPropertySheet::CExportPropertySheet(const QString& caption, QWidget* parent) : QWizard(parent)
{
    setWindowTitle(caption);
    setWizardStyle(QWizard::ClassicStyle);
}
