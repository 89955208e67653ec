// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SeamSet.h"

#include "objects/RemovedSurfaces.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <algorithm>

namespace {

// Files up to this version carry a work list that is read and dropped.
constexpr std::int32_t kVersionLastWorkList = 1055;

// The smallest seam record: an empty name and the numbers.
constexpr std::size_t kMinSeamBytes = 1 + 2 * 4 + 8 + 5 * 4;

} // namespace

// The record has no field tags, so reading must follow the writing order exactly, which differs
// from the declaration order. A change of layout also changes kMinSeamBytes, 1 + 8 + 8 + 20 = 37
// bytes, used to check the stored seam count.
int Seam::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring())
        ar << name << topSurface << bottomSurface << specificGravity << estimate << classify << estimateMark
           << classifyMark << report;
    else
        ar >> name >> topSurface >> bottomSurface >> specificGravity >> estimate >> classify >> estimateMark >>
            classifyMark >> report;
    return 1;
}

SeamSet& theSeamSet()
{
    // Built on the first call and shared by all callers afterwards.
    static SeamSet set;
    return set;
}

SeamSet::SeamSet()
{
    Reset();
}

// Leaves seam 0, the outside entry, as the only seam. The estimate and classify options are not
// touched.
void SeamSet::Reset()
{
    seams.clear();
    Seam outside;
    outside.name = kOutsideAllSeams;
    seams.push_back(outside);
    count = 1;
    priorities.clear();
    estimationSeamCount = 0;
    estimationSeams.clear();
    classificationSeams.clear();
}

void SeamSet::CompletedPriority(std::vector<std::int32_t>& order) const
{
    // Seam 0 takes no part in the order, hence count - 1 places.
    const auto n = static_cast<std::size_t>(std::max<std::int32_t>(0, count - 1));
    order.assign(priorities.begin(),
                 priorities.begin() + static_cast<std::ptrdiff_t>(std::min(priorities.size(), n)));
    // Appends the seams not yet listed in ascending order: with count 5 and priorities 3, 1 the
    // order becomes 3, 1, 2, 4.
    for (std::int32_t s = 1; order.size() < n && static_cast<std::size_t>(s) <= n; ++s)
        if (std::find(order.begin(), order.end(), s) == order.end())
            order.push_back(s);
}

std::vector<std::string> SeamSet::Names() const
{
    std::vector<std::string> names;
    names.reserve(seams.size());
    for (const Seam& seam : seams)
        names.push_back(seam.name);
    return names;
}

ListChange SeamSet::FollowRemovedSurfaces(const RemovedSurfaces& removed)
{
    // The names are taken before the list is replaced, as the change returned at the end compares
    // old with new.
    const std::vector<std::string> before = Names();
    std::vector<Seam> kept;
    // Where each seam of the list now comes from.
    std::vector<std::int32_t> origins;
    for (std::size_t s = 0; s < seams.size(); ++s) {
        // Losing either surface drops the seam, but seam 0 stays whatever its surfaces are.
        if (s > 0 && (removed.Removes(seams[s].topSurface) || removed.Removes(seams[s].bottomSurface)))
            continue;
        // Holds old indices by new position: dropping seam 2 of four leaves 0, 1, 3.
        origins.push_back(static_cast<std::int32_t>(s));
        Seam seam = seams[s];
        seam.topSurface = removed.Follow(seam.topSurface);
        seam.bottomSurface = removed.Follow(seam.bottomSurface);
        kept.push_back(seam);
    }
    seams = std::move(kept);
    count = static_cast<std::int32_t>(seams.size());
    return ListChange::FromOrigins(before, Names(), origins);
}

// Loading fills a copy, so an exception midway leaves this set as it was. Members the record does
// not carry, such as estimationSeams, keep their present values through that copy.
int SeamSet::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        count = static_cast<std::int32_t>(seams.size());
        ar << estimateOption << classifyOption << estimateOutside << classifyOutside << count << estimateEntireModel;
        for (Seam& seam : seams)
            seam.Serialize(ar);
        ar << static_cast<std::int32_t>(priorities.size());
        for (const std::int32_t p : priorities)
            ar << p;
        return 1;
    }
    // The project settings must already hold the version of the file being loaded, since it
    // decides whether a work list follows the priorities.
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    // Read into a copy that replaces the list once the record is whole.
    SeamSet read(*this);
    ar >> read.estimateOption >> read.classifyOption >> read.estimateOutside >> read.classifyOutside >> read.count >>
        read.estimateEntireModel;
    // Checked before the count is used to size the list.
    CheckStoredCount(ar, read.count, kMinSeamBytes);
    // "Outside All Seams" always comes first; a list without it is damaged.
    if (read.count < 1)
        throw platform::CArchiveException(platform::CArchiveException::badIndex, "The seam list holds no seam");
    read.seams.assign(static_cast<std::size_t>(read.count), Seam{});
    for (Seam& seam : read.seams)
        seam.Serialize(ar);
    read.priorities.assign(static_cast<std::size_t>(ReadStoredCount(ar, sizeof(std::int32_t))), 0);
    for (std::int32_t& p : read.priorities)
        ar >> p;
    // The old work list has to be read through, value by value, or the next record would start in
    // the middle of it; version 1056 goes straight on.
    if (version <= kVersionLastWorkList) {
        const std::int32_t n = ReadStoredCount(ar, sizeof(std::int32_t));
        std::int32_t dropped = 0;
        for (std::int32_t i = 0; i < n; ++i)
            ar >> dropped;
    }
    *this = std::move(read);
    return 1;
}
