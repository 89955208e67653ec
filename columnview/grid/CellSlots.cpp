// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CellSlots.h"

#include "columnview/CTableCellBase.h"

#include <algorithm>
#include <cstring>
#include <new>

// Holds the cells of one row in a single block of bytes: all texts, then a state byte for each
// cell, then a class byte for each. Cells kept as objects hang from a separate pointer array, made
// when the first one arrives. The row owns both, and release ends their lives by hand before the
// memory goes. The calls that change one cell expect a column inside the row and do not check it.
CellSlots::CellSlots(CellSlots&& other) noexcept
    : m_block(std::move(other.m_block)), m_objects(std::move(other.m_objects)), m_count(other.m_count)
{
    // Moving empties the two pointers but not the count; left as it was, it would send release
    // through a block that is gone.
    other.m_count = 0;
}

CellSlots& CellSlots::operator=(CellSlots&& other) noexcept
{
    if (this != &other) {
        release();
        m_block = std::move(other.m_block);
        m_objects = std::move(other.m_objects);
        m_count = other.m_count;
        other.m_count = 0;
    }
    return *this;
}

CellSlots::~CellSlots()
{
    release();
}

void CellSlots::release()
{
    // The block is plain bytes and the array plain pointers, so freeing them runs no destructor of
    // a text or a cell.
    for (int c = 0; c < m_count; ++c) {
        if (m_objects)
            delete m_objects[c];
        texts()[c].~CompactText();
    }
    m_objects.reset();
    m_block.reset();
    m_count = 0;
}

void CellSlots::resize(int count)
{
    count = std::max(count, 0);
    if (count == m_count)
        return;
    if (count == 0) {
        release();
        return;
    }
    if (count < m_count) {
        // Cut in place, allocating nothing (a grid cutting its rows back
        // after a failed allocation must not fail again): the cells past
        // the end go, and the states and class numbers move down to where a
        // row of count cells keeps them.
        for (int c = count; c < m_count; ++c) {
            if (m_objects) {
                delete m_objects[c];
                m_objects[c] = nullptr;
            }
            texts()[c].~CompactText();
        }
        std::uint8_t* oldStates = states();
        std::uint8_t* oldKinds = kinds();
        std::uint8_t* newStates = m_block.get() + sizeof(CompactText) * static_cast<std::size_t>(count);
        // States go before class numbers: these land just behind the new states, where they could
        // overwrite old states not yet moved. Source and target may overlap, hence memmove.
        std::memmove(newStates, oldStates, static_cast<std::size_t>(count));
        std::memmove(newStates + count, oldKinds, static_cast<std::size_t>(count));
        m_count = count;
        return;
    }
    // Growing: everything is made before anything changes, so that a failed
    // allocation leaves the row as it was.
    auto block = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kSlotBytes * static_cast<std::size_t>(count)]);
    // Made only if the row already has objects; the trailing () fills it with nulls, which the
    // added columns keep.
    std::unique_ptr<CTableCellBase*[]> objects;
    if (m_objects)
        objects = std::unique_ptr<CTableCellBase*[]>(new CTableCellBase*[static_cast<std::size_t>(count)]());
    const int kept = std::min(count, m_count);
    auto* newTexts = reinterpret_cast<CompactText*>(block.get());
    std::uint8_t* newStates = block.get() + sizeof(CompactText) * static_cast<std::size_t>(count);
    std::uint8_t* newKinds = newStates + count;
    for (int c = 0; c < count; ++c) {
        if (c < kept) {
            // The source text stays a constructed object after the move, and release destroys it
            // with the old block.
            new (&newTexts[c]) CompactText(std::move(texts()[c]));
            newStates[c] = states()[c];
            newKinds[c] = kinds()[c];
            if (objects) {
                objects[c] = m_objects[c];
                // Ownership passes to the new array; without this null, release would delete the
                // object the row still uses.
                m_objects[c] = nullptr;
            }
        } else {
            new (&newTexts[c]) CompactText();
            newStates[c] = 0;
            newKinds[c] = 0;
        }
    }
    // Has to wait until the loop is done, which reads the old texts, states and class numbers.
    release();
    m_block = std::move(block);
    m_objects = std::move(objects);
    m_count = count;
}

void CellSlots::setCompact(int col, std::uint8_t kind, std::uint8_t state)
{
    if (m_objects && m_objects[col]) {
        delete m_objects[col];
        m_objects[col] = nullptr;
    }
    texts()[col].assign({});
    states()[col] = state;
    kinds()[col] = kind;
}

void CellSlots::setObject(int col, CTableCellBase* object)
{
    // Allocates before the slot changes, so a failure here leaves the compact cell intact.
    if (!m_objects)
        m_objects = std::unique_ptr<CTableCellBase*[]>(new CTableCellBase*[static_cast<std::size_t>(m_count)]());
    m_objects[col] = object;
    // The compact content is wiped, so a caller turning such a cell into an object must read its
    // text and state beforehand.
    texts()[col].assign({});
    states()[col] = 0;
    kinds()[col] = 0;
}

void CellSlots::drop(int col)
{
    if (m_objects) {
        delete m_objects[col];
        m_objects[col] = nullptr;
    }
    // Leaves the slot as resize makes a new one; the columns after it do not move.
    texts()[col].assign({});
    states()[col] = 0;
    kinds()[col] = 0;
}
