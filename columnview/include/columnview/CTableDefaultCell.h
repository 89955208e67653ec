// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CTableCell.h"

#include <QFont>

// One of the four cells from which a grid's cells take the attributes they
// leave unset; it also carries the default width and height of new columns
// and rows, measured from its font.
class CTableDefaultCell : public CTableCell {
public:
    CTableDefaultCell();

    static const CellClass kClass;
    const CellClass* GetRuntimeClass() const override { return &kClass; }

    void SetData(std::intptr_t) override {}
    void SetState(std::uint32_t) override {}
    std::uint32_t GetState() const override { return CTableCell::GetState() | CELL_READ_ONLY; }
    // Also measures the margin (one blank), the width (" XXXXXXXXXXXX ") and
    // the height (three halves of that text's height).
    void SetFont(const CellFont* font) override;
    const CellFont* GetFont() const override;
    const QFont* GetFontObject() const override { return &m_fontObject; }

    std::uint32_t GetStyle() const { return m_style; }
    void SetStyle(std::uint32_t style) { m_style = style; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetWidth(int width) { m_width = width; }
    void SetHeight(int height) { m_height = height; }

    // Three halves of a text height, as the default row height is made.
    static int heightFor(int textHeight) { return (3 * textHeight) / 2; }

private:
    int m_width = 30;
    int m_height = 10;
    QFont m_fontObject;
    std::uint32_t m_style = 0;
};
