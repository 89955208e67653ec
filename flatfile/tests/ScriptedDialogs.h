// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialogs answered by the test: each kind runs the test's script on the
// dialog's state, or answers Cancel when there is none.

#include "flatfile/CFileExportDialog.h"
#include "flatfile/DialogColumnsSelector.h"
#include "flatfile/DialogImportAccess.h"
#include "flatfile/DialogImportCol.h"
#include "flatfile/DialogImportCsv.h"
#include "flatfile/DialogImportExcel.h"
#include "flatfile/FlatFileDialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace tabulix_test {

// Stands in for the user while a test runs code that opens dialogs. Constructing it installs it as
// the dialog handler, the test then fills in the scripts it needs, and each request goes to the
// matching script, whose result becomes the dialog's answer. Warnings need no answer and are only
// collected.
class ScriptedDialogs : public FlatFileDialogs {
public:
    ScriptedDialogs() { FlatFileDialogs::install(this); }
    // Installs null, not whatever was installed before, so objects with overlapping lifetimes do
    // not nest.
    ~ScriptedDialogs() override { FlatFileDialogs::install(nullptr); }
    // The installed pointer is this object's address, and a copy's destructor would uninstall it
    // early.
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Anything a script captures by reference must outlive its last call.
    std::function<bool(FileOpenChoice&)> open;
    std::function<bool(CFileExportDialog&)> save;
    std::function<bool(DialogImportCol&)> col;
    std::function<bool(DialogImportCsv&)> csv;
    std::function<bool(DialogImportAccess&)> access;
    std::function<bool(DialogImportExcel&)> excel;
    std::function<bool(DialogColumnsSelector&)> selector;
    // Kept in the order shown and not cleared between calls.
    std::vector<std::string> warnings;

    // An empty std::function tests false, so the short circuit avoids the std::bad_function_call
    // that calling it would throw.
    bool chooseFileToOpen(FileOpenChoice& c) override { return open && open(c); }
    bool chooseFileToSave(CFileExportDialog& d) override { return save && save(d); }
    // Without a script, onInitDialog is not run either, and the dialog's state stays as the caller
    // set it.
    bool runImportCol(DialogImportCol& d) override { return col && run(d, col); }
    bool runImportCsv(DialogImportCsv& d) override { return csv && run(d, csv); }
    bool runImportAccess(DialogImportAccess& d) override { return access && run(d, access); }
    bool runImportExcel(DialogImportExcel& d) override { return excel && run(d, excel); }
    bool runColumnsSelector(DialogColumnsSelector& d) override { return selector && run(d, selector); }
    void showWarning(const std::string& text) override { warnings.push_back(text); }

private:
    // A dialog opens before the user acts on it.
    template <typename Dialog>
    static bool run(Dialog& d, const std::function<bool(Dialog&)>& script)
    {
        // Running this after the script could overwrite the values the script sets.
        d.onInitDialog();
        return script(d);
    }
};

} // namespace tabulix_test
