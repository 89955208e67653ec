// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/GoneEnvelopeChoices.h"

#include "objects/EnvelopeSet.h"

#include "project/ListChange.h"

namespace GoneEnvelopeChoices {

namespace {

std::int32_t heldBy(const Envelope& e)
{
    return (e.estimationSelected != 0 ? kEstimation : 0) | (e.classificationSelected == 1 ? kClassification : 0)
           | (e.reportSelected == 1 ? kReport : 0) | (e.whittleSelected != 0 ? kWhittle : 0);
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
        return "Estimation Settings";
    case kClassification:
        return "Classification Setup";
    case kReport:
        return "Resource Report Settings";
    case kWhittle:
        return "Whittle Export Settings";
    }
    return "";
}

std::string Refusal(Choice choice)
{
    if ((theEnvelopeSet().choicesGone & choice) == 0)
        return std::string();
    const std::string settings = Settings(choice);
    return "Every envelope chosen in \"" + settings
           + "\" was deleted, and the choice is now none.\nChoose the envelopes again in \"" + settings
           + "\" (none chosen there is the whole model).";
}

void Confirmed(Choice choice)
{
    theEnvelopeSet().choicesGone &= ~choice;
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
    return static_cast<std::int32_t>(bits) & (kEstimation | kClassification | kReport | kWhittle);
}

} // namespace GoneEnvelopeChoices
