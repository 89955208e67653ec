// SPDX-License-Identifier: GPL-3.0-or-later
// The solid editor's file "solid.xml" (or, by the first byte, the binary or
// text record of an undo snapshot): read as the editor reads it, then
// cleaned, measured and turned back into 3-D polygons as a caller would.
#include "FuzzSupport.h"

#include "solideditor/GeoSolid.h"

#include "domain/geometry/GeoPolygon.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest = fuzz::text(data + 1, size - 1);
    GeoSolid solid;
    const int mode = data[0] % 4;
    if (mode == 3) {
        solid.setSerialMode(GEO_SERIAL_TAGGED);
        if (!solid.loadFromFile(fuzz::file("solid.xml", rest).c_str(), 0, false))
            return 0;
    } else {
        solid.setSerialMode(mode);
        solid.setStream(rest);
    }
    solid.clean();
    (void)solid.getBox();
    std::vector<std::int32_t> tags;
    const std::int32_t planes = static_cast<std::int32_t>(solid.get2Dpolygons().size());
    for (std::int32_t i = 0; i < planes; ++i)
        delete solid.get3Dpolygons(i, tags);
    const std::vector<GeoPolygon*> plane = solid.get2Dpolygons();
    if (planes > 1 && plane[0]->getControlPointsCount() > 0 && plane[1]->getControlPointsCount() > 0)
        solid.link(0, 0, 1, 0);
    GeoSolid copy;
    solid.copyTo(&copy);
    return 0;
}
