// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CTableCell.h"

#include <cstddef>
#include <string>
#include <string_view>

// Number cells of the column viewer: any text given is read as a number and
// kept fixed-width, at least 15 characters, right-aligned.

// Doubles with the module-wide number of decimals (2 until the viewer sets it).
class CTableCellFloat : public CTableCell {
public:
    static const CellClass kClass;
    const CellClass* GetRuntimeClass() const override { return &kClass; }

    // With set, stores decimals as the number of decimals; without, reads it.
    static void Decimals(std::int32_t& decimals, bool set);

    void SetText(const QString& text) override;
    void SetTextUtf8(std::string_view text) override;
    bool Edit(int row, int col, GridRect rect, QPoint point, int controlId, int firstChar) override;

    // value with the decimals, right-aligned in at least 15 characters.
    static std::string fixedWidth(double value, int decimals);
    // The text a cell of this class keeps when given text, written into out
    // (kFormatCapacity bytes); its length.
    static constexpr std::size_t kFormatCapacity = 512;
    static std::size_t formatUtf8(std::string_view text, char* out);
};

// Long integers, "%15d".
class CTableCellNumeric : public CTableCell {
public:
    static const CellClass kClass;
    const CellClass* GetRuntimeClass() const override { return &kClass; }

    void SetText(const QString& text) override;
    void SetTextUtf8(std::string_view text) override;
    bool Edit(int row, int col, GridRect rect, QPoint point, int controlId, int firstChar) override;

    // The text a cell of this class keeps when given text, written into out
    // (kFormatCapacity bytes); its length.
    static constexpr std::size_t kFormatCapacity = 40;
    static std::size_t formatUtf8(std::string_view text, char* out);
};
