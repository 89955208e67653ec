// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CTableCell.h"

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
};

// Long integers, "%15d".
class CTableCellNumeric : public CTableCell {
public:
    static const CellClass kClass;
    const CellClass* GetRuntimeClass() const override { return &kClass; }

    void SetText(const QString& text) override;
    void SetTextUtf8(std::string_view text) override;
    bool Edit(int row, int col, GridRect rect, QPoint point, int controlId, int firstChar) override;
};
