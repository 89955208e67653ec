// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ClassificationSettingsSheet.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/FollowSelectedClasses.h"
#include "model/PageControls.h"
#include "model/RunSelections.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"

#include <algorithm>

namespace {

// Carries the classification settings from the project into a property sheet and back. Fill adds
// the pages, copies the rules into the sheet and loads each page; WriteBack stores what the sheet
// and pages hold, then compares the rule lists from before with the new ones so that blocks and
// colour bins can follow. Fill has to come first, because WriteBack also reads pages that were not
// added. Rules are matched by name throughout, and SelectedChange and LabelChange turn those
// matches into positions.
const BlockClassification* findRule(const std::vector<BlockClassification>& rules, const std::string& name)
{
    const auto found =
        std::find_if(rules.begin(), rules.end(), [&name](const BlockClassification& r) { return r.name == name; });
    return found == rules.end() ? nullptr : &*found;
}

} // namespace

ClassificationSettingsSheet::ClassificationSettingsSheet(QWidget* parent) : sheet(parent)
{
    // This sheet offers no external envelope on these two pages.
    envelopes.m_showExternal = 0;
    composites.m_showExternal = 0;
}

// Fill runs this on each call, so Fill is meant to be called once for a sheet object.
void ClassificationSettingsSheet::AddPages()
{
    const SelectionPagesShown shown = ShownSelectionPages();
    sheet.AddPage(&define);
    sheet.AddPage(&select);
    sheet.AddPage(&extents);
    if (shown.surfaces)
        sheet.AddPage(&surfaces);
    // Surfaces alone are reason enough for this page, since it also holds the between-surfaces
    // choice that WriteBack reads from it.
    if (!theCompositeTags().m_aTags.empty() || !theSurfaceSet().surfaces.empty())
        sheet.AddPage(&composites);
    if (shown.envelopes)
        sheet.AddPage(&envelopes);
    if (shown.envelopePriority)
        sheet.AddPage(&envelopePriority);
    if (shown.seams)
        sheet.AddPage(&seams);
    if (shown.seamPriority)
        sheet.AddPage(&seamPriority);
}

void ClassificationSettingsSheet::Fill()
{
    AddPages();
    const BlockClassificationSettings& s = theClassificationSettings();
    // The sheet gets copies, so rule edits made there reach the project when WriteBack stores
    // them.
    sheet.definedClasses = s.definedClasses;
    // The select page starts from the stored priority order: the stored
    // selected rules that name a selected rule, each once, as that rule
    // stands now; then the selected rules the order lacks, in definition
    // order.
    sheet.selectedClasses.clear();
    // Looks in the list while it is being built, so a rule pushed a moment ago already counts as
    // listed.
    auto listed = [this](const std::string& name) { return findRule(sheet.selectedClasses, name) != nullptr; };
    for (const BlockClassification& stored : s.selectedClasses) {
        const BlockClassification* rule = findRule(s.definedClasses, stored.name);
        if (rule && rule->selected == 1 && !listed(rule->name))
            sheet.selectedClasses.push_back(*rule);
    }
    // With A, B and C defined and selected and a stored order of C, A, C, the loop above gives C,
    // A and this one appends B.
    for (const BlockClassification& rule : s.definedClasses)
        if (rule.selected == 1 && !listed(rule.name))
            sheet.selectedClasses.push_back(rule);
    select.m_clearExistingTags = s.clearExistingTags;

    const std::int32_t first[3] = {s.startIx, s.startIy, s.startIz};
    const std::int32_t last[3] = {s.endIx, s.endIy, s.endIz};
    extents.m_title = "Extents To Classify";
    extents.ShowModel(first, last, s.extentsChosen);
    FillEnvelopeSelection(envelopes, envelopePriority, kClassificationSelections);
    FillCompositeSelection(composites, s.betweenSurfacesOnly, kClassificationSelections);
    FillSeamSelection(seams, seamPriority, kClassificationSelections);
    FillSurfacesPage(surfaces, s.topSurface, s.bottomSurface, s.overburdenSurface);
}

// Builds one origin for each rule of after: its position in before, or kGone for a rule that
// counts as new. An old rule that no origin points to has therefore left the selection.
ListChange ClassificationSettingsSheet::SelectedChange(const std::vector<BlockClassification>& before,
                                                       const std::vector<BlockClassification>& after,
                                                       const std::set<std::string>& removed)
{
    std::vector<std::string> oldNames, newNames;
    for (const BlockClassification& rule : before)
        oldNames.push_back(rule.name);
    std::vector<std::int32_t> origins;
    for (const BlockClassification& rule : after) {
        newNames.push_back(rule.name);
        const auto old = std::find(oldNames.begin(), oldNames.end(), rule.name);
        // For A, B, C before and C, A, D after, the origins are 2, 0, kGone. If A was also removed
        // in this visit they are 2, kGone, kGone, so the new A does not inherit the old one's
        // blocks.
        origins.push_back(old == oldNames.end() || removed.count(rule.name) != 0
                              ? ListChange::kGone
                              : static_cast<std::int32_t>(old - oldNames.begin()));
    }
    return ListChange::FromOrigins(oldNames, newNames, origins);
}

