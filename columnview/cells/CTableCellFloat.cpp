// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CTableCellFloat.h"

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
    // "%15.Nf", in the C locale whatever the user's.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const locale_t previous = uselocale(c);
    char buffer[512];
    const int decimals = g_decimals < 0 ? 0 : (g_decimals > 100 ? 100 : g_decimals);
    std::snprintf(buffer, sizeof buffer, "%15.*f", decimals, leadingDouble(text));
    uselocale(previous);
    CTableCell::SetTextUtf8(buffer);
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
