// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SampleWeighting.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/FormatText.h"

#include "shell/CProjectLog.h"
#include "project/CProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The least distance a weight is worked out from, so that a sample right on the block's centre
// does not divide by zero: with a power of 2 it gets 1e6 squared, 1e12.
constexpr double kNearest = 1e-6;


} // namespace

// The settings are copied, but the model and the blocks are held by reference and must outlive
// this object. Counts below 1 are raised to 1, while n is taken as given: Distance divides by it,
// so it has to equal the product of the three counts.
SampleWeighting::SampleWeighting(const CompositeModel& model, const CEstimationSettings& settings,
                                 const CProjectSettings& project, const BlockModel& blocks,
                                 const SearchEllipsoid& ellipsoid, std::int32_t n)
    : m_model(model), m_blocks(blocks), m_ellipsoid(ellipsoid), m_assays(settings.m_assays), m_n(n),
      m_nx(std::max(1, blocks.discretisationX)), m_ny(std::max(1, blocks.discretisationY)),
      m_nz(std::max(1, blocks.discretisationZ)), m_step{settings.m_stepX, settings.m_stepY, settings.m_stepZ},
      m_offset{settings.m_offsetX, settings.m_offsetY, settings.m_offsetZ},
      m_anisotropic(settings.m_ellipsoidDistances != 0), m_maxSamples(settings.m_maxSamples),
      m_minSamples(settings.m_minSamples), m_useDefaults(settings.m_useDefaults != 0),
      m_gravityWeighted(project.m_bVariableSG != 0), m_gravity(project.m_nSGVariable),
      m_twoD(project.m_nModelType == 1), m_thickness(project.m_nThicknessVariable),
      m_listing((project.m_nDebugLogFlags & 1) != 0)
{
    // Every list the weighting reads, checked once for the whole run.
    for (const std::int32_t v : m_assays) {
        const auto vi = static_cast<std::size_t>(v);
        // Weight indexes these lists with no test of its own, so the model must not lose variables
        // afterwards. The field names begin with kFixedFields others, hence the shift.
        if (v < 0 || vi >= model.powers.size() || vi >= model.defaultValues.size()
            || vi >= model.missingValues.size() || vi + CompositeModel::kFixedFields >= model.fieldNames.size())
            throw std::out_of_range("A selected assay is not a loaded variable");
    }
}

// stored is a squared distance, so a block of one point needs only its root. With more points it
// is ignored and the distance is measured afresh from the coordinates.
double SampleWeighting::Distance(const Composite& sample, double stored, const double centre[3]) const
{
    if (m_n < 2)
        return std::sqrt(stored);
    // The mean distance from the centres of the block's sub-cells.
    double sum = 0.0;
    for (std::int32_t i = 0; i < m_nx; ++i) {
        // Points are counted from 1: an offset of -7.5 and a step of 5 put two of them at -2.5 and
        // +2.5 from the centre.
        const double ox = centre[0] + m_offset[0] - sample.x + (i + 1) * m_step[0];
        for (std::int32_t j = 0; j < m_ny; ++j) {
            const double oy = centre[1] + m_offset[1] - sample.y + (j + 1) * m_step[1];
            for (std::int32_t l = 0; l < m_nz; ++l) {
                // Distance2 turns its arguments in place, so it gets copies; ox and oy must stay
                // unturned for the next l.
                double dx = ox;
                double dy = oy;
                double dz = centre[2] + m_offset[2] - sample.z + (l + 1) * m_step[2];
                sum += m_anisotropic ? std::sqrt(m_ellipsoid.Distance2(dx, dy, dz))
                                     : std::sqrt(dx * dx + dy * dy + dz * dz);
            }
        }
    }
    return sum / m_n;
}

