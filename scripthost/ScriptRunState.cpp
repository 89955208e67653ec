// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptRunState.h"

#include "scripthost/CThreadedProgressText.h"
#include "scripthost/SystemTimer.h"

namespace scriptel {

namespace {

// The user-data slot of the contexts that have been current.
constexpr AngelScript::asPWORD kRunContextData = 0x51525853;

// The engine calls this when a context carrying the slot is destroyed, so currentContext is not
// left dangling.
void forgetReleasedContext(AngelScript::asIScriptContext* context)
{
    runState().endRunOf(context);
}

} // namespace

ScriptRunState& runState()
{
    static ScriptRunState state;
    return state;
}

void ScriptRunState::setCurrentContext(AngelScript::asIScriptContext* context)
{
    currentContext = context;
    // Any non-null value: the engine calls the cleanup only for set slots.
    if (context && !context->GetUserData(kRunContextData))
        context->SetUserData(&runState(), kRunContextData);
}

// Ending a context that is no longer current changes nothing, so a run that has since taken over
// keeps its place.
void ScriptRunState::endRunOf(AngelScript::asIScriptContext* context)
{
    if (currentContext == context)
        currentContext = nullptr;
}

void ScriptRunState::watchContextRelease(AngelScript::asIScriptEngine* engine)
{
    if (engine)
        engine->SetContextUserDataCleanupCallback(forgetReleasedContext, kRunContextData);
}

void ScriptRunState::restartLimit()
{
    deadline = systemMilliseconds() + static_cast<uint32_t>(maxRunTime);
}

bool ScriptRunState::limitPassed() const
{
    // Compared as a signed difference so that the timer's wrap-around does
    // not end a script early.
    const uint32_t now = systemMilliseconds();
    // With a limit of 1000, a start at 0xFFFFFF00 wraps the deadline to 744. At 0xFFFFFFF0 the
    // difference is 760, so the script goes on; at 745 it is -1 and the limit has passed. Waiting
    // for input suspends the check.
    return static_cast<int32_t>(deadline - now) < 0 && !inputActive;
}

void ScriptRunState::addMessage(const std::string& text, int32_t row, int32_t column)
{
    // Once the table is full, later messages are dropped and the earliest kept.
    if (messageCount >= kMaxMessages)
        return;
    messageTexts[messageCount] = text;
    messageRows[messageCount] = row;
    messageColumns[messageCount] = column;
    ++messageCount;
}

void ScriptRunState::closeFile(std::FILE*& file)
{
    if (file)
        std::fclose(file);
    // Nulling the caller's pointer makes a repeated closeFiles harmless.
    file = nullptr;
}

void ScriptRunState::closeFiles()
{
    closeFile(inputFile);
    closeFile(outputFile);
}

void ScriptRunState::clearProgressTexts()
{
    // One lock covers both texts, so another holder of the mutex cannot find only one of them
    // cleared.
    std::lock_guard lock(progress.mutex);
    progress.title.clear();
    progress.text.clear();
}

void ScriptRunState::stopProgressWindow()
{
    if (progressWindow)
        progressWindow->requestEnd();
    progressWindow = nullptr;
}

bool RefuseInputWhileInitialising()
{
    ScriptRunState& state = runState();
    if (!state.initialisingGlobals)
        return false;
    // Set before the abort so that initialiseGlobals reports refused input, not a timeout.
    state.inputRefused = true;
    if (AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext())
        context->Abort();
    return true;
}

void EnterInputState()
{
    runState().inputActive = true;
}

void LeaveInputState()
{
    ScriptRunState& state = runState();
    state.inputActive = false;
    // The script gets the full maxRunTime again, not what was left before the prompt.
    state.restartLimit();
}

} // namespace scriptel
