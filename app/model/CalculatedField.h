// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include <string>
#include <vector>

namespace AngelScript {
class asIScriptEngine;
class asIScriptContext;
}

// Set while the project script failed to compile, or a script function
// failed while errors were reported: script-function formulas are then not
// run until the project script compiles again.
extern bool projectScriptDisabled;
// Cleared while the project's script is not trusted by the user: it is then
// never compiled, and script-function formulas answer as when the script
// is disabled.
extern bool projectScriptTrusted;
// Set by CompileProjectScript: the next failing script function is reported
// with a message. Every caller of EvaluateCalculatedField clears it when its
// evaluation (or its loop of evaluations) is done, so that a failure is
// reported once after each compilation.
extern bool reportScriptErrors;

// Status codes of EvaluateCalculatedField.
enum CalculatedFieldStatus {
    kFieldEvaluated = 0,
    kFieldEvaluationError = 1,     // division by zero, or an expression error
    kFieldFunctionNotFound = 10,
    kFieldContextNotPrepared = 11,
    kFieldFunctionFailed = 12,     // or script functions are disabled
};

// The value of a calculated variable. The formula's kind comes from its
// text: with "#" a legacy formula (variables by letter, in the order of
// names), else with "double " a function of the project script (the loaded
// values, those whose skip flag is false, are its arguments), else an
// expression naming the variables by their lower-cased names. An empty
// formula gives defaultValue. Errors show in status, in the result and,
// while reportScriptErrors is set, in one message.
double EvaluateCalculatedField(double defaultValue, const std::vector<std::string>& names,
                               const std::vector<bool>& skip, const std::vector<double>& values,
                               const Rpns& formula, int& status);

// Compiles the project script into the module "main" of the document's
// engine; the only way to make script functions available again after a
// failure.
void CompileProjectScript();

// The document hands over its script engine and context (null, null when it
// goes); script-function formulas run there.
void SetProjectScriptMachine(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context);
AngelScript::asIScriptEngine* ProjectScriptEngine();
