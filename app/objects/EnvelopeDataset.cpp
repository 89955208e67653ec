// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/EnvelopeDataset.h"

#include "objects/DatasetFile.h"
#include "objects/GoneEnvelopeChoices.h"

#include "project/CParamsRotation.h"
#include "project/EnvelopeListFollower.h"

#include <platform/ClassicFormat.h>
#include <platform/TextBlanks.h>

#include <algorithm>
#include <optional>

// Turns envelope contours into fixed-column text and back, and brings a load into the collection
// in stages. EnvelopeDatasetText writes a header line and then the point lines for each contour.
// With a tag field a load reads the file twice: CollectEnvelopeTags lists the distinct tags so
// that an envelope can be chosen for each, then ReadEnvelopeContours gives each contour an index
// into the planned list. PlanEnvelopeLoad copies what stays, AddContoursRead fills that copy, and
// CommitEnvelopeLoad alone changes the live set, so a load given up earlier leaves its envelopes
// as they were.
std::int32_t BenchGrid::BenchOf(double z) const
{
    if (twoD || blockHeight == 0.0)
        return 1;
    // With originZ 100 and blockHeight 5, z 112 gives 2.4, cut to 2, so bench 3; z 98 gives -0.4,
    // cut to 0, so bench 1 like the block above the origin.
    return static_cast<std::int32_t>((z - originZ) / blockHeight) + 1;
}

std::string EnvelopeDatasetText(const std::vector<Envelope>& envelopes, const ColumnLayout& layout,
                                const BenchGrid& grid, const CParamsRotation* rotation,
                                const std::function<void(std::uint64_t, std::uint64_t)>& steps,
                                dataset::ExportCuts* cuts)
{
    std::optional<CParamsRotation> turn;
    if (rotation)
        turn.emplace(*rotation);
    // Counted beforehand with the same test as the writing loop, empty contours included, so that
    // done ends equal to total.
    std::uint64_t total = 0, done = 0;
    for (const Envelope& envelope : envelopes)
        if (envelope.exportSelected == 1)
            total += envelope.contours.size();
    std::string out;
    for (const Envelope& envelope : envelopes) {
        if (envelope.exportSelected != 1)
            continue;
        for (std::size_t c = 0; c < envelope.contours.size(); ++c) {
            const Envelope::Contour& contour = envelope.contours[c];
            if (steps)
                steps(++done, total);
            const auto record = [&] {
                std::string shown;
                return platform::formatClassic("contour %zu of envelope \"", c + 1) +
                       std::string(dataset::Utf8Text(envelope.name, shown)) + "\"";
            };
            // The bench comes from the first point as stored, before any rotation. An empty
            // contour has no front() to ask: it gets bench 1 and still its header line.
            const std::optional<dataset::Cut> cut =
                dataset::AppendEnvelopeHeader(out, contour.empty() ? 1 : grid.BenchOf(contour.front().z), envelope.name);
            if (cut && cuts)
                cuts->Add({*cut}, record());
            for (std::size_t i = 0; i < contour.size(); ++i) {
                const DPoint3D& point = contour[i];
                // Starts as a copy so that points without a rotation take the same path; Transform
                // reads from point and writes to p, so no result feeds back into its input.
                DPoint3D p = point;
                if (turn)
                    turn->Transform(point.x, point.y, point.z, p);
                dataset::LineBuilder line(dataset::kLongLine);
                const auto where = [&] { return "point " + std::to_string(i + 1) + " of " + record(); };
                try {
                    line.Decimal(layout, 1, p.x);
                    line.Decimal(layout, 2, p.y);
                    if (!grid.twoD)
                        line.Decimal(layout, 3, p.z);
                } catch (const dataset::ValueError& e) {
                    dataset::ThrowInRecord(e, where());
                }
                line.AppendTo(out, '2');
                if (cuts)
                    cuts->Take(line.Cuts(), where);
            }
        }
    }
    return out;
}

namespace {

// A header line's tag field read: a field that starts in column 10 or
// after lies inside the name, which runs to the line's end ("1 0001   name").
dataset::FieldRead ReadTag(dataset::LineText line, const ColumnLayout& layout)
{
    // Present is asked first, so the start column counts only for a field that exists: a start of
    // 10 passes true, a start of 3 false.
    return dataset::TextFieldRead(line, layout, 0, {}, dataset::Present(layout, 0) && layout.starts[0] >= 10);
}

// A header line's tag: what its field holds, or the whole name where the
// name runs on past the field.
std::string HeaderTag(const dataset::FieldRead& read)
{
    // Both passes over the file take their tags from here; the second finds a tag's chosen name by
    // comparing the two texts, so they must be formed alike.
    return read.cut ? read.whole : read.text;
}

} // namespace

