// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelScriptFunctions.h"

#include "model/BlockScriptFunctions.h"
#include "model/CookieScriptFunctions.h"

#include "scripthost/EngineCall.h"

#include <angelscript.h>

#include <exception>

using namespace AngelScript;

namespace {

// A function called from a script must not let an exception through the
// engine's native call: it becomes the script's exception, which ends the
// run and reaches the caller as the run's result.
template <auto Function>
struct Guarded;

// The specialisation takes the return and argument types from the function pointer itself, so call
// has the same signature as Function and one script declaration fits both.
template <typename R, typename... Args, R (*Function)(Args...)>
struct Guarded<Function> {
    static R call(Args... args)
    {
        try {
            return Function(args...);
        } catch (const std::exception& error) {
            // Without a running script there is no active context to carry the error: its text is
            // dropped and the caller gets just the default value below.
            if (asIScriptContext* context = asGetActiveContext())
                context->SetException(error.what());
        }
        // After an exception the native caller is still owed a value: false for a function
        // returning bool, 0.0 for one returning double. R must therefore be default-constructible.
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// The function is a template argument, so each one gets a static call of its own and the engine
// needs no extra state to know which function to run.
template <auto Function>
asSFuncPtr guarded()
{
    return scriptel::engineFunction<&Guarded<Function>::call>();
}

struct Entry {
    const char* declaration;
    asSFuncPtr function;
};

// One table feeds both the registration and the list of declarations, so the two agree in content
// and order.
const std::vector<Entry>& entries()
{
    using namespace BlockScriptFunctions;
    using namespace CookieScriptFunctions;
    // The engine passes arguments by the types in the declaration, so a declaration and its
    // function must be changed together. The overloads of SetCookie and GetCookie differ by the
    // type of their second parameter.
    static const std::vector<Entry> list = {
        {"void ClearCookies()", guarded<&ClearCookies>()},
        {"void DeleteCookie(string &in)", guarded<&DeleteCookie>()},
        {"void SetCookie(string &in, double &in)", guarded<&SetCookieDouble>()},
        {"bool GetCookie(string &in, double &out)", guarded<&GetCookieDouble>()},
        {"void SetCookie(string &in, float &in)", guarded<&SetCookieFloat>()},
        {"bool GetCookie(string &in, float &out)", guarded<&GetCookieFloat>()},
        {"void SetCookie(string &in, int &in)", guarded<&SetCookieInt>()},
        {"bool GetCookie(string &in, int &out)", guarded<&GetCookieInt>()},
        {"void SetCookie(string &in, string &in)", guarded<&SetCookieString>()},
        {"bool GetCookie(string &in, string &out)", guarded<&GetCookieString>()},
        {"void ResetBlock()", guarded<&ResetBlock>()},
        {"void ResetComposite()", guarded<&ResetComposite>()},
        {"void GetBlocksMaxIndex( int &out, int &out, int &out )", guarded<&GetBlocksMaxIndex>()},
        {"void GetBlockCenter( int &in, int &in, int &in, double &out, double &out, double &out )",
         guarded<&GetBlockCenter>()},
        {"void GetBlockIndex( double &in, double &in, double &in, int &out, int &out, int &out )",
         guarded<&GetBlockIndex>()},
        {"bool GetBlock( int &in, int &in, int &in )", guarded<&GetBlock>()},
        {"bool GetNextBlock()", guarded<&GetNextBlock>()},
        {"int GetValueIndex( string &in )", guarded<&GetValueIndex>()},
        {"double GetBlockValue( int &in )", guarded<&GetBlockValue>()},
        {"bool SetBlockValue( int &in, double &in )", guarded<&SetBlockValue>()},
        {"bool GetNextComposite( double &out, double &out, double &out )", guarded<&GetNextComposite>()},
        {"double GetCompositeValue( int &in )", guarded<&GetCompositeValue>()},
    };
    return list;
}

} // namespace

bool RegisterModelScriptFunctions(asIScriptEngine* engine, std::string& refused)
{
    // Emptied first, so that nothing the caller left in it looks like a refusal after a success.
    refused.clear();
    for (const Entry& entry : entries()) {
        // RegisterGlobalFunction returns a negative code on failure. A null engine counts as a
        // refusal of the first entry, ClearCookies.
        if (!engine || engine->RegisterGlobalFunction(entry.declaration, entry.function, asCALL_CDECL) < 0) {
            refused = entry.declaration;
            return false;
        }
    }
    return true;
}

const std::vector<std::string>& ModelScriptDeclarations()
{
    // Copied from the table on the first call; the reference returned stays valid until the
    // program ends.
    static const std::vector<std::string> declarations = [] {
        std::vector<std::string> list;
        for (const Entry& entry : entries())
            list.emplace_back(entry.declaration);
        return list;
    }();
    return declarations;
}
