// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptHost.h"

#include "scripthost/ScriptConsole.h"
#include "scripthost/ScriptEventPump.h"
#include "scripthost/ScriptFunctions.h"
#include "scripthost/ScriptMessageBox.h"
#include "scripthost/ScriptRunState.h"
#include "scripthost/SystemTimer.h"
#include "scripthost/parameters/ScriptObject.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptstdstring.h>

#include <QtGlobal>

#include <cstring>
#include <set>

using namespace AngelScript;
using scriptel::runState;
using scriptel::ScriptRunState;

namespace {

std::string& configurationError()
{
    static std::string error;
    return error;
}

void MessageCallback(const asSMessageInfo* message, void*)
{
    const std::string text = std::string(message->message ? message->message : "") + " at line "
        + std::to_string(message->row) + " column " + std::to_string(message->col) + "\n";
    runState().addMessage(text, message->row, message->col);
}

void LineCallback(asIScriptContext* context, void*)
{
    ScriptRunState& state = runState();
    asIScriptContext* current = state.currentContext ? state.currentContext : context;
    int column = 0;
    const int32_t line = current->GetLineNumber(0, &column);

    auto suspend = [&] {
        state.lastLine = line;
        state.suspendPending = true;
        current->Suspend();
    };
    if (state.suspendPending && line == state.lastLine) {
        // The engine's repeated call before it stops: nothing to decide.
    } else if (state.breakpointLines.count(line)) {
        if (line != state.lastLine)
            suspend();
    } else if (state.stepMode == 1) {
        if (state.lastLine < line)
            suspend();
    } else if (state.stepMode == 2) {
        if (line != state.lastLine)
            suspend();
        else
            state.lastLine = 0;
    } else {
        state.lastLine = 0;
    }

    if (state.abortRequested) {
        scriptel::ScriptConsole::instance().hide();
        state.abortRequested = false;
        scriptel::showScriptMessage("The Script is stopped.", scriptel::MessageIcon::Warning);
        context->Abort();
        return;
    }

    if (!state.limitPassed()) {
        scriptel::ScriptEventPump::pumpIfDue();
        return;
    }
    scriptel::ScriptConsole::instance().hide();
    context->Abort();
}

const char* const kAbortedText = "The script was aborted before it could finish. Probably it timed out.\n";
const char* const kInputRefusedText = "A global variable cannot be initialised with the user's input.";

bool ExecuteAndReport(asIScriptContext* context)
{
    runState().suspendPending = false;
    const int result = context->Execute();
    runState().suspendPending = false;
    if (result == asEXECUTION_FINISHED) {
        runState().lastLine = 0;
        return true;
    }
    if (result == asEXECUTION_SUSPENDED)
        return true;
    std::string text;
    if (result == asEXECUTION_ABORTED) {
        text = kAbortedText;
    } else if (result == asEXECUTION_EXCEPTION) {
        const char* description = context->GetExceptionString();
        text = "The script ended with an exception.\n";
        text += "\nline: " + std::to_string(context->GetExceptionLineNumber());
        text += "\ndesc: " + std::string(description ? description : "");
    } else {
        text = "The script ended for some unforeseen reason.\n";
    }
    scriptel::showScriptMessage(text, scriptel::MessageIcon::Error);
    return false;
}

void fillBreakpoints(const std::vector<int32_t>* lines)
{
    ScriptRunState& state = runState();
    state.breakpointLines.clear();
    if (lines)
        state.breakpointLines.insert(lines->begin(), lines->end());
}

// Runs the initialisers of the module's global variables on a context of
// the host's own, as a run: under the line callback (the run-time limit and
// the user's stop request) and without the editor's breakpoints or stepping.
// False when an initialiser did not finish; the engine names the variable in
// the message table and a timed-out one gets the run's explanation beside it.
bool initialiseGlobals(asIScriptEngine* engine, asIScriptModule* module)
{
    if (module->GetGlobalVarCount() == 0)
        return true;
    asIScriptContext* context = engine->CreateContext();
    if (!context)
        return false;
    if (context->SetLineCallback(asFUNCTION(LineCallback), nullptr, asCALL_CDECL) < 0) {
        context->Release();
        return false;
    }
    ScriptRunState& state = runState();
    asIScriptContext* const previousContext = state.currentContext;
    const std::set<int32_t> breakpoints = std::move(state.breakpointLines);
    const int32_t stepMode = state.stepMode;
    state.breakpointLines.clear();
    state.setCurrentContext(context);
    state.stepMode = 0;
    state.lastLine = 0;
    state.inputActive = false;
    state.suspendPending = false;

    // An initialiser that asks the user for anything is aborted as one that
    // runs too long: the build must not wait for a key nobody was asked for.
    state.initialisingGlobals = true;
    state.inputRefused = false;
    const int result = module->ResetGlobalVars(context);
    state.initialisingGlobals = false;
    if (result < 0 && context->GetState() == asEXECUTION_ABORTED) {
        const int32_t count = state.messageCount;
        const int32_t row = count > 0 ? state.messageRows[count - 1] : 0;
        const int32_t column = count > 0 ? state.messageColumns[count - 1] : 0;
        const std::string why =
            state.inputRefused ? std::string(kInputRefusedText) : std::string(kAbortedText, std::strlen(kAbortedText) - 1);
        state.addMessage(why + " at line " + std::to_string(row) + " column " + std::to_string(column) + "\n", row,
                         column);
    }
    state.inputRefused = false;
    // What an initialiser opened ends with it, as at the end of a run.
    scriptel::ScriptConsole::instance().hide();
    state.closeFiles();
    state.stopProgressWindow();

    state.suspendPending = false;
    state.lastLine = 0;
    state.stepMode = stepMode;
    state.breakpointLines = breakpoints;
    state.currentContext = previousContext;
    context->Release();
    return result >= 0;
}

bool failConfiguration(asIScriptEngine* engine, asIScriptContext* context, const std::string& text)
{
    configurationError() = text;
    qWarning("Script engine configuration failed: %s", text.c_str());
    engine->WriteMessage("script host", 0, 0, asMSGTYPE_ERROR, text.c_str());
    if (context)
        context->Release();
    return false;
}

// The end of every run and continuation under the editor. Files stay open
// while the run is suspended, so that the script's output goes on into the
// same file; once the run is over they are closed, so that all of it is on
// disk when the user looks.
void endRun(asIScriptContext* context)
{
    scriptel::ScriptConsole::instance().hide();
    if (context->GetState() != asEXECUTION_SUSPENDED) {
        runState().closeFiles();
        runState().endRunOf(context);
    }
    runState().stopProgressWindow();
}

} // namespace

