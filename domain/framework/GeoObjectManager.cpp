// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoObjectManager.h"

#include "domain/framework/GeoObject.h"

namespace {
// Hands out object ids and counts live objects through one manager, created on first use. When the
// count falls to zero the manager is deleted, and the next registration builds a new one with its
// counters starting over.
GeoObjectManager* g_manager = nullptr;
}

GeoObjectManager::GeoObjectManager() = default;

GeoObjectManager::~GeoObjectManager() = default;

GeoObjectManager* GeoObjectManager::getManager()
{
    if (!g_manager)
        g_manager = new GeoObjectManager();
    return g_manager;
}

GeoObjectManager* GeoObjectManager::getManager(bool destroy)
{
    // Without a manager to destroy, even a destroy request creates one and returns it.
    if (!destroy || !g_manager)
        return getManager();
    delete g_manager;
    g_manager = nullptr;
    return nullptr;
}

void GeoObjectManager::registerObject(GeoObject* object)
{
    GeoObjectManager* manager = getManager();
    if (object)
        object->m_id = manager->m_nextId;
    ++manager->m_nextId;
    ++manager->m_liveCount;
}

void GeoObjectManager::unregisterObject(GeoObject*)
{
    GeoObjectManager* manager = getManager();
    if (--manager->m_liveCount <= 0)
        getManager(true);
}

std::int32_t GeoObjectManager::liveCount()
{
    // Reads the pointer directly so that asking for the count does not create a manager.
    return g_manager ? g_manager->m_liveCount : 0;
}
