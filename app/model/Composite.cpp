// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Composite.h"

#include "model/CompositeModel.h"

#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

namespace {

// The last version whose composites hold a second text.
constexpr std::int32_t kVersionSecondText = 1053;

} // namespace

// Neither count may be negative: cast to size_t, -1 becomes a length no vector can have, and the
// constructor throws.
Composite::Composite(std::int32_t loadedCount, std::int32_t calculatedCount)
    : values(static_cast<std::size_t>(loadedCount), 0.0f), calcValues(static_cast<std::size_t>(calculatedCount), 0.0f)
{
}

void Composite::GetLocalPosition(float& localX, float& localY, float& localZ) const
{
    // The origin is taken off before the narrowing to float, which keeps the fraction: near
    // 5,000,123.3 a float moves in steps of 0.5.
    const CProjectSettings::Point& origin = theProjectSettings().m_ptOrigin;
    localX = static_cast<float>(x - origin[0]);
    localY = static_cast<float>(y - origin[1]);
    localZ = static_cast<float>(z - origin[2]);
}

void Composite::Serialize(platform::CArchive& ar)
{
    const CompositeModel& model = theCompositeModel();
    Serialize(ar, model.loadedCount, model.calculatedCount);
}

void Composite::Serialize(platform::CArchive& ar, std::int32_t loadedCount, std::int32_t calculatedCount)
{
    const auto loaded = static_cast<std::size_t>(loadedCount);
    if (ar.IsStoring()) {
        // The tag order here is fixed by the file and differs from the order the members are
        // declared in.
        ar << name << x << y << z << envelopeTag << seamTag << userTag << betweenSurfaces;
        for (std::size_t i = 0; i < loaded; ++i)
            ar << values.at(i);
        return;
    }
    // A throw while reading discards only this temporary.
    Composite read;
    ar >> read.name;
    // Up to and including 1053 a second text follows the name; it must be read to reach x.
    if (theProjectSettings().m_nFileVersion <= kVersionSecondText) {
        std::string discarded;
        ar >> discarded;
    }
    // The file keeps the tags as envelope, seam, user, between.
    ar >> read.x >> read.y >> read.z >> read.envelopeTag >> read.seamTag >> read.userTag >> read.betweenSurfaces;
    read.values.resize(loaded);
    for (float& v : read.values)
        ar >> v;
    // Calculated values are never stored; the next processing computes them.
    read.calcValues = std::move(calcValues);
    // Calculated values already held are kept: two values and a calculatedCount of 3 give those
    // two and 0.0.
    read.calcValues.resize(static_cast<std::size_t>(calculatedCount), 0.0f);
    *this = std::move(read);
}
