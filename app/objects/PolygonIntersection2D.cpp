// SPDX-License-Identifier: GPL-3.0-or-later
// The intersection walks the two outlines: every crossing of their edges is
// inserted into both, then the walk follows A while A's vertices lie in B and
// B while B's lie in A, from a start on both boundaries back to it. Single
// precision throughout, in coordinates shifted to the common lower-left
// corner so that mine coordinates keep their decimals.
#include "objects/PolygonIntersection2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Pt {
    float x = 0.0f, y = 0.0f;
    bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

// A ring with 1-based vertices: entry 0 is unused, so that v[i] is vertex i.
using Ring = std::vector<Pt>;

struct Crossing {
    Pt p;
    std::int32_t otherEdge = 0;
    float distance = 0.0f; // squared, from the start of the own edge
    std::int32_t ownEdge = 0;
};

// Working state of the last call (file scope, as callers expect of it).
float eps = 0.001f;
std::vector<Crossing> crossingsA;

bool PointInSegmentBox(const Pt& a, const Pt& b, const Pt& p)
{
    return p.x >= std::min(a.x, b.x) - eps && p.x <= std::max(a.x, b.x) + eps && p.y >= std::min(a.y, b.y) - eps
        && p.y <= std::max(a.y, b.y) + eps;
}

bool PointOnSegment2D(const Pt& a, const Pt& b, const Pt& p)
{
    if (!PointInSegmentBox(a, b, p))
        return false;
    float d = 0.0f;
    if (a.x != b.x) {
        const float m = (b.y - a.y) / (b.x - a.x);
        d = std::fabs(m * p.x - p.y + (a.y - m * a.x)) / std::sqrt(m * m + 1.0f);
    } else {
        d = std::fabs(a.x - p.x);
    }
    return d <= eps;
}

// ring[1..n+1], n edges.
std::int32_t pointInRing(const Pt* v, std::int32_t n, const Pt& p)
{
    std::int32_t crossings = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const Pt& a = v[i];
        const Pt& b = v[i + 1];
        if (p == a)
            return 2;
        if (a.x == b.x) {
            if (PointInSegmentBox(a, b, p))
                return 2;
        } else if (PointOnSegment2D(a, b, p)) {
            return 2;
        }
        // Ray upwards along x = p.x - eps.
        const float h = a.x - p.x + eps;
        const float l = b.x - p.x + eps;
        if ((h > 0.0f && l < 0.0f) || (h < 0.0f && l > 0.0f) || h == 0.0f) {
            const float d1 = a.y - p.y;
            const float d2 = b.y - p.y;
            if (d1 >= 0.0f && d2 >= 0.0f)
                ++crossings;
            else if (d1 < 0.0f && d2 < 0.0f)
                ;
            else if (d1 - h * (d2 - d1) / (l - h) >= 0.0f)
                ++crossings;
        }
    }
    return (crossings % 2) != 0 ? 1 : 0;
}

std::int32_t pointInRing(const Ring& r, std::int32_t n, const Pt& p)
{
    return pointInRing(r.data(), n, p);
}

// Within the segment from a to b along one axis.
bool withinAxis(float i, float a, float b, float extent, float length)
{
    if (length > 0.0f && extent / length <= 1e-5f)
        return true;
    return std::fabs((std::fabs(i - a) + std::fabs(i - b)) - std::fabs(b - a)) <= eps;
}

