// SPDX-License-Identifier: GPL-3.0-or-later
// Registration of the global functions that every script of the system can
// call. Each returns false at the first registration the engine refuses and
// names it in the error text.
#pragma once

#include <angelscript.h>

#include <span>
#include <string>

namespace scriptel {

// Files, console, prompts, message boxes and progress, in that order.
bool registerHostFunctions(AngelScript::asIScriptEngine* engine, std::string& error);
// SetMaxRunTime and GetSystemTime.
bool registerRunControlFunctions(AngelScript::asIScriptEngine* engine, std::string& error);
bool registerMathFunctions(AngelScript::asIScriptEngine* engine, std::string& error);
bool registerStringFunctions(AngelScript::asIScriptEngine* engine, std::string& error);

// Registers one global function; a function that the engine already holds
// with the same declaration counts as registered.
bool registerGlobal(AngelScript::asIScriptEngine* engine, const char* declaration,
                    const AngelScript::asSFuncPtr& function, std::string& error);

// One global function with its declaration as scripts see it.
struct GlobalFunction {
    const char* declaration;
    AngelScript::asSFuncPtr function;
};

// Registers the functions in the given order; false at the first one that
// the engine refuses.
bool registerGlobals(AngelScript::asIScriptEngine* engine, std::span<const GlobalFunction> functions,
                     std::string& error);

// Raises a script exception in the running script, if any.
void raiseScriptException(const std::string& text);

} // namespace scriptel
