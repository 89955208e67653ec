// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoEventProducer.h"
#include "domain/framework/GeoProgressBlock.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

// Object type codes set by the framework's constructors.
inline constexpr std::int32_t GEO_TYPE_BLOCKS_GRID = 1;
inline constexpr std::int32_t GEO_TYPE_ELLIPSOID = 3;
inline constexpr std::int32_t GEO_TYPE_VARIOGRAM = 4;
inline constexpr std::int32_t GEO_TYPE_DEQUE = 10;
inline constexpr std::int32_t GEO_TYPE_POLY_DEQUE = 11;
inline constexpr std::int32_t GEO_TYPE_FACES_ENVELOPE = 100;
inline constexpr std::int32_t GEO_TYPE_BOOL_ENVELOPE = 101;
inline constexpr std::int32_t GEO_TYPE_SURFACE_ENVELOPE = 102;
inline constexpr std::int32_t GEO_TYPE_BLOCKS_ENVELOPE = 103;
inline constexpr std::int32_t GEO_TYPE_DIG_ENVELOPE = 104;
inline constexpr std::int32_t GEO_TYPE_POLY_FACES_ENVELOPE = 105;
// A blocks-model element; no class of the framework sets it.
inline constexpr std::int32_t GEO_TYPE_BLOCKS_MODEL = 106;
inline constexpr std::int32_t GEO_TYPE_ENVELOPES_SET = 107;

// The base of every heavy framework object: a process-unique id, a type code,
// a version that gates fields added later, a name, events and a progress block
// (shared with a progress window on another thread).
class GeoObject : public GeoEventProducer, public GeoProgressBlock {
public:
    GeoObject();
    // A copy has its own new id and starts without listeners and links.
    GeoObject(const GeoObject& other);
    // Copies every stored field (the id included), the mode and the progress
    // block; the target keeps its listeners and links.
    GeoObject& operator=(const GeoObject& other);
    ~GeoObject() override;

    void serialize(std::iostream* stream, bool reading, bool framed) override;

    virtual void unregisterAllEventProducer();
    // Name empty, version 0, type 0, producer links dropped.
    virtual void reset();
    // Listeners override it; the base does nothing.
    virtual void receiveEvent(std::int32_t code, GeoEventProducer* producer, GeoEvent* event);

    // A new object of the same class filled by a mode-0 round trip, with its
    // own id. Both objects are left in mode 0.
    GeoStream* clone() const override;
    // Compares the serialisations, each in its own mode, with both ids as 0.
    bool equals(const GeoObject& other) const;
    bool equals(const GeoStream& other) const override;

    std::int32_t getId() const { return m_id; }
    std::int32_t getType() const { return m_type; }
    void setType(std::int32_t type) { m_type = type; }
    double getVersion() const { return m_version; }
    void setVersion(double version) { m_version = version; }
    const char* getName() const { return m_name.c_str(); }
    void setName(const char* name) { m_name = name ? name : ""; }
    void setName(const std::string& name) { m_name = name; }

protected:
    std::int32_t m_id = 0;
    std::int32_t m_type = 0;
    double m_version = 0.0;
    std::string m_name;

private:
    friend class GeoEventProducer;
    friend class GeoObjectManager;

    std::unique_ptr<std::set<GeoEventProducer*>> m_producerLinks;
};
