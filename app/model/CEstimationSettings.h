// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Ellipsoid.h"

#include <cstdint>
#include <vector>

namespace platform { class CArchive; }

// The settings of the program's own estimator: method, sample limits, search
// type, block extents, the search ellipsoids with the current one, the
// assays to estimate and the surfaces, plus the estimator's working values
// of the last run. One process-wide instance (theEstimationSettings).
class CEstimationSettings {
public:
    CEstimationSettings();
    CEstimationSettings(const CEstimationSettings&) = default;
    CEstimationSettings& operator=(const CEstimationSettings&) = default;
    virtual ~CEstimationSettings() = default;

    // New project: every stored setting back to its default but
    // m_useDefaults, one "default" ellipsoid, no assays; the working values
    // of the last run stay.
    void Reset();

    // The record of the project file (no version gate). A stored current
    // ellipsoid outside the list is clamped into it, and a stored empty list
    // reads as the one "default" ellipsoid. A damaged record raises the
    // archive's error and leaves the settings as they were.
    bool Serialize(platform::CArchive& ar);

    std::int32_t m_method = 0;             // 0 inverse power of distance, 1 kriging
    std::int32_t m_maxSamples = 25;
    std::int32_t m_minSamples = 1;
    std::int32_t m_minOctants = 0;
    std::int32_t m_maxPerOctant = 10;
    std::int32_t m_octantSearch = 0;       // 0 normal, 1 octant search
    std::int32_t m_ellipsoidRotated = 0;   // working value of the last run
    std::int32_t m_sameNameMax = 1;
    std::int32_t m_ellipsoidDistances = 0;
    std::int32_t m_spareOption = 0;
    std::int32_t m_reEstimate = 1;
    std::int32_t m_useDefaults = 0;
    std::int32_t m_limitSameNames = 0;
    double m_spareValue = 1.0;
    double m_stepX = 0.0, m_stepY = 0.0, m_stepZ = 0.0; // working values, not stored
    std::int32_t m_firstX = 0, m_firstY = 0, m_firstZ = 0;
    std::int32_t m_lastX = 0, m_lastY = 0, m_lastZ = 0;
    // Not stored: whether the extents above are the user's, set on the
    // sheet or read with a project that has them. Extents nobody chose are
    // offered as the whole block model.
    bool m_extentsChosen = false;
    // The estimation's search ellipsoid, by its place in the list; -1 none
    // (the one chosen was removed): the estimation refuses to run then.
    std::int32_t m_ellipsoidIndex = 0;
    std::vector<Ellipsoid> m_ellipsoids;   // never empty
    // The chosen search ellipsoid, or null when there is none.
    const Ellipsoid* ChosenEllipsoid() const;
    std::vector<std::int32_t> m_assays;    // loaded-variable indices, in the order added
    std::int32_t m_betweenSurfaces = 0;
    std::int32_t m_topSurface = -1;
    std::int32_t m_bottomSurface = -1;
    std::int32_t m_overburdenSurface = -1;
    // Working values of the last run, not stored.
    double m_maxDistance2 = 0.0;
    double m_k1 = 0.0, m_k2 = 0.0;
    double m_offsetX = 0.0, m_offsetY = 0.0, m_offsetZ = 0.0;
    std::int32_t m_assayCount = 0;
};

// The process-wide estimation settings.
CEstimationSettings& theEstimationSettings();
