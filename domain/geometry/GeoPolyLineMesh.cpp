// SPDX-License-Identifier: GPL-3.0-or-later
// Meshing between two section outlines: pairing their points by relative
// arc length, by salient bends, piece by piece at shared tags, and the best
// cyclic alignment of two closed outlines.
#include "domain/geometry/GeoPolyLine.h"

#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// At most this many bends of each outline are paired.
constexpr long kCandidateLimit = 6;

// Frees the lines and empties the list as well, so that no dangling pointers stay behind for later
// loops.
void deleteAll(std::vector<GeoPolyLine*>& lines)
{
    for (GeoPolyLine* line : lines)
        delete line;
    lines.clear();
}

// The input itself, or a copy of it in copy when it is one of the outputs
// that are about to be cleared.
const GeoPolyLine& unaliased(const GeoPolyLine& in, const GeoPolyLine* outA, const GeoPolyLine* outB,
                             std::optional<GeoPolyLine>& copy)
{
    // The copy lives in the caller's optional, so the returned reference is valid only as long as
    // that optional and the input are. Without the copy, clearing an output would wipe points that
    // are still to be read.
    return outA == &in || outB == &in ? copy.emplace(in) : in;
}

double distance3(const KLMB_POINT3D& a, const KLMB_POINT3D& b)
{
    return GeoPoint3D::distance(a.x, a.y, a.z, b.x, b.y, b.z);
}

} // namespace

// The index must be in range, since getPoint fills in nothing for a bad one.
KLMB_POINT3D GeoPolyLine::record(long index) const
{
    KLMB_POINT3D r;
    long tag = 0;
    getPoint(index, &r.x, &r.y, &r.z, &tag);
    r.tag = static_cast<std::int32_t>(tag);
    return r;
}

// Adds a whole pair or nothing. addPoint refuses an exact repeat, and when only the second line
// refuses, the point just added to the first is taken back. Both outputs thus stay equally long,
// and point k of one keeps facing point k of the other.
bool GeoPolyLine::addPair(GeoPolyLine* outA, const KLMB_POINT3D& a, GeoPolyLine* outB, const KLMB_POINT3D& b)
{
    if (!outA->addPoint(a.x, a.y, a.z, a.tag))
        return false;
    if (outB->addPoint(b.x, b.y, b.z, b.tag))
        return true;
    outA->popPoint();
    return false;
}

// For each point of this line, gives its relative arc length from 0 to 1 and the point of other at
// the same relative length. If this line has length 10 with a point at 4 and other has length 20,
// the position is 0.4 and the sample lies at 8. When other has no points, samples stays empty
// while positions is still filled.
void GeoPolyLine::sampleAt(const GeoPolyLine& other, std::vector<double>& positions,
                           std::vector<KLMB_POINT3D>& samples) const
{
    positions.clear();
    samples.clear();
    const long n = size();
    if (n == 0)
        return;
    const double total = length(false);
    // A line whose points all coincide has no relative lengths; ratio and the inner positions then
    // fall back to 0 instead of dividing by zero.
    const double ratio = total > 0.0 ? other.length(false) / total : 0.0;
    const bool sampled = !other.empty();
    const KLMB_POINT3D otherLast = sampled ? other.record(other.size() - 1) : KLMB_POINT3D{};

    // The other line's segment ends, summed as the point at an arc length
    // sums them; the lengths asked for only grow, so one walk serves all.
    const long m = other.size();
    std::vector<double> ends;
    std::vector<double> lengths;
    for (long k = 0; k + 1 < m; ++k) {
        lengths.push_back(other.segmentLength(k, k + 1));
        ends.push_back((ends.empty() ? 0.0 : ends.back()) + lengths.back());
    }
    long segment = 0;

    // The first and last samples are taken straight from the end records, so they match the ends
    // exactly and keep their tags, while the inner samples get tag 0.
    positions.push_back(0.0);
    if (sampled)
        samples.push_back(other.record(0));
    double arc = 0.0;
    for (long k = 1; k + 1 < n; ++k) {
        arc += segmentLength(k - 1, k);
        positions.push_back(total > 0.0 ? arc / total : 0.0);
        if (!sampled)
            continue;
        // The other line's point at the same relative length; its last
        // point where rounding puts the length past its end.
        KLMB_POINT3D r = otherLast;
        const double s = ratio * arc;
        if (m >= 2) {
            // The bound holds segment at the last one, m - 2, even when rounding puts s past all
            // the ends.
            while (segment + 2 < m && ends[static_cast<std::size_t>(segment)] < s)
                ++segment;
            const Position at{segment, ends[static_cast<std::size_t>(segment)],
                              lengths[static_cast<std::size_t>(segment)]};
            if (!(at.endLength + kArcTolerance < s))
                other.pointOnSegment(at, s, &r.x, &r.y, &r.z);
        }
        r.tag = 0;
        samples.push_back(r);
    }
    if (n > 1) {
        positions.push_back(1.0);
        if (sampled)
            samples.push_back(otherLast);
    }
}

