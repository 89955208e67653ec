// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CTableCellFloat.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <new>
#include <string>

namespace {

std::int32_t g_decimals = 2;

CTableCellBase* createFloat() { return new CTableCellFloat; }
CTableCellBase* constructFloat(void* slot) { return new (slot) CTableCellFloat; }
CTableCellBase* createNumeric() { return new CTableCellNumeric; }
CTableCellBase* constructNumeric(void* slot) { return new (slot) CTableCellNumeric; }

// The number at the start of text, after blanks, read as far as it goes, in
// the C locale; 0 when there is none.
double leadingDouble(std::string_view text)
{
    // The common decimal form directly; anything else (hexadecimal, words)
    // as the C library reads it.
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'
                                || text[at] == '\f' || text[at] == '\v'))
        ++at;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    if (first < last && *first == '+' && first + 1 < last && *(first + 1) != '-' && *(first + 1) != '+')
        ++first;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    const bool plainEnd = end == last || (*end != 'x' && *end != 'X' && *end != 'n' && *end != 'N' && *end != 'i'
                                          && *end != 'I');
    if (error == std::errc() && plainEnd && end != first)
        return value;
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, c);
}

// As a 32-bit long reads it: out-of-range values stop at its limits.
long leadingLong(std::string_view text)
{
    const std::string copy(text);
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    return static_cast<long>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

} // namespace

static_assert(sizeof(CTableCellFloat) == kBlockCellSize && sizeof(CTableCellNumeric) == kBlockCellSize,
              "number cells share the blocks of the ordinary cells");

const CellClass CTableCellFloat::kClass = {"CTableCellFloat", &CTableCell::kClass, createFloat, constructFloat};
const CellClass CTableCellNumeric::kClass = {"CTableCellNumeric", &CTableCell::kClass, createNumeric,
                                             constructNumeric};

void CTableCellFloat::Decimals(std::int32_t& decimals, bool set)
{
    if (set)
        g_decimals = decimals;
    else
        decimals = g_decimals;
}

void CTableCellFloat::SetText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    SetTextUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void CTableCellFloat::SetTextUtf8(std::string_view text)
{
    // "%15.Nf": the number correctly rounded to N decimals (as printf rounds
    // it), right-aligned in at least 15 characters, in the C locale.
    const int decimals = g_decimals < 0 ? 0 : (g_decimals > 100 ? 100 : g_decimals);
    CTableCell::SetTextUtf8(fixedWidth(leadingDouble(text), decimals));
}

std::string CTableCellFloat::fixedWidth(double value, int decimals)
{
    char digits[512];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string_view number(digits, error == std::errc() ? static_cast<std::size_t>(end - digits) : 0);
    std::string text;
    if (number.size() < 15)
        text.assign(15 - number.size(), ' ');
    text.append(number);
    return text;
}

bool CTableCellFloat::Edit(int row, int col, GridRect rect, QPoint, int controlId, int firstChar)
{
    openEditor(row, col, rect, controlId, firstChar, Qt::AlignLeft, false);
    return true;
}

void CTableCellNumeric::SetText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    SetTextUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void CTableCellNumeric::SetTextUtf8(std::string_view text)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%15ld", leadingLong(text));
    CTableCell::SetTextUtf8(buffer);
}

bool CTableCellNumeric::Edit(int row, int col, GridRect rect, QPoint, int controlId, int firstChar)
{
    openEditor(row, col, rect, controlId, firstChar, Qt::AlignLeft, true);
    return true;
}
