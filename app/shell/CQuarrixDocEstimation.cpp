// SPDX-License-Identifier: GPL-3.0-or-later
// The document's commands of the program's own estimator and of the block
// classification.
#include "shell/CQuarrixDoc.h"

#include "project/CColorTable.h"
#include "shell/CProjectLog.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"

#include "model/BlockClassification.h"
#include "model/BlockClassificationRun.h"
#include "model/BlockEstimation.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/Ellipsoid.h"
#include "model/EstimationLog.h"
#include "model/EstimationSettingsSheet.h"
#include "model/RunEndTexts.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"

#include <QMessageBox>

#include <ctime>
#include <stdexcept>

namespace {

// Runs block estimation and block classification, and edits the estimation settings. Both runs
// first count the selected envelope, seam and user tags into the composite model, turn away
// ellipsoids with unusable radii, and then start the run. A run leaves its outcome in a statistics
// record, from which the refusal text, the log entry and the status message are made. An
// out-of-range error during a run is reported with the blocks written so far kept, while a refusal
// ends the command without marking the document modified.
QString appTitle()
{
    return QStringLiteral("Quarrix");
}

// An ellipsoid that cannot hold a sample: a radius not above 0 (or not a
// number) makes every distance test meaningless.
bool degenerate(const Ellipsoid& e)
{
    // The comparison is negated as a whole because a NaN compares false with everything: radii of
    // 50, NaN and 10 give true here, while a test for "not above 0" written as <= would let them
    // pass.
    return !(e.majorAxis > 0.0 && e.medianAxis > 0.0 && e.minorAxis > 0.0);
}

QString degenerateMessage(const Ellipsoid& e)
{
    return QStringLiteral("The search ellipsoid \"%1\" has a radius that is not above 0.\n"
                          "Correct its axes before running.")
        .arg(QString::fromStdString(e.name));
}

// A command that an error ended: the message, and the blocks written
// before it stay.
void reportStopped(CQuarrixDoc& doc, const QString& what, const std::exception& error)
{
    // Both texts go into one arg call, which fills the places in a single pass, so a "%1" inside
    // the error text is not replaced in its turn.
    QMessageBox::warning(doc.m_pMessageParent, appTitle(),
                         QStringLiteral("The %1 stopped: %2").arg(what, QString::fromStdString(error.what())));
    emit doc.viewsUpdated();
    doc.SetModifiedFlag(true);
}

// The user-tag count of a filter: the manual tags the selection takes, and
// one more for composites without a manual tag.
std::int32_t manualTagCount(bool (Tag::*selected)() const, bool untagged)
{
    // The member pointer lets estimation and classification share this count, each passing its own
    // selection test. With untagged set and two manual tags selected the result is 3; selected
    // tags of other kinds are not counted.
    const CompositeTagSet& tags = theCompositeTags();
    std::int32_t count = untagged ? 1 : 0;
    for (const Tag& tag : tags.m_aTags)
        if (tag.m_nKind == Tag::kManual && (tag.*selected)())
            ++count;
    return count;
}

} // namespace