// The returned positions match this line's points one for one, but out may hold fewer points,
// because addPoint drops repeats.
std::vector<double> GeoPolyLine::simpleMerge(const GeoPolyLine& other, GeoPolyLine* out) const
{
    std::vector<double> positions;
    std::vector<KLMB_POINT3D> samples;
    sampleAt(other, positions, samples);
    if (out) {
        out->clear();
        for (const KLMB_POINT3D& r : samples)
            out->addPoint(r.x, r.y, r.z, r.tag);
    }
    return positions;
}

// Merges the vertices of both lines by relative arc length and pairs each with the point at the
// same relative length on the other line. Positions 0, 0.5, 1 on one line and 0, 0.25, 1 on the
// other give pairs at 0, 0.25, 0.5 and 1. Both lines are sampled before the outputs are cleared.
void GeoPolyLine::linearMesh(const GeoPolyLine& a, const GeoPolyLine& b, GeoPolyLine* outA, GeoPolyLine* outB)
{
    if (!outA || !outB)
        return;
    std::optional<GeoPolyLine> copyA, copyB;
    const GeoPolyLine& lineA = unaliased(a, outA, outB, copyA);
    const GeoPolyLine& lineB = unaliased(b, outA, outB, copyB);
    std::vector<double> pA, pB;
    std::vector<KLMB_POINT3D> rA, rB;
    lineA.sampleAt(lineB, pA, rA);
    lineB.sampleAt(lineA, pB, rB);
    outA->clear();
    outB->clear();

    std::size_t i = 0;
    std::size_t j = 0;
    while (i < pA.size() || j < pB.size()) {
        // Real positions do not go beyond 1, so this large value makes a finished line lose each
        // comparison while the other is worked off.
        const double nextA = i < pA.size() ? pA[i] : 999999999.0;
        const double nextB = j < pB.size() ? pB[j] : 999999999.0;
        // At equal positions b's vertex goes first and a's follows in the next round. Where that
        // second pair repeats a point of the first, as at the common start, addPair drops it.
        if (nextB > nextA) {
            if (i < rA.size()) {
                KLMB_POINT3D vertex = lineA.record(static_cast<long>(i));
                KLMB_POINT3D partner = rA[i];
                vertex.tag = partner.tag = 0;
                addPair(outA, vertex, outB, partner);
            }
            ++i;
        } else {
            if (j < rB.size()) {
                KLMB_POINT3D vertex = lineB.record(static_cast<long>(j));
                KLMB_POINT3D partner = rB[j];
                vertex.tag = partner.tag = 0;
                addPair(outB, vertex, outA, partner);
            }
            ++j;
        }
    }
    if (outA->empty() || lineA.empty())
        return;
    // Only a's end tags survive, and they go on both meshes; b's tags and those of inner points
    // are dropped. In a mesh of a single pair the last tag replaces the first.
    const long firstTag = lineA.getTag(0L);
    const long lastTag = lineA.getTag(lineA.size() - 1);
    outA->setTag(0, firstTag);
    outB->setTag(0, firstTag);
    outA->setTag(outA->size() - 1, lastTag);
    outB->setTag(outB->size() - 1, lastTag);
}

