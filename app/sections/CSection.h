// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform { class CArchive; }

// A named section plane: an anchor point, a viewing direction (azimuth
// clockwise from north, dip positive upwards) and a slab on both sides of
// the plane, with the field and centre the 3-D view uses to show it.
class CSection {
public:
    // Plane kinds: plan, north-south vertical, east-west vertical, oblique.
    enum PlaneKind { kPlan = 0, kNorthSouth = 1, kEastWest = 2, kOblique = -1 };

    CSection() = default;
    CSection(const CSection&) = default;
    // Copies the name and the numbers; the plane kind stays.
    CSection& operator=(const CSection& other);
    virtual ~CSection() = default;

    // Classifies the plane by exact comparison of the stored angles, keeps
    // and returns the kind.
    int GetPlaneKind();
    // The same classification, kept nowhere: a plan at any azimuth, a
    // vertical plane facing north or south (azimuth 0, 180 or 360) or east
    // or west (90 or 270), else oblique. Digitizing, snapping and the
    // outlines all ask it.
    int PlaneKind() const;

    // The name, then the twelve numbers in member order.
    int Serialize(platform::CArchive& ar);

    bool SameContent(const CSection& other) const;

    std::string name;
    float anchorX = 0.0f, anchorY = 0.0f, anchorZ = 0.0f;
    float azimuth = 0.0f;
    float dip = -90.0f;
    float corridorMinus = 0.0f;
    float corridorPlus = 0.0f;
    float viewWidth = 100.0f, viewHeight = 100.0f;
    float viewCentreX = 0.0f, viewCentreY = 0.0f, viewCentreZ = 0.0f;
    int planeKind = kPlan; // derived, not stored
};
