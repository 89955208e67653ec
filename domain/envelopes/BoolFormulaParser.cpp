// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/BoolFormulaParser.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "lineparser/ExpressionSplit.h"

#include <algorithm>

namespace {

// From the loosest to the tightest binding.
const char* const kTokens[] = {"/\\", "\\/", "-"};

// Handed to parseNode as the way to find a node's operator. The loosest token is tried first, so
// "a-b\/c" is cut at "\/" into "a-b" and "c".
bool findSplit(const std::string& text, const expressionsplit::DepthProfile& profile, expressionsplit::Split& split)
{
    for (const char* token : kTokens)
        if (expressionsplit::splitAtToken(text, profile, token, split))
            return true;
    return false;
}

} // namespace

BoolFormulaParser::BoolFormulaParser() = default;

void BoolFormulaParser::clearAll()
{
    m_variables.clear();
    m_expression.clear();
}

// Goes through the helper because getValue searches this list with findSortedVariable, which
// counts on its order.
void BoolFormulaParser::addVariable(std::string name, const Crossings& crossings)
{
    expressionsplit::addSortedVariable(m_variables, std::move(name), crossings);
}

void BoolFormulaParser::setExpression(std::string expression)
{
    m_expression = std::move(expression);
}

BoolFormulaParser::Crossings BoolFormulaParser::compute(std::string* error)
{
    return computeEx(m_expression, error);
}

// The helper handles the memo and calls back for the evaluation itself, telling whether to replay
// a recorded split. A null error is allowed; the message then goes to a local string.
BoolFormulaParser::Crossings BoolFormulaParser::computeEx(std::string expression, std::string* error)
{
    std::string local;
    return expressionsplit::evaluateWithMemo(m_memo, m_capacity, expression, error ? *error : local, Crossings(),
                                             Crossings(),
                                             [this](const std::string& text, std::string& message, bool replay,
                                                    expressionsplit::SplitRecord& record) {
                                                 // The whole expression is depth 0; each level of
                                                 // operands adds one.
                                                 return computeExRecur(text, 0, message, replay, record);
                                             });
}

// Evaluates one node: parseNode either finds an operator with two operands or leaves a single name
// for getValue. An error already set ends the work at once.
BoolFormulaParser::Crossings BoolFormulaParser::computeExRecur(std::string text, int depth, std::string& error,
                                                               bool replay, expressionsplit::SplitRecord& record) const
{
    if (!error.empty())
        return {};
    expressionsplit::Split parts;
    bool found = false;
    if (!expressionsplit::parseNode(text, depth, error, replay, record, findSplit, parts, &found))
        return {};
    if (!found)
        return getValue(text, error);

    // An error on the left returns before the right side is evaluated, so the first message is the
    // one kept.
    Crossings left = computeExRecur(parts.left, depth + 1, error, replay, record);
    if (!error.empty())
        return {};
    Crossings right = computeExRecur(parts.right, depth + 1, error, replay, record);
    if (!error.empty())
        return {};
    // The index in kTokens decides the operation: 0 intersects, 1 unites, 2 subtracts. Reordering
    // the table would change these as well as the binding.
    if (parts.oper == kTokens[0])
        return GeoEnvelope::setintersect(std::move(left), std::move(right));
    if (parts.oper == kTokens[1])
        return GeoEnvelope::setunion(std::move(left), std::move(right));
    if (parts.oper == kTokens[2])
        return GeoEnvelope::setdifference(std::move(left), std::move(right));
    // Reached if a token is added to kTokens without a branch above.
    error = "Unknow expression: " + expressionsplit::quoted(text);
    return {};
}

// One leading ! or ~ is taken off and asks for the complement of the named variable.
BoolFormulaParser::Crossings BoolFormulaParser::getValue(std::string text, std::string& error) const
{
    bool complement = false;
    if (!text.empty() && (text[0] == '!' || text[0] == '~')) {
        text.erase(0, 1);
        complement = true;
    }
    if (const Crossings* found = expressionsplit::findSortedVariable(m_variables, text))
        return complement ? GeoEnvelope::setnegate(*found) : *found;
    error = "Unknow expression: " + expressionsplit::quoted(text);
    return {};
}
