// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoEventProducer.h"

#include "domain/framework/GeoObject.h"

#include <vector>

// Keeps a set of listeners and passes event codes to them. Each link is stored on both sides, here
// and in the listener's m_producerLinks; adding, removing and the destructor change both, so a
// listener keeps no pointer to a dead producer.
GeoEventProducer::GeoEventProducer() = default;

// Listeners are not copied: they signed on to the other object. Assignment likewise leaves them
// alone.
GeoEventProducer::GeoEventProducer(const GeoEventProducer& other) : GeoStream(other)
{
}

GeoEventProducer& GeoEventProducer::operator=(const GeoEventProducer& other)
{
    GeoStream::operator=(other);
    return *this;
}

GeoEventProducer::~GeoEventProducer()
{
    if (!m_listeners)
        return;
    for (GeoObject* listener : *m_listeners) {
        if (listener->m_producerLinks)
            listener->m_producerLinks->erase(this);
    }
    m_listeners.reset();
}

void GeoEventProducer::addEventListener(GeoObject* listener)
{
    if (!listener)
        return;
    if (!m_listeners)
        m_listeners = std::make_unique<std::set<GeoObject*>>();
    // A set, so adding a listener twice still delivers an event once.
    m_listeners->insert(listener);
    if (!listener->m_producerLinks)
        listener->m_producerLinks = std::make_unique<std::set<GeoEventProducer*>>();
    listener->m_producerLinks->insert(this);
}

void GeoEventProducer::removeEventListener(GeoObject* listener)
{
    if (!m_listeners || !listener)
        return;
    m_listeners->erase(listener);
    if (listener->m_producerLinks)
        listener->m_producerLinks->erase(this);
}

std::size_t GeoEventProducer::listenerCount() const
{
    return m_listeners ? m_listeners->size() : 0;
}

void GeoEventProducer::sendEvent(std::int32_t code, GeoEvent* event)
{
    if (!m_listeners || m_listeners->empty())
        return;
    // A listener may add or remove listeners while it handles the event: walk
    // a snapshot and skip those that have been removed meanwhile.
    const std::vector<GeoObject*> snapshot(m_listeners->begin(), m_listeners->end());
    for (GeoObject* listener : snapshot) {
        // The set is looked up again for each listener, because an earlier one may have removed
        // it.
        if (m_listeners && m_listeners->count(listener))
            listener->receiveEvent(code, this, event);
    }
}

void GeoEventProducer::sendEvent(std::int32_t code)
{
    sendEvent(code, nullptr);
}
