// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/SampleSearch.h"

#include <cstdint>
#include <string>
#include <vector>

class CEstimationSettings;
class CProjectSettings;
class BlockModel;

// The inverse-power-distance weighting of one run: powers, default and
// missing values, the sample limits, gravity and thickness weighting, the
// block's discretisation and the debug listing, as they stood when it was
// made. Weighting changes nothing shared, so blocks may be weighted on
// several threads at once.
class SampleWeighting {
public:
    // Status flags of a block (the bits of Block::status).
    static constexpr std::int32_t kEstimated = 4;
    static constexpr std::int32_t kDefaultUsed = 0x10;

    // n: the block's discretisation points (nx ny nz of the block model).
    SampleWeighting(const CompositeModel& model, const CEstimationSettings& settings, const CProjectSettings& project,
                    const BlockModel& blocks, const SearchEllipsoid& ellipsoid, std::int32_t n);

    // One grade per selected assay into values, the samples weighted per
    // assay into used (when given), the listing of every weight appended to
    // listing while the debug listing is on (when given). The distances of
    // the lists become those used. Returns the status flags.
    std::int32_t Weight(SampleLists& lists, const double centre[3], std::vector<double>& values,
                        std::vector<std::int32_t>* used, std::string* listing) const;

    bool Listing() const { return m_listing; }

private:
    double Distance(const Composite& sample, double stored, const double centre[3]) const;

    const CompositeModel& m_model;
    const BlockModel& m_blocks;
    SearchEllipsoid m_ellipsoid;
    std::vector<std::int32_t> m_assays;
    std::int32_t m_n = 1;
    std::int32_t m_nx = 1, m_ny = 1, m_nz = 1;
    double m_step[3] = {0, 0, 0};
    double m_offset[3] = {0, 0, 0};
    bool m_anisotropic = false;
    std::int32_t m_maxSamples = 0;
    std::int32_t m_minSamples = 0;
    bool m_useDefaults = false;
    bool m_gravityWeighted = false;
    std::int32_t m_gravity = -1;
    bool m_twoD = false;
    std::int32_t m_thickness = -1;
    bool m_listing = false;
};

// The debug listing's text, appended to its file when the listing is on; a
// file that cannot be opened is skipped.
void AppendDebugListing(const std::string& text);
