// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class GeoObject;

// The base of the library's dialog peers: a small object built on a
// framework object that the caller owns, whose edit operations show a dialog
// modally and change the object. The peer never owns or frees the object.
class GeoDialogPeer {
public:
    GeoDialogPeer() = default;
    explicit GeoDialogPeer(GeoObject* object) : m_object(object) {}
    GeoDialogPeer(const GeoDialogPeer&) = default;
    GeoDialogPeer& operator=(const GeoDialogPeer&) = default;
    // Virtual, so that a peer deleted through this base frees what it adds.
    virtual ~GeoDialogPeer() = default;

    // Nothing in the base; callers use the derived peers' own operations.
    virtual void edit(bool* const flags, std::int32_t mode);
    virtual void edit(std::int32_t mode) = 0;

    GeoObject* object() const { return m_object; }

protected:
    GeoObject* m_object = nullptr;
};
