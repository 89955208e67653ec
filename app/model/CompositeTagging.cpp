// SPDX-License-Identifier: GPL-3.0-or-later
// What the composites are tagged with (envelope, seam, between surfaces),
// their order, their calculated values and their markers in the scene, and
// the removal and retagging of composites by tag.
#include "model/CompositeModel.h"

#include "model/BlockModel.h"
#include "model/BlockProgress.h"
#include "model/CalculatedField.h"
#include "model/ExportPrompts.h"
#include "model/ModelMessage.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "project/RedrawRequests.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// Elevations are tested against this code by exact equality, so it must stay the very float the
// surface grids hold.
constexpr float kNoElevation = SurfaceStd::kNoElevation;

// trunc(coordinate / size + 0.5) as the grid counts; a value past the
// integers (or not a number) lies outside every grid.
std::int64_t gridIndex(double coordinate, double origin, double size)
{
    // Adding 0.5 puts the origin at the middle of cell 0. With origin 0 and size 10, coordinate 14
    // gives 1.9 and so cell 1, while 15 gives 2.0 and so cell 2.
    const double v = std::trunc((coordinate - origin) / size + 0.5);
    // Written as a negated range so that NaN, which fails both comparisons, is caught too, as is
    // the infinity from a block size of zero. The test precedes the cast because converting a
    // double outside the integer range is undefined. Half the minimum leaves room for callers to
    // subtract a lowest grid index without overflow.
    if (!(v > -1e15 && v < 1e15))
        return std::numeric_limits<std::int64_t>::min() / 2;
    return static_cast<std::int64_t>(v);
}

// Absolute grid indices, not offsets into a grid array; the grid's lowest index has to be
// subtracted before indexing.
struct GridCell {
    std::int64_t column, row, bench;
};

GridCell cellOf(const Composite& c)
{
    const BlockModel& m = theBlockModel();
    return {gridIndex(c.x, m.originX, m.blockSizeX), gridIndex(c.y, m.originY, m.blockSizeY),
            gridIndex(c.z, m.originZ, m.blockSizeZ)};
}

bool insideColumnsAndRows(const GridCell& cell)
{
    const BlockModel& m = theBlockModel();
    return cell.column >= m.minIndexX && cell.column <= m.maxIndexX && cell.row >= m.minIndexY
        && cell.row <= m.maxIndexY;
}

// The elevation of a surface at a cell inside the grid's columns and rows;
// a surface without elevations there (none chosen, no grid) has none.
float elevationAt(std::int32_t surface, const GridCell& cell)
{
    // Covers the -1 that stands for no surface, before the index is turned into an unsigned one.
    if (surface < 0)
        return kNoElevation;
    const SurfaceStd& s = theSurfaceSet().surfaces.at(static_cast<std::size_t>(surface));
    if (!s.HasGrid())
        return kNoElevation;
    const BlockModel& m = theBlockModel();
    // Elevations are held by column, then row, counted from the grid's lowest indices: with
    // minIndexX 10, column 12 is entry 2. Callers test insideColumnsAndRows first, since a cell
    // below the lowest index would become a huge unsigned position and at() would throw.
    return s.grid.at(static_cast<std::size_t>(cell.column - m.minIndexX))
        .at(static_cast<std::size_t>(cell.row - m.minIndexY));
}

// The seam of a composite by the seams' priority; entries past the seam list
// are taken as its last seam when clamped, else they are out of range.
std::int32_t bracketingSeam(const Composite& c, bool clampEntries)
{
    const SeamSet& seams = theSeamSet();
    const GridCell cell = cellOf(c);
    // Outside the grid's columns and rows no surface says where a seam is.
    if (!insideColumnsAndRows(cell))
        return 0;
    std::vector<std::int32_t> order;
    seams.CompletedPriority(order);
    for (std::int32_t entry : order) {
        // With 4 seams, a clamped entry of 6 is read as seam 3; unclamped it makes at() below
        // throw.
        const std::int32_t s = clampEntries ? std::min(entry, seams.count - 1) : entry;
        // Index 0 is the tag for no seam, so it is passed over wherever the priority order places
        // it.
        if (s == 0)
            continue;
        const Seam& seam = seams.seams.at(static_cast<std::size_t>(s));
        const float upper = elevationAt(seam.topSurface, cell);
        const float lower = elevationAt(seam.bottomSurface, cell);
        if (upper == kNoElevation || lower == kNoElevation)
            continue;
        // Both limits are inclusive. A composite at 100 fits a seam from 120 down to 100 and also
        // one from 100 down to 80; the one earlier in the priority order gets it.
        if (upper >= c.z && lower <= c.z)
            return s;
    }
    return 0;
}