int segmentCode(const Pt& p1, const Pt& p2, const Pt& p3, const Pt& p4, Pt& at)
{
    const float cx = std::min({p1.x, p2.x, p3.x, p4.x});
    const float cy = std::min({p1.y, p2.y, p3.y, p4.y});
    const float x1 = p1.x - cx, x2 = p2.x - cx, x3 = p3.x - cx, x4 = p4.x - cx;
    const float y1 = p1.y - cy, y2 = p2.y - cy, y3 = p3.y - cy, y4 = p4.y - cy;
    const float den = (x3 - x4) * (y2 - y1) - (y4 - y3) * (x1 - x2);
    if (std::fabs(den) < 1e-5f) {
        at = {cx, cy};
        return 0;
    }
    const float P = x4 * y3 - x3 * y4;
    const float Q = x2 * y1 - x1 * y2;
    const float ix = ((x1 - x2) * P - (x3 - x4) * Q) / den;
    const float iy = ((y4 - y3) * Q - (y2 - y1) * P) / den;
    int code = 0;
    const float len1 = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    const float len2 = std::sqrt((x4 - x3) * (x4 - x3) + (y4 - y3) * (y4 - y3));
    const bool in1 = withinAxis(ix, x1, x2, std::fabs(x2 - x1), len1) && withinAxis(iy, y1, y2, std::fabs(y2 - y1), len1);
    const bool in2 = withinAxis(ix, x3, x4, std::fabs(x4 - x3), len2) && withinAxis(iy, y3, y4, std::fabs(y4 - y3), len2);
    if (in1 && in2) {
        code = 4;
        auto nearEnd = [ix, iy](float ex, float ey) { return std::fabs(ix - ex) <= eps && std::fabs(iy - ey) <= eps; };
        if (nearEnd(x3, y3) || nearEnd(x4, y4))
            code = 3;
        if (nearEnd(x1, y1) || nearEnd(x2, y2))
            code -= 2;
    }
    at = {ix + cx, iy + cy};
    return code;
}

// Twice the signed area decides; an anticlockwise ring is reversed keeping
// vertex 1 in place. Returns the area.
float OrientRingClockwise(Pt* v, std::int32_t n)
{
    // The two sums are large beside their difference: summed in double, a
    // thin outline keeps its area.
    double t = 0.0, s = 0.0;
    for (std::int32_t k = 1; k <= n; ++k) {
        t += double{v[k].x} * v[k + 1].y;
        s += double{v[k].y} * v[k + 1].x;
    }
    if (t - s > 0.0)
        for (std::int32_t j = 1; j <= (n - 1) / 2; ++j)
            std::swap(v[1 + j], v[n + 1 - j]);
    return static_cast<float>(std::fabs(t - s) / 2.0);
}

struct Box {
    float minX = 6.023e23f, minY = 6.023e23f, maxX = -6.023e23f, maxY = -6.023e23f;
};

Box RingBounds(const Ring& r, std::int32_t n)
{
    Box b;
    for (std::int32_t k = 1; k <= n + 1; ++k) {
        b.minX = std::min(b.minX, r[k].x);
        b.maxX = std::max(b.maxX, r[k].x);
        b.minY = std::min(b.minY, r[k].y);
        b.maxY = std::max(b.maxY, r[k].y);
    }
    return b;
}

// Drops vertices equal to their successor; v[n + 1] becomes the closing
// copy. Returns the new n.
std::int32_t CompactRing(Pt* v, std::int32_t n)
{
    std::int32_t kept = 0;
    for (std::int32_t k = 1; k <= n - 1; ++k)
        if (!(v[k + 1] == v[k]))
            v[++kept] = v[k];
    v[++kept] = v[n];
    v[kept + 1] = v[1];
    return kept;
}

// Proper crossings of edge i of p with every edge of q, nearest first.
void FindEdgeCrossings(const Ring& p, std::int32_t i, const Ring& q, std::int32_t nQ, std::vector<Crossing>& list)
{
    const std::size_t first = list.size();
    for (std::int32_t j = 1; j <= nQ; ++j) {
        Pt at;
        if (segmentCode(p[i], p[i + 1], q[j], q[j + 1], at) != 4)
            continue;
        const float dx = at.x - p[i].x, dy = at.y - p[i].y;
        list.push_back({at, j, dx * dx + dy * dy, i});
    }
    std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                     [](const Crossing& a, const Crossing& b) { return a.distance < b.distance; });
}

// Inserts each crossing after the start vertex of its own edge, from the
// highest edge down and along an edge from the farthest, so that the indices
// still to be used stay valid. n counts the closing copy.
void insertOwnCrossings(Ring& r, std::int32_t& n, const std::vector<Crossing>& list)
{
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&list](std::size_t a, std::size_t b) {
        if (list[a].ownEdge != list[b].ownEdge)
            return list[a].ownEdge > list[b].ownEdge;
        return a > b;
    });
    for (const std::size_t i : order) {
        r.insert(r.begin() + list[i].ownEdge + 1, list[i].p);
        ++n;
    }
}

