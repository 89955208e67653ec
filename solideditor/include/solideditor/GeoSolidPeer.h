// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class GeoSolid;

// The entry into the solid editor: edit() shows the modal "Solid Editor" on a
// working copy of the caller's solid and copies the result back when the user
// ends with OK (Enter); Cancel (Escape or the close box) leaves the caller's
// solid as it was. The peer owns nothing; the caller keeps the solid alive.
// A QApplication must exist.
class GeoSolidPeer {
public:
    explicit GeoSolidPeer(GeoSolid* solid) : m_solid(solid) {}
    GeoSolidPeer(const GeoSolidPeer&) = default;
    GeoSolidPeer& operator=(const GeoSolidPeer&) = default;

    // True when the user closed the editor with OK.
    bool edit();
    // Kept for callers of the library; it does nothing.
    void getSolid(GeoSolid*) {}

private:
    GeoSolid* m_solid = nullptr;
};