// Averages the distances between paired points, each weighted by the length of a still ahead, so
// the start counts most and the last point hardly at all. With points of a at 0, 5 and 10 and pair
// distances 1, 4 and 9, the result is (10 * 1 + 5 * 4 + 0 * 9) / 15 = 2. Lower is better; a line
// without length gives 0.
double GeoPolyLine::evalMesh(const GeoPolyLine& a, const GeoPolyLine& b)
{
    const long n = std::min(a.size(), b.size());
    const double total = a.length(false);
    double arc = 0.0;
    double weighted = 0.0;
    double weights = 0.0;
    for (long k = 0; k < n; ++k) {
        if (k > 0)
            arc += a.segmentLength(k - 1, k);
        const double w = total - arc;
        weighted += w * distance3(a.record(k), b.record(k));
        weights += w;
    }
    return weights != 0.0 ? weighted / weights : 0.0;
}

double GeoPolyLine::metric1(double ax, double ay, double az, double bx, double by, double bz, double px, double py,
                            double pz)
{
    return GeoPoint3D::segmentDistance(ax, ay, az, bx, by, bz, px, py, pz);
}

// Scores how well bend c over the chord from a to b matches bend f over the chord from d to e: the
// product of the two heights over their chords, divided by the distance between the bends. Heights
// 2 and 3 at a distance of 4 give 1.5. Higher is better, so large bends close to each other win.
double GeoPolyLine::metric2(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy,
                            double cz, bool cIsMaximum, double /*cChordPosition*/, double dx, double dy, double dz,
                            double ex, double ey, double ez, double fx, double fy, double fz, bool fIsMaximum,
                            double /*fChordPosition*/, double /*unused*/)
{
    const double a[3] = {ax, ay, az}, b[3] = {bx, by, bz}, d[3] = {dx, dy, dz}, e[3] = {ex, ey, ez};
    double n1[3], n2[3];
    Geometry::plane_exp_normal_3d(a, b, d, n1);
    Geometry::plane_exp_normal_3d(e, d, b, n2);

    double p1[3], p2[3];
    GeoPoint3D::segmentPointNear(ax, ay, az, bx, by, bz, cx, cy, cz, &p1[0], &p1[1], &p1[2]);
    GeoPoint3D::segmentPointNear(dx, dy, dz, ex, ey, ez, fx, fy, fz, &p2[0], &p2[1], &p2[2]);
    const double bend1 = GeoPoint3D::distance(cx, cy, cz, p1[0], p1[1], p1[2]);
    const double bend2 = GeoPoint3D::distance(fx, fy, fz, p2[0], p2[1], p2[2]);

    // Does the bend lean toward the plane normal (within 120 degrees)? A
    // point on its chord has no direction and leans nowhere.
    const auto leans = [](double bend, double x, double y, double z, const double* near, const double* normal) {
        double u[3] = {0.0, 0.0, 0.0};
        if (bend > 0.0) {
            u[0] = (x - near[0]) / bend;
            u[1] = (y - near[1]) / bend;
            u[2] = (z - near[2]) / bend;
        }
        const double s[3] = {u[0] + normal[0], u[1] + normal[1], u[2] + normal[2]};
        return std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) >= 1.0;
    };
    const bool s1 = leans(bend1, cx, cy, cz, p1, n1);
    const bool s2 = leans(bend2, fx, fy, fz, p2, n2);
    // Two maxima or two minima must lean the same way, and a maximum and a minimum must lean
    // opposite ways. Other combinations do not belong together and score 0.
    if ((s1 == s2) != (cIsMaximum == fIsMaximum))
        return 0.0;
    const double product = bend1 * bend2;
    const double apart = GeoPoint3D::distance(cx, cy, cz, fx, fy, fz);
    // Bends at the same place would divide by zero; the largest double ranks them above the other
    // pairs instead.
    if (apart == 0.0)
        return product > 0.0 ? std::numeric_limits<double>::max() : 0.0;
    return product / apart;
}

// Pairs the entries by rank, k with k, and returns the best single score, not the sum. The chords
// run between the ends of the whole lines, even when the lists cover only a part of them.
double GeoPolyLine::maxMetric(const GeoPolyLine& a, const GeoPolyLine& b, const std::vector<POS>& listA,
                              const std::vector<POS>& listB)
{
    double best = 0.0;
    if (a.empty() || b.empty())
        return best;
    const KLMB_POINT3D a0 = a.record(0), a1 = a.record(a.size() - 1);
    const KLMB_POINT3D b0 = b.record(0), b1 = b.record(b.size() - 1);
    const std::size_t n = std::min(listA.size(), listB.size());
    for (std::size_t k = 0; k < n; ++k) {
        const POS& pa = listA[k];
        const POS& pb = listB[k];
        if (pa.index < 0 || pa.index >= a.size() || pb.index < 0 || pb.index >= b.size())
            continue;
        const KLMB_POINT3D c = a.record(pa.index);
        const KLMB_POINT3D f = b.record(pb.index);
        const double score = metric2(a0.x, a0.y, a0.z, a1.x, a1.y, a1.z, c.x, c.y, c.z, pa.isMaximum,
                                     pa.chordPosition, b0.x, b0.y, b0.z, b1.x, b1.y, b1.z, f.x, f.y, f.z,
                                     pb.isMaximum, pb.chordPosition, 0.0);
        best = std::max(best, score);
    }
    return best;
}

