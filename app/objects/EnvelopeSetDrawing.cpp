// SPDX-License-Identifier: GPL-3.0-or-later
// An envelope drawn into its own segment: each contour as a closed outline
// or as a slab one block high.
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"

#include "objects/PlaneGeometry.h"
#include "objects/SlabFaces.h"

#include "model/BlockModel.h"

#include "project/CProjectSettings.h"
#include "project/EnvelopeListFollower.h"
#include "project/RedrawRequests.h"

#include "view/ProcessScene.h"

#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace {

// Picks decode the envelope as the number modulo 100 and the contour as the
// number divided by 100.
std::int32_t userNumber(std::int32_t envelope, std::size_t contour)
{
    // Envelope 7 with contour 3 gives 307; 307 % 100 is 7 again and 307 / 100 is 3.
    return envelope + 100 * static_cast<std::int32_t>(contour);
}

// The origin is subtracted in double, before DrawEnvelopeSolid narrows the result to float. Near
// 500000 neighbouring floats lie about 0.03 apart, so narrowing first would move the vertices
// visibly.
scene::Point3 local(const DPoint3D& p)
{
    const auto& o = theProjectSettings().m_ptOrigin;
    return {p.x - o[0], p.y - o[1], p.z - o[2]};
}

// The contour as one inked polyline, closed back to its first point unless
// its last point is that point already.
scene::Key drawOutline(scene::Scene& s, const Envelope::Contour& contour)
{
    // The ink is restarted before and after the points so that consecutive contours in one segment
    // are not joined by a line.
    s.restartInk();
    // An empty contour inserts nothing and returns 0, which the callers test before they renumber
    // the key.
    scene::Key key = 0;
    for (const DPoint3D& p : contour)
        key = s.insertInk(local(p));
    if (!contour.empty() && contour.back() != contour.front())
        key = s.insertInk(local(contour.front()));
    s.restartInk();
    return key;
}

// Opens the envelope's segment, keeps its key in the view settings and
// empties it; the caller closes it.
void openEmptied(scene::Scene& s, std::size_t index)
{
    const scene::Key key = s.openSegment("?Model/envelopes/env" + std::to_string(index));
    std::vector<std::int32_t>& keys = GetRedrawRequests().Segments().envelopeKeys;
    // The keys run parallel to the envelopes, so the list is brought to their number first; an
    // index past the collection then raises from at().
    if (keys.size() != theEnvelopeSet().envelopes.size())
        keys.resize(theEnvelopeSet().envelopes.size(), 0);
    keys.at(index) = key;
    // The segment may hold an earlier drawing. Without the flush a redraw would add to it instead
    // of replacing it.
    s.flushContents(".", "everything");
}

} // namespace

std::int32_t EnvelopeSet::DrawEnvelope(std::int32_t i)
{
    // A negative i becomes a huge index in the cast, so at() raises for it too, before a segment
    // is opened.
    const Envelope& e = envelopes.at(static_cast<std::size_t>(i));
    return e.renderMode != 0 ? DrawEnvelopeSolid(i) : DrawEnvelopeOutline(i);
}

std::int32_t EnvelopeSet::DrawEnvelopeOutline(std::int32_t i)
{
    const Envelope& e = envelopes.at(static_cast<std::size_t>(i));
    scene::Scene& s = theScene();
    openEmptied(s, static_cast<std::size_t>(i));
    // c also counts contours that draw nothing, so the number given to picks is the contour's
    // place in the envelope.
    for (std::size_t c = 0; c < e.contours.size(); ++c)
        if (const scene::Key key = drawOutline(s, e.contours[c]))
            s.renumberKey(key, userNumber(i, c), "local");
    s.closeSegment();
    return 1;
}

