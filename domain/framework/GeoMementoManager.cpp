// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoMementoManager.h"

#include "domain/framework/GeoMemento.h"

#include <algorithm>

// Keeps undo and redo history as two stacks of owned mementos, newest at the back, with one
// running size covering both. Undo and redo move a memento between the stacks after it has swapped
// states with its object. New mementos enter through addMemento, and cleanMemory then trims the
// undo stack from its oldest end.
GeoMementoManager::GeoMementoManager() = default;

GeoMementoManager::~GeoMementoManager()
{
    clear();
}

GeoStream* GeoMementoManager::createInstance() const
{
    return new GeoMementoManager();
}

void GeoMementoManager::addMemento(GeoMemento* memento)
{
    if (!memento)
        return;
    m_undo.push_back(memento);
    m_totalSize += memento->getKBsize();
}

void GeoMementoManager::cleanMemory()
{
    // Only undo steps are dropped, though redo sizes count too, so clearing redo first spares
    // older undo steps. With sizes 4, 3 and 5 and a limit of 8, dropping the 4 is enough.
    while (!m_undo.empty() && m_totalSize > m_maxSize) {
        GeoMemento* oldest = m_undo.front();
        m_undo.erase(m_undo.begin());
        m_totalSize -= oldest->getKBsize();
        delete oldest;
    }
}

// Detaches without deleting, so the caller takes over ownership; a memento in neither stack
// changes nothing.
void GeoMementoManager::removeMemento(GeoMemento* memento)
{
    for (auto* stack : {&m_undo, &m_redo}) {
        const auto found = std::find(stack->begin(), stack->end(), memento);
        if (found != stack->end()) {
            stack->erase(found);
            m_totalSize -= memento->getKBsize();
        }
    }
}

void GeoMementoManager::clearStack(std::vector<GeoMemento*>& stack)
{
    while (!stack.empty()) {
        GeoMemento* newest = stack.back();
        stack.pop_back();
        m_totalSize -= newest->getKBsize();
        delete newest;
    }
}

void GeoMementoManager::clearUndo()
{
    clearStack(m_undo);
}

void GeoMementoManager::clearRedo()
{
    clearStack(m_redo);
}

void GeoMementoManager::clear()
{
    clearUndo();
    clearRedo();
    m_totalSize = 0;
}

// Restoring swaps the snapshot: with the object at B and the snapshot at A, undo leaves A in the
// object and B in the memento, ready for redo.
void GeoMementoManager::restoreNewest(std::vector<GeoMemento*>& from, std::vector<GeoMemento*>& to)
{
    if (from.empty())
        return;
    GeoMemento* memento = from.back();
    from.pop_back();
    memento->restore();
    to.push_back(memento);
}

void GeoMementoManager::undo()
{
    restoreNewest(m_undo, m_redo);
}

void GeoMementoManager::redo()
{
    restoreNewest(m_redo, m_undo);
}

const char* GeoMementoManager::getUndoFirstDescription() const
{
    return m_undo.empty() ? nullptr : m_undo.back()->getDescription();
}

const char* GeoMementoManager::getRedoFirstDescription() const
{
    return m_redo.empty() ? nullptr : m_redo.back()->getDescription();
}

std::vector<std::string> GeoMementoManager::descriptionsOf(const std::vector<GeoMemento*>& stack)
{
    std::vector<std::string> out;
    out.reserve(stack.size());
    for (const GeoMemento* memento : stack)
        out.emplace_back(memento->getDescription());
    return out;
}

std::vector<std::string> GeoMementoManager::getUndoDescriptions() const
{
    return descriptionsOf(m_undo);
}

std::vector<std::string> GeoMementoManager::getRedoDescriptions() const
{
    return descriptionsOf(m_redo);
}