// Vertices of `from` that lie on an edge of `to` away from its ends become
// vertices of `to`. Both counts include the closing copy.
void insertTouchingVertices(const Ring& from, std::int32_t nFrom, Ring& to, std::int32_t& nTo)
{
    for (std::int32_t v = 1; v <= nFrom; ++v) {
        const Pt p = from[v];
        for (std::int32_t e = 1; e < nTo; ++e) {
            if (to[e] == p || to[e + 1] == p || !PointOnSegment2D(to[e], to[e + 1], p))
                continue;
            to.insert(to.begin() + e + 1, p);
            ++nTo;
            break;
        }
    }
}

std::int32_t firstEqual(const Ring& r, std::int32_t n, const Pt& p)
{
    for (std::int32_t i = 1; i <= n; ++i)
        if (r[i] == p)
            return i;
    return 0;
}

// One call's walk and output.
class Intersection {
public:
    Intersection(Ring a, std::int32_t nA, Ring b, std::int32_t nB, float* out, std::int32_t capacity)
        : A(std::move(a)), B(std::move(b)), nA(nA), nB(nB), out(out), capacity(capacity)
    {
    }

    // Steps 5 to 8 of the call; false on a capacity error.
    bool Run(std::int32_t& count, float& area);

    // Pairs written, headers included.
    std::int32_t written = 0;
    std::vector<std::int32_t> headers; // 0-based pair index of each header

private:
    bool Prepare();
    bool Append(const Pt& p);
    Pt Last() const { return {out[2 * (written - 1)], out[2 * (written - 1) + 1]}; }
    bool Reserve();
    void Finish(float& area);
    // Walks one outline; false on a capacity error.
    bool Walk();
    // At a vertex of own that lies on the other ring's boundary: whether the
    // walk keeps to own, or turns onto the other ring at otherVertex.
    bool KeepsTo(const Ring& own, std::int32_t nOwn, const Pt& ownVertex, const Ring& other, std::int32_t nOther,
                 const Pt& otherVertex) const;
    std::int32_t Advance(std::int32_t i, std::int32_t n) const { return i + 1 > n + 1 ? 2 : i + 1; }
    bool WrittenNear(const Pt& p) const;

    Ring A, B;
    std::int32_t nA, nB;
    float* out;
    std::int32_t capacity;
    std::int32_t start = 0, indexB = 0;
    bool anyCrossing = false;
    bool outside = false;
    Pt S;
};

bool Intersection::Prepare()
{
    std::vector<Crossing> crossingsB;
    for (std::int32_t i = 1; i <= nA; ++i) {
        FindEdgeCrossings(A, i, B, nB, crossingsA);
        if (2 * static_cast<std::int64_t>(crossingsA.size()) > capacity)
            return false;
    }
    for (std::int32_t i = 1; i <= nB; ++i)
        FindEdgeCrossings(B, i, A, nA, crossingsB);
    anyCrossing = !crossingsA.empty() || !crossingsB.empty();

    std::int32_t countA = nA + 1, countB = nB + 1;
    insertOwnCrossings(A, countA, crossingsA);
    insertOwnCrossings(B, countB, crossingsB);
    insertTouchingVertices(B, countB, A, countA);
    insertTouchingVertices(A, countA, B, countB);
    nA = countA - 1;
    nB = countB - 1;

    std::int32_t startA = 0, startB = 0;
    for (std::int32_t v = 1; v <= nA; ++v)
        if (pointInRing(B, nB, A[v]) == 2)
            startA = v;
    for (std::int32_t v = 1; v <= nB; ++v)
        if (pointInRing(A, nA, B[v]) == 2)
            startB = v;
    if (startA != 0) {
        start = startA;
    } else if (startB != 0) {
        std::swap(A, B);
        std::swap(nA, nB);
        start = startB;
    }
    indexB = start != 0 ? firstEqual(B, nB, A[start]) : 0;
    return true;
}

bool Intersection::Append(const Pt& p)
{
    if (written + 1 > capacity)
        return false;
    out[2 * written] = p.x;
    out[2 * written + 1] = p.y;
    ++written;
    return true;
}

bool Intersection::Reserve()
{
    headers.push_back(written);
    return Append({0.0f, 0.0f});
}

