// SPDX-License-Identifier: GPL-3.0-or-later
#include "lineparser/LineParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Operator levels from the loosest to the tightest binding; the tokens of a
// level are tried in the order given.
struct OperatorLevel
{
    // The second spelling is null for an operator written in one way. Both loops over tokens test
    // for null before using the pointer.
    const char* tokens[2];
};

// The row order sets the grouping, and the 1-based row number is the case label in computeExRecur,
// so a row added or moved means renumbering that switch. Each operator has a level of its own: "%"
// binds looser than "+", so 7%2+1 is 7%(2+1) = 1. Two-character tokens stand above the single
// characters they contain: ">=" is tried before "=" and ">", which would otherwise cut it in half.
constexpr OperatorLevel kLevels[] = {
    {{"\\/", "||"}}, // 1 or
    {{"/\\", "&&"}}, // 2 and
    {{"<>", "!="}},  // 3 differs
    {{">=", nullptr}},
    {{"<=", nullptr}},
    {{"==", "="}},
    {{">", nullptr}},
    {{"<", nullptr}},
    {{"%", nullptr}},
    {{"+", nullptr}},
    {{"-", nullptr}},
    {{"*", nullptr}},
    {{"/", nullptr}},
    {{"^", nullptr}},
};
constexpr int kLevelCount = static_cast<int>(sizeof kLevels / sizeof kLevels[0]);

// The 1-based level whose token this is, 0 when none.
int levelOf(const std::string& token)
{
    for (int level = 0; level < kLevelCount; ++level)
        for (const char* candidate : kLevels[level].tokens)
            if (candidate && token == candidate)
                return level + 1;
    // No row matches level 0, so it ends in the default case of the switch in computeExRecur, a
    // syntax error.
    return 0;
}

using expressionsplit::lowerCase;
using expressionsplit::quoted;

// An expression may also evaluate to -999, so this value alone does not prove a failure. The code
// here tests the error text instead.
constexpr double kFailure = -999.0;

} // namespace

LineParser::LineParser() = default;

// The capacity is narrowed to 32 bits, so a larger long does not keep its value.
LineParser::LineParser(long capacity)
    : m_capacity(static_cast<int32_t>(capacity))
{
}

bool LineParser::addVariable(std::string name, double value)
{
    // A refused name leaves the variables as they were. The name is not repaired here: a caller
    // with free text runs normalizeName first.
    if (!isValidName(name))
        return false;
    // getValue searches this list with findSortedVariable, so entries have to go in through the
    // matching helper and not by a plain append.
    expressionsplit::addSortedVariable(m_variables, std::move(name), value);
    return true;
}

void LineParser::clearAll()
{
    // The memo and its capacity stay as they are; only the variables and the stored expression go.
    m_variables.clear();
    m_expression.clear();
}

void LineParser::setExpression(std::string expression)
{
    m_expression = std::move(expression);
}

double LineParser::compute(std::string* error)
{
    return computeEx(m_expression, error);
}

double LineParser::computeEx(std::string expression, std::string* error)
{
    // The recursion detects failure by a non-empty error text, so it needs a string even when the
    // caller passes null. Such a caller sees only the returned number.
    std::string local;
    return expressionsplit::evaluateWithMemo(m_memo, m_capacity, expression, error ? *error : local, 0.0, kFailure,
                                             [this](const std::string& text, std::string& message, bool replay,
                                                    expressionsplit::SplitRecord& record) {
                                                 // Evaluation starts at depth 0. The replay flag and
                                                 // the record are handed unchanged through each
                                                 // nested call down to parseNode.
                                                 return computeExRecur(text, 0, message, replay, record);
                                             });
}

bool LineParser::isValidName(std::string name)
{
    name = lowerCase(std::move(name));
    if (name.empty())
        return false;
    // The ranges are spelled out so that the locale has no say in what counts as a letter. "_a1"
    // passes, "1a" and "a b" do not.
    const auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(name[0]) && name[0] != '_')
        return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [&](char c) { return letter(c) || digit(c) || c == '_'; });
}

