// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    enum class Result { Ready, NoEngine, NoContext };

    DocumentScriptEngine() = default;
    ~DocumentScriptEngine();
    DocumentScriptEngine(const DocumentScriptEngine&) = delete;
    DocumentScriptEngine& operator=(const DocumentScriptEngine&) = delete;

    // Creates and configures the engine, releasing one held before; on
    // NoEngine and NoContext nothing is left behind. message: the text for
    // the user.
    Result SetUp(std::string& message);
    // Releases the context, then the engine.
    void Release();

    AngelScript::asIScriptEngine* engine() const { return m_engine; }
    AngelScript::asIScriptContext* context() const { return m_context; }
    // Looked up by name: every compilation replaces the module.
    AngelScript::asIScriptModule* module() const;

private:
    AngelScript::asIScriptEngine* m_engine = nullptr;
    AngelScript::asIScriptContext* m_context = nullptr;
};