void Intersection::Finish(float& area)
{
    const std::int32_t header = headers.back();
    const std::int32_t points = written - header - 1;
    Ring v(static_cast<std::size_t>(points) + 1);
    for (std::int32_t i = 1; i <= points; ++i)
        v[static_cast<std::size_t>(i)] = {out[2 * (header + i)], out[2 * (header + i) + 1]};
    // The walk ends on S, which the closing copy replaces.
    const std::int32_t m = CompactRing(v.data(), points - 1);
    area += OrientRingClockwise(v.data(), m);
    for (std::int32_t i = 1; i <= m + 1; ++i) {
        out[2 * (header + i)] = v[static_cast<std::size_t>(i)].x;
        out[2 * (header + i) + 1] = v[static_cast<std::size_t>(i)].y;
    }
    out[2 * header] = static_cast<float>(m);
    out[2 * header + 1] = static_cast<float>(m + 3);
    written = header + m + 2;
}

bool Intersection::WrittenNear(const Pt& p) const
{
    std::size_t h = 0;
    for (std::int32_t i = 0; i < written; ++i) {
        if (h < headers.size() && headers[h] == i) {
            ++h;
            continue;
        }
        if (std::fabs(out[2 * i] - p.x) <= eps && std::fabs(out[2 * i + 1] - p.y) <= eps)
            return true;
    }
    return false;
}

bool Intersection::KeepsTo(const Ring& own, std::int32_t nOwn, const Pt& ownVertex, const Ring& other,
                           std::int32_t nOther, const Pt& otherVertex) const
{
    if (otherVertex == ownVertex || pointInRing(own, nOwn, otherVertex) == 0)
        return true;
    const Pt last = Last();
    return pointInRing(other, nOther, {(last.x + ownVertex.x) / 2.0f, (last.y + ownVertex.y) / 2.0f}) >= 1;
}

bool Intersection::Walk()
{
    outside = false;
    if (!Reserve())
        return false;
    S = A[start];
    if (!Append(S))
        return false;
    std::int32_t k = Advance(start, nA);
    std::int32_t l = Advance(indexB, nB);
    // Appends p: -1 on a capacity error, 1 when p is S (the outline is
    // closed), else 0.
    auto put = [this](const Pt& p) { return !Append(p) ? -1 : (p == S ? 1 : 0); };
    // index becomes one past the first vertex of r equal to p, if any.
    auto pastEqual = [](const Ring& r, std::int32_t n, const Pt& p, std::int32_t& index) {
        if (const std::int32_t i = firstEqual(r, n, p))
            index = i + 1 > n + 1 ? 2 : i + 1;
    };
    bool alongA = true;
    for (;;) {
        if (alongA) {
            const std::int32_t c = pointInRing(B, nB, A[k]);
            if (c == 0) {
                if (outside)
                    return put(S) >= 0;
                outside = true;
                alongA = false;
                continue;
            }
            outside = false;
            if (c == 2 && !KeepsTo(A, nA, A[k], B, nB, B[l])) {
                if (const int r = put(B[l]))
                    return r > 0;
                pastEqual(A, nA, B[l], k);
                l = Advance(l, nB);
                alongA = false;
                continue;
            }
            if (const int r = put(A[k]))
                return r > 0;
            if (c == 2)
                pastEqual(B, nB, A[k], l);
            k = Advance(k, nA);
            continue;
        }

        std::int32_t c = pointInRing(A, nA, B[l]);
        if (c == 0) {
            if (outside)
                return put(S) >= 0;
            outside = true;
            alongA = true;
            continue;
        }
        outside = false;
        for (;;) {
            if (c == 2 && !KeepsTo(B, nB, B[l], A, nA, A[k])) {
                if (const int r = put(A[k]))
                    return r > 0;
                pastEqual(B, nB, A[k], l);
                k = Advance(k, nA);
                alongA = true;
                break;
            }
            if (const int r = put(B[l]))
                return r > 0;
            if (c == 2)
                pastEqual(A, nA, B[l], k);
            l = Advance(l, nB);
            c = pointInRing(A, nA, B[l]);
            if (c == 0) {
                outside = true;
                alongA = true;
                break;
            }
        }
    }
}

