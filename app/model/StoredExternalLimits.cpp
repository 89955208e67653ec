// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoredExternalLimits.h"

#include "model/FrameworkObjects.h"
#include "objects/EnvelopeSet.h"
#include "project/ArchiveCounts.h"

#include "platform/CArchive.h"

namespace {

// The choices in the order of their numbers in the stream, from 1.
constexpr FrameworkEnvelopeChoice EnvelopeSet::*kChoices[] = {
    &EnvelopeSet::estimationLimit,
    &EnvelopeSet::estimationScreen,
    &EnvelopeSet::blockExportLimit,
    &EnvelopeSet::compositeExportLimit,
};

// The smallest choice in the stream: its number, two flags and an empty name.
constexpr std::size_t kMinChoiceBytes = 4 + 1 + 1 + 1;

// The checks FromBytes makes itself end here, so their failures reach the caller as one kind of
// archive exception.
[[noreturn]] void damaged(const std::string& what)
{
    throw platform::CArchiveException(platform::CArchiveException::badSchema, what);
}

} // namespace

StoredExternalLimits StoredExternalLimits::Taken()
{
    StoredExternalLimits taken;
    const EnvelopeSet& set = theEnvelopeSet();
    for (std::size_t i = 0; i < taken.m_choices.size(); ++i) {
        // Any nonzero selection becomes 1, because FromBytes refuses a switch above 1.
        const FrameworkEnvelopeChoice& held = set.*kChoices[i];
        taken.m_choices[i] = {held.selected != 0 ? std::uint8_t{1} : std::uint8_t{0}, held.gone, held.name};
    }
    return taken;
}

// Only choices that differ from a default one are written, each under its number: if just the
// second and fourth differ, the count is 2 and the numbers are 2 and 4. With none, the result is
// an empty string, not a count of 0, which FromBytes refuses.
std::string StoredExternalLimits::Bytes() const
{
    std::int32_t count = 0;
    for (const Choice& c : m_choices)
        if (!(c == Choice{}))
            ++count;
    if (count == 0)
        return std::string();
    platform::CArchive ar;
    ar << count;
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        const Choice& c = m_choices[i];
        if (c == Choice{})
            continue;
        // The number is the place in kChoices, so reordering that table would change what bytes
        // already stored mean.
        ar << static_cast<std::int32_t>(i + 1) << c.selected << static_cast<std::uint8_t>(c.gone ? 1 : 0);
        // As the envelope set holds its names, so that every name it can
        // hold finds its envelope again.
        ar.WriteRawString(c.name);
    }
    return ar.takeBuffer();
}

// Reads into a local object and leaves the envelope set alone, so a throw changes nothing there;
// Apply is a separate step. Choices the bytes do not list keep their defaults.
StoredExternalLimits StoredExternalLimits::FromBytes(const std::string& bytes)
{
    StoredExternalLimits read;
    platform::CArchive ar(bytes);
    const std::int32_t count = ReadStoredCount(ar, kMinChoiceBytes);
    if (count == 0)
        damaged("it lists no choice");
    // One flag per entry of kChoices. The range check below goes by m_choices, so the three must
    // grow together.
    std::array<bool, 4> seen{};
    for (std::int32_t k = 0; k < count; ++k) {
        const std::string which = "choice " + std::to_string(k + 1) + " of " + std::to_string(count);
        std::int32_t number = 0;
        std::uint8_t selected = 0;
        std::uint8_t gone = 0;
        ar >> number >> selected >> gone;
        if (number < 1 || number > static_cast<std::int32_t>(read.m_choices.size()))
            damaged(which + " is of no known kind (" + std::to_string(number) + ")");
        const auto i = static_cast<std::size_t>(number - 1);
        if (seen[i])
            damaged(which + " is given twice (" + std::to_string(number) + ")");
        seen[i] = true;
        if (selected > 1 || gone > 1)
            damaged(which + " has a switch that is neither 0 nor 1");
        Choice& c = read.m_choices[i];
        c.selected = selected;
        c.gone = gone == 1;
        c.name = ar.ReadRawString();
        // A deleted envelope is known by its name alone, which Apply puts back as it is.
        if (c.gone && c.name.empty())
            damaged(which + " names no envelope that was deleted");
    }
    // Bytes left over mean that the count and the content disagree, so the whole is refused.
    if (ar.remaining() != 0)
        damaged(std::to_string(ar.remaining()) + " bytes follow the last choice");
    return read;
}

// Replaces every choice in the table, including those the bytes did not list, which start again
// from a default.
void StoredExternalLimits::Apply() const
{
    EnvelopeSet& set = theEnvelopeSet();
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        const Choice& c = m_choices[i];
        FrameworkEnvelopeChoice& held = set.*kChoices[i];
        held = FrameworkEnvelopeChoice{};
        if (c.gone) {
            // It stays the one that went: one of its name in the set is not it.
            held.selected = c.selected;
            held.name = c.name;
            held.gone = true;
        } else {
            PointFrameworkEnvelope(held, c.selected, c.name);
        }
    }
}
