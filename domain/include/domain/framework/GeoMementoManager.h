// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"

#include <cstdint>
#include <string>
#include <vector>

class GeoMemento;

// Undo and redo history of whole-object snapshots, bounded by a size limit in
// kilobytes (oldest undo steps dropped first). It owns its mementos, so it
// cannot be copied.
class GeoMementoManager : public GeoObject {
public:
    GeoMementoManager();
    GeoMementoManager(const GeoMementoManager&) = delete;
    GeoMementoManager& operator=(const GeoMementoManager&) = delete;
    ~GeoMementoManager() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;

    void setMaxSize(std::int32_t kilobytes) { m_maxSize = kilobytes; }
    std::int32_t getMaxSize() const { return m_maxSize; }
    std::int32_t undoSize() const { return static_cast<std::int32_t>(m_undo.size()); }
    std::int32_t redoSize() const { return static_cast<std::int32_t>(m_redo.size()); }
    std::int32_t totalSize() const { return m_totalSize; }

    // Takes ownership.
    void addMemento(GeoMemento* memento);
    // Drops the oldest undo steps while the total is above the limit.
    void cleanMemory();
    // Takes the memento out of both stacks without deleting it.
    void removeMemento(GeoMemento* memento);
    void clearUndo();
    void clearRedo();
    void clear();
    void undo();
    void redo();

    // Null when the stack is empty.
    const char* getUndoFirstDescription() const;
    const char* getRedoFirstDescription() const;
    // Oldest first.
    std::vector<std::string> getUndoDescriptions() const;
    std::vector<std::string> getRedoDescriptions() const;

protected:
    GeoMementoManager* getManager() { return this; }

private:
    // Deletes every memento of the stack, newest first, less its size.
    void clearStack(std::vector<GeoMemento*>& stack);
    // Restores the newest memento of one stack and moves it onto the other.
    static void restoreNewest(std::vector<GeoMemento*>& from, std::vector<GeoMemento*>& to);
    static std::vector<std::string> descriptionsOf(const std::vector<GeoMemento*>& stack);

    std::vector<GeoMemento*> m_undo;
    std::vector<GeoMemento*> m_redo;
    std::int32_t m_totalSize = 0;
    std::int32_t m_maxSize = 300;
};