double coordinateOf(const Composite& c, int coordinate)
{
    return coordinate == 0 ? c.x : coordinate == 1 ? c.y : c.z;
}

std::string leftToProcess(std::int64_t n)
{
    return std::to_string(n) + " Composites Left To Process In Model";
}

} // namespace

std::int32_t CompositeModel::FindCompositeEnvelope(Composite& composite) const
{
    const BlockModel& m = theBlockModel();
    const GridCell cell = cellOf(composite);
    const std::int64_t row = cell.row - m.minIndexY;
    // For model type 1 each composite is looked up on bench 0, whatever its elevation. Row and
    // bench are passed counted from the grid's lowest index, the column as its absolute index.
    const std::int64_t bench = theProjectSettings().m_nModelType == 1 ? 0 : cell.bench - m.minIndexZ;
    std::vector<std::int32_t> order;
    composite.envelopeTag = theEnvelopeSet().EnvelopeAt(bench, row, cell.column, order);
    return composite.envelopeTag;
}

int CompositeModel::TagCompositesByEnvelope()
{
    const bool grid = theBlockModel().gridDefined != 0;
    for (Composite& c : composites) {
        if (grid)
            FindCompositeEnvelope(c);
        else
            c.envelopeTag = -1;
    }
    return 1;
}

std::int32_t CompositeModel::CountCompositesInEnvelope(std::int32_t envelope)
{
    // Stored tags may date from before an edit of the envelopes or the grid, so the count relies
    // only on fresh ones. The tags of the whole list are thereby changed as a side effect.
    TagCompositesByEnvelope();
    std::int32_t count = 0;
    for (const Composite& c : composites)
        if (c.envelopeTag == envelope)
            ++count;
    return count;
}

std::int32_t CompositeModel::FindCompositeSeam(Composite& composite) const
{
    composite.seamTag = bracketingSeam(composite, false);
    return composite.seamTag;
}

int CompositeModel::TagCompositesBySeam()
{
    if (theBlockModel().gridDefined == 0) {
        for (Composite& c : composites)
            c.seamTag = 0;
        return 1;
    }
    SurfaceSet& surfaces = theSurfaceSet();
    const SeamSet& seams = theSeamSet();
    // Starts at 1 because seam 0 means no seam, and stops at the shorter of the list and its
    // stated count. Activation has to come before the tagging below: elevationAt only reads a grid
    // that is already present, and a surface without one rules its seam out.
    for (std::size_t s = 1; s < seams.seams.size() && s < static_cast<std::size_t>(std::max(0, seams.count)); ++s) {
        surfaces.ActivateSurface(seams.seams[s].topSurface, false);
        surfaces.ActivateSurface(seams.seams[s].bottomSurface, false);
    }
    for (Composite& c : composites)
        c.seamTag = bracketingSeam(c, true);
    return 1;
}

int CompositeModel::TagCompositesBetweenSurfaces(std::int32_t topSurface, std::int32_t bottomSurface)
{
    // Without either surface, or without a grid to read elevations from, nothing limits the
    // composites and they all pass.
    if ((topSurface == -1 && bottomSurface == -1) || theBlockModel().gridDefined == 0) {
        for (Composite& c : composites)
            c.betweenSurfaces = 1;
        return 1;
    }
    SurfaceSet& surfaces = theSurfaceSet();
    for (const std::int32_t s : {topSurface, bottomSurface})
        if (s >= 0)
            surfaces.ActivateSurface(s, false);
    const CProjectSettings& ps = theProjectSettings();
    for (Composite& c : composites) {
        c.betweenSurfaces = 0;
        const GridCell cell = cellOf(c);
        const bool inside = insideColumnsAndRows(cell);
        // A side without a surface is bounded by the project's extent instead. With no top
        // surface, a project maximum of 300 and a bottom surface at 100, composites from 100 to
        // 300 inclusive are flagged. A cell outside the grid excludes a composite only when a
        // surface has to be read there.
        float upper = static_cast<float>(ps.m_ptMax[2]);
        if (topSurface != -1) {
            if (!inside)
                continue;
            upper = elevationAt(topSurface, cell);
        }
        if (upper == kNoElevation)
            continue;
        float lower = static_cast<float>(ps.m_ptMin[2]);
        if (bottomSurface != -1) {
            if (!inside)
                continue;
            lower = elevationAt(bottomSurface, cell);
        }
        if (lower == kNoElevation)
            continue;
        if (upper >= c.z && lower <= c.z)
            c.betweenSurfaces = 1;
    }
    return 1;
}

