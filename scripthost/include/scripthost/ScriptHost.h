// SPDX-License-Identifier: GPL-3.0-or-later
// The script host's exported functions: the program creates the engine,
// lets the host configure it, compiles scripts into the module "main" and
// runs them on the calling (user-interface) thread under a run-time limit.
#pragma once

#include <angelscript.h>

#include <cstdint>
#include <string>
#include <vector>

// Prepares an engine (callbacks, string and array types, every host
// function) and returns a new context, or null when the engine gives no
// context or a registration fails (see ScriptConfigurationError). The caller
// owns the context and releases it before the engine.
AngelScript::asIScriptContext* ConfigureScriptEngine(AngelScript::asIScriptEngine* engine);

// Compiles the text into the module "main" (an existing one is replaced).
// Returns 1 on success and 0 on failure; the compiler messages are left in
// the message table (ScriptCompilerMessages).
int CompileScript(AngelScript::asIScriptEngine* engine, const std::string* text);

// Executes a context that the caller has prepared. Returns the engine's
// execution result unchanged: 0 finished, 1 suspended, 2 aborted (time limit
// or user stop), 3 script exception. Shows no message itself.
int RunScript(AngelScript::asIScriptContext* context);

// Compiles the text and runs its "int main()" with the given 1-based
// breakpoint lines (null for none). True when the script finished or stopped
// at a breakpoint; false after a compile failure (messages in the table) or
// a reported abort or exception.
bool RunApplication(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context,
                    const std::string* text, const std::vector<int32_t>* breakpointLines);

// Resumes a suspended run. stepMode: 0 run to the next breakpoint, 1 step
// over, 2 step into.
bool ContinueApplication(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context,
                         const std::vector<int32_t>* breakpointLines, int stepMode);

namespace scriptel {
// ContinueApplication that may leave the run-time limit running: the editor
// resumes a run by itself when a breakpoint's condition does not hold, and
// those passes count against the limit of the user's command, so that a
// condition that never holds inside an endless loop cannot keep the script
// running for good.
bool continueApplication(AngelScript::asIScriptContext* context, const std::vector<int32_t>* breakpointLines,
                         int stepMode, bool restartLimit);
} // namespace scriptel

// One entry of the compiler message table.
struct ScriptCompilerMessage {
    std::string text; // "<message> at line <row> column <column>\n"
    int32_t row = 0;
    int32_t column = 0;
};

// The messages of the last compile, in the order the engine reported them.
std::vector<ScriptCompilerMessage> ScriptCompilerMessages();

// The 1-based line where the last run stopped, 0 when it is not suspended.
int32_t ScriptLastLine();

// Why the last ConfigureScriptEngine returned null; empty after a success.
std::string ScriptConfigurationError();