// Keeps the limit entries with the largest chord distance. A full list whose smallest key is 2
// refuses a key of 2 and takes a 3 in place of the 2. New entries go to the end, so a caller that
// comes with rising indexes, as candidates does, gets a list in line order, which the splitting
// and meshing need.
void GeoPolyLine::addToMax(long index, double key, bool isMaximum, double chordPosition, std::vector<POS>& list,
                           long limit)
{
    if (static_cast<long>(list.size()) < limit) {
        list.push_back({index, isMaximum, chordPosition, key});
        return;
    }
    std::size_t smallest = list.size();
    double lowest = 99999999999.0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k].chordDistance < lowest) {
            lowest = list[k].chordDistance;
            smallest = k;
        }
    }
    if (smallest < list.size() && key > lowest) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(smallest));
        list.push_back({index, isMaximum, chordPosition, key});
    }
}

// Entry k itself goes to first: k = 0 on four entries gives one and three.
void GeoPolyLine::split(const std::vector<POS>& list, long k, std::vector<POS>& first, std::vector<POS>& rest)
{
    first.clear();
    rest.clear();
    for (std::size_t i = 0; i < list.size(); ++i)
        (static_cast<long>(i) <= k ? first : rest).push_back(list[i]);
}

// Chooses pairs of bends that do not cross. Both lists are cut in two, heads are matched with
// heads and tails with tails, and each half is solved in the same way; the cut with the highest
// sum wins. selA and selB come out equally long and in line order. The work grows steeply with the
// list lengths, so raising the limit set in candidates is costly.
void GeoPolyLine::optimalSplit(const GeoPolyLine& a, const GeoPolyLine& b, std::vector<POS> listA,
                               std::vector<POS> listB, std::vector<POS>& selA, std::vector<POS>& selB)
{
    selA.clear();
    selB.clear();
    if (listA.empty() || listB.empty())
        return;
    // Starting below zero lets a score of 0 still select a pair, so poorly matching bends are
    // paired too.
    double best = -1.0;
    if (listA.size() == 1 || listB.size() == 1) {
        // One entry on a side: it pairs with the best single entry of the
        // other side.
        const bool singleA = listA.size() == 1;
        const std::vector<POS>& many = singleA ? listB : listA;
        for (const POS& entry : many) {
            const std::vector<POS> one{entry};
            const double score = singleA ? maxMetric(a, b, listA, one) : maxMetric(a, b, one, listB);
            if (score > best) {
                best = score;
                selA = singleA ? listA : one;
                selB = singleA ? one : listB;
            }
        }
        return;
    }
    std::vector<POS> headA, tailA, headB, tailB, hA, hB, tA, tB;
    // The bound leaves at least one entry in each tail, and each head has one as well. Both
    // recursive calls therefore get shorter lists that are not empty, which ends the recursion.
    for (long f = 0; f + 2 <= static_cast<long>(listA.size()); ++f) {
        for (long g = 0; g + 2 <= static_cast<long>(listB.size()); ++g) {
            split(listA, f, headA, tailA);
            split(listB, g, headB, tailB);
            optimalSplit(a, b, headA, headB, hA, hB);
            optimalSplit(a, b, tailA, tailB, tA, tB);
            const double score = maxMetric(a, b, hA, hB) + maxMetric(a, b, tA, tB);
            if (score > best) {
                best = score;
                selA = hA;
                selA.insert(selA.end(), tA.begin(), tA.end());
                selB = hB;
                selB.insert(selB.end(), tB.begin(), tB.end());
            }
        }
    }
}

