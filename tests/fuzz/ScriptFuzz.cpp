// SPDX-License-Identifier: GPL-3.0-or-later
// A script as the editor and the project hand it to the host: compiled into
// the module "main" of a configured engine, its messages collected. A
// global initialiser runs as it does in a compile, under the run-time
// limit; message boxes are answered without a window.
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "scripthost/ScriptHost.h"
#include "scripthost/ScriptMessageBox.h"

using namespace AngelScript;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    fuzz::scratch();
    static asIScriptEngine* engine = [] {
        scriptel::setScriptMessageHandler([](const std::string&, scriptel::MessageIcon) { return false; });
        asIScriptEngine* made = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        static asIScriptContext* context = ConfigureScriptEngine(made);
        (void)context;
        return made;
    }();
    const std::string script = fuzz::text(data, size);
    if (CompileScript(engine, &script) == 1)
        engine->GetModule("main")->GetFunctionByDecl("int main()");
    (void)ScriptCompilerMessages();
    return 0;
}
