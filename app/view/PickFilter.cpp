// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PickFilter.h"

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <cstdio>
#include <cstdlib>

std::int32_t SetPickFilter(std::int32_t type)
{
    ViewSettings& view = theViewSettings();
    // The range check also guarantees that one of the six segments below matches the type.
    if (type < PickTypes::kComposites || type > PickTypes::kEditedPolyline || view.sceneInitialised == 0)
        return 1;
    // The order must follow PickTypes: keys[i] belongs to type i + 1, so kBlocks, which is 3, is
    // keys[2].
    const std::int32_t keys[6] = {view.compositesSegmentKey, view.surfacesSegmentKey, view.blocksSegmentKey,
                                  view.figuresSegmentKey,    view.envelopesSegmentKey, view.polygonSegmentKey};
    scene::Scene& s = theScene();
    for (int i = 0; i < 6; ++i) {
        if (keys[i] == 0 || !s.openSegmentByKey(keys[i]))
            continue;
        // Figures let only their polylines be picked, so the other geometry in their segment does
        // not answer.
        if (i + 1 != type)
            s.setSelectability("everything=off");
        else if (type == PickTypes::kFigureOutlines)
            s.setSelectability("everything=off, polylines=!on");
        else
            s.setSelectability("everything=!on");
        s.closeSegment();
    }
    return 1;
}

std::int32_t PickedItemNumber(const std::string& segmentName, std::int32_t key, const std::string& segmentPath)
{
    // User numbers are 0 or more, the scene's own keys negative.
    if (key < 0 && segmentName.compare(0, 5, "level") == 0) {
        // A cone level's slab holds the number; its outline answers alike.
        const std::size_t at = segmentPath.rfind("/cone");
        int cone = 0, level = 0;
        // "/cone3/level2" gives 3 + 200 = 203. Cones stay below 100 so that the two parts cannot
        // mix, and the bound on the level keeps the sum within 32 bits.
        if (at != std::string::npos && std::sscanf(segmentPath.c_str() + at, "/cone%d/level%d", &cone, &level) == 2 &&
            cone > 0 && cone < 100 && level >= 0 && level < 0x7FFFFFFF / 100)
            return cone + 100 * level;
        return key;
    }
    if (key >= 0 || segmentName.size() < 4 || segmentName.compare(0, 3, "fig") != 0)
        return key;
    // Segment indices start at 0 and figure numbers at 1, so "fig0" gives 1. Text after the
    // digits, as in "fig12a", or a negative index returns the key unchanged.
    char* end = nullptr;
    const long index = std::strtol(segmentName.c_str() + 3, &end, 10);
    return end && *end == '\0' && index >= 0 && index < 0x7FFFFFFF ? static_cast<std::int32_t>(index + 1) : key;
}
