// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace AngelScript {
class asIScriptEngine;
class asIScriptContext;
class asIScriptModule;
}

// The document's script engine: created, configured by the script host,
// with the module "main". One object owns the engine and its context and
// releases them once, the context first. Kept in this one file so that the
// engine's headers are compiled once.
class DocumentScriptEngine {
public:
    enum class Result { Ready, NoEngine, NoContext, NoFunctions };

    DocumentScriptEngine() = default;
    ~DocumentScriptEngine();
    DocumentScriptEngine(const DocumentScriptEngine&) = delete;
    DocumentScriptEngine& operator=(const DocumentScriptEngine&) = delete;

    // Creates and configures the engine and registers the program's own
    // script functions, releasing an engine held before; on NoEngine,
    // NoContext and NoFunctions nothing is left behind. message: the text
    // for the user.
    Result SetUp(std::string& message);
    // Releases the context, then the engine (and forgets the handler).
    void Release();

    // Compiles the text into the module "main"; false when there is no
    // engine or the text does not build.
    bool CompileMain(const std::string& text);
    // Called after the script editor has compiled into "main" of this
    // engine and is done running it.
    void SetMainReplacedHandler(std::function<void()> handler);

    AngelScript::asIScriptEngine* engine() const { return m_engine; }
    AngelScript::asIScriptContext* context() const { return m_context; }
    // The module "main" as it stands: a compile replaces the module, so
    // it is looked up each time rather than kept.
    AngelScript::asIScriptModule* module() const;

private:
    AngelScript::asIScriptEngine* m_engine = nullptr;
    AngelScript::asIScriptContext* m_context = nullptr;
};
