// SPDX-License-Identifier: GPL-3.0-or-later
// The document's composite handling command.
#include "shell/CQuarrixDoc.h"

#include "shell/options/COptionsTaggingDialog.h"
#include "shell/options/ObjectSheetLists.h"
#include "shell/options/OptionPagePrompts.h"

#include "project/CompositeTagSet.h"

#include "model/CompositeModel.h"
#include "model/TagFollowers.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "propsheet/CPropertySheet.h"

#include <algorithm>

namespace {

bool named(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Takes tag k out of the project's tags; whatever holds a tag by its place
// follows (the composites of tag k, and choices of it, have none left).
void removeTag(CompositeTagSet& tags, std::size_t k, ClearedChoices& cleared)
{
    const ListChange change = ListChange::Removal(tags.Names(), static_cast<std::int32_t>(k));
    tags.m_aTags.erase(tags.m_aTags.begin() + static_cast<std::ptrdiff_t>(k));
    tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
    cleared.Add(FollowTagList(change));
}

// The project's tags as the page left them: with composites the tags of
// envelopes and seams that are gone are dropped, without any the user tags.
// True when a tag was dropped; cleared receives the settings whose choice
// of a dropped tag became none.
bool dropTags(ClearedChoices& cleared)
{
    CompositeTagSet& tags = theCompositeTags();
    CompositeModel& model = theCompositeModel();
    model.compositeCount = static_cast<std::int32_t>(model.composites.size());
    bool removed = false;
    if (model.compositeCount > 0) {
        std::vector<std::string> envelopes;
        for (const Envelope& e : theEnvelopeSet().envelopes)
            envelopes.push_back(e.name);
        std::vector<std::string> seams;
        const std::vector<Seam>& list = theSeamSet().seams;
        for (std::size_t s = 1; s < list.size(); ++s)
            seams.push_back(list[s].name);
        for (std::size_t k = tags.m_aTags.size(); k-- > 0;)
            if (tags.m_aTags[k].m_nKind == Tag::kEnvelope && !named(envelopes, tags.m_aTags[k].m_strName)) {
                removeTag(tags, k, cleared);
                removed = true;
            }
        for (std::size_t k = tags.m_aTags.size(); k-- > 0;)
            if (tags.m_aTags[k].m_nKind == Tag::kSeam && !named(seams, tags.m_aTags[k].m_strName)) {
                removeTag(tags, k, cleared);
                removed = true;
            }
    } else {
        for (std::size_t k = tags.m_aTags.size(); k-- > 0;)
            if (tags.m_aTags[k].m_nKind == Tag::kManual) {
                removeTag(tags, k, cleared);
                removed = true;
            }
    }
    return removed;
}

// True when a tag of the list is no longer among the tags.
bool anyDropped(const std::vector<Tag>& list, const std::vector<Tag>& tags)
{
    return std::any_of(list.begin(), list.end(), [&](const Tag& t) {
        return std::find(tags.begin(), tags.end(), t) == tags.end();
    });
}

} // namespace

void CQuarrixDoc::OnCompositeHandling()
{
    CompositeTagSet& tags = theCompositeTags();
    const std::vector<Tag> before = tags.m_aTags;
    // The tags brought up to date with the envelopes and seams first.
    ObjectSheetLists lists;
    // Tags of envelopes and seams that went before the command count as
    // dropped by it: the composites are then assigned to the envelopes anew.
    const bool droppedBySync = anyDropped(before, tags.m_aTags);
    propsheet::CPropertySheet sheet("Composite Handling", m_pMessageParent);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    auto* page = new COptionsTaggingDialog(lists);
    sheet.AddPage(page);
    const bool accepted = m_runCompositeHandling ? m_runCompositeHandling(sheet)
                                                 : sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    bool changed = page->m_bDataChanged;
    if (accepted) {
        // The names given on the page: the envelopes and seams renamed,
        // with whatever holds them, and the user tags.
        const ObjectSheetLists::Applied applied = lists.Apply();
        ClearedChoices cleared;
        if (dropTags(cleared) || droppedBySync) {
            CPersistentWaitCursor wait;
            CompositeModel& model = theCompositeModel();
            for (Composite& c : model.composites)
                model.FindCompositeEnvelope(c);
        }
        std::string told = applied.told;
        if (!cleared.Empty())
            told += (told.empty() ? "" : "\n") + cleared.Told("Tags", "removed");
        if (!told.empty())
            OptionPagePrompts::Current().Message(m_pMessageParent, told, true);
        changed = changed || applied.changed || tags.m_aTags != before;
    }
    if (changed)
        SetModifiedFlag(true);
    emit viewsUpdated();
}
