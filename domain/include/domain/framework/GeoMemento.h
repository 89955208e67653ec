// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/GeoLightWeightObject.h"

#include <cstdint>
#include <string>

class GeoMementoManager;

// A whole-object snapshot for undo and redo: the object's binary stream,
// taken before an edit.
//
// Protocol: create the memento before the edit, call setModified after it.
// When nothing changed setModified deletes the memento and returns false: the
// caller must not use it again. Otherwise the manager (when given) takes it.
class GeoMemento : public GeoLightWeightObject {
public:
    GeoMemento(GeoStream* object, GeoMementoManager* manager, const std::string& description);
    GeoMemento(const GeoMemento& other) = default;
    GeoMemento& operator=(const GeoMemento& other) = default;
    ~GeoMemento() override;

    // A new memento of the same object, manager and description, with a
    // fresh snapshot.
    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    // Writes and reads nothing.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    bool setModified(GeoStream* object, const std::string& description);
    // Swaps the object's state with the snapshot; a second restore undoes it.
    void restore();

    // (description + snapshot length) / 1000.
    std::int32_t getKBsize() const;
    const char* getDescription() const { return m_description.c_str(); }
    const std::string& getSnapshot() const { return m_snapshot; }

private:
    static std::string binaryStream(GeoStream* object);

    GeoMementoManager* m_manager = nullptr;
    GeoStream* m_object = nullptr;
    std::string m_snapshot;
    std::string m_description;
};
