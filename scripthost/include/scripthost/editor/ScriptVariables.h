// SPDX-License-Identifier: GPL-3.0-or-later
// The variables of a suspended script as the script editor shows them and
// as its breakpoint conditions read them.
#pragma once

#include <angelscript.h>

#include <string>
#include <vector>

namespace scriptel {

struct ScriptVariable {
    std::string name;
    std::string declaration;
    int typeId = 0;
    void* address = nullptr;
};

// The variables at the context's current stack level that are in scope at
// the line where it stands, in the engine's order. A variable declared
// further down may not hold an object yet, so it is left out. Empty when
// the context has no script function on its stack.
std::vector<ScriptVariable> variablesInScope(AngelScript::asIScriptContext* context);

// The value as the editor writes it: numbers, quoted strings, "true" or
// "false", arrays as "{[0] = 1, [1] = 2}" (nested arrays one element a
// line), "Unitialized" for a null array or handle and "???" for other types.
std::string variableValueText(AngelScript::asIScriptEngine* engine, const ScriptVariable& variable);

// A number, integer or bool variable as a double (a bool is 1 or 0); false
// for other types.
bool variableAsNumber(const ScriptVariable& variable, double& value);

// "int i = 5" (withValue) or "int i" for the first variable of that name in
// scope; empty when there is none.
std::string describeVariable(AngelScript::asIScriptContext* context, const std::string& name, bool withValue);

} // namespace scriptel
