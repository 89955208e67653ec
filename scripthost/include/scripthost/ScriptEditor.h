// SPDX-License-Identifier: GPL-3.0-or-later
// The script editor as the program and the shared dialogs open it.
#pragma once

#include <angelscript.h>

#include <functional>
#include <string>

// Shows the modal script editor on the text. Afterwards *text holds what
// the editor hands back: the edited text when the user closed the window,
// the text as it was opened after Exit. The title is kept with the editor
// and not shown.
void RunScriptEditor(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context, std::string* text,
                     std::string title);

// Build and Execute compile the editor's text into the module "main" and so
// replace what the program compiled there. The handler of the engine hears
// of it once the editor no longer runs the script, so that the program can
// compile its own script into "main" again. Each engine has at most one
// handler; an empty handler removes it.
using MainModuleReplacedHandler = std::function<void(AngelScript::asIScriptEngine* engine)>;
void SetMainModuleReplacedHandler(AngelScript::asIScriptEngine* engine, MainModuleReplacedHandler handler);

namespace scriptel {
// Tells the engine's handler, if it has one.
void mainModuleReplaced(AngelScript::asIScriptEngine* engine);
} // namespace scriptel