std::vector<GeoPolyLine::POS> GeoPolyLine::candidates(const GeoPolyLine& line)
{
    std::vector<POS> list;
    const long n = line.size();
    if (n < 3)
        return list;
    const KLMB_POINT3D first = line.record(0);
    const KLMB_POINT3D last = line.record(n - 1);
    const double chord = distance3(first, last);
    std::vector<double> d(static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k) {
        const KLMB_POINT3D p = line.record(k);
        d[static_cast<std::size_t>(k)] = metric1(first.x, first.y, first.z, last.x, last.y, last.z, p.x, p.y, p.z);
    }
    // The point under test is k - 1, so the line's ends are not candidates. The comparisons are
    // strict: distances 0, 3, 1, 4, 0 give maxima at points 1 and 3 and a minimum at point 2,
    // while 0, 3, 3, 0 gives none.
    for (long k = 2; k < n; ++k) {
        const double before = d[static_cast<std::size_t>(k - 2)];
        const double here = d[static_cast<std::size_t>(k - 1)];
        const double after = d[static_cast<std::size_t>(k)];
        const bool maximum = here > before && here > after;
        const bool minimum = here < before && here < after;
        if (!maximum && !minimum)
            continue;
        const KLMB_POINT3D p = line.record(k - 1);
        double nx = 0.0, ny = 0.0, nz = 0.0;
        GeoPoint3D::segmentPointNear(first.x, first.y, first.z, last.x, last.y, last.z, p.x, p.y, p.z, &nx, &ny,
                                     &nz);
        // The position is the share of the chord passed at the foot of the bend, from 0 to 1. A
        // line that ends where it began has no chord, and 0 avoids the division.
        const double position = chord > 0.0 ? GeoPoint3D::distance(first.x, first.y, first.z, nx, ny, nz) / chord
                                             : 0.0;
        addToMax(k - 1, here, maximum, position, list, kCandidateLimit);
    }
    return list;
}

// Cuts both lines at matching bends and meshes the stretches between them by relative length, so
// that a bend meets its counterpart instead of whatever lies at the same relative length of the
// whole line.
void GeoPolyLine::optimalMesh(const GeoPolyLine& a, const GeoPolyLine& b, GeoPolyLine* outA, GeoPolyLine* outB)
{
    if (!outA || !outB)
        return;
    std::optional<GeoPolyLine> copyA, copyB;
    const GeoPolyLine& lineA = unaliased(a, outA, outB, copyA);
    const GeoPolyLine& lineB = unaliased(b, outA, outB, copyB);
    outA->clear();
    outB->clear();
    if (lineA.empty() || lineB.empty())
        return;

    std::vector<POS> selA, selB;
    optimalSplit(lineA, lineB, candidates(lineA), candidates(lineB), selA, selB);
    // The end points join the lists as a final pair, so that the stretch after the last bend is
    // meshed too. When no bends are paired, this entry alone makes each whole line one piece.
    selA.push_back({lineA.size() - 1, false, 1.0, 0.0});
    selB.push_back({lineB.size() - 1, false, 1.0, 0.0});

    long previousA = 0;
    long previousB = 0;
    GeoPolyLine pieceA, pieceB, meshA, meshB;
    for (std::size_t k = 0; k < selA.size() && k < selB.size(); ++k) {
        // extractSegment includes both ends, so neighbouring pieces share their bend. The indexes
        // must rise along the list, or a piece would come out empty.
        lineA.extractSegment(previousA, selA[k].index, &pieceA);
        lineB.extractSegment(previousB, selB[k].index, &pieceB);
        linearMesh(pieceA, pieceB, &meshA, &meshB);
        // Every later piece starts with the previous piece's last pair.
        for (long i = k == 0 ? 0 : 1; i < meshA.size() && i < meshB.size(); ++i) {
            KLMB_POINT3D pa = meshA.record(i);
            KLMB_POINT3D pb = meshB.record(i);
            const std::int32_t tag = pb.tag != 0 ? pb.tag : pa.tag;
            pa.tag = pb.tag = tag;
            addPair(outA, pa, outB, pb);
        }
        previousA = selA[k].index;
        previousB = selB[k].index;
    }
}