int CompositeModel::SortComposites(std::int32_t first, std::int32_t last, int coordinate, bool ascending)
{
    // Both ends are inclusive and must differ, so a range of a single composite is refused with
    // the message as well. The range is checked against the vector's size too, not just the stored
    // count, because the loops index without bounds checks.
    if (!(first < last && first >= 0 && last >= 0 && first < compositeCount && last < compositeCount)
        || static_cast<std::size_t>(last) >= composites.size()) {
        ShowModelMessage("Invalid sort indices");
        return 0;
    }
    const std::int64_t n = std::int64_t{last} - first + 1;
    std::int64_t e = 2;
    while (e <= n)
        e *= 2;
    // Here e is the smallest power of two above n, so the gaps have the form 2^k - 1 and end at 1:
    // for n = 10, e is 16 and the gaps are 7, 3, 1. The last pass with gap 1 is what guarantees
    // the order.
    for (std::int64_t gap = (e - 1) / 2; gap > 0; gap /= 2) {
        for (std::int64_t i = first; i <= last - gap; ++i) {
            // Sinks one composite through its chain of neighbours a gap apart. The index is signed
            // because j - gap can fall below zero before the test against first ends the loop.
            for (std::int64_t j = i; j >= first; j -= gap) {
                Composite& low = composites[static_cast<std::size_t>(j)];
                Composite& high = composites[static_cast<std::size_t>(j + gap)];
                const double a = coordinateOf(low, coordinate);
                const double b = coordinateOf(high, coordinate);
                // Equal coordinates stop the move, so ties are not swapped; composites with equal
                // coordinates can still change their relative order through the wider gaps.
                if (ascending ? !(b < a) : !(b > a))
                    break;
                std::swap(low, high);
            }
        }
    }
    return 1;
}

void CompositeModel::CalculateCompositeValues(Composite& composite)
{
    std::vector<std::string> names;
    std::vector<bool> calculated;
    GetVariableNames(names, calculated);
    const auto loaded = static_cast<std::size_t>(std::max(0, loadedCount));
    const auto count = static_cast<std::size_t>(std::max(0, calculatedCount));
    // Laid out like the names, loaded variables first and then calculated ones, so that a name's
    // position is also its value's position. A formula that refers to a calculated variable
    // defined later finds the starting 0.0 there.
    std::vector<double> values(loaded + count, 0.0);
    for (std::size_t v = 0; v < loaded; ++v)
        values[v] = composite.values.at(v);
    for (std::size_t k = 0; k < count; ++k) {
        int status = 0;
        const double result = EvaluateCalculatedField(calcDefaultValues.at(k), names, calculated, values,
                                                      compiledFormulas.at(k), status);
        const auto rounded = static_cast<float>(result);
        composite.calcValues.at(k) = rounded;
        // Later formulas see the value rounded to float, exactly as the composite stores it, not
        // the double result. With 2 loaded variables, calculated variable 1 goes to position 3.
        values[loaded + k] = rounded;
    }
    reportScriptErrors = false;
}

void CompositeModel::ProcessComposites()
{
    RedrawRequests& redraw = GetRedrawRequests();
    // Markers are inserted anew for the whole list below, so the earlier ones must go first. Each
    // marker carries its composite's position in the list, which is why the deletions by tag end
    // with this method.
    redraw.FlushCompositeBins();
    const std::int64_t count = compositeCount;
    BlockProgress progress("Processing Composites", count);
    progress.SetText(leftToProcess(count));
    std::vector<float> binValues;
    for (std::size_t i = 0; i < composites.size(); ++i) {
        if (progress.Due(static_cast<std::int64_t>(i))) {
            progress.StepIt();
            progress.SetText(leftToProcess(count - static_cast<std::int64_t>(i)));
        }
        Composite& c = composites[i];
        CalculateCompositeValues(c);
        // The bin is chosen from the loaded values followed by the calculated ones, so the
        // formulas must have run before this point.
        binValues.assign(c.values.begin(), c.values.end());
        binValues.insert(binValues.end(), c.calcValues.begin(), c.calcValues.end());
        const int bin = theColorTable().GetCompositeBin(binValues);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        c.GetLocalPosition(x, y, z);
        redraw.InsertCompositeMarker(bin, static_cast<std::int32_t>(i), x, y, z);
    }
}

namespace {

// The position of the first entry of that name, or -1.
template <typename List>
std::int32_t firstNamed(const List& list, const std::string& name)
{
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].name == name)
            return static_cast<std::int32_t>(k);
    return -1;
}

