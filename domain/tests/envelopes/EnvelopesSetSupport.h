// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An envelope set whose records the tests can reach, and short ways of
// filling one.

#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/envelopes/GeoL3d.h"
#include "envelopes/TestEnvelopes.h"

#include <gtest/gtest.h>

#include <string>

namespace envelopes_test {

class ExposedSet : public GeoEnvelopesSet {
public:
    GeoEnvelopesSetInfo& record(std::int32_t index) { return static_cast<GeoEnvelopesSetInfo&>(*infoAt(index)); }
    GeoEnvelopesSetInfo& record(const std::string& name) { return record(findName(name)); }
    using GeoEnvelopesSet::computeSizes;
    using GeoEnvelopesSet::getDB;
    using GeoEnvelopesSet::makeAllKey;
};

// Adds the envelope and answers its final name.
inline std::string addEnvelope(GeoEnvelopesSet& set, GeoEnvelope* envelope, std::string name)
{
    set.add(envelope, "", &name, "", "", "");
    return name;
}

inline std::string addBox(GeoEnvelopesSet& set, const std::string& name, double x0, double x1, double y0 = 0,
                          double y1 = 10, double z0 = 0, double z1 = 10)
{
    return addEnvelope(set, new TestBoxEnvelope(x0, x1, y0, y1, z0, z1), name);
}

// A plain envelope, which every set stream can read back: it stores its
// object part only, name included.
inline std::string addPlain(GeoEnvelopesSet& set, const std::string& name)
{
    auto* envelope = new GeoEnvelope();
    envelope->setName(name + " geometry");
    return addEnvelope(set, envelope, name);
}

// A boolean envelope of the set with the formula; fails the test when the
// formula is refused.
inline GeoBoolEnvelope* addBool(GeoEnvelopesSet& set, std::string name, const std::string& formula)
{
    GeoBoolEnvelope* envelope = set.newBool(&name);
    std::string error;
    if (!envelope->setFormula(formula, &error))
        ADD_FAILURE() << formula << ": " << error;
    return envelope;
}

} // namespace envelopes_test
