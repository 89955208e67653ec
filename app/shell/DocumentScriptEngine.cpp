// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DocumentScriptEngine.h"

#include "scripthost/ScriptHost.h"

#include <angelscript.h>

using namespace AngelScript;

DocumentScriptEngine::Result DocumentScriptEngine::SetUp(asIScriptEngine*& engine, asIScriptContext*& context,
                                                         asIScriptModule*& module, std::string& message)
{
    engine = nullptr;
    context = nullptr;
    module = nullptr;
    message.clear();

    asIScriptEngine* created = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (!created) {
        message = "Failed to create script engine.";
        return Result::NoEngine;
    }
    asIScriptContext* ctx = ConfigureScriptEngine(created);
    if (!ctx) {
        message = "Failed to create context for script engine.";
        created->ShutDownAndRelease();
        return Result::NoContext;
    }
    // The cookie, block and composite functions of the program register
    // themselves here once the block and composite models exist.
    engine = created;
    context = ctx;
    module = engine->GetModule("main", asGM_CREATE_IF_NOT_EXISTS);
    return Result::Ready;
}

void DocumentScriptEngine::Release(asIScriptEngine*& engine, asIScriptContext*& context, asIScriptModule*& module)
{
    module = nullptr; // owned by the engine
    if (context) {
        context->Release();
        context = nullptr;
    }
    if (engine) {
        engine->ShutDownAndRelease();
        engine = nullptr;
    }
}
