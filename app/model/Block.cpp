// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Block.h"

#include "platform/CArchive.h"

#include <algorithm>

Block::Block(int loadedCount, int calculatedCount, int seamEntryCount)
{
    const auto l = static_cast<std::size_t>(std::max(0, loadedCount));
    const auto c = static_cast<std::size_t>(std::max(0, calculatedCount));
    const auto s = static_cast<std::size_t>(std::max(0, seamEntryCount));
    values.assign(s, std::vector<float>(l, 0.0f));
    calcValues.assign(s, std::vector<float>(c, 0.0f));
    errors.assign(s, std::vector<float>(l, 0.0f));
    extraValues.assign(s, std::vector<float>(l, 0.0f));
    sampleCounts.assign(s, std::vector<std::int32_t>(l, -1));
    seamFraction.assign(s, 1.0f);
    blockValues.assign(l, 0.0f);
    blockCalcValues.assign(c, 0.0f);
}

int Block::Serialize(platform::CArchive& ar)
{
    const std::size_t seams = seamFraction.size();
    const std::size_t loaded = blockValues.size();
    if (ar.IsStoring()) {
        ar << ix << iy << iz << x << y << z << classIndex << status << envelope << fracBetweenTopos;
        for (std::size_t s = 0; s < seams; ++s)
            for (std::size_t v = 0; v < loaded; ++v)
                ar << values[s][v] << errors[s][v] << extraValues[s][v] << sampleCounts[s][v];
        for (const float f : seamFraction)
            ar << f;
    } else {
        ar >> ix >> iy >> iz >> x >> y >> z >> classIndex >> status >> envelope >> fracBetweenTopos;
        for (std::size_t s = 0; s < seams; ++s)
            for (std::size_t v = 0; v < loaded; ++v)
                ar >> values[s][v] >> errors[s][v] >> extraValues[s][v] >> sampleCounts[s][v];
        for (float& f : seamFraction)
            ar >> f;
    }
    return 1;
}
