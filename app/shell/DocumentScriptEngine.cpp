// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DocumentScriptEngine.h"

DocumentScriptEngine::Result DocumentScriptEngine::SetUp(AngelScript::asIScriptEngine*& engine,
                                                         AngelScript::asIScriptContext*& context,
                                                         AngelScript::asIScriptModule*& module,
                                                         std::string& message)
{
    engine = nullptr;
    context = nullptr;
    module = nullptr;
    message = "Scripting is not available in this build.";
    return Result::NotAvailable;
}

void DocumentScriptEngine::Release(AngelScript::asIScriptEngine*& engine, AngelScript::asIScriptContext*& context,
                                   AngelScript::asIScriptModule*& module)
{
    engine = nullptr;
    context = nullptr;
    module = nullptr;
}
