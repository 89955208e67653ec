// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// How the flat-file library talks to the user: error boxes, yes/no
// questions, opening a document and the wait cursor. The library itself
// shows no widget; the program installs an implementation that does. Without
// one, nothing is shown, every question is answered No and nothing opens.
class FlatFilePrompts {
public:
    enum class Icon { Error, Question, Information };

    virtual ~FlatFilePrompts() = default;

    virtual void showError(const std::string& text);
    // True for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption, Icon icon);
    // Opens a file with the program the desktop associates with it.
    virtual void openDocument(const std::string& path);
    virtual void beginWait();
    virtual void endWait();

    // The installed prompts, or the silent default. The caller keeps
    // ownership of what it installs; nullptr restores the default.
    static FlatFilePrompts& current();
    static void install(FlatFilePrompts* prompts);
};

// Shows the wait cursor for the lifetime of the object.
class FlatFileWaitCursor {
public:
    FlatFileWaitCursor() { FlatFilePrompts::current().beginWait(); }
    ~FlatFileWaitCursor() { FlatFilePrompts::current().endWait(); }
    FlatFileWaitCursor(const FlatFileWaitCursor&) = delete;
    FlatFileWaitCursor& operator=(const FlatFileWaitCursor&) = delete;
};
