// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

class GeoStream;

// The display settings of a framework object: visibility, the model origin
// and the model extents. The program derives its drawing peers from it and
// implements repaint. The peer never owns its object.
class GeoDisplayPeer {
public:
    explicit GeoDisplayPeer(GeoStream* object) : m_object(object) {}
    GeoDisplayPeer(const GeoDisplayPeer&) = default;
    GeoDisplayPeer& operator=(const GeoDisplayPeer&) = default;
    virtual ~GeoDisplayPeer() = default;

    void setVisibility(bool visible) { m_visible = visible; }
    bool getVisibility() const { return m_visible; }
    // Origin and extents read as zeros until they are set.
    void setModelOrigin(double x, double y, double z);
    void getModelOrigin(double* x, double* y, double* z) const;
    // Six values, kept in the order given.
    void setModelExtends(double e0, double e1, double e2, double e3, double e4, double e5);
    void getModelExtends(double* e0, double* e1, double* e2, double* e3, double* e4, double* e5) const;

    virtual void repaint() = 0;

    GeoStream* object() const { return m_object; }

protected:
    GeoStream* m_object;
    bool m_visible = true;
    std::array<double, 3> m_origin{};
    std::array<double, 6> m_extents{};
};