asIScriptContext* ConfigureScriptEngine(asIScriptEngine* engine)
{
    configurationError().clear();
    if (!engine) {
        configurationError() = "No script engine to configure.";
        return nullptr;
    }
    scriptel::ScriptConsole::instance().setPrepared(false);
    ScriptRunState::watchContextRelease(engine);
    if (engine->SetMessageCallback(asFUNCTION(MessageCallback), nullptr, asCALL_CDECL) < 0) {
        failConfiguration(engine, nullptr, "The script engine refused the message callback.");
        return nullptr;
    }
    asIScriptContext* context = engine->CreateContext();
    if (!context) {
        configurationError() = "The script engine gave no context.";
        return nullptr;
    }
    if (context->SetLineCallback(asFUNCTION(LineCallback), nullptr, asCALL_CDECL) < 0) {
        failConfiguration(engine, context, "The script engine refused the line callback.");
        return nullptr;
    }

    // The add-on picks its generic or native form from the library options
    // itself; it reports no result, so the type is looked up afterwards.
    if (!engine->GetTypeInfoByName("string"))
        AngelScript::RegisterStdString(engine);
    if (!engine->GetTypeInfoByName("string")) {
        failConfiguration(engine, context, "The string type could not be registered.");
        return nullptr;
    }
    if (!engine->GetTypeInfoByName("array"))
        AngelScript::RegisterScriptArray(engine, true);
    if (!engine->GetTypeInfoByName("array")) {
        failConfiguration(engine, context, "The array type could not be registered.");
        return nullptr;
    }

    std::string error;
    if (!scriptel::registerHostFunctions(engine, error) || !RegisterScriptObject(engine, error)) {
        failConfiguration(engine, context, error);
        return nullptr;
    }
    // The parameter object's boxes and dialogs hold the run-time limit.
    ScriptObject::m_before = scriptel::EnterInputState;
    ScriptObject::m_after = scriptel::LeaveInputState;
    ScriptObject::m_refuse = scriptel::RefuseInputWhileInitialising;
    if (!scriptel::registerRunControlFunctions(engine, error) || !scriptel::registerMathFunctions(engine, error)
        || !scriptel::registerStringFunctions(engine, error)) {
        failConfiguration(engine, context, error);
        return nullptr;
    }
    return context;
}

int CompileScript(asIScriptEngine* engine, const std::string* text)
{
    ScriptRunState& state = runState();
    state.maxRunTime = 1000;
    state.restartLimit();
    state.clearMessages();
    state.lastLine = 0;
    state.abortRequested = false;
    if (!engine || !text)
        return 0;
    asIScriptModule* module = engine->GetModule("main", asGM_ALWAYS_CREATE);
    if (!module)
        return 0;
    if (module->AddScriptSection("script", text->c_str(), text->size(), 0) < 0)
        return 0;
    // Left to itself the engine runs the initialisers of global variables
    // inside Build, on a context that knows neither the line callback nor
    // the run-time limit: an endless initialiser would never return.
    const asPWORD initialiseInBuild = engine->GetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD);
    engine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, false);
    const int built = module->Build();
    engine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, initialiseInBuild);
    if (built < 0)
        return 0;
    return initialiseGlobals(engine, module) ? 1 : 0;
}

