// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/OutlineDigitizing.h"

#include "view/ProcessScene.h"
#include "view/VertexEdit.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "shell/CProjectSettings.h"

#include "scene/Scene.h"

std::int32_t AddDigitizedPoint(double x, double y, double z)
{
    if (theViewInteraction().digitize.vertexEditActive) {
        ApplyPendingVertexEdit(x, y, z, 1);
        return 1;
    }
    // The first point of a run starts a new ink line (the end of the run
    // restarts it); scene points are world less the local origin.
    scene::Scene& s = theScene();
    if (!s.openSegmentByKey(theViewSettings().polygonSegmentKey))
        return 1;
    s.setColour("red");
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    s.insertInk({x - o[0], y - o[1], z - o[2]});
    s.closeSegment();
    return 1;
}