std::string LineParser::normalizeName(std::string name)
{
    if (name.empty())
        return "_";
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // A leading digit is replaced, not prefixed, so the length stays the same: "2nd-pit" becomes
    // "_nd_pit". Different names can end up equal, as "a-b" and "a b" both give "a_b".
    if (!letter(name[0]))
        name[0] = '_';
    for (std::size_t i = 1; i < name.size(); ++i)
        if (!letter(name[i]) && !digit(name[i]) && name[i] != '_')
            name[i] = '_';
    return name;
}

bool LineParser::isPar(const std::string& text)
{
    return expressionsplit::isBalanced(text);
}

std::string LineParser::fullTrim(const std::string& text)
{
    return expressionsplit::fullTrim(text);
}

bool LineParser::unPar(std::string& text)
{
    return expressionsplit::unPar(text);
}

bool LineParser::isNumeric(const std::string& text)
{
    // all_of is true for an empty range, so without this test an empty text would count as a
    // number.
    if (text.empty())
        return false;
    // Only the characters are checked, not their arrangement. An exponent form such as 1e5 is not
    // numeric here, because of the letter.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; });
}

bool LineParser::containSymbol(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // The cast makes bytes from 0x80 up negative on every platform, so they count as symbols
        // whether plain char is signed or not. Characters after "Z", such as "_" or "[", do not
        // count.
        const signed char s = static_cast<signed char>(c);
        return s < '0' || (s > '9' && s < 'A');
    });
}

namespace {

bool findSplit(const std::string& text, const expressionsplit::DepthProfile& profile, expressionsplit::Split& split)
{
    // The first token that splits the text wins, so the loosest operator becomes the root. For
    // 1+2*3 that is "+", leaving "1" and "2*3", hence 7.
    for (const OperatorLevel& level : kLevels)
        for (const char* token : level.tokens)
            if (token && expressionsplit::splitAtToken(text, profile, token, split))
                return true;
    return false;
}

} // namespace

std::vector<std::string> LineParser::splitParameters(const std::string& text)
{
    // The text starts at the "(" after the function name.
    std::vector<std::string> parameters;
    // Empty pieces are dropped: "(a;;b)" gives two parameters and "()" none, which getValue
    // reports as an error.
    const auto keep = [&](std::size_t begin, std::size_t end) {
        if (end > begin)
            parameters.push_back(text.substr(begin, end - begin));
    };
    // Scanning begins inside the opening parenthesis, which depth 1 already counts. Only a ";" at
    // depth 1 separates, so "(1;max(2;3))" gives "1" and "max(2;3)".
    std::size_t begin = 1;
    long depth = 1;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) {
                keep(begin, i);
                return parameters;
            }
        } else if (c == ';' && depth == 1) {
            keep(begin, i);
            begin = i + 1;
        }
    }
    // Reached when the opening parenthesis is never closed: the rest of the text is the last
    // parameter.
    keep(begin, text.size());
    return parameters;
}