// The distances are overwritten in the lists, so this runs once per search result: with a single
// point, a second call would take the root of a root.
std::int32_t SampleWeighting::Weight(SampleLists& lists, const double centre[3], std::vector<double>& values,
                                     std::vector<std::int32_t>* used, std::string* listing) const
{
    const std::size_t assays = m_assays.size();
    const std::vector<Composite>& composites = m_model.composites;
    values.resize(assays);
    if (used)
        used->resize(assays);
    std::int32_t flags = 0;
    std::vector<double> weights;
    for (std::size_t a = 0; a < assays; ++a) {
        std::vector<std::int32_t>& indices = lists.indices.at(a);
        std::vector<double>& distances = lists.distances.at(a);
        for (std::size_t k = 0; k < indices.size(); ++k)
            distances[k] = Distance(composites[static_cast<std::size_t>(indices[k])], distances[k], centre);

        const std::int32_t v = m_assays[a];
        const auto vi = static_cast<std::size_t>(v);
        const double power = m_model.powers[vi];
        // Gravity and thickness are not weighted by gravity, nor thickness by itself; in 2D
        // gravity is still weighted by thickness.
        const bool byGravity = m_gravityWeighted && v != m_gravity && v != m_thickness;
        const bool byThickness = m_twoD && v != m_thickness;
        const std::int32_t count = lists.counts.at(a);
        // A bounded search counts more samples than it lists, so the list's length caps the count:
        // 60 found, 24 listed and a maximum of 16 weight 16. A maximum below 1 sets no cap.
        std::size_t limit = std::min<std::size_t>(indices.size(), static_cast<std::size_t>(std::max(0, count)));
        if (m_maxSamples >= 1)
            limit = std::min<std::size_t>(limit, static_cast<std::size_t>(m_maxSamples));

        double value = 0.0;
        double sum = 0.0;
        weights.clear();
        for (std::size_t k = 0; k < limit; ++k) {
            if (distances[k] < kNearest)
                distances[k] = kNearest;
            // Values 2 and 4 at distances 1 and 2 with power 2 weigh 1 and 0.25, which gives (2 +
            // 1) / 1.25 = 2.4.
            const double r = 1.0 / distances[k];
            double w = power == 2.0 ? r * r : std::pow(r, power);
            const Composite& sample = composites[static_cast<std::size_t>(indices[k])];
            if (byGravity)
                w *= CompositeVariable(sample, m_gravity);
            if (byThickness)
                w *= CompositeVariable(sample, m_thickness);
            sum += w;
            value += w * sample.values[vi];
            weights.push_back(w);
        }
        // The minimum is held against the samples found, not those weighted: with 8 found, a
        // minimum of 5 and a maximum of 3, the three nearest still make a grade. A sum that is
        // zero or not a number fails here too.
        if (sum > 0.0 && count >= m_minSamples) {
            value /= sum;
            // The flags gather over the assays: one estimated and another defaulted give 4 + 16 =
            // 20, and a missing value adds none.
            flags |= kEstimated;
        } else if (m_useDefaults) {
            value = m_model.defaultValues[vi];
            flags |= kDefaultUsed;
        } else {
            value = m_model.missingValues[vi];
        }
        values[a] = value;
        if (used)
            (*used)[a] = static_cast<std::int32_t>(limit);

        if (!m_listing || !listing)
            continue;
        std::int32_t ix = 0, iy = 0, iz = 0;
        WorldToBlockIndex(centre[0], centre[1], centre[2], ix, iy, iz);
        const std::string& name = m_model.fieldNames[vi + CompositeModel::kFixedFields];
        if (m_twoD)
            *listing += FormatText("\n\nBLOCK %3u (%12.1lf) / %3u (%12.1lf)", static_cast<unsigned>(ix + 1),
                            centre[0], static_cast<unsigned>(iy + 1), centre[1]);
        else
            *listing += FormatText("\n\nBLOCK %3u (%12.1lf) / %3u (%12.1lf) / %3u (%12.1lf)",
                            static_cast<unsigned>(ix + 1), centre[0], static_cast<unsigned>(iy + 1), centre[1],
                            static_cast<unsigned>(iz + 1), centre[2]);
        for (std::size_t k = 0; k < limit; ++k) {
            const Composite& sample = composites[static_cast<std::size_t>(indices[k])];
            // No weight at all shows as 0 rather than as a division by 0.
            const double share = sum > 0.0 ? weights[k] / sum : 0.0;
            const double sampleValue = sample.values[vi];
            if (m_twoD)
                *listing += FormatText("\n      X=%12.2lf  Y=%12.2lf   Weight=%12.6lf   %s=%12.6lf", sample.x,
                                sample.y, share, name.c_str(), sampleValue);
            else
                *listing += FormatText("\n      X=%12.2lf  Y=%12.2lf  Z=%12.2lf   Weight=%12.6lf   %s=%12.6lf",
                                sample.x, sample.y, sample.z, share, name.c_str(), sampleValue);
        }
        *listing += FormatText("\n  Final Grade %s: %.8lf", name.c_str(), value);
    }
    return flags;
}

void AppendDebugListing(const std::string& text)
{
    // A run without a listing leaves the file untouched.
    if (text.empty())
        return;
    CProjectLog::AppendText(CProjectLog::LocalLogPath(theProjectSettings().m_strDebugLogFile), text);
}