std::string ClassificationSettingsSheet::WriteBack()
{
    BlockClassificationSettings& s = theClassificationSettings();
    // Both lists are copied before the assignments below overwrite them; the comparisons at the
    // end need the old names and labels.
    const std::vector<BlockClassification> before = s.selectedClasses;
    const std::vector<BlockClassification> definedBefore = s.definedClasses;
    s.definedClasses = sheet.definedClasses;
    s.selectedClasses = sheet.selectedClasses;
    s.clearExistingTags = select.m_clearExistingTags;
    // The selected copies take the rules as they stand now (the last of a
    // name wins).
    for (BlockClassification& chosen : s.selectedClasses)
        for (const BlockClassification& rule : s.definedClasses)
            if (rule.name == chosen.name)
                chosen = rule;

    // The page counts blocks from 1 and the settings from 0: a start of 1 is stored as 0, an end
    // of 20 as 19.
    s.startIx = extents.m_startIndex[0] - 1;
    s.startIy = extents.m_startIndex[1] - 1;
    s.startIz = extents.m_startIndex[2] - 1;
    s.endIx = extents.m_endIndex[0] - 1;
    s.endIy = extents.m_endIndex[1] - 1;
    s.endIz = extents.m_endIndex[2] - 1;
    // Once set, this stays set: a later visit that chooses no box does not clear it.
    s.extentsChosen = s.extentsChosen || extents.BoxChosen();
    // The surface numbers shift by one as well, so a page value of 0 is stored as -1.
    s.topSurface = surfaces.m_top - 1;
    s.bottomSurface = surfaces.m_bottom - 1;
    s.overburdenSurface = surfaces.m_overburden - 1;

    WriteEnvelopeSelection(envelopes, envelopePriority, kClassificationSelections);
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kClassification);
    WriteSeamSelection(seams, seamPriority, kClassificationSelections);
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kClassificationSeams);
    s.betweenSurfacesOnly = composites.m_betweenSurfaces;
    // This selection goes to the composite model's filter, not into the classification settings.
    WriteCompositeSelection(composites, theCompositeModel().classificationFilter, kClassificationSelections);
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kClassificationComposites
                                   | GoneEnvelopeChoices::kClassificationSeamComposites
                                   | GoneEnvelopeChoices::kClassificationUserTags);

    // Blocks keep their rule when the rules move, and lose a rule no longer
    // selected or removed, even when a new rule took its name.
    const SelectedClassFollowers followers
        = FollowSelectedClasses(SelectedChange(before, s.selectedClasses, sheet.removedRules));
    // Colour bins name a class by its label: they follow their rule's.
    ClearedChoices cleared;
    // Labels are compared over the defined rules, not the selected ones: a rule that is merely
    // deselected loses its blocks but keeps its colour bins.
    if (theColorTable().FollowClassLabels(LabelChange(definedBefore, s.definedClasses, sheet.removedRules)))
        cleared.Add("Colour Tables", ChoiceLeftHolding(theColorTable().AnyBinInUse()));
    const std::string told = cleared.Told("Class labels", "removed");
    // The settings are already stored by now, so a failure here is shown at once and the rest of
    // the report still follows.
    if (!followers.blocksFailed.empty())
        ShowPageMessage(&sheet, QStringLiteral("The classes of some blocks could not be moved with their rules: %1\n"
                                               "Classify the blocks again.")
                                    .arg(QString::fromStdString(followers.blocksFailed)));
    if (followers.blocksUnclassified == 0)
        return told;
    const std::string lost = followers.blocksUnclassified == 1
               ? std::string("1 block lost its class: its rule is no longer selected, or was removed. It is "
                             "unclassified until classified again.")
               : std::to_string(followers.blocksUnclassified)
                     + " blocks lost their class: their rule is no longer selected, or was removed. They are "
                       "unclassified until classified again.";
    // The lost blocks come first, with the colour table text on a line of its own after them.
    return told.empty() ? lost : lost + "\n" + told;
}

// Follows the rules by name and then puts their labels in place of the names. Comparing labels
// directly would take a relabelled rule for one removed and another added.
ListChange ClassificationSettingsSheet::LabelChange(const std::vector<BlockClassification>& before,
                                                    const std::vector<BlockClassification>& after,
                                                    const std::set<std::string>& removed)
{
    const auto labels = [](const std::vector<BlockClassification>& rules) {
        std::vector<std::string> texts(rules.size());
        std::transform(rules.begin(), rules.end(), texts.begin(),
                       [](const BlockClassification& rule) { return rule.classLabel; });
        return texts;
    };
    // The origins fit the label lists because both hold one entry per rule in the same order. If
    // two rules swap the labels X and Y, the origins stay 0 and 1, so X leads to Y and Y to X.
    return ListChange::FromOrigins(labels(before), labels(after), SelectedChange(before, after, removed).Origins());
}
