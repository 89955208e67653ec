// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoMemento.h"

#include "domain/framework/GeoMementoManager.h"

// Keeps a binary snapshot of one object, taken at construction, so a memento must exist before the
// edit it covers. After the edit, setModified either discards it or hands it to the manager, which
// later calls restore to swap the two states.
GeoMemento::GeoMemento(GeoStream* object, GeoMementoManager* manager, const std::string& description)
    : m_manager(manager), m_object(object), m_snapshot(binaryStream(object)), m_description(description)
{
}

GeoMemento::~GeoMemento() = default;

GeoStream* GeoMemento::createInstance() const
{
    return new GeoMemento(m_object, m_manager, m_description);
}

void GeoMemento::serialize(std::iostream*, bool, bool)
{
}

std::string GeoMemento::binaryStream(GeoStream* object)
{
    if (!object)
        return std::string();
    const std::int32_t mode = object->getSerialMode();
    object->setSerialMode(GEO_SERIAL_BINARY);
    std::string bytes = object->getStream();
    object->setSerialMode(mode);
    return bytes;
}

// False means this memento has deleted itself because the bytes are unchanged.
bool GeoMemento::setModified(GeoStream* object, const std::string& description)
{
    if (binaryStream(object) == m_snapshot) {
        delete this;
        return false;
    }
    if (!description.empty())
        m_description = description;
    if (m_manager) {
        GeoMementoManager* manager = m_manager;
        // The manager is held in a local because cleanMemory may delete this memento if it alone
        // exceeds the limit.
        manager->addMemento(this);
        manager->clearRedo();
        manager->cleanMemory();
    }
    return true;
}

void GeoMemento::restore()
{
    if (!m_object)
        return;
    const std::int32_t mode = m_object->getSerialMode();
    m_object->setSerialMode(GEO_SERIAL_BINARY);
    std::string current = m_object->getStream();
    m_object->setStream(m_snapshot);
    // Keeping the replaced state lets the same memento undo and then redo.
    m_snapshot = std::move(current);
    m_object->setSerialMode(mode);
}

std::int32_t GeoMemento::getKBsize() const
{
    // Integer division: 1999 bytes count as 1, 999 as 0.
    return static_cast<std::int32_t>((m_description.size() + m_snapshot.size()) / 1000);
}
