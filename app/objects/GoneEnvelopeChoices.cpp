// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/GoneEnvelopeChoices.h"

#include "objects/EnvelopeSet.h"

#include "project/ListChange.h"

namespace GoneEnvelopeChoices {

namespace {

std::int32_t heldBy(const Envelope& e)
{
    // As the runs read them.
    return (e.estimationSelected != 0 ? kEstimation : 0) | (e.classificationSelected == 1 ? kClassification : 0)
           | (e.reportSelected == 1 ? kReport : 0) | (e.whittleSelected != 0 ? kWhittle : 0)
           | (e.estimationTagSelected != 0 ? kEstimationComposites : 0)
           | (e.classificationTagSelected == 1 ? kClassificationComposites : 0);
}

} // namespace

std::int32_t Held(const EnvelopeSet& set)
{
    std::int32_t held = 0;
    for (const Envelope& e : set.envelopes)
        held |= heldBy(e);
    return held;
}

std::int32_t HeldByRemoved(const EnvelopeSet& set, const ListChange& change)
{
    std::int32_t held = 0;
    for (std::size_t k = 0; k < set.envelopes.size(); ++k)
        if (change.Removes(static_cast<std::int32_t>(k)))
            held |= heldBy(set.envelopes[k]);
    return held;
}

const char* Settings(Choice choice)
{
    switch (choice) {
    case kEstimation:
    case kEstimationComposites:
    case kEstimationSeamComposites:
    case kEstimationUserTags:
        return "Estimation Settings";
    case kClassification:
    case kClassificationComposites:
    case kClassificationSeamComposites:
    case kClassificationSeams:
    case kClassificationUserTags:
        return "Classification Setup";
    case kReport:
    case kReportSeams:
        return "Resource Report Settings";
    case kWhittle:
        return "Whittle Export Settings";
    case kBlockExport:
    case kBlockExportSeam:
        return "Export Blocks";
    }
    return "";
}

std::string Refusal(std::int32_t choices)
{
    const std::int32_t gone = theEnvelopeSet().choicesGone & choices;
    for (std::int32_t bit = 1; bit <= kEveryChoice; bit <<= 1) {
        if ((gone & bit) == 0)
            continue;
        const auto choice = static_cast<Choice>(bit);
        const std::string settings = "\"" + std::string(Settings(choice)) + "\"";
        // The items the choice held, how they went; a choice of composites
        // by those items, or of blocks.
        const char* item = "envelope";
        const char* went = "deleted";
        if (choice == kEstimationSeamComposites || choice == kClassificationSeamComposites
            || choice == kClassificationSeams || choice == kReportSeams || choice == kBlockExportSeam) {
            item = "seam";
            went = "removed";
        } else if (choice == kEstimationUserTags || choice == kClassificationUserTags) {
            item = "user tag";
            went = "removed";
        }
        constexpr std::int32_t composites = kEstimationComposites | kClassificationComposites
                                            | kEstimationSeamComposites | kClassificationSeamComposites
                                            | kEstimationUserTags | kClassificationUserTags;
        if ((choice & composites) == 0)
            return std::string("Every ") + item + " chosen in " + settings + " was " + went
                   + ", and the choice is now none.\nChoose the " + item + "s again in " + settings
                   + " (none chosen there is the whole model).";
        return std::string("Every ") + item + " whose composites " + settings + " chose was " + went
               + ", and the choice of composites is now none.\nChoose the composites again in " + settings
               + " (none chosen there is every composite).";
    }
    return std::string();
}

void Confirmed(std::int32_t choices)
{
    theEnvelopeSet().choicesGone &= ~choices;
}

std::string Stored(std::int32_t gone)
{
    const auto bits = static_cast<std::uint32_t>(gone);
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    return bytes;
}

std::int32_t FromStored(const std::string& bytes)
{
    if (bytes.size() != 4)
        return 0;
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<std::int32_t>(bits) & kEveryChoice;
}

} // namespace GoneEnvelopeChoices
