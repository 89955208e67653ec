// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RepeatedObjectNames.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "project/CompositeTagSet.h"

#include "platform/TextBlanks.h"

#include <unordered_map>

std::vector<RepeatedObjectName> RepeatedObjectNames(const std::vector<std::string>& envelopes,
                                                    const std::vector<std::string>& seams,
                                                    const std::vector<std::string>& userTags)
{
    std::vector<RepeatedObjectName> all;
    std::unordered_map<std::string, std::size_t> byName;
    const auto count = [&](const std::vector<std::string>& names, int RepeatedObjectName::*kind) {
        for (const std::string& name : names) {
            const auto [it, fresh] = byName.try_emplace(platform::trimmed(name), all.size());
            if (fresh)
                all.push_back({name});
            ++(all[it->second].*kind);
        }
    };
    count(envelopes, &RepeatedObjectName::envelopes);
    count(seams, &RepeatedObjectName::seams);
    count(userTags, &RepeatedObjectName::userTags);
    std::vector<RepeatedObjectName> repeated;
    for (RepeatedObjectName& name : all)
        if (name.envelopes + name.seams + name.userTags > 1)
            repeated.push_back(std::move(name));
    return repeated;
}

std::vector<RepeatedObjectName> RepeatedObjectNames()
{
    std::vector<std::string> userTags;
    for (const Tag& tag : theCompositeTags().m_aTags)
        if (tag.m_nKind == Tag::kManual)
            userTags.push_back(tag.m_strName);
    return RepeatedObjectNames(theEnvelopeSet().Names(), theSeamSet().Names(), userTags);
}

std::string HoldersText(const RepeatedObjectName& repeated)
{
    std::vector<std::string> parts;
    const auto add = [&parts](int n, const char* one, const char* many) {
        if (n == 1)
            parts.emplace_back(one);
        else if (n > 1)
            parts.push_back(std::to_string(n) + " " + many);
    };
    add(repeated.envelopes, "an envelope", "envelopes");
    add(repeated.seams, "a seam", "seams");
    add(repeated.userTags, "a user tag", "user tags");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}
