// SPDX-License-Identifier: GPL-3.0-or-later
// Registration of the global functions that every script of the system can
// call. Each returns false at the first registration the engine refuses and
// names it in the error text.
#pragma once

#include <angelscript.h>

#include <string>
#include <vector>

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

// Raises a script exception in the running script, if any.
void raiseScriptException(const std::string& text);

} // namespace scriptel
