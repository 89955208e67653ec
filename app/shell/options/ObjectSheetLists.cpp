// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/ObjectSheetLists.h"

#include "shell/SeamFollowers.h"

#include "model/CEstimatePriorityPage.h"
#include "model/NamesInUse.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "project/CompositeTagSet.h"

#include <algorithm>
#include <numeric>

namespace {

// Keeps a working copy of the project's envelopes, seams, user tag names and priority orders, and
// writes it back in Apply. Beside each envelope and seam name stands its origin, the item's place
// in the project's list, which lets a rename be told from a deletion. Priority orders instead hold
// places in the working lists, so each removal renumbers them. User tags have no origins: they are
// matched to the project's by counting the manual tags in order. Apply handles user tags, then
// envelopes, then seams, each list before its priority order.
std::vector<std::int32_t> Places(std::size_t count)
{
    std::vector<std::int32_t> places(count);
    std::iota(places.begin(), places.end(), 0);
    return places;
}

// Where the project's item of that name (the first from first on) stands
// here: its place, -1 when it was deleted here, -2 when the project has no
// such item.
std::int64_t PlaceHere(const std::vector<std::string>& project, const std::vector<std::int32_t>& origins,
                       const std::string& name, std::size_t first)
{
    // Clamping first keeps the start within the list when the project has fewer items, such as
    // first 1 in an empty list.
    const auto begin = project.begin() + static_cast<std::ptrdiff_t>(std::min(first, project.size()));
    const auto named = std::find(begin, project.end(), name);
    if (named == project.end())
        return -2;
    const auto k = static_cast<std::int32_t>(named - project.begin());
    // If the project has A, B, C and B was deleted here, origins are {0, 2}: C has k = 2 and
    // stands at place 1, while B has k = 1 and gives -1.
    const auto here = std::find(origins.begin(), origins.end(), k);
    return here == origins.end() ? -1 : here - origins.begin();
}

} // namespace

ObjectSheetLists::ObjectSheetLists()
{
    CompositeTagSet& tags = theCompositeTags();
    tags.SyncTags();
    const EnvelopeSet& envelopes = theEnvelopeSet();
    m_envelopes = envelopes.Names();
    m_envelopeOrigins = Places(m_envelopes.size());
    const SeamSet& seams = theSeamSet();
    m_seams = seams.Names();
    m_seamOrigins = Places(m_seams.size());
    // The nth name belongs to the nth manual tag. Tags and Apply count the same way, so both lists
    // must keep the same order and length.
    for (const Tag& tag : tags.m_aTags)
        if (tag.m_nKind == Tag::kManual)
            m_userTags.push_back(tag.m_strName);
    m_envelopePriority.places = CEstimatePriorityPage::ShownPlaces(envelopes.priority, m_envelopes.size(), 0);
    // Seam places start at 1, matching m_seamPriority's first item, because seam 0 is the one
    // outside all seams.
    m_seamPriority.places = CEstimatePriorityPage::ShownPlaces(seams.priorities, m_seams.size(), 1);
}

void ObjectSheetLists::RenameEnvelope(std::size_t i, const std::string& name)
{
    m_envelopes.at(i) = name;
}

void ObjectSheetLists::Remove(std::vector<std::string>& names, std::vector<std::int32_t>& origins, Priority& priority,
                              std::size_t i)
{
    // The change is built while names still holds item i. Names and origins then lose the same
    // index to stay parallel, and a priority place of 2 becomes 1 after item 1 goes.
    const ListChange change = ListChange::Removal(names, static_cast<std::int32_t>(i));
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
    origins.erase(origins.begin() + static_cast<std::ptrdiff_t>(i));
    change.FollowAll(priority.places);
}

void ObjectSheetLists::RemoveEnvelope(std::size_t i)
{
    // An index out of range is ignored here, whereas the rename methods throw through at().
    if (i < m_envelopes.size())
        Remove(m_envelopes, m_envelopeOrigins, m_envelopePriority, i);
}

void ObjectSheetLists::RenameSeam(std::size_t i, const std::string& name)
{
    m_seams.at(i) = name;
}

void ObjectSheetLists::FollowProjectSeams(const ListChange& change)
{
    // Going backwards keeps the indices still to be visited valid when Remove erases j. Surviving
    // seams keep their names here and only get new origins: when project seam 1 goes, origin 2
    // becomes 1.
    for (std::size_t j = m_seams.size(); j-- > 0;) {
        const std::int32_t now = change.Follow(m_seamOrigins[j]);
        if (now == ListChange::kGone)
            Remove(m_seams, m_seamOrigins, m_seamPriority, j);
        else
            m_seamOrigins[j] = now;
    }
}

