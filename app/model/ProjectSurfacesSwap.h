// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"

#include <cstdint>

// The project's block-calculation surfaces replaced by those of an export
// or a report for as long as it lives, and put back however it ends. The
// surfaces it uses are activated (and stay active).
class ProjectSurfacesSwap {
public:
    ProjectSurfacesSwap(std::int32_t top, std::int32_t bottom, std::int32_t overburden)
        : m_top(theProjectSettings().m_nTopSurface), m_bottom(theProjectSettings().m_nBottomSurface),
          m_overburden(theProjectSettings().m_nOverburdenSurface)
    {
        // Activated first: a surface that throws leaves the project's as
        // they were.
        for (const std::int32_t s : {top, bottom, overburden})
            if (s >= 0)
                theSurfaceSet().ActivateSurface(s, true);
        CProjectSettings& ps = theProjectSettings();
        ps.m_nTopSurface = top;
        ps.m_nBottomSurface = bottom;
        ps.m_nOverburdenSurface = overburden;
    }
    ~ProjectSurfacesSwap()
    {
        CProjectSettings& ps = theProjectSettings();
        ps.m_nTopSurface = m_top;
        ps.m_nBottomSurface = m_bottom;
        ps.m_nOverburdenSurface = m_overburden;
    }
    ProjectSurfacesSwap(const ProjectSurfacesSwap&) = delete;
    ProjectSurfacesSwap& operator=(const ProjectSurfacesSwap&) = delete;

private:
    std::int32_t m_top, m_bottom, m_overburden;
};
