// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// How one edit changed a list of the project (the variables, the envelopes,
// the seams, the tags, the classification rules): where each item that was
// there before is now, under which name, and which items came in new. A
// holder of an item, by its place or by its name, follows it from here, so
// that it never names the next item once its own has gone or moved.
//
// An item removed and a new one of the same name added in the same edit is
// a new item: what held the old one follows it out, not into the new one.
class ListChange {
public:
    // Where an item that went is now.
    static constexpr std::int32_t kGone = -1;

    // The list of these items, unchanged.
    static ListChange Unchanged(const std::vector<std::string>& names);
    // count items from first on left the list; those after them move down.
    static ListChange Removal(const std::vector<std::string>& before, std::int32_t first, std::int32_t count = 1);
    // The list became after; origins[j] is the place in before that item j
    // of after came from, or kGone for an item that is new. A place of
    // before that no entry names went. origins shorter than after leaves
    // the items past it new.
    static ListChange FromOrigins(const std::vector<std::string>& before, const std::vector<std::string>& after,
                                  const std::vector<std::int32_t>& origins);
    // Two lists held one after the other as one (the loaded variables, then
    // the calculated ones, in the order of values): first's items keep
    // their places, second's follow them on both sides.
    static ListChange Joined(const ListChange& first, const ListChange& second);

    std::int32_t OldCount() const { return static_cast<std::int32_t>(m_before.size()); }
    std::int32_t NewCount() const { return static_cast<std::int32_t>(m_after.size()); }
    const std::vector<std::string>& OldNames() const { return m_before; }
    const std::vector<std::string>& NewNames() const { return m_after; }

    // Whether anything moved, went, was renamed or came in new.
    bool Changes() const;
    // Whether every item is where it was and none went or came in; names
    // may have changed.
    bool KeepsPlaces() const;
    // Whether old item k went (a k outside the old list names no item).
    bool Removes(std::int32_t k) const;
    // Where old item k is now: kGone when it went; a k below 0 (none) stays
    // none, and one past the old list names no item: kGone.
    std::int32_t Follow(std::int32_t k) const;
    // The name the item called name has now: empty when it went. A name
    // the old list does not hold names no item of it and stays as it is.
    std::string FollowName(const std::string& name) const;
    // Where each item of the new list came from: its old place, or kGone
    // for one that is new.
    std::vector<std::int32_t> Origins() const;
    // The items that went, by their old names, in their old order.
    std::vector<std::string> RemovedNames() const;
    // The items that kept their place but not their name: old name, new name.
    std::vector<std::pair<std::string, std::string>> Renames() const;
    // The new items that took the name of one that went, by their new
    // places: what held the old one by name must not pass to them.
    std::vector<std::int32_t> Replacements() const;

    // Values kept by the items' places follow them: the result holds one
    // per new item, fill for those that are new. Values past the old list
    // are dropped; a list shorter than it gives fill for the items it lacks.
    template <typename T>
    void Carry(std::vector<T>& values, const T& fill) const
    {
        std::vector<T> carried(m_after.size(), fill);
        for (std::size_t k = 0; k < m_moved.size() && k < values.size(); ++k)
            if (m_moved[k] != kGone)
                carried[static_cast<std::size_t>(m_moved[k])] = values[k];
        values = std::move(carried);
    }
    // A list of places (an order, a selection): each follows its item, the
    // places of items that went are dropped, and the order stays. True
    // when a place was dropped: a choice held there became none.
    bool FollowAll(std::vector<std::int32_t>& places) const;

private:
    std::vector<std::string> m_before;
    std::vector<std::string> m_after;
    // Old place to new place, kGone for an item that went.
    std::vector<std::int32_t> m_moved;
};

// What a settings' choice of items holds once some of those it held went:
// all it held (none went), the rest of it, or nothing. Of two parts of one
// choice, the greater tells what the whole holds.
enum class ChoiceLeft { kWhole, kTheRest, kNone };

// A choice that lost items: the rest while it holds anything, else none.
inline ChoiceLeft ChoiceLeftHolding(bool holdsAny)
{
    return holdsAny ? ChoiceLeft::kTheRest : ChoiceLeft::kNone;
}

// The settings in which a choice of an item that went became none, and
// those in which it lost an item and keeps what else it held, each named
// once in the order met, for the words that tell the user. A settings met
// as both (two choices of it, one left with nothing) is named as none.
class ClearedChoices {
public:
    // A choice of settings left with none (kNone), or keeping the rest
    // (kTheRest); kWhole lost nothing and is not named.
    void Add(const std::string& settings, ChoiceLeft left = ChoiceLeft::kNone);
    void Add(const ClearedChoices& other);
    bool Empty() const { return m_names.empty() && m_narrowed.empty(); }
    // Those whose choice is now none.
    const std::vector<std::string>& Names() const { return m_names; }
    // Those that lost items and keep the rest, none of them among Names.
    const std::vector<std::string>& Narrowed() const { return m_narrowed; }
    // Names as one text: "Estimation Settings, Resource Report Settings"
    std::string Joined() const;
    // The words that tell the user which settings lost a choice when items
    // of a list went (items "Envelopes", how "deleted"): "Envelopes chosen
    // in these settings were deleted and are now none: Export Blocks." for
    // those now none, then on a line of its own "Envelopes chosen in these
    // settings were deleted; what else is chosen there stays: Estimation
    // Settings." for those that keep the rest; empty when nothing was lost.
    std::string Told(const std::string& items, const std::string& how) const;

private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_narrowed;
};
