// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace AngelScript {
class asIScriptEngine;
class asIScriptContext;
class asIScriptModule;
}

// The document's script engine: created, configured by the script host,
// with the module "main". Kept in this one file so that the engine's
// headers are compiled once.
struct DocumentScriptEngine {
    enum class Result { Ready, NoEngine, NoContext, NotAvailable };

    // Creates and configures the engine; on NoEngine and NoContext nothing
    // is left behind. message: the text for the user.
    static Result SetUp(AngelScript::asIScriptEngine*& engine, AngelScript::asIScriptContext*& context,
                        AngelScript::asIScriptModule*& module, std::string& message);
    // Releases the context, then the engine.
    static void Release(AngelScript::asIScriptEngine*& engine, AngelScript::asIScriptContext*& context,
                        AngelScript::asIScriptModule*& module);
};