EnvelopeTags CollectEnvelopeTags(std::istream& in, const ColumnLayout& layout)
{
    EnvelopeTags found;
    std::string line;
    dataset::LineReader reader(in);
    while (reader.Next(line)) {
        // A cut file is refused here, before any tag is asked for.
        dataset::RequireWholeRecord(reader, line, layout);
        if (line[0] != '1')
            continue;
        dataset::FieldRead read = ReadTag(reader.Text(line), layout);
        std::string tag = HeaderTag(read);
        // The first header with a tag stands for all later ones, so a name shared by five contours
        // is listed, and its cut counted, once.
        if (std::find(found.tags.begin(), found.tags.end(), tag) != found.tags.end())
            continue;
        // Must come before read.text is moved away below. The two lists grow together: index t
        // means the same header in both.
        found.cuts.Add(read, layout, 0);
        found.tags.push_back(std::move(tag));
        found.read.push_back(std::move(read.text));
    }
    return found;
}

namespace {

std::int32_t Target(const std::string& tag, std::int32_t previous, const std::vector<std::string>& names,
                    const std::vector<std::string>& tags, const std::vector<std::string>& chosenNames)
{
    // Names are compared as made, without the blanks at their ends.
    const auto indexOf = [&](const std::string& name) -> std::int32_t {
        // Only the listed names are trimmed here, so the name looked for must come trimmed, as
        // ChooseEnvelope leaves it. Of equal names the first wins.
        const auto it = std::find_if(names.begin(), names.end(),
                                     [&](const std::string& n) { return platform::trimmedView(n) == name; });
        return it == names.end() ? -1 : static_cast<std::int32_t>(it - names.begin());
    };
    // A blank tag goes to the envelope chosen for it (the file's one
    // envelope when there is no tag field), else to the last envelope.
    std::int32_t target = tag.empty() ? static_cast<std::int32_t>(names.size()) - 1 : indexOf(tag);
    // The lists are paired by index, up to the shorter one. With names A and B, tag A gives 0, but
    // a chosen name B for it gives 1; a chosen name not in the list leaves 0.
    for (std::size_t t = 0; t < tags.size() && t < chosenNames.size(); ++t) {
        if (tags[t] != tag)
            continue;
        if (const std::int32_t chosen = indexOf(chosenNames[t]); chosen >= 0) {
            target = chosen;
            break;
        }
    }
    // At the first header previous is still -1, so a tag that matches nothing leaves its contour
    // without an envelope.
    return target >= 0 ? target : previous;
}

} // namespace

EnvelopeDatasetRead ReadEnvelopeContours(std::istream& in, const ColumnLayout& layout,
                                         const std::vector<std::string>& envelopeNames,
                                         const std::vector<std::string>& tags,
                                         const std::vector<std::string>& chosenNames,
                                         const CParamsRotation* rotation,
                                         const std::function<void(std::int32_t)>& progress)
{
    std::optional<CParamsRotation> turn;
    if (rotation)
        turn.emplace(*rotation);
    EnvelopeDatasetRead result;
    EnvelopeContourRead current;
    // Ends the contour being gathered: run at each header and once after the last line. Headers
    // followed by 0, 2 and 3 points give one empty header, one short contour and two contours
    // kept. Points whose envelope is -1 are dropped uncounted.
    const auto close = [&] {
        if (result.headerSeen && current.points.empty())
            ++result.emptyHeaders;
        if (!current.points.empty() && current.envelope >= 0) {
            if (current.points.size() < 3)
                ++result.shortContours;
            result.contours.push_back(std::move(current));
        }
        // The move may leave points in any state, so they are cleared for the next contour. The
        // envelope index survives as the previous one for Target.
        current.points.clear();
    };
    std::string line;
    dataset::LineReader reader(in);
    while (reader.Next(line)) {
        dataset::RequireWholeRecord(reader, line, layout);
        if (line[0] == '1') {
            // Must run before headerSeen is set, or the first header would count as an empty one,
            // and before the envelope changes, or the old contour would go to the new header's
            // envelope.
            close();
            result.headerSeen = true;
            const std::string tag = HeaderTag(ReadTag(reader.Text(line), layout));
            current.envelope = Target(tag, current.envelope, envelopeNames, tags, chosenNames);
            // Includes the contour this header opens, so the first call gets 1; after an empty
            // header the same number comes again.
            if (progress)
                progress(static_cast<std::int32_t>(result.contours.size()) + 1);
        } else if (line[0] == '2' && result.headerSeen) {
            current.points.push_back(dataset::CheckedPoint(reader.Text(line), reader.Number(), layout, turn ? &*turn : nullptr));
        }
    }
    close();
    result.strays = reader.Strays();
    return result;
}

