// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EstimationLog.h"

#include "model/BlockClassification.h"
#include "model/BlockClassificationRun.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/Ellipsoid.h"
#include "model/FormatText.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "shell/CProjectLog.h"
#include "project/CProjectSettings.h"

#include <vector>

namespace {

// Composes the log entries for block estimation and block classification as single strings, which
// it returns without writing them anywhere. Both entries start with a heading and then add their
// passages in a fixed order, sharing the helpers for surfaces, envelopes, composites and
// ellipsoids. The model type decides throughout whether Z values and surfaces appear. Passages
// begin with their own line break, so an entry ends without one and a new passage must follow the
// same pattern.
bool twoDimensional()
{
    return theProjectSettings().m_nModelType == 1;
}

// Block indexes are held from 0 and shown from 1: index 0 prints as 1, and -1 would print as 0.
unsigned oneBased(std::int32_t index)
{
    return static_cast<unsigned>(index + 1);
}

// The index must name an existing surface: at() throws for -1 or a place past the end, so callers
// test for -1 first.
std::string surfaceName(std::int32_t surface)
{
    return theSurfaceSet().surfaces.at(static_cast<std::size_t>(surface)).name;
}

// "Composites Selected": by envelope (the names listed), by the surfaces.
std::string compositesSelected(bool byEnvelope, bool outsideEnvelopes, const std::vector<std::string>& names,
                               bool bySeam, bool betweenSurfaces, std::int32_t top, std::int32_t bottom)
{
    std::string text = "\n    Composites Selected   :";
    // Seams have no words of their own in this passage. A seam choice only keeps the entry from
    // claiming that all composites were used; alone, it yields the "not Bounded by Envelopes"
    // text.
    if (!byEnvelope && !betweenSurfaces && !bySeam)
        return text + " All Composites Used";
    if (byEnvelope) {
        text += " Composites Bounded by Envelopes - ";
        if (outsideEnvelopes)
            text += " , Composites from Outside of All Envelopes  ";
        for (const std::string& name : names)
            text += FormatText(" %s  ", name.c_str());
    } else {
        text += " Composites not Bounded by Envelopes";
    }
    // Surfaces are left out for a two-dimensional model. After an envelope passage they go on a
    // continuation line of their own; otherwise they follow on the same line.
    if (!twoDimensional() && betweenSurfaces) {
        if (byEnvelope)
            text += "\n                          :";
        // An index of -1 means that no surface is chosen on that side. Top 2 with bottom -1 gives
        // the "Top Surface" wording, and two values of -1 add no wording.
        if (top != -1 && bottom != -1)
            text += " Composites Bounded by Top and Bottom Surfaces ";
        else if (top != -1)
            text += " Composites Bounded by Top Surface ";
        else if (bottom != -1)
            text += " Composites Bounded by Bottom Surface ";
    }
    return text;
}

std::string surfacesUsed(std::int32_t top, std::int32_t bottom)
{
    // An empty string drops the whole line from the entry, label included, rather than showing an
    // empty one.
    if (twoDimensional())
        return {};
    std::string text = "\n    Surfaces Used         :";
    // Each side is tested by itself, and the name is looked up only for an index other than -1, so
    // a missing surface cannot reach the throwing lookup.
    text += top == -1 ? std::string(" No Top Surface  ") : FormatText(" Top Surface - %s  ", surfaceName(top).c_str());
    text += bottom == -1 ? std::string(" No Bottom Surface  ")
                         : FormatText(" Bottom Surface - %s  ", surfaceName(bottom).c_str());
    return text;
}

std::string envelopesUsed(const std::vector<std::string>& names, bool outside)
{
    std::string text = "\n    Envelopes Used        :";
    if (names.empty())
        return text + " None";
    if (outside)
        text += " Outside All Envelopes  ";
    for (const std::string& name : names)
        text += FormatText(" %s  ", name.c_str());
    return text;
}

std::string ellipsoidText(const Ellipsoid& e)
{
    if (twoDimensional())
        return FormatText("%s (major:%.1lf minor:%.1lf azi:%.1lf spin:%.1lf)", e.name.c_str(), e.majorAxis, e.minorAxis,
                          e.azimuth, e.spin);
    // The default ellipsoid comes out as "default (major:100.0 median:100.0 minor:100.0 azi:0.0
    // dip:0.0 spin:0.0)".
    return FormatText("%s (major:%.1lf median:%.1lf minor:%.1lf azi:%.1lf dip:%.1lf spin:%.1lf)", e.name.c_str(),
                      e.majorAxis, e.medianAxis, e.minorAxis, e.azimuth, e.dip, e.spin);
}

// Collects the names of the envelopes for which the given test holds, in the order of the envelope
// set. The test is a parameter because an envelope carries separate marks for each command and for
// each use within it.
template <typename Flag>
std::vector<std::string> envelopeNames(Flag flag)
{
    std::vector<std::string> names;
    for (const Envelope& e : theEnvelopeSet().envelopes)
        if (flag(e))
            names.push_back(e.name);
    return names;
}

} // namespace

