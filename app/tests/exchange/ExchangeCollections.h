// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/EnvelopeSet.h"
#include "objects/SurfaceSet.h"

#include <string>
#include <vector>

// Names the program's envelopes and surfaces for a test, and puts the
// collections back afterwards.
class NamedCollections {
public:
    NamedCollections(const std::vector<std::string>& envelopes, const std::vector<std::string>& surfaces)
        : m_envelopes(theEnvelopeSet().envelopes), m_surfaces(theSurfaceSet().surfaces)
    {
        theEnvelopeSet().envelopes.clear();
        for (const std::string& name : envelopes) {
            Envelope e;
            e.name = name;
            theEnvelopeSet().envelopes.push_back(e);
        }
        theSurfaceSet().surfaces.clear();
        for (const std::string& name : surfaces) {
            SurfaceStd s;
            s.name = name;
            theSurfaceSet().surfaces.push_back(s);
        }
    }
    ~NamedCollections()
    {
        theEnvelopeSet().envelopes = m_envelopes;
        theSurfaceSet().surfaces = m_surfaces;
    }
    NamedCollections(const NamedCollections&) = delete;
    NamedCollections& operator=(const NamedCollections&) = delete;

private:
    std::vector<Envelope> m_envelopes;
    std::vector<SurfaceStd> m_surfaces;
};
