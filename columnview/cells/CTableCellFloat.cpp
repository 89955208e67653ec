// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CTableCellFloat.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A number written as "%lf" writes it (an optional minus, at most nine
// integer digits without a leading zero, six decimals) rounded to at most
// six decimals by its digits, into out; its length. That is what reading it
// as a double and writing that double correctly rounded gives: below 1e9 the
// double lies within 1.2e-7 of the text, so on the same side of every
// rounding point the text is not on. 0 for a text of another shape, more
// decimals, or a text exactly halfway (there the double's side decides).
std::size_t roundSixDecimals(std::string_view text, int decimals, char* out)
{
    if (decimals < 0 || decimals > 6)
        return 0;
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    std::size_t at = first;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    const std::size_t whole = at - first;
    if (whole == 0 || whole > 9 || (whole > 1 && text[first] == '0') || at + 7 != text.size() || text[at] != '.')
        return 0;
    const char* fraction = text.data() + at + 1;
    for (int k = 0; k < 6; ++k)
        if (fraction[k] < '0' || fraction[k] > '9')
            return 0;
    bool up = false;
    if (decimals < 6) {
        bool restZero = true;
        for (int k = decimals + 1; k < 6; ++k)
            restZero = restZero && fraction[k] == '0';
        if (fraction[decimals] == '5' && restZero)
            return 0;
        up = fraction[decimals] >= '5';
    }
    // The kept digits, one place left free for a carry out of the first.
    char kept[1 + 9 + 6];
    std::size_t count = 1;
    kept[0] = '0';
    std::memcpy(kept + count, text.data() + first, whole);
    count += whole;
    std::memcpy(kept + count, fraction, static_cast<std::size_t>(decimals));
    count += static_cast<std::size_t>(decimals);
    if (up) {
        std::size_t k = count - 1;
        while (kept[k] == '9')
            kept[k--] = '0';
        ++kept[k];
    }
    const std::size_t start = kept[0] == '0' ? 1 : 0;
    const std::size_t integerDigits = 1 + whole - start;
    char* write = out;
    if (negative)
        *write++ = '-';
    std::memcpy(write, kept + start, integerDigits);
    write += integerDigits;
    if (decimals > 0) {
        *write++ = '.';
        std::memcpy(write, kept + 1 + whole, static_cast<std::size_t>(decimals));
        write += decimals;
    }
    return static_cast<std::size_t>(write - out);
}

// As the C library's decimal conversion reads it (blanks, a sign, digits up
// to the first other character; none gives 0), then as a 32-bit long holds
// it: out-of-range values stop at its limits.
long leadingLong(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'
                                || text[at] == '\f' || text[at] == '\v'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const char* first = text.data() + at;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), magnitude);
    if (end == first)
        return 0;
    if (error == std::errc::result_out_of_range || magnitude > static_cast<std::uint64_t>(INT32_MAX))
        return negative ? INT32_MIN : INT32_MAX;
    const long long value = static_cast<long long>(magnitude);
    return static_cast<long>(negative ? -value : value);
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
    char formatted[kFormatCapacity];
    CTableCell::SetTextUtf8(std::string_view(formatted, formatUtf8(text, formatted)));
}

std::size_t CTableCellFloat::formatUtf8(std::string_view text, char* out)
{
    // "%15.Nf": the number correctly rounded to N decimals (as printf rounds
    // it), right-aligned in at least 15 characters, in the C locale.
    const int decimals = g_decimals < 0 ? 0 : (g_decimals > 100 ? 100 : g_decimals);
    // The widest number, 1.8e308 with 100 decimals and a sign, takes 411.
    // A column table's "%lf" texts are rounded by their digits.
    char digits[kFormatCapacity];
    std::size_t length = roundSixDecimals(text, decimals, digits);
    if (length == 0) {
        const auto [end, error] =
            std::to_chars(digits, digits + sizeof digits, leadingDouble(text), std::chars_format::fixed, decimals);
        length = error == std::errc() ? static_cast<std::size_t>(end - digits) : 0;
    }
    const std::size_t pad = length < 15 ? 15 - length : 0;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, digits, length);
    return pad + length;
}

std::string CTableCellFloat::fixedWidth(double value, int decimals)
{
    char digits[kFormatCapacity];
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
    char formatted[kFormatCapacity];
    CTableCell::SetTextUtf8(std::string_view(formatted, formatUtf8(text, formatted)));
}

std::size_t CTableCellNumeric::formatUtf8(std::string_view text, char* out)
{
    // "%15ld": right-aligned in at least 15 characters.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, leadingLong(text)).ptr;
    const std::size_t length = static_cast<std::size_t>(end - digits);
    const std::size_t pad = length < 15 ? 15 - length : 0;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, digits, length);
    return pad + length;
}

bool CTableCellNumeric::Edit(int row, int col, GridRect rect, QPoint, int controlId, int firstChar)
{
    openEditor(row, col, rect, controlId, firstChar, Qt::AlignLeft, true);
    return true;
}
