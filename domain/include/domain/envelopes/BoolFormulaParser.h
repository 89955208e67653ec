// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lineparser/ExpressionSplit.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// Evaluates the formula of a boolean envelope for one line parallel to X.
// Its variables are the operand envelopes' names, each bound to that
// envelope's crossing list on the line; "/\" intersects, "\/" unites and "-"
// subtracts crossing lists, and a leading "!" or "~" on a name takes the
// complement. Like the expression evaluator it splits the text at the
// loosest operator outside parentheses and remembers the splits of every
// text it evaluated cleanly, since a formula is evaluated once per grid row.
class BoolFormulaParser
{
public:
    using Crossings = std::vector<double>;

    BoolFormulaParser();

    // Removes every variable and the stored expression; the memo stays.
    void clearAll();
    // Stores a copy of the list under the lower-cased name.
    void addVariable(std::string name, const Crossings& crossings);
    void setExpression(std::string expression);
    Crossings compute(std::string* error);
    // The error text is emptied first and holds the message after a failure;
    // a failure gives the empty list.
    Crossings computeEx(std::string expression, std::string* error);

private:
    // depth counts the nodes above this one.
    Crossings computeExRecur(std::string text, int depth, std::string& error, bool replay,
                             expressionsplit::SplitRecord& record) const;
    Crossings getValue(std::string text, std::string& error) const;

    std::deque<std::pair<std::string, Crossings>> m_variables;
    expressionsplit::SplitMemo m_memo;
    std::int32_t m_capacity = 100;
    std::string m_expression;
};