double LineParser::computeExRecur(std::string text, int depth, std::string& error, bool replay,
                                  expressionsplit::SplitRecord& record) const
{
    if (!error.empty())
        return kFailure;
    expressionsplit::Split parts;
    bool found = false;
    // A false return ends this node without a split or a leaf. Past the depth limit the value is
    // kFailure, otherwise 0.0.
    if (!expressionsplit::parseNode(text, depth, error, replay, record, findSplit, parts, &found))
        return depth > expressionsplit::kMaxDepth ? kFailure : 0.0;
    // Without an operator the text is a leaf: a number, a variable or a function call.
    if (!found)
        return getValue(text, depth, error, replay, record);

    // Both sides are evaluated before the operator is looked at, so "&&" and "||" do not
    // short-circuit: in 0 && 1%0 the division by zero is still an error.
    const double left = computeExRecur(parts.left, depth + 1, error, replay, record);
    if (!error.empty())
        return kFailure;
    const double right = computeExRecur(parts.right, depth + 1, error, replay, record);
    if (!error.empty())
        return kFailure;

    switch (levelOf(parts.oper)) {
    case 1:
        return (left != 0.0 || right != 0.0) ? 1.0 : 0.0;
    case 2:
        return (left != 0.0 && right != 0.0) ? 1.0 : 0.0;
    case 3:
        return left != right ? 1.0 : 0.0;
    case 4:
        return left >= right ? 1.0 : 0.0;
    case 5:
        return left <= right ? 1.0 : 0.0;
    case 6:
        // The comparison is exact, so 0.1+0.2==0.3 gives 0.
        return left == right ? 1.0 : 0.0;
    case 7:
        return left > right ? 1.0 : 0.0;
    case 8:
        return left < right ? 1.0 : 0.0;
    case 9: {
        // Both sides go to 32-bit integers first. A value that does not fit
        // or a zero divisor would trap the processor: report them instead.
        const double l = std::trunc(left);
        const double r = std::trunc(right);
        constexpr double lowest = std::numeric_limits<int32_t>::min();
        constexpr double highest = std::numeric_limits<int32_t>::max();
        // The range test is written as a negation so that NaN, for which each comparison is false,
        // is reported too instead of reaching the cast.
        if (!(l >= lowest && l <= highest && r >= lowest && r <= highest)) {
            error = "Integer overflow in expression: " + quoted(text);
            return kFailure;
        }
        const auto li = static_cast<int32_t>(l);
        const auto ri = static_cast<int32_t>(r);
        // The divisor was truncated first, so 0.5 counts as zero here.
        if (ri == 0) {
            error = "Division by zero in expression: " + quoted(text);
            return kFailure;
        }
        // The lowest 32-bit integer % -1 overflows, which is undefined in C++. The remainder by -1
        // is 0 for any integer.
        if (ri == -1)
            return 0.0;
        // The remainder takes the sign of the left side: 7.9 % 3.9 is 7 % 3 = 1, and -7 % 3 is -1.
        return static_cast<double>(li % ri);
    }
    case 10:
        return left + right;
    case 11:
        return left - right;
    case 12:
        return left * right;
    case 13:
        // This is floating-point division: a zero divisor gives infinity or NaN and sets no error,
        // unlike "%".
        return left / right;
    case 14:
        return std::pow(left, right);
    default:
        error = "Syntax error in expression: " + quoted(text);
        return kFailure;
    }
}

