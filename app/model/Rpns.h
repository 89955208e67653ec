// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The record of one calculated variable's formula. For a legacy (postfix)
// formula, text holds the token string that CompileFormula writes and
// constants its numeric constants; for an expression or a script function,
// text holds the formula as typed. A new record is all zero (Rpns{}).
struct Rpns {
    // The project file keeps the first kStoredText bytes of text and the
    // first kStoredConstants constants.
    static constexpr std::size_t kTextSize = 256;
    static constexpr std::size_t kStoredText = 128;
    static constexpr std::size_t kConstantSlots = 20;
    static constexpr std::size_t kStoredConstants = 10;

    char text[kTextSize];
    std::int32_t status; // 0 compiled (or never compiled), -1 the last compilation failed
    double constants[kConstantSlots];
};

// The operators of a legacy formula, in this order.
inline constexpr const char* kFormulaOperators = "#+_*/^<>=%[]!$";

// The longest formula text a record holds (what the project file keeps).
inline constexpr std::size_t kMaxFormulaText = Rpns::kStoredText - 1;
// The most numeric constants of a legacy formula.
inline constexpr int kMaxFormulaConstants = static_cast<int>(Rpns::kStoredConstants);
// The longest text of one constant (digits, points and minus signs).
inline constexpr std::size_t kMaxConstantText = 19;

// Compiles a legacy formula into the record. Returns 0 on success, else the
// 0-based position of the offending character (blanks counted), or the text's
// length when the formula does not end with an operator. A formula longer than
// the record holds, an eleventh constant or a constant of more than 19
// characters fails at the first character that does not fit. Sets status to 0
// or -1; what was written before a failure stays in the record.
int CompileFormula(const char* formula, Rpns& record);

// Evaluates a compiled legacy formula; "a" names values[0]. error is 0, or 1
// after a division by zero (the result is then 0). A variable whose value is
// negative or not a number, or a letter beyond the count of values, gives -1,
// the marker of a missing value.
double EvaluateFormula(const double* values, std::size_t count, const Rpns& record, int& error);
