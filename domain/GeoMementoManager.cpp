// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/GeoMementoManager.h"

#include "domain/GeoMemento.h"

#include <algorithm>

// Keeps two stacks of mementos that it owns, one for undo and one for redo, each with its newest
// at the back. undo and redo restore the back one and move it to the other stack, so the running
// size covers both. Adding a memento neither applies the size limit nor empties the redo stack:
// cleanMemory and clearRedo are separate calls.
GeoMementoManager::GeoMementoManager() = default;

GeoMementoManager::~GeoMementoManager()
{
    for (GeoMemento* memento : m_undo)
        delete memento;
    for (GeoMemento* memento : m_redo)
        delete memento;
}

GeoStream* GeoMementoManager::createInstance() const
{
    return new GeoMementoManager();
}

// Takes ownership; null is ignored.
void GeoMementoManager::addMemento(GeoMemento* memento)
{
    if (!memento)
        return;
    m_undo.push_back(memento);
    m_totalSize += memento->getKBsize();
}

// Drops the oldest undo steps first. Redo steps count but are not dropped: with a limit of 100,
// undo steps of 30 and 40 and a redo step of 50, dropping the 30 leaves 90.
void GeoMementoManager::cleanMemory()
{
    while (!m_undo.empty() && m_totalSize > m_maxSize) {
        GeoMemento* oldest = m_undo.front();
        m_undo.erase(m_undo.begin());
        m_totalSize -= oldest->getKBsize();
        delete oldest;
    }
}

// Hands the memento back without deleting it; an unknown pointer changes nothing.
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

void GeoMementoManager::clearUndo()
{
    while (!m_undo.empty()) {
        GeoMemento* newest = m_undo.back();
        m_undo.pop_back();
        m_totalSize -= newest->getKBsize();
        delete newest;
    }
}

void GeoMementoManager::clearRedo()
{
    while (!m_redo.empty()) {
        GeoMemento* newest = m_redo.back();
        m_redo.pop_back();
        m_totalSize -= newest->getKBsize();
        delete newest;
    }
}

void GeoMementoManager::clear()
{
    clearUndo();
    clearRedo();
    m_totalSize = 0;
}

void GeoMementoManager::undo()
{
    if (m_undo.empty())
        return;
    GeoMemento* memento = m_undo.back();
    m_undo.pop_back();
    // The same call serves redo, so it must leave the memento holding the state it replaced.
    memento->restore();
    m_redo.push_back(memento);
}

void GeoMementoManager::redo()
{
    if (m_redo.empty())
        return;
    GeoMemento* memento = m_redo.back();
    m_redo.pop_back();
    memento->restore();
    m_undo.push_back(memento);
}

const char* GeoMementoManager::getUndoFirstDescription() const
{
    return m_undo.empty() ? nullptr : m_undo.back()->getDescription();
}

const char* GeoMementoManager::getRedoFirstDescription() const
{
    return m_redo.empty() ? nullptr : m_redo.back()->getDescription();
}

// Oldest first; the last entry is the next to be undone.
std::vector<std::string> GeoMementoManager::getUndoDescriptions() const
{
    std::vector<std::string> out;
    for (const GeoMemento* memento : m_undo)
        out.emplace_back(memento->getDescription());
    return out;
}

std::vector<std::string> GeoMementoManager::getRedoDescriptions() const
{
    std::vector<std::string> out;
    for (const GeoMemento* memento : m_redo)
        out.emplace_back(memento->getDescription());
    return out;
}
