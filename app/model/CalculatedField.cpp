// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CalculatedField.h"

#include "project/ProjectScript.h"

#include "lineparser/LineParser.h"
#include "scripthost/ScriptHost.h"

#include <angelscript.h>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

using namespace AngelScript;

bool projectScriptDisabled = false;
bool projectScriptTrusted = true;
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

// The evaluator looks a name up only where the text (lower-cased, without
// blanks) holds it as a run of letters, digits and underscores between
// operators, so only the variables named by such a run need defining. The
// runs are found once per text, the variables they name once per name list.
struct ExpressionNames {
    std::unordered_set<std::string> runs;
    bool resolved = false;
    std::vector<std::string> names;   // the name list the positions belong to
    std::vector<std::size_t> used;    // positions in it of the names the text holds
};

// Formulas are few; texts met once (typed and changed) do not pile up.
constexpr std::size_t kKnownExpressions = 1000;

ExpressionNames& namesOf(const std::string& text, const std::vector<std::string>& names)
{
    static std::unordered_map<std::string, ExpressionNames> known;
    auto found = known.find(text);
    if (found == known.end()) {
        if (known.size() >= kKnownExpressions)
            known.clear();
        ExpressionNames entry;
        std::string run;
        for (const char c : LineParser::fullTrim(text) + " ") {
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_') {
                run += lower;
            } else if (!run.empty()) {
                entry.runs.insert(run);
                run.clear();
            }
        }
        found = known.emplace(text, std::move(entry)).first;
    }
    ExpressionNames& entry = found->second;
    if (!entry.resolved || entry.names != names) {
        entry.resolved = true;
        entry.names = names;
        entry.used.clear();
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string lower = names[i];
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (entry.runs.count(lower))
                entry.used.push_back(i);
        }
    }
    return entry;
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

    const std::string expression(text);
    LineParser& parser = expressionParser();
    parser.clearAll();
    for (std::size_t i : namesOf(expression, names).used)
        if (i < values.size())
            parser.addVariable(names[i], values[i]);
    std::string error;
    const double result = parser.computeEx(expression, &error);
    if (!error.empty())
        status = kFieldEvaluationError;
    return result;
}

void CompileProjectScript()
{
    if (!projectScriptTrusted) {
        projectScriptDisabled = true;
        reportScriptErrors = false;
        return;
    }
    projectScriptDisabled = false;
    reportScriptErrors = true;
    if (CompileScript(g_engine, &theProjectScript()) == 0) {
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