// Picks one of four estimators from the envelope switches and the selected tags, runs it, and then
// reads LastEstimationRun to learn whether it went through. Counts are stored first, since the
// choice of estimator depends on one of them.
void CQuarrixDoc::OnEstimateBlocks()
{
    CompositeModel& composites = theCompositeModel();
    EnvelopeSet& envelopes = theEnvelopeSet();
    SeamSet& seams = theSeamSet();
    const CompositeTagSet& tags = theCompositeTags();
    const CEstimationSettings& settings = theEstimationSettings();

    std::int32_t envelopeTags = envelopes.estimationOutsideTagSelected ? 1 : 0;
    std::int32_t entries = envelopes.estimateOutside ? 1 : 0;
    for (const Envelope& e : envelopes.envelopes) {
        envelopeTags += e.estimationTagSelected ? 1 : 0;
        entries += e.estimationSelected ? 1 : 0;
    }
    std::int32_t seamTags = seams.estimationOutsideTagSelected ? 1 : 0;
    // This count later decides valueSeams. If the first entry's own flag is the one thing set, the
    // count is 1 and the seams are not switched on; that flag plus one further seam gives 2 and
    // does switch them on.
    std::int32_t seamEntries = seams.estimateOutside ? 1 : 0;
    for (const Seam& s : seams.seams) {
        seamTags += s.estimateMark ? 1 : 0;
        seamEntries += s.estimate ? 1 : 0;
    }
    composites.estimationTagCounts[0] = envelopeTags;
    envelopes.estimationEntryCount = entries;
    composites.estimationTagCounts[1] = seamTags;
    seams.estimationSeamCount = seamEntries;
    // Seams chosen to estimate are valued from now on; the switch that
    // ignored them is cleared once a run has gone, and told (a refused run
    // changes nothing).
    const bool valueSeams =
        seamEntries > 1 || (seamEntries == 1 && (seams.seams.empty() || !seams.seams.front().estimate));
    const bool untagged = tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag] != 0;
    composites.estimationTagCounts[2] = manualTagCount(&Tag::SelectedForEstimation, untagged);
    // Starts from the three switches that are kept outside the tag list, then takes in tags of
    // every kind, so it can be true while the manual tag count is 0.
    bool selected = untagged || seams.estimationOutsideTagSelected || envelopes.estimationOutsideTagSelected;
    for (const Tag& tag : tags.m_aTags)
        selected = selected || tag.SelectedForEstimation();

    try {
        // Without one the run refuses, and tells why.
        const Ellipsoid* current = settings.ChosenEllipsoid();
        if (current && degenerate(*current)) {
            QMessageBox::warning(m_pMessageParent, appTitle(), degenerateMessage(*current));
            return;
        }
        const bool limit = envelopes.estimationLimit.selected != 0;
        const bool screen = envelopes.estimationScreen.selected != 0;
        // The limit alone or the screen alone picks its own estimator before the check for
        // selected composites is reached. With both or neither set, control goes on to that check
        // and then to the envelope entries.
        if (limit && !screen) {
            EstimateBlocksByEnvelopeSetGrid();
        } else if (!limit && screen) {
            EstimateBlocksByEnvelopeSet();
        } else if (!selected) {
            // Nothing is chosen because what was chosen went: say which.
            const std::string gone = GoneEnvelopeChoices::Refusal(GoneEnvelopeChoices::kEstimationComposites
                                                                  | GoneEnvelopeChoices::kEstimationSeamComposites
                                                                  | GoneEnvelopeChoices::kEstimationUserTags);
            QMessageBox::warning(m_pMessageParent, appTitle(),
                                 gone.empty() ? QStringLiteral("No composites were selected for estimation.\n"
                                                               "Please correct the estimation settings")
                                              : QString::fromStdString(gone));
            return;
        } else if (envelopes.estimationEntryCount != 0) {
            // Selecting the outside alone is enough to come here, as it makes the entry count 1
            // with no envelope selected.
            EstimateBlocksByEnvelopes();
        } else {
            EstimateBlocksInExtents();
        }
    } catch (const std::out_of_range& error) {
        reportStopped(*this, QStringLiteral("estimation"), error);
        return;
    }
    const EstimationRunStats& run = LastEstimationRun();
    if (!run.refusal.empty()) {
        // Nothing changed: the reason is all there is to tell (a value that
        // is no number as the framework's estimators refuse it, no search
        // ellipsoid, no specific gravity to weigh the grades by).
        QMessageBox::critical(m_pMessageParent, QStringLiteral("Estimation Error"),
                              QString::fromStdString(run.refusal));
        return;
    }
    // Every block's tonnage changes when the seams come to be valued.
    const bool valuedBefore = BlockModel::SeamsValued();
    // The earlier state was read just above because clearing this switch can change what
    // SeamsValued answers; reading it afterwards would hide the change that the log and the status
    // message tell of.
    if (valueSeams)
        theProjectSettings().m_bIgnoreSeams = 0;
    const bool nowValued = !valuedBefore && BlockModel::SeamsValued();
    // The blocks changed whether or not the log takes the entry.
    CProjectLog::AppendText(CProjectLog::LocalLogPath(theProjectSettings().m_strLogFile),
                            FormatEstimationLog(std::time(nullptr)) + EstimationCountLines(run)
                                + (nowValued ? SeamsNowValuedLine() : std::string()));
    emit statusMessage(
        QString::fromStdString(EstimationEndText(run) + (nowValued ? " " + SeamsNowValuedText() : std::string())));
    emit viewsUpdated();
    SetModifiedFlag(true);
}

