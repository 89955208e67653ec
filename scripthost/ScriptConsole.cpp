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

namespace scriptel {

namespace {
constexpr int16_t kBufferWidth = 80;
constexpr int16_t kBufferHeight = 300;
constexpr int16_t kWindowRows = 25;

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Drops the last UTF-8 character of the text.
void dropLastCharacter(std::string& text)
{
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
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

void ScriptConsole::attach()
{
    if (!exists())
        open();
    if (m_openAttributes != 0)
        m_buffer.setAttributes(m_openAttributes);
    m_attached = true;
}

void ScriptConsole::prepareAndShow()
{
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
    if (control && (event->key() == Qt::Key_C || event->key() == Qt::Key_Pause || event->key() == Qt::Key_Cancel)) {
        runState().abortRequested = true;
        if (m_loop)
            m_loop->quit();
        return;
    }
    const QString text = event->text();
    if (m_waitMode == WaitMode::Key) {
        if (text.isEmpty())
            return;
        m_key = static_cast<int>(text.toUcs4().value(0));
        m_gotKey = true;
        if (m_loop)
            m_loop->quit();
        return;
    }
    if (m_waitMode != WaitMode::Line)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_input += m_editLine + "\n";
        m_editLine.clear();
        write("\n");
        if (m_loop)
            m_loop->quit();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        if (!m_editLine.empty()) {
            dropLastCharacter(m_editLine);
            write("\b \b");
        }
        return;
    }
    if (text.isEmpty() || !text.at(0).isPrint())
        return;
    const std::string typed = text.toStdString();
    m_editLine += typed;
    write(typed);
}

bool ScriptConsole::waitForLine()
{
    prepareAndShow();
    const size_t before = m_input.size();
    m_waitMode = WaitMode::Line;
    while (m_input.size() == before && !runState().abortRequested && exists()) {
        QEventLoop loop;
        m_loop = &loop;
        ScriptEventPump::runLoop(loop);
        m_loop = nullptr;
    }
    m_waitMode = WaitMode::None;
    return m_input.size() != before;
}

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
    return readNumber(value, [](const char* s, char** end) { return static_cast<int>(std::strtol(s, end, 0)); });
}

int ScriptConsole::readKey()
{
    prepareAndShow();
    m_waitMode = WaitMode::Key;
    m_gotKey = false;
    while (!m_gotKey && !runState().abortRequested && exists()) {
        QEventLoop loop;
        m_loop = &loop;
        ScriptEventPump::runLoop(loop);
        m_loop = nullptr;
    }
    m_waitMode = WaitMode::None;
    return m_gotKey ? m_key : 0;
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