// Cuts the line at tagged points, or only at tags found in keep when it is given; the caller owns
// the pieces. Tags 0, 10, 0, 20, 0 on an open line give one piece, points 1 to 3, and the loose
// ends are left out. Closed, a second piece runs from point 3 through 4 and 0 to point 1, and is
// then turned to start at tag 10.
std::vector<GeoPolyLine*> GeoPolyLine::splitByTag(bool closed, const std::set<long>* keep) const
{
    std::vector<GeoPolyLine*> pieces;
    const long n = size();
    const auto cutTag = [&](long i) {
        const long tag = getTag(i);
        return tag != 0 && (!keep || keep->count(tag)) ? tag : 0;
    };
    // Ends the piece: it runs from its smaller end tag to its larger one.
    const auto finish = [&](GeoPolyLine& piece, long startTag, long endTag) {
        // A common direction lets taggedMesh compare end tags as ordered pairs, whichever way the
        // two outlines run.
        if (endTag < startTag)
            piece.reverse();
        pieces.push_back(new GeoPolyLine(piece));
    };

    long firstCut = -1;
    for (long i = 0; i < n && firstCut < 0; ++i)
        if (cutTag(i) != 0)
            firstCut = i;
    if (firstCut < 0)
        return pieces;

    GeoPolyLine piece;
    const auto append = [&](long i) {
        KLMB_POINT3D r = record(i);
        piece.addPoint(r.x, r.y, r.z, r.tag);
    };
    append(firstCut);
    long startTag = cutTag(firstCut);
    for (long i = firstCut + 1; i < n; ++i) {
        append(i);
        const long tag = cutTag(i);
        if (tag == 0)
            continue;
        finish(piece, startTag, tag);
        piece.clear();
        // The cut point ends one piece and starts the next, so both carry its tag.
        append(i);
        startTag = tag;
    }
    if (closed) {
        for (long i = 0; i <= firstCut; ++i)
            append(i);
        finish(piece, startTag, cutTag(firstCut));
    }
    return pieces;
}

// Meshes each piece of piecesA with the first piece of piecesB that has the same two end tags.
// Matched pieces are deleted and their meshes appended, entry k of meshA belonging to entry k of
// meshB; the rest stay in piecesA for the next outline. piecesB remains the caller's to delete.
void GeoPolyLine::taggedMesh(std::vector<GeoPolyLine*>& piecesA, const std::vector<GeoPolyLine*>& piecesB,
                             std::vector<GeoPolyLine*>& meshA, std::vector<GeoPolyLine*>& meshB) const
{
    const auto ends = [](const GeoPolyLine& line) {
        return std::make_pair(line.getTag(0L), line.getTag(line.size() - 1));
    };
    std::vector<GeoPolyLine*> unmatched;
    for (GeoPolyLine* pieceA : piecesA) {
        const GeoPolyLine* partner = nullptr;
        if (pieceA && pieceA->size() > 1) {
            for (const GeoPolyLine* pieceB : piecesB) {
                if (pieceB && pieceB->size() > 1 && ends(*pieceB) == ends(*pieceA)) {
                    partner = pieceB;
                    break;
                }
            }
        }
        if (!partner) {
            unmatched.push_back(pieceA);
            continue;
        }
        // The pointers own the new lines until release, so they are freed if the meshing throws.
        auto a = std::make_unique<GeoPolyLine>();
        auto b = std::make_unique<GeoPolyLine>();
        optimalMesh(*pieceA, *partner, a.get(), b.get());
        meshA.push_back(a.release());
        meshB.push_back(b.release());
        delete pieceA;
    }
    piecesA = std::move(unmatched);
}

