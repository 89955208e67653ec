// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/GeoStream.h"

#include <cstdint>
#include <memory>
#include <set>

class GeoObject;

// Event codes sent by framework objects.
inline constexpr std::int32_t GEO_EVENT_CHANGED = 2;
inline constexpr std::int32_t GEO_EVENT_DESTROYING = 3;
inline constexpr std::int32_t GEO_EVENT_DESTROYED = 4;
inline constexpr std::int32_t GEO_EVENT_MOVED = 6;

// Payload of an event; every sender passes null.
class GeoEvent {
};

// An object whose changes other framework objects can listen to.
class GeoEventProducer : public GeoStream {
public:
    GeoEventProducer();
    // A copy starts without listeners; assignment keeps the target's.
    GeoEventProducer(const GeoEventProducer& other);
    GeoEventProducer& operator=(const GeoEventProducer& other);
    // Removes this producer from the producer links of every listener.
    ~GeoEventProducer() override;

    // Adding twice has no further effect.
    void addEventListener(GeoObject* listener);
    void removeEventListener(GeoObject* listener);

    // Number of listeners (0 before the first registration).
    std::size_t listenerCount() const;

protected:
    // Calls receiveEvent on every listener once. Listeners added during the
    // call are not called; listeners removed during it are not called either.
    void sendEvent(std::int32_t code, GeoEvent* event);
    void sendEvent(std::int32_t code);

private:
    friend class GeoObject;
    std::unique_ptr<std::set<GeoObject*>> m_listeners;
};
