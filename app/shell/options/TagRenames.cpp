// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/TagRenames.h"

#include "project/CompositeTagSet.h"
#include "project/ListChange.h"

#include <algorithm>
#include <utility>
#include <vector>

void RenameObjectTag(CompositeTagSet& tags, std::int32_t kind, const std::string& oldName, const std::string& newName)
{
    for (Tag& tag : tags.m_aTags)
        if (tag.m_nKind == kind && tag.m_strName == oldName) {
            tag.m_strName = newName;
            return;
        }
}

void FollowObjectTags(CompositeTagSet& tags, std::int32_t kind, const ListChange& change)
{
    const auto tagOf = [&tags, kind](const std::string& name) -> Tag* {
        for (Tag& tag : tags.m_aTags)
            if (tag.m_nKind == kind && tag.m_strName == name)
                return &tag;
        return nullptr;
    };
    // Found before any is renamed, so that two that swap names swap tags.
    std::vector<std::pair<Tag*, std::string>> renamed;
    for (const auto& [from, to] : change.Renames())
        if (Tag* tag = tagOf(from))
            renamed.emplace_back(tag, to);
    // The tag of one that went is left without a name, for the tag list's
    // synchronisation to take out: another may be renamed to its name in
    // the same edit. One replaced by a new one of its name keeps its tag.
    std::vector<std::string> replacing;
    for (const std::int32_t j : change.Replacements())
        replacing.push_back(change.NewNames()[static_cast<std::size_t>(j)]);
    for (const std::string& name : change.RemovedNames()) {
        Tag* tag = tagOf(name);
        const auto alsoRenamed = [tag](const std::pair<Tag*, std::string>& r) { return r.first == tag; };
        if (tag && std::find(replacing.begin(), replacing.end(), name) == replacing.end()
            && std::none_of(renamed.begin(), renamed.end(), alsoRenamed))
            renamed.emplace_back(tag, std::string());
    }
    for (auto& [tag, to] : renamed)
        tag->m_strName = to;
    for (const std::int32_t j : change.Replacements())
        if (Tag* tag = tagOf(change.NewNames()[static_cast<std::size_t>(j)]))
            tag->m_nReserved1 = tag->m_nReserved2 = tag->m_nReserved3 = 0;
}
