// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ShownExtents.h"


#include "model/FrameworkObjects.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"

#include <algorithm>

// Gathers the box a fit has to cover, from the project's extents and the displayed envelopes of
// the set. Boxes merge through Widen, which takes the first one whole because the zeros in a new
// ShownBox are no real corner: 100 to 200 must not grow to 0 to 200. Callers therefore test the
// empty flag before they use the corners.
void ShownBox::Widen(const std::array<double, 3>& lo, const std::array<double, 3>& hi)
{
    for (std::size_t a = 0; a < 3; ++a) {
        low[a] = empty ? lo[a] : std::min(low[a], lo[a]);
        high[a] = empty ? hi[a] : std::max(high[a], hi[a]);
    }
    empty = false;
}

namespace {

bool displayed(const GeoEnvelopesSet& set, std::int32_t index)
{
    int red = 0, green = 0, blue = 0, kind = 0, rendering = 0, transparency = 0;
    // An envelope counts as displayed only if its display settings can be read and its kind is not
    // 0.
    return set.getDisplay(index, &red, &green, &blue, &kind, &rendering, &transparency) && kind != 0;
}

} // namespace

bool AnyExternalEnvelopeShown()
{
    const GeoEnvelopesSet& set = theGeoEnvelopesSet();
    for (std::int32_t i = 0; i < set.size(); ++i)
        if (displayed(set, i))
            return true;
    return false;
}

ShownBox ExternalEnvelopesBox()
{
    ShownBox box;
    GeoEnvelopesSet& set = theGeoEnvelopesSet();
    for (std::int32_t i = 0; i < set.size(); ++i) {
        if (!displayed(set, i))
            continue;
        GeoEnvelope* envelope = set.getEnvelope(i);
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
        // An envelope without a box of its own (a formula of others) adds
        // nothing; its operands are displayed on their own.
        if (envelope && envelope->getBox(&x0, &x1, &y0, &y1, &z0, &z1) && x0 <= x1 && y0 <= y1 && z0 <= z1)
            box.Widen({x0, y0, z0}, {x1, y1, z1});
    }
    return box;
}

bool ShownExtents(const std::array<double, 3>& projectLow, const std::array<double, 3>& projectHigh,
                  std::array<double, 3>& low, std::array<double, 3>& high)
{
    ShownBox box;
    // The settings' empty box has its minimum above its maximum.
    if (projectLow[0] <= projectHigh[0] && projectLow[1] <= projectHigh[1] && projectLow[2] <= projectHigh[2])
        box.Widen(projectLow, projectHigh);
    const ShownBox envelopes = ExternalEnvelopesBox();
    // An empty result still holds zero corners, and merging those would pull the point 0, 0, 0
    // into the fit.
    if (!envelopes.empty)
        box.Widen(envelopes.low, envelopes.high);
    // On false, low and high keep what the caller had in them.
    if (box.empty)
        return false;
    low = box.low;
    high = box.high;
    return true;
}
