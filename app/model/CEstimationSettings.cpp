// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimationSettings.h"

#include "model/ArchiveArrays.h"

#include "platform/CArchive.h"

#include <algorithm>

namespace {

// The smallest stored ellipsoid: an empty name, 18 doubles and the flag.
constexpr std::size_t kMinEllipsoidBytes = 1 + 18 * sizeof(double) + sizeof(std::int32_t);

} // namespace

// Holds the estimator's settings in one instance that is built on first use, and moves them to and
// from the project archive. Reset returns them to the values of a newly built object, and
// Serialize writes them or replaces them as a whole. These paths keep at least one ellipsoid in
// the list, while the current index may be -1 for none, so readers go through ChosenEllipsoid and
// must expect null.
CEstimationSettings& theEstimationSettings()
{
    static CEstimationSettings settings;
    return settings;
}

// Starts with one ellipsoid so that the initial index 0 refers to a real entry.
CEstimationSettings::CEstimationSettings() : m_ellipsoids(1)
{
}

const Ellipsoid* CEstimationSettings::ChosenEllipsoid() const
{
    // The negative test comes first because -1 cast to an unsigned size would be a huge number.
    // The pointer returned below leads into the vector and is no longer valid once the list is
    // resized or replaced by Reset or a load.
    if (m_ellipsoidIndex < 0 || static_cast<std::size_t>(m_ellipsoidIndex) >= m_ellipsoids.size())
        return nullptr;
    return &m_ellipsoids[static_cast<std::size_t>(m_ellipsoidIndex)];
}

void CEstimationSettings::Reset()
{
    // Fields are copied one by one from a fresh object, since assigning it whole would also wipe
    // m_useDefaults and the working values that have to stay. A new stored setting therefore needs
    // its own line here.
    const CEstimationSettings defaults;
    m_method = defaults.m_method;
    m_maxSamples = defaults.m_maxSamples;
    m_minSamples = defaults.m_minSamples;
    m_minOctants = defaults.m_minOctants;
    m_maxPerOctant = defaults.m_maxPerOctant;
    m_octantSearch = defaults.m_octantSearch;
    m_ellipsoidRotated = defaults.m_ellipsoidRotated;
    m_sameNameMax = defaults.m_sameNameMax;
    m_ellipsoidDistances = defaults.m_ellipsoidDistances;
    m_spareOption = defaults.m_spareOption;
    m_reEstimate = defaults.m_reEstimate;
    m_limitSameNames = defaults.m_limitSameNames;
    m_spareValue = defaults.m_spareValue;
    m_firstX = m_firstY = m_firstZ = 0;
    m_lastX = m_lastY = m_lastZ = 0;
    m_extentsChosen = false;
    m_ellipsoidIndex = 0;
    m_betweenSurfaces = 0;
    m_topSurface = m_bottomSurface = m_overburdenSurface = -1;
    m_assays.clear();
    m_ellipsoids.assign(1, Ellipsoid());
}

bool CEstimationSettings::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order of these writes is the file format, and the reading half below has to match it
        // field by field; note that the last block indices come before the first ones.
        ar << m_maxSamples << m_minSamples << m_spareValue << m_method << m_reEstimate << m_useDefaults
           << m_ellipsoidRotated << m_topSurface << m_bottomSurface << m_overburdenSurface;
        StoreArray(ar, m_assays);
        ar << static_cast<std::int32_t>(m_ellipsoids.size());
        for (Ellipsoid& e : m_ellipsoids)
            e.Serialize(ar);
        ar << m_betweenSurfaces;
        ar << m_lastX << m_lastY << m_lastZ;
        ar << m_firstX << m_firstY << m_firstZ;
        ar << m_minOctants << m_maxPerOctant << m_ellipsoidIndex << m_ellipsoidDistances << m_octantSearch
           << m_spareOption << m_limitSameNames << m_sameNameMax;
        return true;
    }

    // Read whole into a copy, which replaces the settings only when complete.
    CEstimationSettings read(*this);
    ar >> read.m_maxSamples >> read.m_minSamples >> read.m_spareValue >> read.m_method >> read.m_reEstimate
        >> read.m_useDefaults >> read.m_ellipsoidRotated >> read.m_topSurface >> read.m_bottomSurface
        >> read.m_overburdenSurface;
    LoadArray(ar, read.m_assays);
    // The list gets its full size before any ellipsoid is read, so the count is read together with
    // the smallest possible entry size, 1 + 18 * 8 + 4 = 149 bytes.
    read.m_ellipsoids.assign(static_cast<std::size_t>(ReadStoredCount(ar, kMinEllipsoidBytes)), Ellipsoid());
    for (Ellipsoid& e : read.m_ellipsoids)
        e.Serialize(ar);
    ar >> read.m_betweenSurfaces;
    ar >> read.m_lastX >> read.m_lastY >> read.m_lastZ;
    ar >> read.m_firstX >> read.m_firstY >> read.m_firstZ;
    // Extents at their first values (block 1 alone) were never chosen.
    read.m_extentsChosen = read.m_firstX != 0 || read.m_firstY != 0 || read.m_firstZ != 0 || read.m_lastX != 0
                           || read.m_lastY != 0 || read.m_lastZ != 0;
    ar >> read.m_minOctants >> read.m_maxPerOctant >> read.m_ellipsoidIndex >> read.m_ellipsoidDistances
        >> read.m_octantSearch >> read.m_spareOption >> read.m_limitSameNames >> read.m_sameNameMax;

    // The list is never empty; a current ellipsoid past it is taken back to
    // the last one, and none (-1, one that was removed) stays none.
    if (read.m_ellipsoids.empty())
        read.m_ellipsoids.assign(1, Ellipsoid());
    // With 3 ellipsoids the last index is 2, so a stored 7 becomes 2 and a stored -5 becomes -1.
    // The empty list must be filled before this, or last would be -1 and no ellipsoid would be
    // current.
    const auto last = static_cast<std::int32_t>(read.m_ellipsoids.size()) - 1;
    read.m_ellipsoidIndex = std::clamp(read.m_ellipsoidIndex, -1, last);
    *this = std::move(read);
    return true;
}
