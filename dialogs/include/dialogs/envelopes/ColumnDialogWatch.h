// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileDialogs.h"

namespace dialtrix {

// While it lives, the column-file dialogs of the point and block readers
// and writers are shown as before and it notes whether the user cancelled
// one: their readers answer false alike for a refused file and a Cancel,
// and only the first is told.
class ColumnDialogWatch : public FlatFileDialogs {
public:
    ColumnDialogWatch();
    ~ColumnDialogWatch() override;
    ColumnDialogWatch(const ColumnDialogWatch&) = delete;
    ColumnDialogWatch& operator=(const ColumnDialogWatch&) = delete;

    bool cancelled() const { return m_cancelled; }

    bool chooseFileToOpen(FileOpenChoice& choice) override;
    bool chooseFileToSave(::CFileExportDialog& dialog) override;
    bool runImportCol(DialogImportCol& dialog) override;
    bool runImportCsv(DialogImportCsv& dialog) override;
    bool runImportAccess(DialogImportAccess& dialog) override;
    bool runImportExcel(DialogImportExcel& dialog) override;
    bool runColumnsSelector(DialogColumnsSelector& dialog) override;
    void showWarning(const std::string& text) override;

private:
    bool note(bool answer);

    FlatFileDialogs* m_installed;
    FlatFileDialogs& m_shown;
    bool m_cancelled = false;
};

} // namespace dialtrix
