// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CompactText.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CTableCellBase;

// The cells of one grid row. A cell of an ordinary class is kept as its
// class number, its state and its text — 18 bytes side by side in one block
// for the row — until someone asks for it as an object; the object made then
// holds all of it and the slot only points at it. Class number 0 is no cell.
// A table of twenty million cells so takes a third of the memory whole cell
// objects took, and a third of the fresh pages to touch. The state marks all
// fit a byte; the grid makes a cell an object for any other state.
class CellSlots {
public:
    CellSlots() = default;
    CellSlots(CellSlots&& other) noexcept;
    CellSlots& operator=(CellSlots&& other) noexcept;
    CellSlots(const CellSlots&) = delete;
    CellSlots& operator=(const CellSlots&) = delete;
    ~CellSlots();

    int count() const { return m_count; }
    // Fewer slots: the cells past the new end go, their objects destroyed.
    // More: the new slots hold no cell.
    void resize(int count);

    // The object of a cell made one, else null.
    CTableCellBase* object(int col) const { return m_objects ? m_objects[col] : nullptr; }
    bool hasObjects() const { return m_objects != nullptr; }
    // The class number of a compact cell (0 for no cell or an object).
    std::uint8_t kind(int col) const { return kinds()[col]; }
    std::uint8_t state(int col) const { return states()[col]; }
    std::string_view text(int col) const { return texts()[col].view(); }

    // The slot becomes a compact cell of class number kind, with state and no text.
    void setCompact(int col, std::uint8_t kind, std::uint8_t state);
    void setState(int col, std::uint8_t state) { states()[col] = state; }
    void setText(int col, std::string_view text) { texts()[col].assign(text); }
    // The slot holds object from now on (destroyed with the slot); a compact
    // cell there goes, an object there before is left to whoever holds it.
    void setObject(int col, CTableCellBase* object);
    // The cell goes: its object destroyed, its slot emptied.
    void drop(int col);

private:
    static constexpr std::size_t kSlotBytes = sizeof(CompactText) + 2;
    CompactText* texts() const { return reinterpret_cast<CompactText*>(m_block.get()); }
    std::uint8_t* states() const { return m_block.get() + sizeof(CompactText) * static_cast<std::size_t>(m_count); }
    std::uint8_t* kinds() const { return states() + m_count; }
    void release();

    std::unique_ptr<std::uint8_t[]> m_block;
    std::unique_ptr<CTableCellBase*[]> m_objects;
    int m_count = 0;
};