// Needs valid settings: the assays, the search ellipsoid and the chosen surfaces are looked up
// with at(), so an index out of range raises std::out_of_range and no entry is returned.
std::string FormatEstimationLog(std::time_t when)
{
    const CEstimationSettings& s = theEstimationSettings();
    const CompositeModel& composites = theCompositeModel();
    const BlockModel& m = theBlockModel();
    const EnvelopeSet& envelopes = theEnvelopeSet();
    const bool twoD = twoDimensional();

    std::string text = CProjectLog::FormatHeading(when, "MODEL ESTIMATION");
    text += "\n    Assays Estimated      :";
    for (std::size_t a = 0; a < s.m_assays.size(); ++a) {
        // An assay is numbered from 0 after the fixed fields. Only fieldNames includes those fixed
        // fields, hence the shift there; powers and cutoffs take the number as it is. Assay 2
        // reads fieldNames at 2 + kFixedFields but powers at 2.
        const auto v = static_cast<std::size_t>(s.m_assays[a]);
        text += FormatText("  %s", composites.fieldNames.at(v + CompositeModel::kFixedFields).c_str());
        // The power is shown for method 0 only; the other methods print just the name and any
        // cutoffs.
        if (s.m_method == 0)
            text += FormatText("=> IPD Power: %.2lf ", composites.powers.at(v));
        // Equal limits count as no cutoff and are left out. Limits of 0.5 and 10 print as "0.50 /
        // 10.00".
        if (composites.minCutoffs.at(v) != composites.maxCutoffs.at(v))
            text += FormatText("=> Cutoffs (Min/Max): %.2lf / %.2lf", composites.minCutoffs.at(v),
                               composites.maxCutoffs.at(v));
        // The break goes only between assays, since the next passage brings its own.
        if (a + 1 < s.m_assays.size())
            text += "\n                           ";
    }
    // With no ellipsoid chosen the index is negative, which becomes a huge unsigned value, so at()
    // throws here instead of reading outside the list.
    const Ellipsoid& e = s.m_ellipsoids.at(static_cast<std::size_t>(s.m_ellipsoidIndex));
    if (twoD) {
        text += FormatText("\n    Block Extents (X/Y) : %u-%u / %u-%u", oneBased(s.m_firstX), oneBased(s.m_lastX),
                           oneBased(s.m_firstY), oneBased(s.m_lastY));
        text += FormatText("\n    Block Size (X/Y/Z)    : %.1lf / %.1lf", m.blockSizeX, m.blockSizeY);
        text += FormatText("\n    Discretization (X/Y/Z): %u / %u", static_cast<unsigned>(m.discretisationX),
                           static_cast<unsigned>(m.discretisationY));
        text += FormatText("\n    Block Model Origin    : %.1lf / %.1lf", m.originX, m.originY);
    } else {
        // Ranges include both ends: a first index of 0 and a last of 9 print as "1-10".
        text += FormatText("\n    Block Extents (X/Y/Z) : %u-%u / %u-%u / %u-%u", oneBased(s.m_firstX),
                           oneBased(s.m_lastX), oneBased(s.m_firstY), oneBased(s.m_lastY), oneBased(s.m_firstZ),
                           oneBased(s.m_lastZ));
        text += FormatText("\n    Block Size (X/Y/Z)    : %.1lf / %.1lf / %.1lf", m.blockSizeX, m.blockSizeY,
                           m.blockSizeZ);
        text += FormatText("\n    Discretization (X/Y/Z): %u / %u / %u", static_cast<unsigned>(m.discretisationX),
                           static_cast<unsigned>(m.discretisationY), static_cast<unsigned>(m.discretisationZ));
        text += FormatText("\n    Block Model Origin    : %.1lf / %.1lf / %.1lf", m.originX, m.originY, m.originZ);
    }
    text += FormatText("\n    Min/Max #Samples      : %u / %u", static_cast<unsigned>(s.m_minSamples),
                       static_cast<unsigned>(s.m_maxSamples));
    text += "\n    Ellipsoid             : " + ellipsoidText(e);

    // Two separate marks are read from the envelopes: this one feeds the passage on selected
    // composites, while estimationSelected below feeds the passage on envelopes used. An envelope
    // may have either mark without the other.
    const std::vector<std::string> used = envelopeNames([](const Envelope& v) { return v.estimationTagSelected != 0; });
    bool bySeam = false;
    // One marked seam is enough; the entry does not say which seam it was.
    for (const Seam& seam : theSeamSet().seams)
        bySeam = bySeam || seam.estimateMark != 0;
    text += compositesSelected(!used.empty(), envelopes.estimationOutsideTagSelected != 0, used, bySeam,
                               s.m_betweenSurfaces != 0, s.m_topSurface, s.m_bottomSurface);
    text += surfacesUsed(s.m_topSurface, s.m_bottomSurface);
    text += envelopesUsed(envelopeNames([](const Envelope& v) { return v.estimationSelected != 0; }),
                          envelopes.estimateOutside != 0);
    return text;
}

