// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DocumentScriptEngine.h"

#include "model/ModelScriptFunctions.h"

#include "scripthost/ScriptEditor.h"
#include "scripthost/ScriptHost.h"

#include <angelscript.h>

using namespace AngelScript;

// Builds, holds and takes down one AngelScript engine with its context. SetUp works on local
// pointers and stores them when each step has succeeded, so the other methods take a null engine
// as not ready. Release is shared by SetUp and the destructor and may be called repeatedly.
DocumentScriptEngine::~DocumentScriptEngine()
{
    Release();
}

DocumentScriptEngine::Result DocumentScriptEngine::SetUp(std::string& message)
{
    Release();
    message.clear();

    asIScriptEngine* created = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (!created) {
        message = "Failed to create script engine.";
        return Result::NoEngine;
    }
    asIScriptContext* ctx = ConfigureScriptEngine(created);
    if (!ctx) {
        message = "Failed to create context for script engine.";
        // Each failure releases what was created up to that point, since the members do not hold
        // it yet and Release would not find it.
        created->ShutDownAndRelease();
        return Result::NoContext;
    }
    // The program's cookie, block and composite functions, before the
    // module that scripts are compiled into.
    std::string refused;
    if (!RegisterModelScriptFunctions(created, refused)) {
        message = "Failed to register the script function \"" + refused + "\".";
        ctx->Release();
        created->ShutDownAndRelease();
        return Result::NoFunctions;
    }
    m_engine = created;
    m_context = ctx;
    m_engine->GetModule("main", asGM_CREATE_IF_NOT_EXISTS);
    return Result::Ready;
}

asIScriptModule* DocumentScriptEngine::module() const
{
    return m_engine ? m_engine->GetModule("main", asGM_ONLY_IF_EXISTS) : nullptr;
}

bool DocumentScriptEngine::CompileMain(const std::string& text)
{
    // A result of 1 is taken as a successful build.
    return m_engine && CompileScript(m_engine, &text) == 1;
}

void DocumentScriptEngine::SetMainReplacedHandler(std::function<void()> handler)
{
    if (!m_engine)
        return;
    if (!handler) {
        SetMainModuleReplacedHandler(m_engine, {});
        return;
    }
    // The caller's handler takes no argument, so it is wrapped to drop the engine pointer.
    SetMainModuleReplacedHandler(m_engine, [handler = std::move(handler)](asIScriptEngine*) { handler(); });
}

void DocumentScriptEngine::Release()
{
    // The handler is removed first, so it cannot be called while the engine shuts down.
    if (m_engine)
        SetMainModuleReplacedHandler(m_engine, {});
    if (m_context) {
        m_context->Release();
        m_context = nullptr;
    }
    if (m_engine) {
        m_engine->ShutDownAndRelease();
        m_engine = nullptr;
    }
}
