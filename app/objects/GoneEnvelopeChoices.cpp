// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/GoneEnvelopeChoices.h"

#include "objects/EnvelopeSet.h"

#include "project/ListChange.h"

#include <stdexcept>
#include <utility>

namespace GoneEnvelopeChoices {

namespace {

// Builds and reads masks in which each bit stands for one choice of envelopes, seams or user tags.
// Held and HeldByRemoved collect the bits from the envelopes' switches, while choicesGone in the
// shared envelope set holds the choices that became none. Told and Refusal look up the lowest
// marked bit among those asked for and word a message around it, and Confirmed clears marks.
// Stored and FromStored turn a mask into four bytes and back.
std::int32_t heldBy(const Envelope& e)
{
    // As the runs read them.
    return (e.estimationSelected != 0 ? kEstimation : 0) | (e.classificationSelected == 1 ? kClassification : 0)
           | (e.reportSelected == 1 ? kReport : 0) | (e.whittleSelected != 0 ? kWhittle : 0)
           | (e.estimationTagSelected != 0 ? kEstimationComposites : 0)
           | (e.classificationTagSelected == 1 ? kClassificationComposites : 0);
}

} // namespace

// Only the six choices that heldBy reads from an envelope's switches can appear; an empty set
// gives 0.
std::int32_t Held(const EnvelopeSet& set)
{
    std::int32_t held = 0;
    for (const Envelope& e : set.envelopes)
        held |= heldBy(e);
    return held;
}

// The index k counts in the list as it stands before the removal; on a list already shortened it
// would test the wrong envelopes.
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
    case kExportComposites:
    case kExportSeamComposites:
    case kExportUserTags:
        return "Export Composites";
    }
    // Reached by a value that is no single choice, such as 0 or two bits together.
    return "";
}

namespace {

// The first of the choices that is none, or 0.
Choice firstGone(std::int32_t choices)
{
    // The last mask drops stored bits that this program has no choice for, so they never yield a
    // message.
    const std::int32_t gone = theEnvelopeSet().choicesGone & choices & kEveryChoice;
    // The lowest bit wins: with kClassification and kReport both gone (2 | 4 = 6), the result is
    // kClassification. The shift ends at 131072, just past kEveryChoice.
    for (std::int32_t bit = 1; bit <= kEveryChoice; bit <<= 1)
        if ((gone & bit) != 0)
            return static_cast<Choice>(bit);
    return static_cast<Choice>(0);
}

// Decides the wording in Told and Refusal: these choices pick composites, the remaining ones pick
// blocks.
constexpr std::int32_t kOfComposites = kEstimationComposites | kClassificationComposites | kEstimationSeamComposites
                                       | kClassificationSeamComposites | kEstimationUserTags
                                       | kClassificationUserTags | kCompositeExport;

// The items the choice held, and how they went.
std::pair<const char*, const char*> itemsOf(Choice choice)
{
    if (choice == kEstimationSeamComposites || choice == kClassificationSeamComposites
        || choice == kClassificationSeams || choice == kReportSeams || choice == kBlockExportSeam
        || choice == kExportSeamComposites)
        return {"seam", "removed"};
    if (choice == kEstimationUserTags || choice == kClassificationUserTags || choice == kExportUserTags)
        return {"user tag", "removed"};
    // What is left are the choices by envelope, for blocks and composites alike.
    return {"envelope", "deleted"};
}

} // namespace

// For kReportSeams the text reads: Every seam chosen in "Resource Report Settings" was removed,
// and the choice is now none.
std::string Told(std::int32_t choices)
{
    const Choice choice = firstGone(choices);
    if (choice == 0)
        return std::string();
    const std::string settings = "\"" + std::string(Settings(choice)) + "\"";
    const auto [item, went] = itemsOf(choice);
    // A choice of composites by those items, or of blocks. The composite
    // export chooses by three lists at once: only the one that went is
    // none.
    if ((choice & kOfComposites) == 0)
        return std::string("Every ") + item + " chosen in " + settings + " was " + went
               + ", and the choice is now none.";
    // With kExportUserTags the sentence ends in "the choice of composites by user tag is now
    // none."
    const std::string byItem = (choice & kCompositeExport) != 0 ? std::string("by ") + item + " " : "";
    return std::string("Every ") + item + " whose composites " + settings + " chose was " + went
           + ", and the choice of composites " + byItem + "is now none.";
}

std::string Refusal(std::int32_t choices)
{
    const Choice choice = firstGone(choices);
    if (choice == 0)
        return std::string();
    const std::string settings = "\"" + std::string(Settings(choice)) + "\"";
    // Told gets the single bit found above, which is still marked, so both sentences speak of the
    // same choice even when several are gone.
    if ((choice & kOfComposites) == 0)
        return Told(choice) + "\nChoose the " + itemsOf(choice).first + "s again in " + settings
               + " (none chosen there is the whole model).";
    return Told(choice) + "\nChoose the composites again in " + settings + " (none chosen there is every composite).";
}

// Clears just the given bits; other marks, unknown ones included, stay.
void Confirmed(std::int32_t choices)
{
    theEnvelopeSet().choicesGone &= ~choices;
}

std::string Stored(std::int32_t gone)
{
    // Shifted as unsigned so that the top bit is treated like the others. A mask of 258 (256 + 2)
    // gives the bytes 2, 1, 0, 0.
    const auto bits = static_cast<std::uint32_t>(gone);
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    return bytes;
}

std::int32_t FromStored(const std::string& bytes)
{
    if (bytes.size() != 4)
        throw std::runtime_error("it holds " + std::to_string(bytes.size()) + " bytes, not 4.");
    std::uint32_t bits = 0;
    // The step through unsigned char matters: where char is signed, a byte of 0x80 or more would
    // otherwise spread ones over the higher bytes.
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    // Only a choice gone is ever written.
    if (bits == 0)
        throw std::runtime_error("it holds 0, which marks no choice.");
    return static_cast<std::int32_t>(bits);
}

} // namespace GoneEnvelopeChoices