// Writes a block for each selected rule, then the extents and selections common to the run. The
// ellipsoids come from the estimation settings, as the rules hold only a reference to one.
std::string FormatClassificationLog(std::time_t when)
{
    const BlockClassificationSettings& s = theClassificationSettings();
    const std::vector<Ellipsoid>& ellipsoids = theEstimationSettings().m_ellipsoids;
    const EnvelopeSet& envelopes = theEnvelopeSet();
    const bool twoD = twoDimensional();

    std::string text = CProjectLog::FormatHeading(when, "MODEL CLASSIFICATION");
    text += "\n    Classifications";
    for (std::size_t k = 0; k < s.selectedClasses.size(); ++k) {
        const BlockClassification& rule = s.selectedClasses[k];
        // The result is a place in the estimation settings' ellipsoid list, negative when the rule
        // has none there. The list is indexed below without a range check, so the lookup and the
        // indexing must use the same list.
        const std::int32_t e = FindRuleEllipsoid(rule);
        if (e < 0)
            continue;
        // The number is the rule's place in the selected list, not a running count. If the second
        // of three rules has no ellipsoid, the entry shows [1] and [3].
        text += FormatText("\n          [%ld] %s [%s]:", static_cast<long>(k + 1), rule.classLabel.c_str(),
                           rule.name.c_str());
        text += "\n                 Ellipsoid    - " + ellipsoidText(ellipsoids[static_cast<std::size_t>(e)]);
        text += FormatText("\n                 Min #Samples - %d", rule.minSamples);
    }
    if (twoD)
        text += FormatText("\n    Block Extents (X/Y) : %u-%u / %u-%u", oneBased(s.startIx), oneBased(s.endIx),
                           oneBased(s.startIy), oneBased(s.endIy));
    else
        text += FormatText("\n    Block Extents (X/Y/Z) : %u-%u / %u-%u / %u-%u", oneBased(s.startIx),
                           oneBased(s.endIx), oneBased(s.startIy), oneBased(s.endIy), oneBased(s.startIz),
                           oneBased(s.endIz));

    bool tagged = false;
    // Marks count here only when they are exactly 1, whereas the estimation entry accepts any
    // value other than 0.
    for (const Envelope& v : envelopes.envelopes)
        tagged = tagged || v.classificationTagSelected == 1;
    bool bySeam = false;
    for (const Seam& seam : theSeamSet().seams)
        bySeam = bySeam || seam.classifyMark == 1;
    const std::vector<std::string> classified =
        envelopeNames([](const Envelope& v) { return v.classificationSelected == 1; });
    text += compositesSelected(tagged, envelopes.classificationOutsideTagSelected == 1, classified, bySeam,
                               s.betweenSurfacesOnly == 1, s.topSurface, s.bottomSurface);
    text += surfacesUsed(s.topSurface, s.bottomSurface);
    text += envelopesUsed(classified, envelopes.classifyOutside == 1);
    return text;
}