std::int32_t EnvelopeSet::DrawEnvelopeSolid(std::int32_t i)
{
    const Envelope& e = envelopes.at(static_cast<std::size_t>(i));
    scene::Scene& s = theScene();
    openEmptied(s, static_cast<std::size_t>(i));
    // The offset to either side of the contour's plane. For blocks 10 high h is 4.75, so with a
    // unit normal the slab is 9.5 thick and leaves a gap of 0.5 to a slab one bench away.
    const double h = 0.95 * std::fabs(theBlockModel().blockSizeZ) / 2.0;
    // Set with the first slab, so the segment's rendering attributes are written once, and not at
    // all when every contour falls back to its outline.
    bool slabs = false;
    std::vector<FPoint3D> points;
    std::vector<scene::Point3f> shell;
    std::vector<std::int32_t> faces;
    for (std::size_t c = 0; c < e.contours.size(); ++c) {
        const Envelope::Contour& contour = e.contours[c];
        const auto n = static_cast<std::int32_t>(contour.size());
        points.clear();
        for (const DPoint3D& p : contour) {
            const scene::Point3 q = local(p);
            points.push_back({static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)});
        }
        double plane[4];
        FPoint3D centre;
        PolygonPlane(points.data(), n, plane, centre);
        // A contour without a plane has no slab: it shows as its outline.
        if (n < 3 || (plane[0] == 0.0 && plane[1] == 0.0 && plane[2] == 0.0)) {
            if (const scene::Key key = drawOutline(s, contour))
                s.renumberKey(key, userNumber(i, c), "local");
            continue;
        }
        const double nx = h * plane[0], ny = h * plane[1], nz = h * plane[2];
        shell.clear();
        // The points of the positive side come first, then those of the negative side: point k of
        // one side has its partner at k + n. The face list is made from n alone and depends on
        // this order.
        for (const double sign : {1.0, -1.0})
            for (const FPoint3D& p : points)
                shell.push_back({static_cast<float>(p.x + sign * nx), static_cast<float>(p.y + sign * ny),
                                 static_cast<float>(p.z + sign * nz)});
        faces = SlabFaceList(n);
        if (!slabs) {
            s.setVisibility("polygons=on, lines=on, lights=on, cutting planes=on");
            s.setRenderingOptions("no lighting");
            slabs = true;
        }
        s.renumberKey(s.insertShell(shell, faces), userNumber(i, c), "local");
    }
    s.closeSegment();
    return 1;
}

ClearedChoices EnvelopeSet::DeleteEnvelope(std::size_t index)
{
    // An index outside the collection changes nothing and reports no cleared choice.
    if (index >= envelopes.size())
        return {};
    return ApplyEdit(ListChange::Removal(Names(), static_cast<std::int32_t>(index)));
}

ClearedChoices EnvelopeSet::ApplyEdit(const ListChange& change)
{
    // Asked before the envelopes are moved, while the set still matches the old side of the
    // change. Follow needs the answer at the end.
    const std::int32_t held = GoneEnvelopeChoices::HeldByRemoved(*this, change);
    const std::vector<std::int32_t> origins = change.Origins();
    std::vector<Envelope> edited;
    edited.reserve(origins.size());
    // origins[j] is the old place of the envelope now at j. Deleting the second of three gives {0,
    // 2}. The envelope is moved out of its old place, so an origin may occur only once.
    for (std::size_t j = 0; j < origins.size(); ++j) {
        const std::int32_t k = origins[j];
        edited.push_back(k >= 0 && static_cast<std::size_t>(k) < envelopes.size()
                             ? std::move(envelopes[static_cast<std::size_t>(k)])
                             : Envelope{});
        edited.back().name = change.NewNames()[j];
    }
    // The runs and claims of the limits name envelopes by their old places. With the flag at 0,
    // EntryRuns and EnvelopeAt no longer read them.
    limitsValid = 0;
    envelopes = std::move(edited);
    count = static_cast<std::int32_t>(envelopes.size());
    // -1 (no envelope) stays.
    change.FollowAll(priority);
    RedrawEnvelopes();
    // Runs last, when envelopes, count and priority already agree on the new places.
    return GetEnvelopeListFollower().Follow(change, held);
}

std::int32_t EnvelopeSet::AddEnvelope(Envelope envelope)
{
    // Taken before the append, because the change is described by the names on both sides of it.
    const std::vector<std::string> before = Names();
    envelopes.push_back(std::move(envelope));
    count = static_cast<std::int32_t>(envelopes.size());
    const std::int32_t added = count - 1;
    priority.push_back(added);
    limitsValid = 0;
    // With three envelopes before, kept is {0, 1, 2}: each keeps its place, and the one at index 3
    // has no origin.
    std::vector<std::int32_t> kept(before.size());
    std::iota(kept.begin(), kept.end(), 0);
    // Nothing went: nothing is cleared.
    GetEnvelopeListFollower().Follow(ListChange::FromOrigins(before, Names(), kept), 0);
    return added;
}

std::vector<std::string> EnvelopeSet::Names() const
{
    std::vector<std::string> names;
    names.reserve(envelopes.size());
    for (const Envelope& e : envelopes)
        names.push_back(e.name);
    return names;
}

void EnvelopeSet::RedrawEnvelopes()
{
    RedrawRequests& redraw = GetRedrawRequests();
    // Without a scene there are no segments to empty, and the stored keys are left alone.
    if (redraw.Segments().sceneInitialised == 0)
        return;
    // Emptying the parent also removes segments past the new end. After a deletion from five to
    // four, env4 would otherwise stay visible, since no envelope draws into it any more. The keys
    // of the removed segments are zeroed next.
    theScene().flushContents("?Model/envelopes", "segment");
    redraw.Segments().envelopeKeys.assign(envelopes.size(), 0);
    redraw.UpdateEnvelopeSegments();
}
