// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CalculatedField.h"

#include "shell/CQuarrixDoc.h"

#include "lineparser/LineParser.h"
#include "scripthost/ScriptHost.h"

#include <angelscript.h>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

using namespace AngelScript;

bool projectScriptDisabled = false;
bool reportScriptErrors = false;

namespace {

asIScriptEngine* g_engine = nullptr;
asIScriptContext* g_context = nullptr;

// Script functions found by their declaration in the module "main". The
// module marks itself with the token of the table that belongs to it: a
// module compiled anew (by the project, the editor or a run) carries no mark
// and the table starts over.
constexpr asPWORD kFunctionTableMark = 0x51524658; // "QRFX"
struct FunctionTable {
    std::uintptr_t token = 1; // never 0, the mark of an unmarked module
    std::unordered_map<std::string, asIScriptFunction*> functions;
};
FunctionTable g_functions;

asIScriptFunction* findFunction(const std::string& declaration)
{
    if (!g_engine)
        return nullptr;
    asIScriptModule* module = g_engine->GetModule("main", asGM_ONLY_IF_EXISTS);
    if (!module)
        return nullptr;
    if (reinterpret_cast<std::uintptr_t>(module->GetUserData(kFunctionTableMark)) != g_functions.token) {
        g_functions.functions.clear();
        ++g_functions.token;
        module->SetUserData(reinterpret_cast<void*>(g_functions.token), kFunctionTableMark);
    }
    const auto known = g_functions.functions.find(declaration);
    if (known != g_functions.functions.end())
        return known->second;
    asIScriptFunction* function = module->GetFunctionByDecl(declaration.c_str());
    g_functions.functions.emplace(declaration, function);
    return function;
}

// The expression evaluator remembers how each text splits, so a formula is
// parsed once however many blocks it is evaluated for.
LineParser& expressionParser()
{
    static LineParser parser;
    return parser;
}

void showMessage(const std::string& text)
{
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Quarrix"), QString::fromStdString(text));
}

double runScriptFunction(const std::string& declaration, const std::vector<bool>& skip,
                         const std::vector<double>& values, int& status)
{
    if (projectScriptDisabled) {
        status = kFieldFunctionFailed;
        return 0.0;
    }
    asIScriptFunction* function = findFunction(declaration);
    if (!function) {
        status = kFieldFunctionNotFound;
    } else if (!g_context || g_context->Prepare(function) < 0) {
        status = kFieldContextNotPrepared;
    } else {
        const std::size_t n = std::min(skip.size(), values.size());
        for (std::size_t i = 0; i < n; ++i)
            if (!skip[i])
                g_context->SetArgDouble(static_cast<asUINT>(i), values[i]);
        if (RunScript(g_context) == asEXECUTION_FINISHED)
            return g_context->GetReturnDouble();
        status = kFieldFunctionFailed;
    }
    if (reportScriptErrors) {
        switch (status) {
        case kFieldFunctionNotFound:
            showMessage("Script function not found.\n" + declaration);
            break;
        case kFieldContextNotPrepared:
            showMessage("Error function context preparation.\n" + declaration);
            break;
        default:
            showMessage("Fatal error in script function execution.\nScript is ignored.");
            projectScriptDisabled = true;
            break;
        }
    }
    return 0.0;
}

} // namespace

double EvaluateCalculatedField(double defaultValue, const std::vector<std::string>& names,
                               const std::vector<bool>& skip, const std::vector<double>& values,
                               const Rpns& formula, int& status)
{
    status = kFieldEvaluated;
    const std::string_view text(formula.text, strnlen(formula.text, Rpns::kTextSize));
    if (text.empty())
        return defaultValue;
    if (text.find('#') != std::string_view::npos)
        return EvaluateFormula(values.data(), values.size(), formula, status);
    if (text.find("double ") != std::string_view::npos)
        return runScriptFunction(std::string(text), skip, values, status);

    LineParser& parser = expressionParser();
    parser.clearAll();
    const std::size_t n = std::min(names.size(), values.size());
    for (std::size_t i = 0; i < n; ++i)
        parser.addVariable(names[i], values[i]);
    std::string error;
    const double result = parser.computeEx(std::string(text), &error);
    if (!error.empty())
        status = kFieldEvaluationError;
    return result;
}

void CompileProjectScript()
{
    projectScriptDisabled = false;
    reportScriptErrors = true;
    if (CompileScript(g_engine, &CQuarrixDoc::ProjectScript()) == 0) {
        showMessage("Error in script compilation.\nScript is ignored.");
        projectScriptDisabled = true;
        reportScriptErrors = false;
    }
}

void SetProjectScriptMachine(asIScriptEngine* engine, asIScriptContext* context)
{
    g_engine = engine;
    g_context = context;
    g_functions.functions.clear();
    ++g_functions.token;
}

asIScriptEngine* ProjectScriptEngine()
{
    return g_engine;
}
