// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/IntervalPlacement.h"

#include "drillholes/HoleTrace.h"

#include <cmath>
#include <cstdio>

namespace bindora {

namespace {
// Formats in two passes, one to measure and one to write, so a long hole name or file name is not
// cut. The arguments go through C varargs: strings must be passed as c_str() and stay alive until
// the return.
template <typename... Args>
std::string line(const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0)
        return {};
    // One character more for the terminating null that snprintf writes, which is removed again
    // afterwards.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.pop_back();
    return text;
}

// With an increment of zero or less, the loop in gaps() would never reach its end, so 1 takes its
// place.
double gapIncrement(double asked) { return asked <= 0 ? 1 : asked; }
} // namespace

void IntervalPlacement::setDilution(bool on, double increment)
{
    m_dilution = on;
    m_increment = gapIncrement(increment);
}

// The number of pieces for a hole filled from top to bottom: a depth of 100 at an increment of 3
// gives 34, the last piece being 1 long. It applies the same replacement of a zero or negative
// increment as setDilution().
double IntervalPlacement::gapCount(double holeDepth, double increment)
{
    return std::ceil(holeDepth / gapIncrement(increment));
}

// Besides finding the point, remembers the first one ever found as the origin. Later calls and
// later holes leave it alone, so the order of calls decides which point that is.
bool IntervalPlacement::locate(double depth, const std::vector<Dev>& stations, std::array<double, 3>& point)
{
    if (!HoleTrace::calculateXYZ(depth, stations, point[0], point[1], point[2]))
        return false;
    if (!m_origin)
        m_origin = point;
    return true;
}

// Cuts a stretch without records into pieces of the set increment and shortens the last. From 10
// to 17 at 3 the pieces are 10-13, 13-16 and 16-17. No source index is set, as no record stands
// behind a piece.
void IntervalPlacement::gaps(double start, double end, const std::vector<Dev>& stations,
                             std::vector<PlacedInterval>& out)
{
    for (double from = start; from < end;) {
        PlacedInterval gap;
        gap.from = from;
        gap.to = std::min(from + m_increment, end);
        locate(gap.from, stations, gap.start);
        // The lower end decides: a lookup fails past the deepest station, so if the lower end is
        // found the upper one is too.
        gap.found = locate(gap.to, stations, gap.end);
        out.push_back(gap);
        from = gap.to;
    }
}

// Checks the records of one hole and turns the good ones into placed intervals, with gap pieces
// between them for diluted assays. The filling follows the order of the records, so they should
// come sorted by depth. If given, places needs an entry for each record. The skipped and counted
// totals run on from call to call.
std::vector<PlacedInterval> IntervalPlacement::place(const std::string& hole, double holeDepth,
                                                     const std::vector<Dev>& stations,
                                                     const std::vector<std::pair<double, double>>& records,
                                                     std::string& log, const SourcePlace* places)
{
    const bool points = m_word == "structure";
    const bool dilution = m_dilution && m_word == "assay";
    const char* name = hole.c_str();
    const char* word = m_word.c_str();
    std::vector<PlacedInterval> out;
    double lastTo = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Copies of the two depths, so cutting "to" at the end of the hole further down does not
        // alter the caller's records.
        auto [from, to] = records[i];
        // " (record 7, line 8 of assays.csv)" after the record's depths, where known.
        const auto where = [places, i] {
            return places && places[i].known() ? " (" + places[i].text() + ")" : std::string();
        };
        PlacedInterval placed;
        placed.source = static_cast<long>(i);
        // A depth that is no finite number, or beyond any hole, places
        // nothing (a structure's second value is its angle).
        const auto wild = [this](double depth) { return !std::isfinite(depth) || std::fabs(depth) > m_depthLimit; };
        // Comes before the other tests because a NaN would pass them. The messages use %g, as
        // %.2lf would spell out a depth like 1e300 with some 300 digits.
        if (wild(from) || (!points && wild(to))) {
            if (points)
                log += line("Warning in hole \"%s\" the structure record %g%s has a depth that is no finite number "
                            "or beyond %.0lf. This structure record is SKIPPED.\n",
                            name, from, where().c_str(), m_depthLimit);
            else
                log += line("Warning in hole \"%s\" the %s record %g-%g%s has a depth that is no finite number or "
                            "beyond %.0lf. This %s record is SKIPPED.\n",
                            name, word, from, to, where().c_str(), m_depthLimit, word);
            ++m_skipped;
            continue;
        }
        if (points) {
            if (from > holeDepth) {
                log += line("Warning in hole \"%s\" the structure record %.2lf%s, \"Depth\" greater than hole depth "
                            "(%.2lf). This structure record is SKIPPED.\n",
                            name, from, where().c_str(), holeDepth);
                ++m_skipped;
                continue;
            }
            // A structure is a point: both depths and both ends are the same.
            placed.from = placed.to = from;
            placed.found = locate(from, stations, placed.start);
            placed.end = placed.start;
            ++m_counted;
            out.push_back(placed);
            continue;
        }
        // An interval of length zero is refused as well.
        if (from >= to) {
            log += line("Warning in hole \"%s\" the %s record %.2lf-%.2lf%s, \"From\" greater than \"To\". This %s "
                        "record is SKIPPED.\n",
                        name, word, from, to, where().c_str(), word);
            ++m_skipped;
            continue;
        }
        if (from > holeDepth) {
            log += line("Warning in hole \"%s\" the %s record %.2lf-%.2lf%s goes past the end of hole (%.2lf). This %s "
                        "record is SKIPPED.\n",
                        name, word, from, to, where().c_str(), holeDepth, word);
            ++m_skipped;
            continue;
        }
        // A record 95-105 in a hole of 100 is placed as 95-100. It still counts as placed, and the
        // gap filling goes on from the shortened end.
        if (to > holeDepth) {
            log += line("Warning in hole \"%s\" the %s record %.2lf-%.2lf%s goes past the end of hole (%.2lf). This %s "
                        "record is ADJUSTED.\n",
                        name, word, from, to, where().c_str(), holeDepth, word);
            to = holeDepth;
        }
        ++m_counted;
        placed.from = from;
        placed.to = to;
        locate(from, stations, placed.start);
        placed.found = locate(to, stations, placed.end);
        // Filled before the record is added, which keeps the list in depth order. With records 0-5
        // and 8-10, a hole of 12 and an increment of 2, the pieces are 5-7 and 7-8, then 10-12
        // after the loop. A skipped record does not move lastTo, so its stretch is filled like a
        // gap.
        if (dilution && from > lastTo)
            gaps(lastTo, from, stations, out);
        out.push_back(placed);
        lastTo = to;
    }
    // A hole without usable records is filled from 0 to its full depth here.
    if (dilution && holeDepth > lastTo)
        gaps(lastTo, holeDepth, stations, out);
    return out;
}

} // namespace bindora
