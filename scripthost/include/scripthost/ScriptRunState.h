// SPDX-License-Identifier: GPL-3.0-or-later
// The host's one run state per process: every engine configured by this
// library shares it, and at most one script runs at a time.
#pragma once

#include <angelscript.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace scriptel {

class CThreadedProgressText;

// The longest word, number or typed line that Input takes: a script reading
// an endless source ends with an exception instead of filling the memory.
constexpr size_t kMaxInputBytes = size_t{1} << 20;

// The title and text of the script progress window. The window's thread
// reads them while the script writes them, hence the lock.
struct ProgressTexts {
    std::mutex mutex;
    std::string title;
    std::string text;
};

struct ScriptRunState {
    static constexpr int32_t kMaxMessages = 1000;

    int32_t maxRunTime = 1000;
    uint32_t deadline = 0;
    bool inputActive = false;
    // Written by the console's abort keys, read at every script line.
    std::atomic<bool> abortRequested{false};
    AngelScript::asIScriptContext* currentContext = nullptr;
    int32_t stepMode = 0;
    int32_t lastLine = 0;
    // A suspend was asked for and the engine has not stopped yet: it calls
    // the line callback once more for the same line before it stops.
    bool suspendPending = false;
    std::set<int32_t> breakpointLines;

    int32_t messageCount = 0;
    std::string messageTexts[kMaxMessages];
    int32_t messageRows[kMaxMessages] = {};
    int32_t messageColumns[kMaxMessages] = {};

    std::FILE* inputFile = nullptr;
    std::FILE* outputFile = nullptr;

    ProgressTexts progress;
    CThreadedProgressText* progressWindow = nullptr;

    // Restarts the limit: the deadline becomes now plus maxRunTime.
    void restartLimit();
    // True when the deadline has passed and the script is not waiting for
    // the user.
    bool limitPassed() const;
    void clearMessages() { messageCount = 0; }
    void addMessage(const std::string& text, int32_t row, int32_t column);
    // Closes the file if one is open and forgets it.
    static void closeFile(std::FILE*& file);
    void closeFiles();
    void clearProgressTexts();
    // Sends the end request to the progress window and forgets it.
    void stopProgressWindow();
};

ScriptRunState& runState();

// Called around every wait for the user: the limit does not run meanwhile
// and restarts when the wait ends.
void EnterInputState();
void LeaveInputState();

// Brackets a wait for the user (exception safe).
class InputStateScope {
public:
    InputStateScope() { EnterInputState(); }
    ~InputStateScope() { LeaveInputState(); }
    InputStateScope(const InputStateScope&) = delete;
    InputStateScope& operator=(const InputStateScope&) = delete;
};

} // namespace scriptel
