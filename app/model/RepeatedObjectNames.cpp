// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RepeatedObjectNames.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "project/CompositeTagSet.h"

#include "platform/CodePage1252.h"
#include "platform/TextBlanks.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Finds names held by more than one envelope, seam or user tag, and names that differ now but
// become one when the project is saved. RepeatedObjectNames groups the items by trimmed name and
// counts the holders of each kind. NamesMadeOneBySaving runs the same count over the saved forms,
// then goes back to the original lists to see which names fell together. The overloads without
// arguments take the names from the project's own sets, and the text functions put the results
// into words.
std::vector<std::string> UserTagNames()
{
    std::vector<std::string> userTags;
    for (const Tag& tag : theCompositeTags().m_aTags)
        if (tag.m_nKind == Tag::kManual)
            userTags.push_back(tag.m_strName);
    return userTags;
}

// "a", "a and b", "a, b and c".
std::string JoinedWithAnd(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

// A name as the project file holds it, read back by the next open.
std::string SavedForm(const std::string& name)
{
    // Code page 1252 holds few of the characters UTF-8 can express. Others cannot survive the
    // round trip, so names that differ in those alone can come out alike.
    std::string storage;
    return platform::cp1252ToUtf8(platform::utf8ToCp1252(platform::utf8Text(name, storage)));
}

std::vector<std::string> SavedForms(const std::vector<std::string>& names)
{
    std::vector<std::string> saved;
    saved.reserve(names.size());
    for (const std::string& name : names)
        saved.push_back(SavedForm(name));
    return saved;
}

} // namespace

std::vector<RepeatedObjectName> RepeatedObjectNames(const std::vector<std::string>& envelopes,
                                                    const std::vector<std::string>& seams,
                                                    const std::vector<std::string>& userTags)
{
    std::vector<RepeatedObjectName> all;
    // Maps a trimmed name to its index in all; an index stays right when push_back moves the
    // elements, where a pointer would not.
    std::unordered_map<std::string, std::size_t> byName;
    const auto count = [&](const std::vector<std::string>& names, int RepeatedObjectName::*kind) {
        for (const std::string& name : names) {
            // A new name is given the index the push_back below will fill. For "C", " C" and "D",
            // "C" gets 0, " C" finds 0 and raises its count to 2, and "D" gets 1. The entry keeps
            // the spelling met first, untrimmed.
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
    // Two holders of one kind repeat a name just as two of different kinds do. The result keeps
    // the order in which the names were first met.
    for (RepeatedObjectName& name : all)
        if (name.envelopes + name.seams + name.userTags > 1)
            repeated.push_back(std::move(name));
    return repeated;
}

std::vector<RepeatedObjectName> RepeatedObjectNames()
{
    return RepeatedObjectNames(theEnvelopeSet().Names(), theSeamSet().Names(), UserTagNames());
}

std::string HoldersText(const RepeatedObjectName& repeated)
{
    // Counts of 2, 1 and 0 give "2 envelopes and a seam"; a kind without holders is left out.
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
    return JoinedWithAnd(parts);
}

std::vector<NameMadeOne> NamesMadeOneBySaving(const std::vector<std::string>& envelopes,
                                              const std::vector<std::string>& seams,
                                              const std::vector<std::string>& userTags)
{
    std::vector<NameMadeOne> madeOne;
    for (RepeatedObjectName& holders :
         RepeatedObjectNames(SavedForms(envelopes), SavedForms(seams), SavedForms(userTags))) {
        // The names held that are saved as this one, each once.
        const std::string saved = platform::trimmed(holders.name);
        NameMadeOne one;
        // Holds the trimmed names already taken up, while one.names keeps them as the items spell
        // them.
        std::vector<std::string> seen;
        for (const std::vector<std::string>* list : {&envelopes, &seams, &userTags})
            for (const std::string& name : *list) {
                std::string own = platform::trimmed(name);
                if (platform::trimmed(SavedForm(name)) != saved ||
                    std::find(seen.begin(), seen.end(), own) != seen.end())
                    continue;
                seen.push_back(std::move(own));
                one.names.push_back(name);
            }
        // Two envelopes both named "C" repeat in the saved forms too, but they give one name here:
        // they were alike before saving and are not reported.
        if (one.names.size() < 2)
            continue;
        // The name is moved out before the rest, so afterwards it is to be read from one.saved,
        // not from one.holders.name; the counts in holders stay intact.
        one.saved = std::move(holders.name);
        one.holders = std::move(holders);
        madeOne.push_back(std::move(one));
    }
    return madeOne;
}

std::vector<NameMadeOne> NamesMadeOneBySaving()
{
    return NamesMadeOneBySaving(theEnvelopeSet().Names(), theSeamSet().Names(), UserTagNames());
}

std::string NamesMadeOneText(const std::vector<NameMadeOne>& madeOne)
{
    // Empty when there is nothing to tell; otherwise the text starts with a blank line, ready to
    // follow another message.
    if (madeOne.empty())
        return {};
    // A few lines say what to look for; the rest are counted.
    constexpr std::size_t kShown = 10;
    std::string text = "\n\nNames that differ were saved as one:";
    for (std::size_t i = 0; i < madeOne.size() && i < kShown; ++i) {
        const NameMadeOne& one = madeOne[i];
        std::vector<std::string> quoted;
        for (const std::string& name : one.names)
            quoted.push_back("\"" + name + "\"");
        text += "\n" + JoinedWithAnd(quoted) + " (" + HoldersText(one.holders) + ") as \"" + one.saved + "\"";
    }
    // With 13 entries, ten are listed and this line reads "and 3 more".
    if (madeOne.size() > kShown)
        text += "\nand " + std::to_string(madeOne.size() - kShown) + " more";
    return text + "\n\nItems of one name cannot be told apart where they are chosen by name: give each a name "
                  "a project file can hold, and save again.";
}
