// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CSection.h"

#include "platform/CArchive.h"

// Copies, compares, classifies and archives a section plane. Assignment, SameContent and Serialize
// each spell out the name and the twelve numbers, so a new stored field has to be added to all
// three. planeKind is left out of them because GetPlaneKind can work it out again from the angles.
CSection& CSection::operator=(const CSection& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    anchorX = other.anchorX;
    anchorY = other.anchorY;
    anchorZ = other.anchorZ;
    azimuth = other.azimuth;
    dip = other.dip;
    corridorMinus = other.corridorMinus;
    corridorPlus = other.corridorPlus;
    viewWidth = other.viewWidth;
    viewHeight = other.viewHeight;
    viewCentreX = other.viewCentreX;
    viewCentreY = other.viewCentreY;
    viewCentreZ = other.viewCentreZ;
    return *this;
}

// Compares the floats exactly, with no tolerance.
bool CSection::SameContent(const CSection& o) const
{
    return name == o.name && anchorX == o.anchorX && anchorY == o.anchorY && anchorZ == o.anchorZ &&
           azimuth == o.azimuth && dip == o.dip && corridorMinus == o.corridorMinus &&
           corridorPlus == o.corridorPlus && viewWidth == o.viewWidth && viewHeight == o.viewHeight &&
           viewCentreX == o.viewCentreX && viewCentreY == o.viewCentreY && viewCentreZ == o.viewCentreZ;
}

int CSection::GetPlaneKind()
{
    planeKind = PlaneKind();
    return planeKind;
}

int CSection::PlaneKind() const
{
    // Tested first, so the azimuth does not matter for a plan. The comparisons are exact: dip 0
    // with azimuth 0.5 ends up oblique.
    if (dip == 90.0f || dip == -90.0f)
        return kPlan;
    if (dip == 0.0f && (azimuth == 0.0f || azimuth == 180.0f || azimuth == -180.0f || azimuth == 360.0f))
        return kEastWest;
    if (dip == 0.0f && (azimuth == 90.0f || azimuth == 270.0f || azimuth == -90.0f))
        return kNorthSouth;
    return kOblique;
}

int CSection::Serialize(platform::CArchive& ar)
{
    // One table serves both directions, which keeps writing and reading in the same order;
    // changing that order would misread archives already written.
    float* numbers[] = {&anchorX, &anchorY, &anchorZ, &azimuth, &dip, &corridorMinus,
                        &corridorPlus, &viewWidth, &viewHeight, &viewCentreX, &viewCentreY, &viewCentreZ};
    if (ar.IsStoring()) {
        ar << name;
        for (const float* v : numbers)
            ar << *v;
    } else {
        ar >> name;
        for (float* v : numbers)
            ar >> *v;
    }
    return 1;
}
