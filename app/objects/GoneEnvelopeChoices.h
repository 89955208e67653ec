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
// settings make of it. So do the classification's and the resource
// report's choices of blocks by their seams and the block export's seam,
// the estimation's and the
// classification's choices of composites by their envelopes, by their seams
// and by their user tags, where choosing nothing means every composite, and
// the block export's envelopes. So do the composite export's choices of
// composites by their envelopes, seams and user tags, where a list the
// project has no item of lets every composite through its part. (The
// estimation of no seam estimates no block: its seams need no mark.) A
// choice whose every envelope, seam or user tag went is none, never every
// block or composite: EnvelopeSet::choicesGone marks it, its run refuses it
// (the block and composite exports ask), and it stands again once its
// settings are confirmed.
// A stored choice that chose nothing, as old projects hold it, still
// chooses every block.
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
    // The composites chosen by their envelopes, by their seams.
    kEstimationComposites = 16,
    kClassificationComposites = 32,
    kEstimationSeamComposites = 64,
    kClassificationSeamComposites = 128,
    kBlockExport = 256,
    // The blocks chosen by their seams.
    kClassificationSeams = 512,
    kReportSeams = 1024,
    // The composites chosen by their user tags.
    kEstimationUserTags = 2048,
    kClassificationUserTags = 4096,
    // The block export's seam, where none is the whole model.
    kBlockExportSeam = 8192,
    // The composite export's composites chosen by their envelopes, by their
    // seams, by their user tags.
    kExportComposites = 16384,
    kExportSeamComposites = 32768,
    kExportUserTags = 65536,
};
inline constexpr std::int32_t kEveryChoice = kEstimation | kClassification | kReport | kWhittle
                                             | kEstimationComposites | kClassificationComposites
                                             | kEstimationSeamComposites | kClassificationSeamComposites
                                             | kBlockExport | kClassificationSeams | kReportSeams
                                             | kEstimationUserTags | kClassificationUserTags | kBlockExportSeam
                                             | kExportComposites | kExportSeamComposites | kExportUserTags;
// The composite export's.
inline constexpr std::int32_t kCompositeExport = kExportComposites | kExportSeamComposites | kExportUserTags;

// The choices that the set's envelopes hold, as a mask (the block export's
// envelopes are the block model's).
std::int32_t Held(const EnvelopeSet& set);
// The choices that the envelopes a change of the list removes hold, taken
// before the set changes.
std::int32_t HeldByRemoved(const EnvelopeSet& set, const ListChange& change);
// The settings that keep the choice, as the words that tell them.
const char* Settings(Choice choice);
// What became of the first of the choices (a mask) that is none: "Every
// envelope whose composites ... chose was deleted, and the choice of
// composites is now none."; empty while they all stand.
std::string Told(std::int32_t choices);
// Why a run refuses to run, for the first of its choices (a mask) that is
// none: empty while they all stand.
std::string Refusal(std::int32_t choices);
// The choices' settings were confirmed: they stand as they chose them.
void Confirmed(std::int32_t choices);

// The stream of the project file that keeps the mark, and its bytes: a
// little-endian int32, never 0 (a project with no choice gone has no such
// stream). Bits of no choice this program knows are kept as they are, for
// the program that wrote them. Bytes of another size, or a 0, are no mark:
// FromStored throws std::runtime_error with the reason.
inline constexpr const char* kStreamName = "Choices Gone";
std::string Stored(std::int32_t gone);
std::int32_t FromStored(const std::string& bytes);

} // namespace GoneEnvelopeChoices
