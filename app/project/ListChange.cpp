// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListChange.h"

#include <algorithm>

// Describes how a list of names changed, so that whatever refers to an item by place or name can
// follow it. m_moved has one entry per old item, holding its new place or kGone; the static
// builders fill it together with the old and new names, and the other methods only read them.
// ClearedChoices then gathers which settings lost a choice and words the message about it.
ListChange ListChange::Unchanged(const std::vector<std::string>& names)
{
    ListChange change;
    change.m_before = names;
    change.m_after = names;
    change.m_moved.resize(names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        change.m_moved[k] = static_cast<std::int32_t>(k);
    return change;
}

// Kept items close up in their old order: removing 2 items from place 1 of A, B, C, D leaves A, D
// and moves of 0, gone, gone, 1.
ListChange ListChange::Removal(const std::vector<std::string>& before, std::int32_t first, std::int32_t count)
{
    ListChange change;
    change.m_before = before;
    change.m_moved.assign(before.size(), kGone);
    // The sum is taken in 64 bits so that a large first and count cannot overflow; a negative
    // count removes nothing.
    const std::int64_t end = std::int64_t{first} + std::max<std::int32_t>(0, count);
    for (std::size_t k = 0; k < before.size(); ++k) {
        const auto place = static_cast<std::int64_t>(k);
        if (place >= first && place < end)
            continue;
        change.m_moved[k] = static_cast<std::int32_t>(change.m_after.size());
        change.m_after.push_back(before[k]);
    }
    return change;
}

// origins[j] is the old place of new item j. From A, B, C to C, X with origins 2 and kGone, the
// moves are gone, gone, 0. Items without a valid origin count as new.
ListChange ListChange::FromOrigins(const std::vector<std::string>& before, const std::vector<std::string>& after,
                                   const std::vector<std::int32_t>& origins)
{
    ListChange change;
    change.m_before = before;
    change.m_after = after;
    change.m_moved.assign(before.size(), kGone);
    for (std::size_t j = 0; j < after.size() && j < origins.size(); ++j) {
        const std::int32_t k = origins[j];
        // An old item reaches one new place at most: the first that names it.
        if (k >= 0 && static_cast<std::size_t>(k) < before.size() && change.m_moved[static_cast<std::size_t>(k)] == kGone)
            change.m_moved[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(j);
    }
    return change;
}

ListChange ListChange::Joined(const ListChange& first, const ListChange& second)
{
    ListChange change;
    change.m_before = first.m_before;
    change.m_before.insert(change.m_before.end(), second.m_before.begin(), second.m_before.end());
    change.m_after = first.m_after;
    change.m_after.insert(change.m_after.end(), second.m_after.begin(), second.m_after.end());
    change.m_moved = first.m_moved;
    // The second list starts after the first one's new items: if the first shrank from 3 to 2, the
    // second's place 0 becomes 2.
    const auto shift = static_cast<std::int32_t>(first.m_after.size());
    for (const std::int32_t place : second.m_moved)
        change.m_moved.push_back(place == kGone ? kGone : place + shift);
    return change;
}

bool ListChange::Changes() const
{
    if (m_before.size() != m_after.size())
        return true;
    // The equal sizes checked above make m_after[k] valid. A rename in place also counts as a
    // change, unlike in KeepsPlaces.
    for (std::size_t k = 0; k < m_moved.size(); ++k)
        if (m_moved[k] != static_cast<std::int32_t>(k) || m_before[k] != m_after[k])
            return true;
    return false;
}

bool ListChange::KeepsPlaces() const
{
    if (m_before.size() != m_after.size())
        return false;
    for (std::size_t k = 0; k < m_moved.size(); ++k)
        if (m_moved[k] != static_cast<std::int32_t>(k))
            return false;
    return true;
}

bool ListChange::Removes(std::int32_t k) const
{
    // A place outside the old list is not reported as removed, although Follow turns one past its
    // end into kGone.
    return k >= 0 && static_cast<std::size_t>(k) < m_moved.size() && m_moved[static_cast<std::size_t>(k)] == kGone;
}

std::int32_t ListChange::Follow(std::int32_t k) const
{
    // Negative values are not places and pass through unchanged.
    if (k < 0)
        return k;
    if (static_cast<std::size_t>(k) >= m_moved.size())
        return kGone;
    return m_moved[static_cast<std::size_t>(k)];
}

std::string ListChange::FollowName(const std::string& name) const
{
    // With duplicate names the first old item decides. An unknown name comes back as it was, a
    // removed one as an empty string.
    const auto it = std::find(m_before.begin(), m_before.end(), name);
    if (it == m_before.end())
        return name;
    const std::int32_t place = m_moved[static_cast<std::size_t>(it - m_before.begin())];
    return place == kGone ? std::string() : m_after[static_cast<std::size_t>(place)];
}

std::vector<std::int32_t> ListChange::Origins() const
{
    // Inverts m_moved: moves of 0, gone, gone, 1 give origins 0 and 3. New items that no old one
    // reaches keep kGone.
    std::vector<std::int32_t> origins(m_after.size(), kGone);
    for (std::size_t k = 0; k < m_moved.size(); ++k)
        if (m_moved[k] != kGone)
            origins[static_cast<std::size_t>(m_moved[k])] = static_cast<std::int32_t>(k);
    return origins;
}

std::vector<std::string> ListChange::RemovedNames() const
{
    std::vector<std::string> names;
    for (std::size_t k = 0; k < m_moved.size(); ++k)
        if (m_moved[k] == kGone)
            names.push_back(m_before[k]);
    return names;
}

std::vector<std::pair<std::string, std::string>> ListChange::Renames() const
{
    std::vector<std::pair<std::string, std::string>> renames;
    for (std::size_t k = 0; k < m_moved.size(); ++k)
        if (m_moved[k] != kGone && m_before[k] != m_after[static_cast<std::size_t>(m_moved[k])])
            renames.emplace_back(m_before[k], m_after[static_cast<std::size_t>(m_moved[k])]);
    return renames;
}

std::vector<std::int32_t> ListChange::Replacements() const
{
    const std::vector<std::string> removed = RemovedNames();
    const std::vector<std::int32_t> origins = Origins();
    std::vector<std::int32_t> replacements;
    // Finds new items that bear the name of a removed one, as when an item is dropped and another
    // of the same name is added.
    for (std::size_t j = 0; j < origins.size(); ++j)
        if (origins[j] == kGone && std::find(removed.begin(), removed.end(), m_after[j]) != removed.end())
            replacements.push_back(static_cast<std::int32_t>(j));
    return replacements;
}

bool ListChange::FollowAll(std::vector<std::int32_t>& places) const
{
    std::vector<std::int32_t> followed;
    followed.reserve(places.size());
    for (const std::int32_t k : places) {
        const std::int32_t now = Follow(k);
        // The sign is tested too, so that an entry that was negative from the start stays and only
        // real places that went are dropped. After removing B and C from A, B, C, D, places 0, 2,
        // 3 become 0, 1 and the result is true.
        if (k < 0 || now != kGone)
            followed.push_back(now);
    }
    const bool dropped = followed.size() != places.size();
    places = std::move(followed);
    return dropped;
}

namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

bool holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Keeps each settings name once and in one list only: m_names for a choice that is now none,
// m_narrowed for one that keeps the rest. A name already in m_names stays there whatever is added
// later.
void ClearedChoices::Add(const std::string& settings, ChoiceLeft left)
{
    if (left == ChoiceLeft::kWhole || holds(m_names, settings))
        return;
    if (left == ChoiceLeft::kNone) {
        // Another of its choices left with nothing outweighs one that
        // keeps the rest.
        std::erase(m_narrowed, settings);
        m_names.push_back(settings);
    } else if (!holds(m_narrowed, settings)) {
        m_narrowed.push_back(settings);
    }
}

void ClearedChoices::Add(const ClearedChoices& other)
{
    // Merging goes name by name through the other Add, so its rules against duplicates hold here
    // too.
    for (const std::string& name : other.m_names)
        Add(name);
    for (const std::string& name : other.m_narrowed)
        Add(name, ChoiceLeft::kTheRest);
}

std::string ClearedChoices::Told(const std::string& items, const std::string& how) const
{
    // Both sentences share this opening: "Envelopes" and "deleted" give "Envelopes chosen in these
    // settings were deleted". With both lists empty the result is empty.
    const std::string chosen = items + " chosen in these settings were " + how;
    std::string text;
    if (!m_names.empty())
        text = chosen + " and are now none: " + joined(m_names) + ".";
    if (!m_narrowed.empty())
        text += (text.empty() ? "" : "\n") + chosen + "; what else is chosen there stays: " + joined(m_narrowed) + ".";
    return text;
}

std::string ClearedChoices::Joined() const
{
    // Leaves out the settings that keep part of their choice.
    return joined(m_names);
}
