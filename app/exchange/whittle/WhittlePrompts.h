// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class CWhittle4XBlockDataImportDialog;
class CWhittlePropertySheet;
class CWhittleSurfaceImportDialog;
class QWidget;

// The questions of the Whittle commands: files, the settings sheet, the
// import dialogs and the messages. The program's ask with the shell's
// windows; tests install their own answers.
class WhittlePrompts {
public:
    virtual ~WhittlePrompts() = default;

    // A file dialog; the filter in the form "Text|pattern|...||". The chosen
    // path, empty on Cancel.
    virtual std::string SaveFileName(const std::string& title, const std::string& filter,
                                     const std::string& extension);
    virtual std::string OpenFileName(const std::string& title, const std::string& filter);
    // The settings sheet filled by the caller; true on OK.
    virtual bool RunSettings(CWhittlePropertySheet& sheet);
    // The import dialogs with their members filled; true on OK.
    virtual bool RunSurfaceImport(CWhittleSurfaceImportDialog& dialog);
    virtual bool RunBlockDataImport(CWhittle4XBlockDataImportDialog& dialog);
    virtual void Warning(const std::string& text);
    virtual void Information(const std::string& text);

    // The installed prompts, else the program's windows (over parent, see
    // SetParent). The caller keeps ownership; nullptr restores the program's.
    static WhittlePrompts& Current();
    static void Install(WhittlePrompts* prompts);
    static void SetParent(QWidget* parent);
    static QWidget* Parent();
};
