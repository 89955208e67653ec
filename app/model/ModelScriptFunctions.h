// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace AngelScript { class asIScriptEngine; }

// The program's own script functions: the ten cookie functions, then the
// twelve block and composite functions, registered as plain C functions on
// an engine the script host has configured, before the module "main" is
// made. False, with the declaration the engine refused, when one fails; the
// functions registered before it stay.
bool RegisterModelScriptFunctions(AngelScript::asIScriptEngine* engine, std::string& refused);

// Their declarations, in the order they are registered.
const std::vector<std::string>& ModelScriptDeclarations();