// Meshes this outline with several others, piece by piece. Only tags present on both sides cut the
// lines, so that pieces can find partners with the same end tags. The result is false when a piece
// of this outline is left without a partner. Without a shared tag there are no pieces: the outputs
// stay empty and the result is true.
bool GeoPolyLine::complexMesh(bool closed, const std::vector<GeoPolyLine*>& others,
                              const std::vector<bool>& othersClosed, GeoPolyLine* outA, GeoPolyLine* outB) const
{
    if (!outA || !outB)
        return false;
    outA->clear();
    outB->clear();
    std::set<long> ownTags;
    std::set<long> otherTags;
    getAllTags(ownTags);
    for (const GeoPolyLine* other : others)
        if (other)
            other->getAllTags(otherTags);

    std::vector<GeoPolyLine*> piecesA = splitByTag(closed, &otherTags);
    std::vector<GeoPolyLine*> meshA, meshB;
    // Each outline is offered only the pieces that the earlier ones left unmatched, so the order
    // of others can change the result.
    for (std::size_t i = 0; i < others.size() && !piecesA.empty(); ++i) {
        if (!others[i])
            continue;
        std::vector<GeoPolyLine*> piecesB =
            others[i]->splitByTag(i < othersClosed.size() && othersClosed[i], &ownTags);
        taggedMesh(piecesA, piecesB, meshA, meshB);
        deleteAll(piecesB);
    }
    // Both lists are emptied from the back in step, so outA and outB receive partner pieces in the
    // same order, and addPoints joins them at their shared end tags.
    while (!meshA.empty() && !meshB.empty()) {
        std::unique_ptr<GeoPolyLine> a(meshA.back());
        std::unique_ptr<GeoPolyLine> b(meshB.back());
        meshA.pop_back();
        meshB.pop_back();
        outA->addPoints(*a);
        outB->addPoints(*b);
    }
    deleteAll(meshA);
    deleteAll(meshB);
    // This has to be read before deleteAll empties the list, or the result would be true even with
    // pieces left over.
    const bool allMatched = piecesA.empty();
    deleteAll(piecesA);
    return allMatched;
}

// Treats both outlines as closed and tries each point of line as the start, forward and backward,
// which makes 2n meshes. The result is the start whose mesh with this outline, begun at point a,
// has the lowest evalMesh score. A bad a, an empty line or a line with no untagged point gives -1.
long GeoPolyLine::findBestMatch(const GeoPolyLine& line, long a) const
{
    const long n = line.size();
    if (a < 0 || a >= size() || n == 0)
        return -1;
    GeoPolyLine start;
    extractSegment(a, &start);

    std::vector<KLMB_POINT3D> points;
    for (long i = 0; i < n; ++i)
        points.push_back(line.record(i));
    std::vector<std::pair<long, double>> scored;
    GeoPolyLine rotated, meshStart, meshRotated;
    // The outline started at point `first` and walked forward or backward.
    const auto score = [&](long first, bool backward) {
        rotated.clear();
        for (long k = 0; k < n; ++k) {
            // Adding n keeps the backward index from going negative: n = 5, first = 1 and k = 3
            // give 3.
            const long i = backward ? (first - k + n) % n : (first + k) % n;
            const KLMB_POINT3D& p = points[static_cast<std::size_t>(i)];
            rotated.addPoint(p.x, p.y, p.z, p.tag);
        }
        linearMesh(start, rotated, &meshStart, &meshRotated);
        scored.emplace_back(first, evalMesh(meshStart, meshRotated));
    };
    for (long i = 0; i < n; ++i)
        score(i, false);
    // The reversed outline started at its point i, which is point n - 1 - i.
    for (long i = 0; i < n; ++i)
        score(n - 1 - i, true);

    // The stable sort keeps equal scores in the order they were tried, forward walks before
    // backward ones, so ties give the same answer on each run.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& x, const auto& y) { return x.second < y.second; });
    // A point of line that already has a tag is passed over for the next best start.
    for (const auto& [index, value] : scored)
        if (points[static_cast<std::size_t>(index)].tag == 0)
            return index;
    return -1;
}

// Carries this outline's tags over to the best matching points of line, whose old tags are lost
// first. When a match fails, the tags set up to then remain on line.
bool GeoPolyLine::autoTags(GeoPolyLine* line)
{
    if (!line)
        return false;
    line->clearTags();
    // Matching uses a copy moved so that the two centroids coincide; the offset between the
    // sections then does not count, and line keeps its coordinates. The copy has its points in the
    // same order, so an index found in it also holds for line.
    GeoPolyLine moved(*line);
    double cx = 0.0, cy = 0.0, cz = 0.0;
    double lx = 0.0, ly = 0.0, lz = 0.0;
    centroid(&cx, &cy, &cz);
    moved.centroid(&lx, &ly, &lz);
    moved.translate(cx - lx, cy - ly, cz - lz);
    for (long i = 0; i < size(); ++i) {
        const long tag = getTag(i);
        if (tag == 0)
            continue;
        const long index = findBestMatch(moved, i);
        if (index < 0)
            return false;
        line->setTag(index, tag);
    }
    return true;
}
