// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the envelope-set manager asks of the user goes through one
// object: its modal dialogs, its message boxes and its file dialogs. The
// default shows the real windows; a caller (a test) that answers them itself
// derives from it and hands its own to the peer.
#pragma once

#include "dialogs/DialtrixResources.h"

#include <optional>
#include <string>

class GeoBlocksGrid;
class QDialog;
class QWidget;

namespace dialtrix {

// Message box answers, as the callers test them, with IDOK and IDCANCEL.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class MessageIcon { None, Error, Warning, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
// Which window owns a message box: the application's main window or the
// active one.
enum class MessageOwner { MainWindow, ActiveWindow };

struct FileRequest {
    bool save = false;
    std::string title;
    // "Text|pattern|Text|pattern|...|" as the file dialogs of the original
    // take it; a pattern may list several "*.ext" separated by ";".
    std::string filter;
    // Without the dot; empty for none.
    std::string defaultExtension;
};

struct FileAnswer {
    std::string path;
    // 1-based position of the chosen filter entry.
    int filterIndex = 1;
};

class EnvelopeSetPrompts {
public:
    virtual ~EnvelopeSetPrompts();

    // Runs the dialog modally and returns what its exec returns.
    virtual int runModal(QDialog& dialog);
    // IDOK, IDCANCEL, IDYES or IDNO.
    virtual int message(const std::string& title, const std::string& text, MessageIcon icon,
                        MessageButtons buttons, MessageOwner owner);
    // Nothing when the user cancelled.
    virtual std::optional<FileAnswer> askFile(const FileRequest& request);
    // "Grid Parameters" on the block grid (run through runModal): true with
    // the grid as confirmed, false when the user cancelled.
    virtual bool askGrid(GeoBlocksGrid& grid);

    // The prompts of every peer that is given none.
    static EnvelopeSetPrompts& standard();
};

} // namespace dialtrix