// Returns silently without a grid or stored blocks. The check for envelope choices that are gone
// comes before the tag counts are written, so that refusal leaves the previous counts in place.
void CQuarrixDoc::OnClassifyBlocks()
{
    BlockModel& blocks = theBlockModel();
    if (blocks.gridDefined == 0 || blocks.storedBlockCount == 0)
        return;
    if (const std::string gone = GoneEnvelopeChoices::Refusal(
            GoneEnvelopeChoices::kClassification | GoneEnvelopeChoices::kClassificationSeams
            | GoneEnvelopeChoices::kClassificationComposites | GoneEnvelopeChoices::kClassificationSeamComposites
            | GoneEnvelopeChoices::kClassificationUserTags);
        !gone.empty()) {
        QMessageBox::warning(m_pMessageParent, appTitle(), QString::fromStdString(gone));
        return;
    }
    CompositeModel& composites = theCompositeModel();
    const EnvelopeSet& envelopes = theEnvelopeSet();
    const SeamSet& seams = theSeamSet();
    const BlockClassificationSettings& settings = theClassificationSettings();

    // Here a mark counts when it equals 1 exactly; any other value, even a nonzero one, adds
    // nothing.
    std::int32_t envelopeTags = envelopes.classificationOutsideTagSelected == 1 ? 1 : 0;
    for (const Envelope& e : envelopes.envelopes)
        envelopeTags += e.classificationTagSelected == 1 ? 1 : 0;
    std::int32_t seamTags = seams.classificationOutsideTagSelected == 1 ? 1 : 0;
    for (const Seam& s : seams.seams)
        seamTags += s.classifyMark == 1 ? 1 : 0;
    composites.classificationTagCounts[0] = envelopeTags;
    composites.classificationTagCounts[1] = seamTags;
    composites.classificationTagCounts[2] =
        manualTagCount(&Tag::SelectedForClassification,
                       theCompositeTags().m_nSwitch[CompositeTagSet::kClassificationNoManualTag] != 0);

    try {
        // Checks the ellipsoid of each selected rule before the run, so one bad radius stops the
        // command before any block is classified.
        for (const BlockClassification& rule : settings.selectedClasses) {
            const std::int32_t e = FindRuleEllipsoid(rule);
            // A negative index means no ellipsoid was found for the rule. It has to be skipped
            // before the cast below, which would turn -1 into a huge unsigned index.
            if (e < 0)
                continue;
            const Ellipsoid& ellipsoid = theEstimationSettings().m_ellipsoids[static_cast<std::size_t>(e)];
            if (degenerate(ellipsoid)) {
                QMessageBox::warning(m_pMessageParent, appTitle(), degenerateMessage(ellipsoid));
                return;
            }
        }
        // A result of 0 is a refusal, with its reason in the run's record; the views, the log and
        // the modified flag are then left alone.
        if (ClassifyBlocks() == 0) {
            QMessageBox::warning(m_pMessageParent, appTitle(),
                                 QString::fromStdString(LastClassificationRun().refusal));
            return;
        }
        // Blocks coloured by class take their new colours.
        bool coloured = false;
        // The search ends at the first bin whose variable name equals a selected class label, as
        // the flag also stops the inner loop for the remaining rules. The blocks are thus
        // processed at most once, however many labels match.
        for (const BlockClassification& rule : settings.selectedClasses)
            for (int b = 0; b < CColorTable::kBinsPerTable && !coloured; ++b)
                coloured = theColorTable().CurrentBin(b).GetVariableName() == rule.classLabel;
        if (coloured)
            blocks.ProcessBlocks();
    } catch (const std::out_of_range& error) {
        // Also reached when reprocessing the blocks for their colours throws, since that step lies
        // in the same try block.
        reportStopped(*this, QStringLiteral("classification"), error);
        return;
    }
    emit viewsUpdated();
    const ClassificationRunStats& run = LastClassificationRun();
    CProjectLog::AppendText(CProjectLog::LocalLogPath(theProjectSettings().m_strLogFile),
                            FormatClassificationLog(std::time(nullptr)) + ClassificationCountLines(run));
    emit statusMessage(QString::fromStdString(ClassificationEndText(run)));
    SetModifiedFlag(true);
}

// A cancelled sheet returns before WriteBack, so nothing is written back and the document is not
// marked. No view signal is sent on acceptance, because this command runs no estimation itself.
void CQuarrixDoc::OnEstimationSettings()
{
    EstimationSettingsSheet settings(m_pMessageParent);
    settings.Fill();
    const bool accepted = m_runEstimationSettings
                              ? m_runEstimationSettings(settings)
                              : settings.sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    if (!accepted)
        return;
    settings.WriteBack();
    SetModifiedFlag(true);
}
