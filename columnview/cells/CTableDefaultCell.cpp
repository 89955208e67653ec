// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CTableDefaultCell.h"

#include <QApplication>
#include <QFontMetrics>

namespace {
// Implements the cell that others inherit from, which also derives the default margin, width and
// height from its font.
CTableCellBase* createDefaultCell() { return new CTableDefaultCell; }
} // namespace

// No in-place constructor is offered for this class.
const CellClass CTableDefaultCell::kClass = {"CTableDefaultCell", &CTableCell::kClass, createDefaultCell, nullptr};

CTableDefaultCell::CTableDefaultCell()
{
    SetFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(CLR_DEFAULT);
    SetBackColor(CLR_DEFAULT);
    // The message font of the system.
    const CellFont font{QApplication::font("QMessageBox"), 0};
    // Inside the constructor this reaches the override below, which also sets the margin and
    // sizes.
    SetFont(&font);
}

void CTableDefaultCell::SetFont(const CellFont* font)
{
    // Null is ignored, so the inherited font cannot be taken away.
    if (!font)
        return;
    m_fontObject = font->font;
    CTableCell::SetFont(font);
    const QFontMetrics metrics(m_fontObject);
    const QString sample = QStringLiteral(" XXXXXXXXXXXX ");
    SetMargin(static_cast<std::uint32_t>(metrics.horizontalAdvance(QLatin1Char(' '))));
    m_width = metrics.horizontalAdvance(sample);
    m_height = heightFor(metrics.height());
}

const CellFont* CTableDefaultCell::GetFont() const
{
    // Inheritance ends here, so no further cell is asked.
    return attributesOrNull() ? attributesOrNull()->font.get() : nullptr;
}