bool Intersection::Run(std::int32_t& count, float& area)
{
    if (!Prepare())
        return false;
    if (!anyCrossing && start == 0) {
        const Ring* result = nullptr;
        std::int32_t n = 0;
        if (pointInRing(B, nB, A[nA]) == 1)
            result = &A, n = nA;
        else if (pointInRing(A, nA, B[nB]) >= 1)
            result = &B, n = nB;
        if (result == nullptr)
            return true;
        if (!Reserve())
            return false;
        for (std::int32_t i = 1; i <= n + 1; ++i)
            if (!Append((*result)[i]))
                return false;
        count = 1;
        Finish(area);
        return true;
    }
    for (;;) {
        ++count;
        if (!Walk())
            return false;
        Finish(area);
        // Another start: a vertex of B on A's boundary that no polygon
        // written so far has taken.
        std::int32_t remaining = 0, lastFree = 0;
        for (std::int32_t v = 1; v <= nB; ++v)
            if (pointInRing(A, nA, B[v]) == 2 && !WrittenNear(B[v])) {
                ++remaining;
                lastFree = v;
            }
        if (remaining <= 1)
            return true;
        indexB = lastFree;
        if (const std::int32_t i = firstEqual(A, nA, B[lastFree]))
            start = i;
    }
}

Ring ringOf(const float* xy, std::int32_t n)
{
    Ring r(static_cast<std::size_t>(n) + 2);
    for (std::int32_t i = 0; i < n; ++i)
        r[static_cast<std::size_t>(i) + 1] = {xy[2 * i], xy[2 * i + 1]};
    r[static_cast<std::size_t>(n) + 1] = r[1];
    return r;
}

} // namespace

std::int32_t PointInPolygon2D(const float* ring, std::int32_t n, float px, float py)
{
    eps = 0.001f;
    if (n < 1)
        return 0;
    Ring v(static_cast<std::size_t>(n) + 2);
    for (std::int32_t i = 0; i <= n; ++i)
        v[static_cast<std::size_t>(i) + 1] = {ring[2 * i], ring[2 * i + 1]};
    return pointInRing(v, n, {px, py});
}

void SegmentIntersection2D(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3,
                           const float* y3, const float* x4, const float* y4, float* ix, float* iy, int* code)
{
    eps = 0.001f;
    Pt at;
    *code = segmentCode({*x1, *y1}, {*x2, *y2}, {*x3, *y3}, {*x4, *y4}, at);
    *ix = at.x;
    *iy = at.y;
}

std::int32_t IntersectPolygons2D(const float* A, std::int32_t nA, const float* B, std::int32_t nB, float* out,
                                 std::int32_t& lastIndex, std::int32_t capacity, std::int32_t& count, float& area,
                                 std::int32_t& error)
{
    crossingsA.clear();
    eps = 0.001f;
    count = 0;
    area = 0.0f;
    error = 0;
    if (nA < 3 || nB < 3 || A == nullptr || B == nullptr || out == nullptr)
        return 0;
    Ring a = ringOf(A, nA), b = ringOf(B, nB);
    const Box boxA = RingBounds(a, nA), boxB = RingBounds(b, nB);
    if (!(boxB.minX < boxA.maxX && boxA.minX < boxB.maxX && boxB.minY < boxA.maxY && boxA.minY < boxB.maxY))
        return 0;
    const float sx = std::min(boxA.minX, boxB.minX);
    const float sy = std::min(boxA.minY, boxB.minY);
    for (Ring* r : {&a, &b})
        for (std::size_t i = 1; i < r->size(); ++i)
            (*r)[i].x -= sx, (*r)[i].y -= sy;
    // Oriented once shifted: at mine coordinates the products of the signed
    // area would swamp a small outline's area in single precision.
    OrientRingClockwise(a.data(), nA);
    OrientRingClockwise(b.data(), nB);

    Intersection run(std::move(a), nA, std::move(b), nB, out, capacity);
    if (!run.Run(count, area))
        error = 1;
    // Back to the caller's coordinates, headers excepted.
    std::size_t h = 0;
    for (std::int32_t i = 0; i < run.written; ++i) {
        if (h < run.headers.size() && run.headers[h] == i) {
            ++h;
            continue;
        }
        out[2 * i] += sx;
        out[2 * i + 1] += sy;
    }
    if (run.written > 0)
        lastIndex = run.written - 1;
    return 0;
}
