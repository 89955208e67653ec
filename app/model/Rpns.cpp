// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Rpns.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Turns a typed postfix formula into a token string with a table of constants, and runs that
// string on a stack of ten numbers. CompileFormula checks that operands and operators follow each
// other properly and fills the record; EvaluateFormula walks the record's tokens and takes the
// variables from the caller's values. The record is all that passes between the two, so a formula
// compiled once can be evaluated for many sets of values.
bool isOperator(char c)
{
    // strchr also finds the string's closing zero, so without the first test '\0' would count as
    // an operator.
    return c != '\0' && std::strchr(kFormulaOperators, c) != nullptr;
}

bool isVariable(unsigned char c)
{
    return c >= 0x61 && c <= 0x7F;
}

bool isDigitOrPoint(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// The longest leading decimal number with an optional fraction: "1.2.3" is
// 1.2, a minus sign ends it, a text without digits is 0.
double constantValue(const char* text, std::size_t length)
{
    std::size_t end = 0;
    while (end < length && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end < length && text[end] == '.') {
        ++end;
        while (end < length && text[end] >= '0' && text[end] <= '9')
            ++end;
    }
    // Without a digit there is nothing for from_chars to read.
    if (end == 0 || (end == 1 && text[0] == '.'))
        return 0.0;
    // from_chars wants a digit first; ".5" reads as "0.5".
    char buffer[kMaxConstantText + 2];
    std::size_t n = 0;
    if (text[0] == '.')
        buffer[n++] = '0';
    std::memcpy(buffer + n, text, end);
    n += end;
    double value = 0.0;
    std::from_chars(buffer, buffer + n, value, std::chars_format::fixed);
    return value;
}

} // namespace

int CompileFormula(const char* formula, Rpns& record)
{
    record.status = 0;
    std::memset(record.text, 0, Rpns::kStoredText);
    for (std::size_t k = 0; k < Rpns::kStoredConstants; ++k)
        record.constants[k] = 0.0;

    std::size_t tokens = 0;
    // An operand is taken only after an operator, and this start value lets a formula open with
    // one. Two operands need a '#' between them: "a#b+" compiles, "ab+" fails at position 1.
    char previous = '#';
    int constantCount = 0;
    bool constantOpen = false;
    char constant[kMaxConstantText];
    std::size_t constantLength = 0;

    // A constant's value is worked out only once its text is complete: when the next constant
    // starts, at the end or on failure. constantCount is already raised by then, hence the - 1.
    const auto closeConstant = [&] {
        if (constantOpen)
            record.constants[constantCount - 1] = constantValue(constant, constantLength);
        constantOpen = false;
    };
    const auto fail = [&](std::size_t position) {
        closeConstant();
        record.status = -1;
        return static_cast<int>(position);
    };

    const std::size_t length = formula ? std::strlen(formula) : 0;
    for (std::size_t p = 0; p < length; ++p) {
        const char c = formula[p];
        // Nothing longer than the stored text is taken, so a saved formula
        // is never cut.
        if (p >= kMaxFormulaText)
            return fail(p);
        // previous stays as it was, so digits around a blank join: "1 2" is the constant 12.
        if (c == ' ')
            continue;
        if (isVariable(static_cast<unsigned char>(c))) {
            if (!isOperator(previous))
                return fail(p);
            record.text[tokens++] = c;
        } else if (isDigitOrPoint(c)) {
            if (isDigitOrPoint(previous)) {
                if (constantLength >= kMaxConstantText)
                    return fail(p);
                constant[constantLength++] = c;
            } else {
                if (!isOperator(previous) || constantCount >= kMaxFormulaConstants)
                    return fail(p);
                closeConstant();
                // The token is the constant's index as a single digit, so ten constants are the
                // most it can name. "2.5#a*" is stored as "0#a*" with 2.5 in constants[0].
                record.text[tokens++] = static_cast<char>('0' + constantCount);
                ++constantCount;
                constantOpen = true;
                constant[0] = c;
                constantLength = 1;
            }
        } else if (c == '-') {
            // Belongs to the open constant's text; the value stops before it.
            if (constantOpen) {
                if (constantLength >= kMaxConstantText)
                    return fail(p);
                constant[constantLength++] = c;
            }
        } else {
            record.text[tokens++] = c;
        }
        // A '-' ends up here too and is no operator, so "5-3" fails at the 3; subtraction is '_'.
        previous = c;
    }
    closeConstant();
    if (!isOperator(previous)) {
        record.status = -1;
        return static_cast<int>(length);
    }
    return 0;
}

double EvaluateFormula(const double* values, std::size_t count, const Rpns& record, int& error)
{
    error = 0;
    constexpr int kDepth = 10;
    double t[kDepth] = {};
    // True after a binary result, which the next operand must push up instead of overwriting. In
    // "a#b+c*" the c moves the sum to t[1] before '*' uses both.
    bool lift = false;

    const auto push = [&] {
        for (int i = kDepth - 1; i > 0; --i)
            t[i] = t[i - 1];
    };
    // Closes the gap at t[1] after a binary operator; the deepest entry stays and so repeats.
    const auto drop = [&] {
        for (int i = 1; i < kDepth - 1; ++i)
            t[i] = t[i + 1];
    };
    const auto binary = [&](double result) {
        t[0] = result;
        drop();
        lift = true;
    };

    // An empty text runs no step and gives 0, as the stack starts at zero.
    for (std::size_t i = 0; i < Rpns::kTextSize && record.text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(record.text[i]);
        // x is the operand entered last and y the one before it: "a#b_" with 7 and 2 gives 7 - 2 =
        // 5.
        const double x = t[0];
        const double y = t[1];
        if (isVariable(c)) {
            if (lift)
                push();
            const std::size_t index = c - 'a';
            const double value = index < count ? values[index] : -1.0;
            if (value < 0.0 || std::isnan(value))
                return -1.0;
            t[0] = value;
            lift = false;
            continue;
        }
        if (c >= '0' && c <= '9') {
            if (lift)
                push();
            t[0] = record.constants[c - '0'];
            lift = false;
            continue;
        }
        switch (c) {
        case '+': binary(y + x); break;
        case '_': binary(y - x); break;
        case '*': binary(y * x); break;
        case '/':
            if (x == 0.0) {
                error = 1;
                return 0.0;
            }
            binary(y / x);
            break;
        case '^': binary(std::pow(y, x)); break;
        case '<': binary(y < x ? 1.0 : 0.0); break;
        case '[': binary(y <= x ? 1.0 : 0.0); break;
        case '>': binary(y > x ? 1.0 : 0.0); break;
        case ']': binary(y >= x ? 1.0 : 0.0); break;
        case '=': binary(y == x ? 1.0 : 0.0); break;
        case '!': binary(y != x ? 1.0 : 0.0); break;
        case '%':
            t[0] = y;
            t[1] = x;
            break;
        case '$': t[0] = -x; break;
        case '#':
            // The shift leaves t[0] in place, so the top is now there twice. The next operand
            // overwrites the copy, while an operator uses both: "a#*" squares a.
            push();
            lift = false;
            break;
        default:
            return t[0];
        }
    }
    return t[0];
}
