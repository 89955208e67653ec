// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileDialogs.h"

#include "../dialogs/QtFlatFileDialogs.h"

namespace {
// Gives the program one place to ask for its dialogs. current prefers an installed object, then
// the Qt one if there is one, and last a plain base object whose questions all answer false, as if
// cancelled.
FlatFileDialogs* g_installed = nullptr;
FlatFileDialogs g_withoutDisplay;
} // namespace

bool FlatFileDialogs::chooseFileToOpen(FileOpenChoice&)
{
    return false;
}

bool FlatFileDialogs::chooseFileToSave(CFileExportDialog&)
{
    return false;
}

bool FlatFileDialogs::runImportCol(DialogImportCol&)
{
    return false;
}

bool FlatFileDialogs::runImportCsv(DialogImportCsv&)
{
    return false;
}

bool FlatFileDialogs::runImportAccess(DialogImportAccess&)
{
    return false;
}

bool FlatFileDialogs::runImportExcel(DialogImportExcel&)
{
    return false;
}

bool FlatFileDialogs::runColumnsSelector(DialogColumnsSelector&)
{
    return false;
}

void FlatFileDialogs::showWarning(const std::string&) {}

FlatFileDialogs& FlatFileDialogs::current()
{
    if (g_installed)
        return *g_installed;
    if (FlatFileDialogs* qt = flatfile_dialogs::qtDialogs())
        return *qt;
    return g_withoutDisplay;
}

void FlatFileDialogs::install(FlatFileDialogs* dialogs)
{
    // Only the pointer is kept, so the object must outlive its use here; null brings back the
    // default choice.
    g_installed = dialogs;
}

FlatFileDialogs* FlatFileDialogs::installed()
{
    return g_installed;
}
