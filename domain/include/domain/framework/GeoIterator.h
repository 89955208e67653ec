// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"

#include <cstdint>

// Abstract base of the owning containers: holds the prototype from which the
// elements read from a stream are created, and declares the iteration.
class GeoIterator : public GeoObject {
public:
    // Takes ownership of the prototype (which may be null).
    explicit GeoIterator(GeoStream* prototype);
    GeoIterator(const GeoIterator&) = delete;
    GeoIterator& operator=(const GeoIterator&) = delete;
    ~GeoIterator() override;

    // A frame around the object part; the prototype is not stored.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    virtual void resetIterator() = 0;
    virtual bool hasNext() = 0;
    virtual GeoStream* getNext() = 0;
    virtual bool isEmpty() const = 0;
    virtual std::int32_t size() const = 0;
    // Empties without deleting the elements.
    virtual void clear() = 0;
    // Deletes the elements, then clear().
    virtual void clearX() = 0;

    const GeoStream* getPrototype() const { return m_prototype; }

protected:
    // For the containers' copy constructors: an own prototype.
    GeoIterator(const GeoIterator& other, GeoStream* prototype);

    GeoStream* m_prototype = nullptr;
};
