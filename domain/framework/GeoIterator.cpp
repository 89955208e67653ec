// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoIterator.h"

// Owns the prototype passed in: the destructor deletes it, so two iterators must never share one.
// Serializing nests the GeoObject record inside its own start/end pair and leaves the prototype
// out.
GeoIterator::GeoIterator(GeoStream* prototype) : m_prototype(prototype)
{
}

GeoIterator::GeoIterator(const GeoIterator& other, GeoStream* prototype)
    : GeoObject(other), m_prototype(prototype)
{
}

GeoIterator::~GeoIterator()
{
    delete m_prototype;
}

void GeoIterator::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    GeoObject::serialize(stream, reading, framed);
    serializeEnd(stream, reading, framed, start, length);
}