// Removes, from the last, every composite for which remove holds.
template <typename Remove>
void eraseComposites(CompositeModel& model, Remove remove)
{
    std::vector<Composite>& list = model.composites;
    // Going backwards keeps the positions still to be visited valid after an erase. The predicate
    // runs once for each composite, kept ones included, so a predicate that retags refreshes the
    // tags of the whole list.
    for (std::size_t i = list.size(); i-- > 0;)
        if (remove(list[i]))
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    model.compositeCount = static_cast<std::int32_t>(list.size());
}

} // namespace

std::int32_t CompositeModel::DeleteCompositesInEnvelope(const std::string& name)
{
    const std::int32_t envelope = name == kOutsideEnvelopes ? -1 : firstNamed(theEnvelopeSet().envelopes, name);
    // Here -1 means both in no envelope and name not found, so the name has to be compared again.
    // For seams the outside tag is 0, and -1 alone marks an unknown name.
    if (envelope == -1 && name != kOutsideEnvelopes)
        return compositeCount;
    eraseComposites(*this, [&](Composite& c) { return FindCompositeEnvelope(c) == envelope; });
    ProcessComposites();
    return compositeCount;
}

std::int32_t CompositeModel::DeleteCompositesInSeam(const std::string& name)
{
    const std::int32_t seam = name == kOutsideSeams ? 0 : firstNamed(theSeamSet().seams, name);
    if (seam == -1)
        return compositeCount;
    eraseComposites(*this, [&](Composite& c) { return FindCompositeSeam(c) == seam; });
    ProcessComposites();
    return compositeCount;
}

namespace {

// The position of a tag among the first count entries, -1 for "No User Tag",
// -2 for a name that is neither; the first or the last match.
std::int32_t userTagIndex(const std::string& name, bool last)
{
    if (name == CompositeModel::kNoUserTag)
        return -1;
    const CompositeTagSet& tags = theCompositeTags();
    // The stated count may differ from the list's length; the smaller one limits the search, and a
    // negative count gives none.
    const auto count = std::min<std::size_t>(tags.m_aTags.size(), static_cast<std::size_t>(std::max(0, tags.m_nTagCount)));
    std::int32_t found = -2;
    for (std::size_t t = 0; t < count; ++t) {
        if (tags.m_aTags[t].m_strName != name)
            continue;
        found = static_cast<std::int32_t>(t);
        if (!last)
            break;
    }
    return found;
}

} // namespace

std::int32_t CompositeModel::DeleteCompositesWithUserTag(const std::string& name)
{
    // Among tags sharing a name, deletion takes the first, while RetagUserTag takes the last.
    const std::int32_t tag = userTagIndex(name, false);
    if (tag == -2)
        return compositeCount;
    eraseComposites(*this, [tag](const Composite& c) { return c.userTag == tag; });
    // Closes the gap in the numbering: after deleting tag 2, composites tagged 3 become 2. The tag
    // list itself is not touched here, so the indices match it only once that entry is taken out.
    // Deleting the untagged composites (-1) shifts nothing.
    if (tag >= 0)
        for (Composite& c : composites)
            if (c.userTag > tag)
                --c.userTag;
    ProcessComposites();
    return compositeCount;
}

int CompositeModel::RetagUserTag(const std::string& oldName, const std::string& newName)
{
    const std::int32_t from = userTagIndex(oldName, true);
    const std::int32_t to = userTagIndex(newName, true);
    // An unknown name would leave composites with a tag that no list holds.
    if (from == -2 || to == -2)
        return -1;
    for (Composite& c : composites)
        if (c.userTag == from)
            c.userTag = to;
    return -1;
}

bool CompositeModel::DeleteComposite(std::int64_t index)
{
    // The sign is tested first, as a negative index cast to unsigned would not be recognisable as
    // such.
    if (index < 0 || static_cast<std::uint64_t>(index) >= composites.size())
        return false;
    composites.erase(composites.begin() + static_cast<std::ptrdiff_t>(index));
    compositeCount = static_cast<std::int32_t>(composites.size());
    // The composite is already gone when the question is asked; No only skips the processing and
    // the extents.
    if (ExportPrompts::Current().AskYesNo("Rebin composites now?")) {
        ProcessComposites();
        theProjectSettings().UpdateProjectExtents();
    }
    return true;
}

void CompositeModel::ClearComposites()
{
    composites.clear();
    compositeCount = 0;
    // The sorted flag and the windows describe the list just emptied, so they are reset with it;
    // the variable definitions and the filters stay.
    sortedByElevation = 0;
    windowFirst.clear();
    windowLast.clear();
}