#include "objects/EnvelopeSet.h"

std::string ShortContoursText(const EnvelopeDatasetRead& read)
{
    std::string text;
    if (read.emptyHeaders > 0)
        text = platform::formatClassic("There were %d envelope headers without a contour point.\nThese headers "
                                       "have made no contour.",
                                       read.emptyHeaders);
    if (read.shortContours > 0)
        text += (text.empty() ? "" : "\n") +
                platform::formatClassic("There were %d contours with less than 3 contour points.\nThese contours "
                                        "have been kept.",
                                        read.shortContours);
    return text;
}

EnvelopeLoadPlan PlanEnvelopeLoad(const EnvelopeSet& set, bool overwriteAll, std::vector<Envelope> appended)
{
    EnvelopeLoadPlan plan;
    // Maps old places to new ones, -1 for dropped. If only the second of three envelopes stays
    // under Overwrite All, this becomes -1, 0, -1, origins holds 1, and a priority of 2, 1, 0
    // shrinks to 0.
    std::vector<std::int32_t> newIndex(set.envelopes.size(), -1);
    for (std::size_t i = 0; i < set.envelopes.size(); ++i) {
        if (overwriteAll && !set.envelopes[i].contours.empty())
            continue;
        newIndex[i] = static_cast<std::int32_t>(plan.envelopes.size());
        plan.envelopes.push_back(set.envelopes[i]);
        plan.origins.push_back(static_cast<std::int32_t>(i));
    }
    std::vector<std::int32_t> order;
    set.CompletedPriority(order);
    for (const std::int32_t old : order)
        if (old >= 0 && static_cast<std::size_t>(old) < newIndex.size() && newIndex[old] >= 0)
            plan.priority.push_back(newIndex[old]);
    plan.firstNew = static_cast<std::int32_t>(plan.envelopes.size());
    for (Envelope& e : appended) {
        // The index is taken before the push, so it is the place the envelope is about to fill.
        // origins gets no entry, which marks it as new.
        plan.priority.push_back(static_cast<std::int32_t>(plan.envelopes.size()));
        plan.envelopes.push_back(std::move(e));
    }
    return plan;
}

void AddContoursRead(EnvelopeLoadPlan& plan, EnvelopeDatasetRead&& read)
{
    for (EnvelopeContourRead& c : read.contours) {
        // Indexes refer to the names handed to the reader, so the plan must not be reordered
        // between reading and this call.
        if (c.envelope < 0 || static_cast<std::size_t>(c.envelope) >= plan.envelopes.size())
            continue;
        Envelope& e = plan.envelopes[static_cast<std::size_t>(c.envelope)];
        for (const DPoint3D& p : c.points) {
            e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
            e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
            e.minZ = std::min(e.minZ, p.z), e.maxZ = std::max(e.maxZ, p.z);
        }
        // Moved only after the extents have been widened from these points.
        e.contours.push_back(std::move(c.points));
        e.contourCount = static_cast<std::int32_t>(e.contours.size());
    }
}

ClearedChoices CommitEnvelopeLoad(EnvelopeSet& set, EnvelopeLoadPlan&& plan)
{
    std::vector<std::string> after;
    after.reserve(plan.envelopes.size());
    for (const Envelope& e : plan.envelopes)
        after.push_back(e.name);
    // The change and what the removed envelopes hold are worked out while the set still has its
    // old list; after the moves below, the old names and places are gone.
    const ListChange change = ListChange::FromOrigins(set.Names(), after, plan.origins);
    const std::int32_t held = GoneEnvelopeChoices::HeldByRemoved(set, change);
    for (Envelope& e : plan.envelopes) {
        // Duplicates go first, so that the plane is computed from the points that remain.
        // Envelopes that stayed pass through here as well as new ones.
        e.RemoveDuplicatePoints();
        if (!e.contours.empty())
            e.ComputeContourPlane();
    }
    set.envelopes = std::move(plan.envelopes);
    set.priority = std::move(plan.priority);
    set.count = static_cast<std::int32_t>(set.envelopes.size());
    set.limitsValid = 0;
    // An envelope an Overwrite All replaced is a new one, whatever its name:
    // what held the old one follows it out.
    return change.Changes() ? GetEnvelopeListFollower().Follow(change, held) : ClearedChoices{};
}
