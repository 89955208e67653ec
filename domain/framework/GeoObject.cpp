// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoObject.h"

#include "domain/framework/GeoObjectManager.h"

#include <iostream>
#include <sstream>

// Gives framework objects an identity, a serialized form, and cloning and comparison built on that
// form. Construction registers with GeoObjectManager, which assigns the id, and destruction
// unregisters and detaches the object from its event producers. Because the id is part of the
// serialized data, clone and equals both have to work around it.
GeoObject::GeoObject()
{
    GeoObjectManager::registerObject(this);
}

GeoObject::GeoObject(const GeoObject& other)
    : GeoEventProducer(other), GeoProgressBlock(other), m_type(other.m_type), m_version(other.m_version), m_name(other.m_name)
{
    // The id is not copied from the source; registration assigns a fresh one.
    GeoObjectManager::registerObject(this);
}

GeoObject& GeoObject::operator=(const GeoObject& other)
{
    if (this == &other)
        return *this;
    GeoEventProducer::operator=(other);
    // Unlike copy construction, assignment takes over the source's id, so both objects then carry
    // the same one.
    m_id = other.m_id;
    m_type = other.m_type;
    m_version = other.m_version;
    m_name = other.m_name;
    GeoProgressBlock::operator=(other);
    return *this;
}

GeoObject::~GeoObject()
{
    GeoObjectManager::unregisterObject(this);
    unregisterAllEventProducer();
}

// Reading and writing share this one routine, so the field order here is the stored format. The
// mode comes first because the fields after it are read in that mode.
void GeoObject::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoObject", reading);

    XmlHeader(stream, "serializeMode", reading);
    if (reading) {
        // The stored mode letter switches this object to the stream's mode;
        // owned objects are not told.
        const int letter = readNonBlank(*stream);
        // Mode 0 is stored as 'A', mode 1 as 'B', and so on. A letter outside the range fails the
        // stream and leaves the current mode alone.
        if (letter >= 'A' && letter <= 'A' + GEO_SERIAL_TAGGED)
            m_serialMode = letter - 'A';
        else
            stream->setstate(std::ios::failbit);
        readNonBlank(*stream); // "*", or "<" of the closing tag
    } else {
        stream->put(static_cast<char>('A' + m_serialMode));
        stream->put('\n');
        if (m_serialMode != GEO_SERIAL_TAGGED)
            stream->put('*');
    }
    XmlFooter(stream, "serializeMode", reading);

    inout(stream, m_id, "geoId", reading);
    inout(stream, m_type, "geoType", reading);
    inout(stream, m_version, "geoVersion", reading);
    inout(stream, m_name, "geoName", reading);

    XmlFooter(stream, "GeoObject", reading);
    serializeEnd(stream, reading, framed, start, length);
}

void GeoObject::unregisterAllEventProducer()
{
    // Moving the links out below leaves this null, so a repeated call, such as reset followed by
    // destruction, returns here.
    if (!m_producerLinks)
        return;
    // Take the links first: removeEventListener edits them.
    const std::unique_ptr<std::set<GeoEventProducer*>> links = std::move(m_producerLinks);
    for (GeoEventProducer* producer : *links) {
        if (producer->m_listeners)
            producer->m_listeners->erase(this);
    }
}

// Also ends event subscriptions, but keeps the id and the registration.
void GeoObject::reset()
{
    m_name.clear();
    m_version = 0.0;
    m_type = 0;
    unregisterAllEventProducer();
}

void GeoObject::receiveEvent(std::int32_t, GeoEventProducer*, GeoEvent*)
{
}

GeoStream* GeoObject::clone() const
{
    GeoStream* copy = createInstance();
    if (!copy)
        return nullptr;
    auto* self = const_cast<GeoObject*>(this);
    auto* object = dynamic_cast<GeoObject*>(copy);
    // The copy received its own id when it was constructed. Reading the source's data overwrites
    // that id, so it is saved here and put back afterwards.
    const std::int32_t ownId = object ? object->m_id : 0;
    copyThroughBinary(self, copy);
    if (object)
        object->m_id = ownId;
    return copy;
}

// Compares serialized output with both ids temporarily zeroed, so objects differing only in id are
// equal. The mode letter is part of the output, so objects in different serial modes are not.
bool GeoObject::equals(const GeoObject& other) const
{
    auto* self = const_cast<GeoObject*>(this);
    auto* that = const_cast<GeoObject*>(&other);
    // Both ids are saved before either is zeroed, which keeps the id intact when an object is
    // compared with itself.
    const std::int32_t ownId = m_id;
    const std::int32_t otherId = other.m_id;
    self->m_id = 0;
    that->m_id = 0;
    std::stringstream otherText(std::ios::in | std::ios::out | std::ios::binary);
    std::stringstream ownText(std::ios::in | std::ios::out | std::ios::binary);
    that->serialize(&otherText, false, false);
    self->serialize(&ownText, false, false);
    that->m_id = otherId;
    self->m_id = ownId;
    return otherText.str() == ownText.str();
}

bool GeoObject::equals(const GeoStream& other) const
{
    if (const auto* object = dynamic_cast<const GeoObject*>(&other))
        return equals(*object);
    return GeoStream::equals(other);
}

