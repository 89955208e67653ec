// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CalculatedField.h"

#include "shell/CQuarrixDoc.h"
#include "project/ProjectScript.h"

#include "../ModalHelper.h"

#include "lineparser/LineParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A legacy formula compiled; any other text (and one that holds a blank
// after its tokens) as it stands.
Rpns formula(const std::string& text)
{
    Rpns r{};
    if (text.find('#') == std::string::npos || CompileFormula(text.c_str(), r) != 0) {
        r = Rpns{};
        std::strncpy(r.text, text.c_str(), kMaxFormulaText);
    }
    return r;
}

const char* const kScript = "double grade(double cu, double au) { return cu + 2 * au; }\n"
                            "double broken(double cu) { array<int> a; return a[5]; }\n";

// A document (with its script engine) and the project script of the tests.
class CalculatedFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedScript = theProjectScript();
        doc = std::make_unique<CQuarrixDoc>();
        ASSERT_NE(doc->ScriptEngine(), nullptr);
        theProjectScript() = kScript;
    }
    void TearDown() override
    {
        doc.reset();
        theProjectScript() = savedScript;
        projectScriptDisabled = false;
        reportScriptErrors = false;
    }

    // A loaded Cu and Au and a calculated Value, as the composite model lists them.
    double evaluate(const std::string& text, int& status, double defaultValue = 0.0)
    {
        return EvaluateCalculatedField(defaultValue, {"Cu", "Au", "Value"}, {false, false, true}, {1.5, 2.0, 100.0},
                                       formula(text), status);
    }

    std::string savedScript;
    std::unique_ptr<CQuarrixDoc> doc;
};

} // namespace

TEST_F(CalculatedFieldTest, theTextChoosesTheKindOfFormula)
{
    ModalAnswerer answerer;
    CompileProjectScript();
    ASSERT_FALSE(projectScriptDisabled);
    struct Case {
        std::string text;
        double expected;
        int status;
    };
    const Case cases[] = {
        {"", 7.0, 0},                                   // the default value
        {"a#b+", 3.5, 0},                               // legacy, by letter
        {"a#b+ double grade(double, double)", 3.5, 0},  // "#" wins
        {"double grade(double, double)", 5.5, 0},       // loaded values as arguments
        {"cu*2+value", 103.0, 0},                       // expression, lower-cased names
        {"5#0/", 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int status = -1;
        EXPECT_DOUBLE_EQ(evaluate(c.text, status, 7.0), c.expected);
        EXPECT_EQ(status, c.status);
    }
    // "double" without a blank is no script function but a name.
    int status = -1;
    EXPECT_DOUBLE_EQ(EvaluateCalculatedField(0.0, {"double"}, {false}, {4.0}, formula("double*3"), status), 12.0);
    EXPECT_EQ(status, 0);
    // An unknown name: status 1 and whatever the evaluator answers.
    LineParser parser;
    std::string error;
    const double parsers = parser.computeEx("zn*2", &error);
    ASSERT_FALSE(error.empty());
    EXPECT_DOUBLE_EQ(evaluate("zn*2", status), parsers);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(answerer.messages.isEmpty());
}

TEST_F(CalculatedFieldTest, anExpressionSeesTheNamesOfEachCall)
{
    // One text over name lists that change between calls, as blocks and
    // composites, or the lists before and after a variable is added, give them.
    struct Case {
        std::vector<std::string> names;
        std::vector<double> values;
        double expected;
        int status;
    };
    const Case cases[] = {
        {{"Cu", "Au"}, {2, 3}, 23, 0},
        {{"Au", "Cu"}, {2, 3}, 32, 0},
        {{"Au", "Cu", "CU"}, {2, 3, 4}, 42, 0},   // a name twice: the later value
        {{"Au"}, {2}, 0, 1},                      // cu is gone
        {{"Cu", "Au"}, {5, 1}, 51, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        int status = -1;
        const double value = EvaluateCalculatedField(0.0, c.names, std::vector<bool>(c.names.size(), false),
                                                     c.values, formula("c u*10 + AU"), status);
        EXPECT_EQ(status, c.status);
        if (c.status == 0) {
            EXPECT_DOUBLE_EQ(value, c.expected);
        }
    }
}

TEST_F(CalculatedFieldTest, scriptFailuresGiveTheirStatusAndOneMessagePerCompilation)
{
    ModalAnswerer answerer;
    CompileProjectScript();
    ASSERT_TRUE(reportScriptErrors);
    int status = -1;

    EXPECT_EQ(evaluate("double missing(double)", status), 0.0);
    EXPECT_EQ(status, 10);
    // The context cannot be prepared without a context.
    SetProjectScriptMachine(doc->ScriptEngine(), nullptr);
    EXPECT_EQ(evaluate("double grade(double, double)", status), 0.0);
    EXPECT_EQ(status, 11);
    SetProjectScriptMachine(doc->ScriptEngine(), doc->ScriptContext());
    EXPECT_FALSE(projectScriptDisabled); // neither 10 nor 11 disables scripts

    // A failing run: one message, then script functions are off and the
    // next blocks of the run give 12 silently.
    for (int block = 0; block < 3; ++block) {
        EXPECT_EQ(evaluate("double broken(double)", status), 0.0);
        EXPECT_EQ(status, 12);
    }
    EXPECT_TRUE(projectScriptDisabled);
    EXPECT_EQ(evaluate("double grade(double, double)", status), 0.0);
    EXPECT_EQ(status, 12);
    EXPECT_EQ(answerer.messages,
              QStringList({"Script function not found.\ndouble missing(double)",
                           "Error function context preparation.\ndouble grade(double, double)",
                           "Fatal error in script function execution.\nScript is ignored."}));

    // The caller has finished its loop: later failures pass silently until
    // the next compilation, which also turns the functions on again.
    reportScriptErrors = false;
    answerer.messages.clear();
    CompileProjectScript();
    EXPECT_DOUBLE_EQ(evaluate("double grade(double, double)", status), 5.5);
    reportScriptErrors = false;
    EXPECT_EQ(evaluate("double missing(double)", status), 0.0);
    EXPECT_EQ(status, 10);
    EXPECT_TRUE(answerer.messages.isEmpty());
}

TEST_F(CalculatedFieldTest, aScriptThatDoesNotCompileTurnsScriptFunctionsOff)
{
    ModalAnswerer answerer;
    CompileProjectScript();
    int status = -1;
    ASSERT_DOUBLE_EQ(evaluate("double grade(double, double)", status), 5.5);

    theProjectScript() = "double grade(double cu { return cu; }";
    CompileProjectScript();
    EXPECT_TRUE(projectScriptDisabled);
    EXPECT_FALSE(reportScriptErrors);
    EXPECT_EQ(evaluate("double grade(double, double)", status), 0.0);
    EXPECT_EQ(status, 12);
    EXPECT_EQ(answerer.messages, QStringList({"Error in script compilation.\nScript is ignored."}));

    // A new compilation finds the new module's functions, never the old ones.
    theProjectScript() = "double grade(double cu, double au) { return cu * au; }";
    CompileProjectScript();
    EXPECT_DOUBLE_EQ(evaluate("double grade(double, double)", status), 3.0);
    EXPECT_EQ(status, 0);
}
