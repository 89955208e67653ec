// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/NamesInUse.h"

#include "model/CEstimateSelectionPage.h"
#include "model/CompositeModel.h"
#include "model/RunSelections.h"
#include "model/TakenNames.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "project/CompositeTagSet.h"

#include <platform/TextBlanks.h>

#include <algorithm>
#include <string_view>

// Gathers the names that envelopes, seams and user tags already hold and checks a proposed name
// against them. A caller gets the list from ObjectNamesInUse, tests a name with NameTaken and can
// have FreeObjectName find a substitute. The list is a copy made at the time of the call, so it
// must be gathered again after an item is added or renamed.
std::vector<std::string> ObjectNamesInUse(const std::vector<std::string>& envelopes,
                                          const std::vector<std::string>& seams,
                                          const std::vector<std::string>& userTags)
{
    std::vector<std::string> names;
    // The 5 is room for the words appended below; a wrong number would cost no more than a
    // reallocation.
    names.reserve(envelopes.size() + seams.size() + userTags.size() + 5);
    names.insert(names.end(), envelopes.begin(), envelopes.end());
    names.insert(names.end(), seams.begin(), seams.end());
    names.insert(names.end(), userTags.begin(), userTags.end());
    // "Outside All Seams" is the seams' first.
    for (const char* word : {kOutsideAllEnvelopes, CEstimateSelectionPage::kEntireModel, CompositeModel::kNoUserTag,
                             CompositeModel::kOutsideEnvelopes, CompositeModel::kOutsideSeams})
        names.emplace_back(word);
    return names;
}

std::vector<std::string> ObjectNamesInUse(bool withEnvelopes)
{
    std::vector<std::string> userTags;
    // Tags of other kinds are passed over; the envelopes and seams bring their names from their
    // own sets.
    for (const Tag& tag : theCompositeTags().m_aTags)
        if (tag.m_nKind == Tag::kManual)
            userTags.push_back(tag.m_strName);
    return ObjectNamesInUse(withEnvelopes ? theEnvelopeSet().Names() : std::vector<std::string>{},
                            theSeamSet().Names(), userTags);
}

bool NameTaken(const std::vector<std::string>& names, const std::string& name)
{
    // A blank at an end is no part of a name: the block load trims every
    // envelope's, and " C" beside "C" would become two of one name.
    const std::string_view given = platform::trimmedView(name);
    // Letter case counts: with "C" in the list, " C " is taken but "c" is not.
    return std::any_of(names.begin(), names.end(),
                       [given](const std::string& n) { return platform::trimmedView(n) == given; });
}

std::string FreeObjectName(const std::string& name, const std::vector<std::string>& taken)
{
    return TakenNames(taken).Free(name);
}