int RunScript(asIScriptContext* context)
{
    ScriptRunState& state = runState();
    state.setCurrentContext(context);
    state.maxRunTime = 1000;
    state.restartLimit();
    state.clearProgressTexts();
    // Files that an earlier run left open would otherwise stay open for good.
    state.closeFiles();
    state.clearMessages();
    state.lastLine = 0;
    state.inputActive = false;
    state.stepMode = 0;
    // Breakpoints belong to the editor's runs; left over, they would suspend
    // a script that the program runs at a line nobody sees.
    state.breakpointLines.clear();
    scriptel::ScriptConsole& console = scriptel::ScriptConsole::instance();
    if (console.exists()) {
        console.clear();
        console.hide();
    }
    state.abortRequested = false;
    state.progressWindow = nullptr;
    if (!context)
        return asEXECUTION_ERROR;
    state.suspendPending = false;
    const int result = context->Execute();
    state.suspendPending = false;
    console.hide();
    state.closeFiles();
    state.stopProgressWindow();
    if (result != asEXECUTION_SUSPENDED)
        state.endRunOf(context);
    return result;
}

namespace {

bool runApplication(asIScriptEngine* engine, asIScriptContext* context, const std::string* text,
                    const std::vector<int32_t>* breakpointLines)
{
    fillBreakpoints(breakpointLines);
    ScriptRunState& state = runState();
    state.setCurrentContext(context);
    state.clearProgressTexts();
    state.closeFiles();
    state.clearMessages();
    state.lastLine = 0;
    state.maxRunTime = 1000;
    state.restartLimit();
    state.inputActive = false;
    state.stepMode = 0;
    scriptel::ScriptConsole& console = scriptel::ScriptConsole::instance();
    console.clear();
    console.hide();
    state.abortRequested = false;

    if (!CompileScript(engine, text))
        return false;
    asIScriptModule* module = engine->GetModule("main", asGM_ONLY_IF_EXISTS);
    state.clearMessages();
    asIScriptFunction* function = module ? module->GetFunctionByDecl("int main()") : nullptr;
    if (!function) {
        scriptel::showScriptMessage("The function 'int main()' was not found.", scriptel::MessageIcon::Error);
        return false;
    }
    if (!context) {
        scriptel::showScriptMessage("Failed to prepare the context.", scriptel::MessageIcon::Error);
        return false;
    }
    // Ends a run that an earlier call left suspended. The engine keeps an
    // abort request made on a context that is not suspended into the next
    // run, so only a suspended one is aborted, and the context is cleared
    // before it is prepared again.
    if (context->GetState() == asEXECUTION_SUSPENDED)
        context->Abort();
    context->Unprepare();
    if (context->Prepare(function) < 0) {
        scriptel::showScriptMessage("Failed to prepare the context.", scriptel::MessageIcon::Error);
        return false;
    }
    const bool result = ExecuteAndReport(context);
    endRun(context);
    return result;
}

} // namespace

bool RunApplication(asIScriptEngine* engine, asIScriptContext* context, const std::string* text,
                    const std::vector<int32_t>* breakpointLines)
{
    const bool result = runApplication(engine, context, text, breakpointLines);
    // Only a suspended run keeps its context current, for the continuation.
    if (!context || context->GetState() != asEXECUTION_SUSPENDED)
        runState().endRunOf(context);
    return result;
}

bool ContinueApplication(asIScriptEngine*, asIScriptContext* context, const std::vector<int32_t>* breakpointLines,
                         int stepMode)
{
    return scriptel::continueApplication(context, breakpointLines, stepMode, true);
}

bool scriptel::continueApplication(asIScriptContext* context, const std::vector<int32_t>* breakpointLines,
                                   int stepMode, bool restartLimit)
{
    ScriptRunState& state = runState();
    state.stepMode = stepMode;
    fillBreakpoints(breakpointLines);
    if (restartLimit)
        state.restartLimit();
    if (!context)
        return false;
    const bool result = ExecuteAndReport(context);
    if (!result)
        state.lastLine = 0;
    endRun(context);
    return result;
}

std::vector<ScriptCompilerMessage> ScriptCompilerMessages()
{
    const ScriptRunState& state = runState();
    std::vector<ScriptCompilerMessage> messages;
    for (int32_t i = 0; i < state.messageCount; ++i)
        messages.push_back({state.messageTexts[i], state.messageRows[i], state.messageColumns[i]});
    return messages;
}

int32_t ScriptLastLine()
{
    return runState().lastLine;
}

std::string ScriptConfigurationError()
{
    return configurationError();
}