double LineParser::getValue(std::string text, int depth, std::string& error, bool replay,
                            expressionsplit::SplitRecord& record) const
{
    bool negate = false;
    if (!text.empty() && (text[0] == '!' || text[0] == '~')) {
        text.erase(0, 1);
        negate = true;
    }
    // Negation is logical, not arithmetic: "!5" gives 0 and "!0" gives 1.
    const auto result = [negate](double v) { return negate ? (v == 0.0 ? 1.0 : 0.0) : v; };

    if (isNumeric(text))
        return result(std::atof(text.c_str()));
    if (const double* value = expressionsplit::findSortedVariable(m_variables, text))
        return result(*value);

    const std::size_t open = text.find('(');
    if (open == std::string::npos || text.find(')') == std::string::npos) {
        // The message depends on the characters: "foo" is an unknown identifier, while "a$b"
        // contains a symbol and is a syntax error.
        if (text.empty())
            error = "Syntax error in expression.";
        else if (!containSymbol(text))
            error = "Unknow identifier: " + quoted(text);
        else
            error = "Syntax error in expression: " + quoted(text);
        return kFailure;
    }

    const std::string name = text.substr(0, open);
    const std::vector<std::string> parameterTexts = splitParameters(text.substr(open));
    if (parameterTexts.empty()) {
        error = "Syntax error in function " + quoted(name) + " parameters";
        return kFailure;
    }
    // All parameters are evaluated before the function is chosen, so an error in the branch that
    // "if" would not take still fails the call.
    std::vector<double> p;
    p.reserve(parameterTexts.size());
    for (const std::string& parameter : parameterTexts) {
        p.push_back(computeExRecur(parameter, depth + 1, error, replay, record));
        if (!error.empty()) {
            // Nested calls would otherwise repeat the depth limit, or a long
            // message, once for every level.
            if (error.size() <= expressionsplit::kMaxWrappedError && error != expressionsplit::tooDeepMessage())
                error = "Syntax error in function " + quoted(name) + " parameters " + quoted(parameter) + ":\n\t" +
                        error;
            return kFailure;
        }
    }

    // An empty list was refused above, so p[0] and the iterators dereferenced below exist.
    const std::size_t count = p.size();
    if (name == "min")
        return *std::min_element(p.begin(), p.end());
    if (name == "max")
        return *std::max_element(p.begin(), p.end());
    if (name == "ind") {
        if (count % 2 != 0) {
            error = "Odd number of parameters in function " + quoted(name);
            return kFailure;
        }
        // After the tested value come pairs of result and threshold, then a default. The first
        // threshold not above the value wins: ind(5;10;8;20;3;0) skips 8, accepts 3 and returns
        // 20.
        for (std::size_t i = 1; i + 1 < count; i += 2)
            if (p[i + 1] <= p[0])
                return p[i];
        return p[count - 1];
    }
    if (name == "cat") {
        if (count % 2 == 0) {
            error = "Even number of parameters in function " + quoted(name);
            return kFailure;
        }
        // Here the pairs are result and condition, with the default last: cat(1;0;2;1;9) returns
        // 2, and 9 if both conditions were 0.
        for (std::size_t i = 0; i + 1 < count; i += 2)
            if (p[i + 1] != 0.0)
                return p[i];
        return p[count - 1];
    }
    if (count == 3 && (name == "if" || name == "?"))
        return p[0] != 0.0 ? p[1] : p[2];
    if (count == 1) {
        const double x = p[0];
        if (name == "not" || name == "!" || name == "~")
            return result(x == 0.0 ? 1.0 : 0.0);
        // The lambdas pick the double overload and convert to plain function pointers. Arguments
        // outside a function's domain set no error: sqrt(-1) gives NaN.
        static const std::pair<const char*, double (*)(double)> functions[] = {
            {"floor", [](double v) { return std::floor(v); }}, {"ceil", [](double v) { return std::ceil(v); }},
            {"abs", [](double v) { return std::fabs(v); }},    {"log", [](double v) { return std::log(v); }},
            {"exp", [](double v) { return std::exp(v); }},     {"log10", [](double v) { return std::log10(v); }},
            {"sqrt", [](double v) { return std::sqrt(v); }},   {"sin", [](double v) { return std::sin(v); }},
            {"cos", [](double v) { return std::cos(v); }},     {"tan", [](double v) { return std::tan(v); }},
            {"asin", [](double v) { return std::asin(v); }},   {"acos", [](double v) { return std::acos(v); }},
            {"atan", [](double v) { return std::atan(v); }},   {"sinh", [](double v) { return std::sinh(v); }},
            {"cosh", [](double v) { return std::cosh(v); }},   {"tanh", [](double v) { return std::tanh(v); }},
        };
        for (const auto& [fname, function] : functions)
            if (name == fname)
                return result(function(x));
    }
    const char* countText = count == 3 ? " with 3 parameters" : count == 2 ? " with 2 parameters" : " with 1 parameter";
    // A known name with the wrong number of parameters also ends here, as sqrt(1;2) does, which is
    // why the count is part of the message.
    error = "Unknow function " + quoted(name) + countText;
    return kFailure;
}
