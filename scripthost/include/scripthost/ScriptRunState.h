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
    // The context of the run in progress, or of the editor's suspended run;
    // set through setCurrentContext, cleared when the run ends and when the
    // context is released, so that it never names a context that is gone.
    AngelScript::asIScriptContext* currentContext = nullptr;
    // Set while the module's global variables are initialised (at build);
    // inputRefused records that an initialiser asked for input meanwhile.
    bool initialisingGlobals = false;
    bool inputRefused = false;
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

    // Makes the context the current one and marks it, so that its release
    // clears it (the engine's cleanup is registered by watchContextRelease).
    void setCurrentContext(AngelScript::asIScriptContext* context);
    // Forgets the context when it is the current one.
    void endRunOf(AngelScript::asIScriptContext* context);
    // Registers the engine's cleanup of the contexts setCurrentContext marks.
    static void watchContextRelease(AngelScript::asIScriptEngine* engine);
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

// Called first by every function that waits for the user. While global
// variables are initialised (at build) no run has begun and nobody may be
// asked anything: the initialiser is aborted, which ends the build with a
// message, and the result is true; the caller then returns at once.
bool RefuseInputWhileInitialising();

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
