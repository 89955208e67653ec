// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lineparser/ExpressionSplit.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// Evaluates one-line arithmetic and logical expressions over named double
// variables, as used by calculated fields. The text is split recursively at
// the loosest operator found outside parentheses; the splits of every text
// that evaluated cleanly are remembered, so that evaluating the same text
// again with other variable values skips the operator search.
class LineParser
{
public:
    LineParser();
    explicit LineParser(long capacity);

    // False when the name is not a valid identifier. The name is stored in
    // lower case; a name added twice keeps both entries and the later value
    // is the one an expression sees.
    bool addVariable(std::string name, double value);
    // Removes every variable and the stored expression; the memo stays.
    void clearAll();
    void setExpression(std::string expression);

    double compute(std::string* error);
    // The error text is emptied first and holds the message after a failure
    // (result -999, or 0 for an empty text and for unbalanced parentheses).
    double computeEx(std::string expression, std::string* error);

    static bool isValidName(std::string name);
    static std::string normalizeName(std::string name);

    // Text helpers shared with the boolean formula of boolean envelopes.
    static bool isPar(const std::string& text);
    static std::string fullTrim(const std::string& text);
    static bool unPar(std::string& text);

private:
    static bool isNumeric(const std::string& text);
    static bool containSymbol(const std::string& text);
    static std::vector<std::string> splitParameters(const std::string& text);

    // depth counts the nodes above this one.
    double computeExRecur(std::string text, int depth, std::string& error, bool replay,
                          expressionsplit::SplitRecord& record) const;
    double getValue(std::string text, int depth, std::string& error, bool replay,
                    expressionsplit::SplitRecord& record) const;

    std::deque<std::pair<std::string, double>> m_variables;
    expressionsplit::SplitMemo m_memo;
    int32_t m_capacity = 100;
    std::string m_expression;
};
