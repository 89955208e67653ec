// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"
#include "objects/Envelope.h"

#include "project/ListChange.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "objects/DatasetFile.h"

class CParamsRotation;

// The envelope outline file: per contour a header line "1 nnnn   name" and
// one point line per point.

// What the block model gives the header's bench number.
struct BenchGrid {
    bool twoD = false;
    double originZ = 0.0;
    double blockHeight = 1.0;
    // 1 in a 2-D project; else the bench of z counted from 1, truncated
    // toward zero.
    std::int32_t BenchOf(double z) const;
};

// The contours of the envelopes whose exportSelected is 1, in collection
// order; points turned by the rotation when one is given; steps, when
// given, told the contours written; what a line cut goes into cuts when
// given. Throws dataset::FieldError when a field lies past its line, and
// dataset::ValueError naming the point, its contour and its envelope when a
// coordinate does not fit its field or is no number.
std::string EnvelopeDatasetText(const std::vector<Envelope>& envelopes, const ColumnLayout& layout,
                                const BenchGrid& grid, const CParamsRotation* rotation,
                                const std::function<void(std::uint64_t, std::uint64_t)>& steps = {},
                                dataset::ExportCuts* cuts = nullptr);

// The distinct tags of the header lines, in file order (a blank tag is the
// empty string), with the text each one's field holds. A name that runs on
// past the tag field (dataset::TextFieldRead) is its own tag by its whole
// text, so that two names cut alike by the field stay two; the names cut
// are counted. Throws dataset::LineError for a file cut inside its last
// line, as the reading below does.
struct EnvelopeTags {
    std::vector<std::string> tags;
    std::vector<std::string> read;
    dataset::ReadCuts cuts;
};
EnvelopeTags CollectEnvelopeTags(std::istream& in, const ColumnLayout& layout);

// One contour read, with the index of the envelope it goes to.
struct EnvelopeContourRead {
    std::int32_t envelope = -1;
    Envelope::Contour points;
};

struct EnvelopeDatasetRead {
    bool headerSeen = false;
    std::vector<EnvelopeContourRead> contours;
    // What a file cut after a whole line leaves, to be told: header lines
    // with no point after them (no contour), and contours of 1 or 2 points
    // (kept).
    std::int32_t emptyHeaders = 0;
    std::int32_t shortContours = 0;
    // What the lines held of UTF-8 and of bytes of no UTF-8 character.
    StrayBytes strays;
};

// Reads the contours and chooses each one's envelope among envelopeNames
// (the collection as it will be, new envelopes included): the envelope
// named like the tag (for a blank tag the last envelope), overridden by the
// envelope named as chosen for the tag; a tag matching neither keeps the
// previous envelope. Contours without points are not kept; point lines
// before the first header are ignored; both kinds of short contour are
// counted. progress, when given, is called with
// the number of contours read so far at every header. Throws
// dataset::LineError for a point line that is not whole (a field that is
// not a number, a coordinate beyond any model) and for a file cut inside a
// header line or a point line.
EnvelopeDatasetRead ReadEnvelopeContours(std::istream& in, const ColumnLayout& layout,
                                         const std::vector<std::string>& envelopeNames,
                                         const std::vector<std::string>& tags,
                                         const std::vector<std::string>& chosenNames,
                                         const CParamsRotation* rotation,
                                         const std::function<void(std::int32_t)>& progress = {});

class EnvelopeSet;

// The collection a load leaves, built beside the live one: Overwrite All
// drops the envelopes that have contours (those without stay), then the
// new envelopes are appended. The priority keeps the envelopes that stay in
// their order, renumbered, then the new ones in order.
struct EnvelopeLoadPlan {
    std::vector<Envelope> envelopes;
    std::vector<std::int32_t> priority;
    // Index of the first appended envelope.
    std::int32_t firstNew = 0;
    // Per envelope of the plan, its place in the collection, or
    // ListChange::kGone for a new one (the entries past the list are new).
    std::vector<std::int32_t> origins;
};
EnvelopeLoadPlan PlanEnvelopeLoad(const EnvelopeSet& set, bool overwriteAll, std::vector<Envelope> appended);

// Adds the contours read to the plan's envelopes, widening their extents.
void AddContoursRead(EnvelopeLoadPlan& plan, EnvelopeDatasetRead&& read);

// Puts the plan in place of the collection's envelopes and priority: the
// count follows, duplicate points go, each contour envelope's plane is
// computed and the bench limits are marked out of date. Whatever holds an
// envelope by its place follows (the installed follower); returns the
// settings whose choice of an envelope that went became none.
ClearedChoices CommitEnvelopeLoad(EnvelopeSet& set, EnvelopeLoadPlan&& plan);

// What the envelope load tells of the short contours read; empty when
// there were none.
std::string ShortContoursText(const EnvelopeDatasetRead& read);

// The envelope load: "Open Envelope Datafile", "Load Envelopes", the
// rotation when asked for, "Envelope Properties" per tag, then the file.
// mode 3 is Overwrite All, any other value appends. The collection, the
// extents and the origin change only once the file has been read.
enum class LoadResult;
LoadResult LoadEnvelopeDataset(std::int32_t mode);

// The envelope export: "Export Envelopes", the rotation when asked for,
// "Save Envelope Datafile", then the file, written whole or not at all. A
// failure is told after "Error in exporting Envelope".
LoadResult ExportEnvelopeDataset();

// Copies positions and widths (and decimals when asked) of the page's
// fields into the layout's fields of the same names.
void CopyLayoutBack(const ColumnLayout& page, ColumnLayout& layout, bool decimals);
// The layout's fields first..last as a page offers them.
ColumnLayout OfferedFields(const ColumnLayout& layout, const std::vector<std::size_t>& fields);