std::vector<ObjectSheetLists::TagRow> ObjectSheetLists::Tags() const
{
    // The project's names are needed for the lookup, since its tags still carry them; a name
    // changed here would not be found.
    const std::vector<std::string> envelopes = theEnvelopeSet().Names();
    const std::vector<std::string> seams = theSeamSet().Names();
    std::vector<TagRow> rows;
    std::size_t user = 0;
    for (const Tag& tag : theCompositeTags().m_aTags) {
        // The row holds a copy of the tag, so putting the new name on it leaves the project's tag
        // and projectName unchanged.
        TagRow row{tag, tag.m_strName, 0};
        if (tag.m_nKind == Tag::kManual) {
            row.item = user++;
            if (row.item < m_userTags.size())
                row.tag.m_strName = m_userTags[row.item];
        } else {
            const bool envelope = tag.m_nKind == Tag::kEnvelope;
            // The seam search starts at 1, so a tag never matches the entry outside all seams.
            const std::int64_t here = envelope ? PlaceHere(envelopes, m_envelopeOrigins, tag.m_strName, 0)
                                               : PlaceHere(seams, m_seamOrigins, tag.m_strName, 1);
            // The tag of an envelope deleted here goes with it at OK.
            if (here < 0)
                continue;
            row.item = static_cast<std::size_t>(here);
            row.tag.m_strName = envelope ? m_envelopes[row.item] : m_seams[row.item];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ObjectSheetLists::RenameUserTag(std::size_t u, const std::string& name)
{
    m_userTags.at(u) = name;
}

void ObjectSheetLists::RemoveUserTag(std::size_t u)
{
    // The same tag must also leave the project's tags; otherwise every later user tag would be
    // paired with its neighbour's name.
    if (u < m_userTags.size())
        m_userTags.erase(m_userTags.begin() + static_cast<std::ptrdiff_t>(u));
}

std::vector<std::string> ObjectSheetLists::NamesInUse() const
{
    return ObjectNamesInUse(m_envelopes, m_seams, m_userTags);
}

std::vector<std::string> ObjectSheetLists::Priority::Order() const
{
    std::vector<std::string> order;
    // Places outside the list, such as -1, are left out of the order.
    for (const std::int32_t place : places)
        if (place >= 0 && static_cast<std::size_t>(place) < m_names.size())
            order.push_back(m_names[static_cast<std::size_t>(place)]);
    return order;
}

void ObjectSheetLists::Priority::TakeOrder(const std::vector<std::string>& order)
{
    // Each name takes the first item of that name not taken yet, so that
    // two items of one name (an older project's) both keep a place.
    std::vector<bool> listed(m_names.size(), false);
    places.clear();
    for (const std::string& name : order)
        for (std::size_t k = m_first; k < m_names.size(); ++k)
            if (!listed[k] && m_names[k] == name) {
                listed[k] = true;
                places.push_back(static_cast<std::int32_t>(k));
                break;
            }
    // Items the order did not mention go last, in list order, and unknown names are ignored. With
    // first 0 and names A, B, C, the order C, X, A gives places 2, 0, 1.
    for (std::size_t k = m_first; k < m_names.size(); ++k)
        if (!listed[k])
            places.push_back(static_cast<std::int32_t>(k));
    taken = true;
}

std::vector<std::string> ObjectSheetLists::Priority::Items() const
{
    // The clamp makes an empty list yield no items even when m_first is 1.
    return {m_names.begin() + static_cast<std::ptrdiff_t>(std::min(m_first, m_names.size())), m_names.end()};
}

ObjectSheetLists::Applied ObjectSheetLists::Apply()
{
    Applied applied;
    // The user tags first: a rename keeps every tag in its place, and an
    // envelope or a seam may take the name a user tag leaves.
    std::size_t user = 0;
    for (Tag& tag : theCompositeTags().m_aTags) {
        if (tag.m_nKind != Tag::kManual)
            continue;
        if (user < m_userTags.size() && tag.m_strName != m_userTags[user]) {
            tag.m_strName = m_userTags[user];
            applied.changed = true;
        }
        ++user;
    }

    EnvelopeSet& envelopeSet = theEnvelopeSet();
    // With project names A, B, C, working names A, D and origins {0, 2}, B was removed and C was
    // renamed to D.
    const ListChange envelopes = ListChange::FromOrigins(envelopeSet.Names(), m_envelopes, m_envelopeOrigins);
    if (envelopes.Changes()) {
        applied.told = envelopeSet.ApplyEdit(envelopes).Told("Envelopes", "deleted");
        applied.envelopesRemoved = !envelopes.RemovedNames().empty();
        applied.changed = true;
    }
    if (m_envelopePriority.taken) {
        // The entries of the blocks outside all envelopes stay behind them.
        std::vector<std::int32_t> order = m_envelopePriority.places;
        // This has to follow ApplyEdit, because the places number the edited list. Places {1, 0}
        // with a project priority of {0, 1, -1} give {1, 0, -1}.
        order.insert(order.end(),
                     static_cast<std::size_t>(std::count(envelopeSet.priority.begin(), envelopeSet.priority.end(), -1)),
                     -1);
        if (order != envelopeSet.priority) {
            envelopeSet.priority = std::move(order);
            // Reached only when the order really differs, so leaving the page without reordering
            // does not reset limitsValid.
            envelopeSet.limitsValid = 0;
            applied.changed = true;
        }
    }

    SeamSet& seamSet = theSeamSet();
    const ListChange seams = ListChange::FromOrigins(seamSet.Names(), m_seams, m_seamOrigins);
    if (seams.Changes()) {
        // The old seams are copied first because the rebuilt list picks from them by origin, and
        // FollowSeams needs them too.
        const std::vector<Seam> before = seamSet.seams;
        seamSet.seams.clear();
        for (std::size_t j = 0; j < m_seams.size(); ++j) {
            // The whole seam is carried over and only its name replaced, so its other data
            // survives a rename.
            seamSet.seams.push_back(before.at(static_cast<std::size_t>(m_seamOrigins[j])));
            seamSet.seams.back().name = m_seams[j];
        }
        seamSet.count = static_cast<std::int32_t>(seamSet.seams.size());
        const SeamFollowers followers = FollowSeams(seams, before);
        ProcessBlocksAfterSeams(followers);
        const std::string text = SeamFollowersText(followers);
        if (!text.empty())
            applied.told += (applied.told.empty() ? "" : "\n") + text;
        applied.changed = true;
    }
    // The seam order is compared after the list was rebuilt, since its places number the new list.
    if (m_seamPriority.taken && m_seamPriority.places != seamSet.priorities) {
        seamSet.priorities = m_seamPriority.places;
        applied.changed = true;
    }
    return applied;
}
