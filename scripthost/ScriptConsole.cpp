// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptConsole.h"

#include "scripthost/ScriptConsoleWindow.h"
#include "scripthost/ScriptEventPump.h"
#include "scripthost/ScriptRunState.h"

#include <QEventLoop>
#include <QKeyEvent>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <deque>

namespace scriptel {

namespace {
// Gives scripts one text console, made of a ScriptConsoleBuffer that holds the cells and a
// ScriptConsoleWindow that paints them. Output goes into the buffer, then the window is refreshed.
// Key presses collect in m_typeAhead; readKey() turns them into key codes, while editLine() builds
// lines from them in m_input, from which words and numbers are cut. A reader that finds nothing
// runs a nested event loop, which the next key or an abort ends.
constexpr int16_t kBufferWidth = 80;
constexpr int16_t kBufferHeight = 300;
constexpr int16_t kWindowRows = 25;

bool isBlank(char c)
{
    // isspace() is undefined for negative values, which a plain char may hold for bytes of
    // non-ASCII characters.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The codes that reading one key without echo gives: the character, or for
// the cursor and function keys a prefix (224, or 0 for F1 to F10) followed
// by the key's scan code. Keys that give neither (Shift alone) give none.
std::deque<int> keyCodes(const ScriptConsole::TypedKey& typed)
{
    struct Extended {
        int key;
        int prefix;
        int code;
    };
    static const Extended extended[] = {
        {Qt::Key_Home, 224, 71},   {Qt::Key_Up, 224, 72},     {Qt::Key_PageUp, 224, 73}, {Qt::Key_Left, 224, 75},
        {Qt::Key_Right, 224, 77},  {Qt::Key_End, 224, 79},    {Qt::Key_Down, 224, 80},   {Qt::Key_PageDown, 224, 81},
        {Qt::Key_Insert, 224, 82}, {Qt::Key_Delete, 224, 83}, {Qt::Key_F11, 224, 133},   {Qt::Key_F12, 224, 134}};
    for (const Extended& e : extended)
        if (typed.key == e.key)
            return {e.prefix, e.code};
    // F3, for example, gives 0 and then 59 + 2 = 61.
    if (typed.key >= Qt::Key_F1 && typed.key <= Qt::Key_F10)
        return {0, 59 + (typed.key - Qt::Key_F1)};
    if (typed.text.empty())
        return {};
    // The code point itself, not its UTF-8 bytes: é gives 233. Further characters of the same key
    // press are dropped.
    return {static_cast<int>(typed.text.front())};
}

// Drops the last UTF-8 character of the text.
void dropLastCharacter(std::string& text)
{
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes have the form 10xxxxxx. For é (C3 A9) the loop removes A9, goes on,
        // removes the lead byte C3 and stops.
        if ((byte & 0xC0) != 0x80)
            break;
    }
}
} // namespace

ScriptConsole& ScriptConsole::instance()
{
    static ScriptConsole console;
    return console;
}

ScriptConsole::~ScriptConsole()
{
    // The application deletes its remaining windows when it ends; a window
    // that is still here is released with the library.
    delete m_window.data();
}

bool ScriptConsole::exists() const
{
    return !m_window.isNull();
}

// Creates the console without showing it. False means that one was already there, whose content
// stays as it is.
bool ScriptConsole::open()
{
    if (exists())
        return false;
    m_buffer = ScriptConsoleBuffer(kBufferWidth, kBufferHeight);
    m_window = new ScriptConsoleWindow(m_buffer, kWindowRows);
    ScriptEventPump::markScriptWindow(m_window);
    m_window->setKeyHandler([this](QKeyEvent* event) { keyPressed(event); });
    m_bufferWidth = m_buffer.width();
    m_bufferHeight = m_buffer.height();
    m_windowRows = kWindowRows;
    m_openAttributes = m_buffer.attributes();
    m_attached = false;
    return true;
}

void ScriptConsole::close()
{
    if (exists())
        ScriptEventPump::setWindowShown(m_window, false);
    // The window refers to m_buffer, so it goes before the buffer is replaced. Deleting null does
    // nothing.
    delete m_window.data();
    m_buffer = ScriptConsoleBuffer();
    m_prepared = false;
    m_attached = false;
    m_bufferWidth = 0;
    m_bufferHeight = 0;
    m_openAttributes = 0;
    m_windowRows = 0;
    m_input.clear();
    m_editLine.clear();
    m_typeAhead.clear();
    m_keyCodes.clear();
}

void ScriptConsole::attach()
{
    if (!exists())
        open();
    // Gives back the colours the console had when it was opened; 0 means that none were recorded.
    if (m_openAttributes != 0)
        m_buffer.setAttributes(m_openAttributes);
    m_attached = true;
}

void ScriptConsole::prepareAndShow()
{
    // m_prepared alone is not enough: the window can be deleted without close(), which leaves the
    // flag set.
    if (!m_prepared || !exists()) {
        attach();
        m_window->setWindowTitle(QStringLiteral("Output"));
        m_prepared = true;
    }
    show();
}

void ScriptConsole::show()
{
    if (!exists())
        return;
    // Every Print shows the console; only a hidden one is brought forward.
    if (!m_window->isVisible() || m_window->isMinimized()) {
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
        ScriptEventPump::setWindowShown(m_window, true);
    }
    refresh();
}

void ScriptConsole::hide()
{
    if (!exists())
        return;
    m_window->hide();
    ScriptEventPump::setWindowShown(m_window, false);
}

std::string ScriptConsole::title() const
{
    return exists() ? m_window->windowTitle().toStdString() : std::string();
}

bool ScriptConsole::clear()
{
    if (!exists())
        return false;
    m_buffer.clear();
    refresh();
    return true;
}

void ScriptConsole::setColors(int foreground, int background)
{
    // Changes the buffer only, so it shows in text written later. Without a console the setting is
    // lost, as open() puts a new buffer in place.
    m_buffer.setColors(foreground, background);
}

void ScriptConsole::setBright(bool foreground, bool background)
{
    m_buffer.setBright(foreground, background);
}

void ScriptConsole::resetText()
{
    m_buffer.reset();
}

void ScriptConsole::gotoXY(int x, int y)
{
    if (m_buffer.setCursor(x, y))
        refresh();
}

void ScriptConsole::write(const std::string& text)
{
    m_buffer.write(text);
    refresh();
}

void ScriptConsole::refresh()
{
    if (exists())
        m_window->refresh();
}

void ScriptConsole::keyPressed(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    // The abort keys are not queued. They set the flag, then end a running wait, so that the
    // reader wakes up and sees it.
    if (control && (event->key() == Qt::Key_C || event->key() == Qt::Key_Pause || event->key() == Qt::Key_Cancel)) {
        runState().abortRequested = true;
        if (m_loop)
            m_loop->quit();
        return;
    }
    // Keys typed before the script reads them wait in the input buffer, as
    // in a text console.
    if (m_typeAhead.size() >= kTypeAheadLimit)
        return;
    m_typeAhead.push_back({event->key(), event->text().toStdU32String()});
    // Ends the wait for one key; the reader then takes it from the queue. m_loop is null while no
    // reader waits, and the key simply stays queued.
    if (m_loop)
        m_loop->quit();
}

// Applies one key to the line being typed and echoes it. True only when Return completes the line,
// which then moves to m_input with a newline that later separates it from the next entry.
bool ScriptConsole::editLine(const TypedKey& typed)
{
    if (typed.key == Qt::Key_Return || typed.key == Qt::Key_Enter) {
        m_input += m_editLine + "\n";
        m_editLine.clear();
        write("\n");
        return true;
    }
    if (typed.key == Qt::Key_Backspace) {
        if (!m_editLine.empty()) {
            dropLastCharacter(m_editLine);
            // Steps back, overwrites the character with a blank and steps back again, since a
            // backspace alone only moves the cursor.
            write("\b \b");
        }
        return false;
    }
    // Keys without text and control characters such as Tab or Escape are ignored.
    if (typed.text.empty() || !QChar::isPrint(typed.text.front()))
        return false;
    const std::string text = QString::fromStdU32String(typed.text).toStdString();
    // A typed line is bounded as a console's line buffer is: keys beyond it
    // are refused.
    if (m_editLine.size() + text.size() > kMaxInputBytes)
        return false;
    m_editLine += text;
    write(text);
    return false;
}

bool ScriptConsole::takeTypedKey(TypedKey& typed)
{
    if (m_typeAhead.empty())
        return false;
    typed = std::move(m_typeAhead.front());
    m_typeAhead.pop_front();
    return true;
}

bool ScriptConsole::waitForKey()
{
    QEventLoop loop;
    m_loop = &loop;
    const bool waited = ScriptEventPump::runLoop(loop);
    // The loop lives on this function's stack, so the pointer must not outlast it: keyPressed()
    // would call into a dead object.
    m_loop = nullptr;
    return waited;
}

bool ScriptConsole::waitForLine()
{
    prepareAndShow();
    for (;;) {
        TypedKey typed;
        // Keys typed earlier are used before any waiting. Those after a Return stay queued for the
        // next line.
        while (takeTypedKey(typed))
            if (editLine(typed))
                return true;
        // A failed waitForKey() means that no loop could run on this thread; going round again
        // would spin without end.
        if (runState().abortRequested || !exists() || !waitForKey())
            return false;
    }
}

// Makes sure that m_input starts with a non-blank character, asking for further lines as needed.
// An entry of blanks alone is dropped, and the wait goes on.
bool ScriptConsole::skipWhiteSpace()
{
    for (;;) {
        size_t start = 0;
        while (start < m_input.size() && isBlank(m_input[start]))
            ++start;
        m_input.erase(0, start);
        if (!m_input.empty())
            return true;
        if (!waitForLine())
            return false;
    }
}

bool ScriptConsole::readWord(std::string& word)
{
    if (!skipWhiteSpace())
        return false;
    size_t end = 0;
    while (end < m_input.size() && !isBlank(m_input[end]))
        ++end;
    word = m_input.substr(0, end);
    // The blank after the word stays for the next read to skip. From "ab cd" the first call takes
    // "ab", and the second gets "cd" without waiting.
    m_input.erase(0, end);
    return true;
}

template <typename T, typename Parse>
bool ScriptConsole::readNumber(T& value, Parse parse)
{
    if (!skipWhiteSpace())
        return false;
    const char* begin = m_input.c_str();
    char* end = nullptr;
    errno = 0;
    const T parsed = parse(begin, &end);
    // An entry that is no number stays in the input, as with scanf.
    if (end == begin)
        return false;
    // Only the characters used go: readInt() on "12abc" gives 12 and leaves "abc" for the next
    // read.
    m_input.erase(0, static_cast<size_t>(end - begin));
    value = parsed;
    return true;
}

bool ScriptConsole::readDouble(double& value)
{
    return readNumber(value, [](const char* s, char** end) { return std::strtod(s, end); });
}

bool ScriptConsole::readFloat(float& value)
{
    return readNumber(value, [](const char* s, char** end) { return std::strtof(s, end); });
}

bool ScriptConsole::readInt(int& value)
{
    // Base 0 lets the prefix choose: "0x1F" gives 31 and "010" gives 8.
    return readNumber(value, [](const char* s, char** end) { return static_cast<int>(std::strtol(s, end, 0)); });
}

// Returns one code per call. Home puts two codes in m_keyCodes, so this call returns 224 and the
// next one 71 without a new key. A key without codes leaves the queue empty and the loop goes on.
// An abort or a missing console gives 0.
int ScriptConsole::readKey()
{
    prepareAndShow();
    for (;;) {
        if (!m_keyCodes.empty()) {
            const int code = m_keyCodes.front();
            m_keyCodes.pop_front();
            return code;
        }
        TypedKey typed;
        if (takeTypedKey(typed)) {
            m_keyCodes = keyCodes(typed);
            continue;
        }
        if (runState().abortRequested || !exists() || !waitForKey())
            return 0;
    }
}

int16_t ScriptConsole::rows() const
{
    return exists() ? m_buffer.height() : 0;
}

int16_t ScriptConsole::columns() const
{
    return exists() ? m_buffer.width() : 0;
}

uint16_t ScriptConsole::textAttributes() const
{
    return exists() ? m_buffer.attributes() : 0;
}

int16_t ScriptConsole::windowRows() const
{
    return exists() ? m_windowRows : 0;
}

} // namespace scriptel
