// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/envelopes/ColumnDialogWatch.h"

namespace dialtrix {

// Stands in for the installed file dialogs for as long as it lives, passing each call on to those
// that were current when it was made and noting whether one came back false. The constructor takes
// the old pointer and the current dialogs before it installs itself, so forwarded calls do not
// return here. The destructor puts the old pointer back, so nested watches must end in reverse
// order.
ColumnDialogWatch::ColumnDialogWatch()
    : m_installed(FlatFileDialogs::installed()), m_shown(FlatFileDialogs::current())
{
    FlatFileDialogs::install(this);
}

ColumnDialogWatch::~ColumnDialogWatch()
{
    FlatFileDialogs::install(m_installed);
}

bool ColumnDialogWatch::note(bool answer)
{
    // A true answer does not clear the flag: true, false, true leaves it set.
    if (!answer)
        m_cancelled = true;
    return answer;
}

bool ColumnDialogWatch::chooseFileToOpen(FileOpenChoice& choice)
{
    return note(m_shown.chooseFileToOpen(choice));
}

bool ColumnDialogWatch::chooseFileToSave(::CFileExportDialog& dialog)
{
    return note(m_shown.chooseFileToSave(dialog));
}

bool ColumnDialogWatch::runImportCol(DialogImportCol& dialog)
{
    return note(m_shown.runImportCol(dialog));
}

bool ColumnDialogWatch::runImportCsv(DialogImportCsv& dialog)
{
    return note(m_shown.runImportCsv(dialog));
}

bool ColumnDialogWatch::runImportAccess(DialogImportAccess& dialog)
{
    return note(m_shown.runImportAccess(dialog));
}

bool ColumnDialogWatch::runImportExcel(DialogImportExcel& dialog)
{
    return note(m_shown.runImportExcel(dialog));
}

bool ColumnDialogWatch::runColumnsSelector(DialogColumnsSelector& dialog)
{
    return note(m_shown.runColumnsSelector(dialog));
}

void ColumnDialogWatch::showWarning(const std::string& text)
{
    // A warning has no answer, so the flag stays untouched.
    m_shown.showWarning(text);
}

} // namespace dialtrix
