// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class GeoObject;

// An empty base of the framework's managers.
class GeoManager {
public:
    virtual ~GeoManager() = default;
};

// Hands out object ids and counts the live objects. One manager exists while
// at least one object lives; when the last one goes, ids start again at 1.
// Objects are created and destroyed on one thread at a time.
class GeoObjectManager : public GeoManager {
public:
    ~GeoObjectManager() override;

    static void registerObject(GeoObject* object);
    static void unregisterObject(GeoObject* object);

    // The number of live objects (0 when no manager exists).
    static std::int32_t liveCount();

protected:
    GeoObjectManager();
    GeoObjectManager(const GeoObjectManager&) = default;
    GeoObjectManager& operator=(const GeoObjectManager&) = default;

    static GeoObjectManager* getManager();
    // With true deletes an existing manager and returns null.
    static GeoObjectManager* getManager(bool destroy);

private:
    std::int32_t m_nextId = 1;
    std::int32_t m_liveCount = 0;
};
