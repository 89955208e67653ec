// SPDX-License-Identifier: GPL-3.0-or-later
// The script console: one per process, opened on first use by Print, Input
// or Inkey, hidden at the end of each run and never closed by the user.
// Ctrl+C and Ctrl+Break in it ask the running script to stop.
#pragma once

#include "scripthost/ScriptConsoleBuffer.h"
#include "scripthost/ScriptConsoleWindow.h"

#include <QPointer>

#include <cstdint>
#include <deque>
#include <string>

class QKeyEvent;
class QEventLoop;

namespace scriptel {


class ScriptConsole {
public:
    static ScriptConsole& instance();
    ~ScriptConsole();

    // True while the process owns a console (its window exists).
    bool exists() const;
    // Opens the console; false when one is already open.
    bool open();
    // Closes the window and forgets what was typed and not yet read; the
    // next use opens a new console.
    void close();
    // Opens it when needed and restores the recorded size and attributes.
    void attach();
    // Titles the console once per configuration, then shows it.
    void prepareAndShow();
    void show();
    void hide();
    bool isPrepared() const { return m_prepared; }
    void setPrepared(bool prepared) { m_prepared = prepared; }

    // Fills the buffer with blanks in the current attributes and homes the
    // cursor; false without a console.
    bool clear();
    void setColors(int foreground, int background);
    void setBright(bool foreground, bool background);
    void resetText();
    void gotoXY(int x, int y);
    void write(const std::string& text);

    // Reading, as the C library reads a console in line mode: a typed line
    // (echoed, Backspace edits it) becomes available on Enter. Each returns
    // false when no value could be read (no number, or the wait was ended by
    // an abort request); the argument is then left alone.
    bool readWord(std::string& word);
    bool readDouble(double& value);
    bool readFloat(float& value);
    bool readInt(int& value);
    // One key press without echo (keys typed ahead first): its character
    // code, 224 or 0 and then the scan code for cursor and function keys, or
    // 0 when the wait was ended by an abort request.
    int readKey();

    int16_t rows() const;
    int16_t columns() const;
    uint16_t textAttributes() const;
    int16_t windowRows() const;

    // For inspection: the buffer and the window (null before opening).
    const ScriptConsoleBuffer& buffer() const { return m_buffer; }
    ScriptConsoleWindow* window() const { return m_window.data(); }
    std::string title() const;

    // Keys typed into the console window.
    void keyPressed(QKeyEvent* event);

    // A key waiting to be read: its key code and the text it types.
    struct TypedKey {
        int key = 0;
        std::u32string text;
    };

private:
    ScriptConsole() = default;
    static constexpr size_t kTypeAheadLimit = 1024;
    // Waits until a line was entered; false when an abort request ended it.
    bool waitForLine();
    // Applies one key to the line being typed; true when it ended the line.
    bool editLine(const TypedKey& typed);
    // Takes the oldest key typed ahead; false when there is none.
    bool takeTypedKey(TypedKey& typed);
    // Runs the event loop until the next key or an abort request; false when
    // no loop can run here (not the user-interface thread).
    bool waitForKey();
    // Skips white space, waiting for more lines while the input holds none.
    bool skipWhiteSpace();
    template <typename T, typename Parse>
    bool readNumber(T& value, Parse parse);
    void refresh();

    ScriptConsoleBuffer m_buffer;
    QPointer<ScriptConsoleWindow> m_window;
    bool m_prepared = false;
    bool m_attached = false;
    int16_t m_bufferWidth = 0;
    int16_t m_bufferHeight = 0;
    uint16_t m_openAttributes = 0;
    int16_t m_windowRows = 0;

    std::string m_input;    // complete lines not yet read
    std::string m_editLine; // the line being typed
    std::deque<TypedKey> m_typeAhead; // keys not yet read
    std::deque<int> m_keyCodes;       // the rest of an extended key's codes
    QEventLoop* m_loop = nullptr;
};

} // namespace scriptel
