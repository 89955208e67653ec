// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CTableCellBase.h"
#include "columnview/CompactText.h"

#include <memory>

class CInPlaceEdit;

// The ordinary cell: a text and the attributes it may set for itself. An
// attribute left unset (format and margin -1, colours CLR_DEFAULT, no font)
// is taken from the cell's default cell. A cell that sets none keeps no room
// for them: they live in a block made on the first attribute set.
class CTableCell : public CTableCellBase {
public:
    CTableCell() = default;
    ~CTableCell() override;

    static const CellClass kClass;
    const CellClass* GetRuntimeClass() const override { return &kClass; }

    void SetText(const QString& text) override;
    void SetTextUtf8(std::string_view text) override { m_text.assign(text); }
    void SetImage(int image) override;
    void SetData(std::intptr_t data) override;
    void SetFormat(std::uint32_t format) override;
    void SetTextColor(COLORREF colour) override;
    void SetBackColor(COLORREF colour) override;
    void SetFont(const CellFont* font) override;
    void SetMargin(std::uint32_t margin) override;
    void SetGrid(CTableGrid* grid) override { m_grid = grid; }

    QString GetText() const override;
    std::string_view GetTextUtf8() const { return m_text.view(); }
    // The text as it was stored, not read again as a number cell reads what
    // it is given (the grid hands over its compact cells' texts so).
    void SetStoredTextUtf8(std::string_view text) { m_text.assign(text); }
    int GetImage() const override;
    std::intptr_t GetData() const override;
    std::uint32_t GetFormat() const override;
    COLORREF GetTextColor() const override;
    COLORREF GetBackColor() const override;
    const CellFont* GetFont() const override;
    const QFont* GetFontObject() const override;
    CTableGrid* GetGrid() const override { return m_grid; }
    QWidget* GetEditWindow() const override;
    std::uint32_t GetMargin() const override;
    bool IsDefaultFont() const override;
    bool IsEditing() const override;

    // Measured from the UTF-8 text itself when the text is one plain line.
    QSize GetCellExtent(QPainter* dc) const override;

    void Reset() override;
    bool Edit(int row, int col, GridRect rect, QPoint point, int controlId, int firstChar) override;
    void EndEdit() override;
    void OnEndEdit() override;

protected:
    // Attributes set apart from their default values.
    struct Attributes {
        std::intptr_t data = 0;
        int image = -1;
        std::uint32_t format = 0xFFFFFFFFu;
        COLORREF textColour = CLR_DEFAULT;
        COLORREF backColour = CLR_DEFAULT;
        std::unique_ptr<CellFont> font;
        std::uint32_t margin = 0xFFFFFFFFu;
        bool editing = false;
        CInPlaceEdit* editor = nullptr;
    };
    Attributes& attributes();
    const Attributes* attributesOrNull() const { return m_attributes.get(); }
    // Opens an in-place editor over rect with the given alignment style.
    void openEditor(int row, int col, GridRect rect, int controlId, int firstChar, Qt::Alignment alignment,
                    bool digitsOnly);

private:
    CTableGrid* m_grid = nullptr;
    std::unique_ptr<Attributes> m_attributes;
    CompactText m_text;
};

// The size of the ordinary cells: a class of this size adds no field to
// CTableCell, so a grid may keep its cells compactly (a class number, a
// state and a text) and make the object only when it is asked for.
inline constexpr std::size_t kBlockCellSize = sizeof(CTableCell);
