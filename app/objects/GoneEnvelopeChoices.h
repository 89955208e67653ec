// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

class EnvelopeSet;
class ListChange;

// The choices of some of the program's own envelopes that the runs keep in
// each envelope's switches (and in a switch for the blocks outside all
// envelopes), where choosing nothing means every block (the estimation, the
// classification, the resource report) or, for the Whittle export, what its
// settings make of it. A choice whose every envelope went is none, never
// every block: EnvelopeSet::choicesGone marks it, its run refuses it, and it
// stands again once its settings are confirmed. A stored choice that chose
// nothing, as old projects hold it, still chooses every block.
//
// The mark is kept in a stream of its own beside the project's records, in
// the project file, so that the records keep their layout for every reader
// of it; a project with no such choice has no such stream.
namespace GoneEnvelopeChoices {

enum Choice : std::int32_t {
    kEstimation = 1,
    kClassification = 2,
    kReport = 4,
    kWhittle = 8,
};

// The choices that the set's envelopes hold, as a mask.
std::int32_t Held(const EnvelopeSet& set);
// The choices that the envelopes a change of the list removes hold, taken
// before the set changes.
std::int32_t HeldByRemoved(const EnvelopeSet& set, const ListChange& change);
// The settings that keep the choice, as the words that tell them.
const char* Settings(Choice choice);
// Why the run of the choice refuses to run: empty while its choice stands.
std::string Refusal(Choice choice);
// The choice's settings were confirmed: it stands as they chose it.
void Confirmed(Choice choice);

// The stream of the project file that keeps the mark, and its bytes: a
// little-endian int32. Bytes of another size, or bits of no choice, mark
// nothing.
inline constexpr const char* kStreamName = "Choices Gone";
std::string Stored(std::int32_t gone);
std::int32_t FromStored(const std::string& bytes);

} // namespace GoneEnvelopeChoices
