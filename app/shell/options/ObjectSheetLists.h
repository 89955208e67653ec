// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/PriorityOrderSource.h"

#include "project/ListChange.h"
#include "project/Tag.h"

#include <cstdint>
#include <string>
#include <vector>

// The lists that several pages of one settings sheet show and edit: the
// envelopes, the seams, the composite tags and the two priority orders.
// Every page reads and edits this one working copy, so that what one page
// did another shows and does not undo; OK applies one change per list,
// which whatever holds the items follows, and Cancel applies none.
//
// The composite tags are shown as the project holds them, each envelope's
// and seam's tag under the name its item has here, a user tag under the
// name given here; a tag whose envelope was deleted here is not shown.
// What a page does to the project at once (a surface deleted with its
// seams, a user tag untagged with its composites) the copy follows.
class ObjectSheetLists {
public:
    // The project's lists as they stand; its tags are brought up to date
    // with the envelopes and seams first.
    ObjectSheetLists();
    ObjectSheetLists(const ObjectSheetLists&) = delete;
    ObjectSheetLists& operator=(const ObjectSheetLists&) = delete;

    // The envelopes in collection order.
    const std::vector<std::string>& EnvelopeNames() const { return m_envelopes; }
    // The place of envelope i in the project's list.
    std::int32_t EnvelopeOrigin(std::size_t i) const { return m_envelopeOrigins.at(i); }
    void RenameEnvelope(std::size_t i, const std::string& name);
    void RemoveEnvelope(std::size_t i);

    // The seams, "Outside All Seams" first.
    const std::vector<std::string>& SeamNames() const { return m_seams; }
    void RenameSeam(std::size_t i, const std::string& name);
    // The project's seams changed at once (their surface was deleted): the
    // seams that went leave the copy too.
    void FollowProjectSeams(const ListChange& change);

    // A composite tag as the pages show it.
    struct TagRow {
        // The tag under its name here.
        Tag tag;
        // The name the project's tags and the composite model know it by.
        std::string projectName;
        // The envelope, seam or user tag it stands for, by its place in
        // EnvelopeNames, SeamNames or the user tags (counted among the user
        // tags alone).
        std::size_t item = 0;
    };
    // The composite tags in the project's order.
    std::vector<TagRow> Tags() const;
    void RenameUserTag(std::size_t u, const std::string& name);
    // User tag u was taken out of the project's tags at once.
    void RemoveUserTag(std::size_t u);

    // The names an item renamed here may not take: every envelope's,
    // seam's and user tag's as they stand here, and the words the lists
    // show for none.
    std::vector<std::string> NamesInUse() const;

    // What the priority pages show and leave: the envelopes' order, the
    // seams' (without "Outside All Seams"). Until a page leaves one the
    // project's order stands as it is.
    PriorityOrderSource& EnvelopePriority() { return m_envelopePriority; }
    PriorityOrderSource& SeamPriority() { return m_seamPriority; }

    // What OK applied.
    struct Applied {
        // Words that tell the user what became none; empty when nothing did.
        std::string told;
        // Envelopes were deleted: the composites are to be assigned to the
        // envelopes again.
        bool envelopesRemoved = false;
        // A list or an order changed.
        bool changed = false;
    };
    // Applies every list's change to the project, one change a list.
    Applied Apply();

private:
    // The order of items of a list by their places here.
    class Priority : public PriorityOrderSource {
    public:
        Priority(const std::vector<std::string>& names, std::size_t first) : m_names(names), m_first(first) {}
        std::vector<std::string> Order() const override;
        void TakeOrder(const std::vector<std::string>& order) override;
        std::vector<std::string> Items() const override;

        // The items' places, highest priority first.
        std::vector<std::int32_t> places;
        // A page left the order.
        bool taken = false;

    private:
        const std::vector<std::string>& m_names;
        std::size_t m_first;
    };

    // The working list of names lost item i; the places after it follow.
    static void Remove(std::vector<std::string>& names, std::vector<std::int32_t>& origins, Priority& priority,
                       std::size_t i);

    std::vector<std::string> m_envelopes;
    std::vector<std::int32_t> m_envelopeOrigins;
    std::vector<std::string> m_seams;
    std::vector<std::int32_t> m_seamOrigins;
    // The user tags' names, in the order of the project's user tags.
    std::vector<std::string> m_userTags;
    Priority m_envelopePriority{m_envelopes, 0};
    Priority m_seamPriority{m_seams, 1};
};
