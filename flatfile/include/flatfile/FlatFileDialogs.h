// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

class CFileExportDialog;
class DialogColumnsSelector;
class DialogImportAccess;
class DialogImportCol;
class DialogImportCsv;
class DialogImportExcel;

// The open-file step of an import: what the dialog shows and, on OK, what
// the user chose.
struct FileOpenChoice {
    std::string title;
    // Label and patterns ("*.dat;*.blk") of each file type, in order.
    std::vector<std::pair<std::string, std::string>> filters;
    std::string initialName;
    std::string initialFolder;
    // 1-based: the type shown first, then the type chosen.
    long typeIndex = 1;
    std::string chosenPath;
};

// Shows the dialogs of the import and export steps, modally. Each dialog
// works on its state object, whose rules decide what a control does; the
// answer is true for OK. The library's own Qt dialogs are used while the
// process has a QApplication; without one every dialog answers Cancel.
// Callers without a display, and tests, install their own.
class FlatFileDialogs {
public:
    virtual ~FlatFileDialogs() = default;

    virtual bool chooseFileToOpen(FileOpenChoice& choice);
    virtual bool chooseFileToSave(CFileExportDialog& dialog);
    virtual bool runImportCol(DialogImportCol& dialog);
    virtual bool runImportCsv(DialogImportCsv& dialog);
    virtual bool runImportAccess(DialogImportAccess& dialog);
    virtual bool runImportExcel(DialogImportExcel& dialog);
    virtual bool runColumnsSelector(DialogColumnsSelector& dialog);
    // A warning box with an OK button.
    virtual void showWarning(const std::string& text);

    // The installed dialogs, else the built-in ones. The caller keeps
    // ownership of what it installs; nullptr restores the built-in ones.
    static FlatFileDialogs& current();
    static void install(FlatFileDialogs* dialogs);
    // What is installed; null for the built-in ones.
    static FlatFileDialogs* installed();
};
