// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/HoleTrace.h"

#include "drillholes/DrillHoleRecords.h"
#include "drillholes/LoaderPrompts.h"

#include <cmath>
#include <cstdio>

namespace bindora {

namespace {
// Angles stay in degrees everywhere else here; process() multiplies by this just before taking
// sines and cosines.
constexpr double kDegree = 0.017453292519943;

// Also used on dips. The comparison is exact, so the marker has to be tested before any arithmetic
// touches the value: an averaged or interpolated marker would pass as a real angle.
bool missing(double azimuth) { return azimuth == records::kMissing; }

// Brings a difference of two azimuths to the short way round. From 350 to 10 the raw difference is
// -340 and becomes 20; from 10 to 350 it is 340 and becomes -20. One correction is made, which
// suffices for azimuths between 0 and 360. A difference of exactly 180 keeps its sign.
double turn(double difference)
{
    if (difference > 180)
        difference -= 360;
    if (difference < -180)
        difference += 360;
    return difference;
}

// The format must consume exactly one double. A result longer than 63 characters is cut, not
// overrun, since snprintf is given the size of the buffer.
std::string formatted(const char* format, double a)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}
} // namespace

// Merges the count of one hole into a running total. The place of the first repeat is taken over
// only while the total is still zero, so the order in which holes are added decides which one
// text() names.
void RepeatedDepths::add(const RepeatedDepths& hole)
{
    if (count == 0) {
        firstHole = hole.firstHole;
        firstDepth = hole.firstDepth;
        firstPlace = hole.firstPlace;
    }
    count += hole.count;
}

// Gives an empty string when nothing was counted, so a caller can append the result
// unconditionally.
std::string RepeatedDepths::text() const
{
    if (count == 0)
        return {};
    const std::string where = "hole " + firstHole + " at the depth " + formatted("%.2lf", firstDepth) +
                              (firstPlace.known() ? " (" + firstPlace.text() + ")" : std::string());
    if (count == 1)
        return "Warning, a deviation of " + where +
               ", a depth its hole already held, is IGNORED: the first deviation of that depth is kept.\n";
    return "Warning, " + std::to_string(count) +
           " deviations at a depth their hole already held are IGNORED, the first deviation of each depth kept: "
           "the first, of " + where + ".\n";
}

// Builds the station list that process() expects: the collar at depth 0, the accepted readings,
// then a closing station at the hole's depth. The readings should come in ascending depth, since a
// repeat is recognised only against the last station kept. An empty optional means that Cancel was
// pressed; a hole without usable readings still gives the collar and the closing station.
std::optional<std::vector<Dev>> HoleTrace::stations(const CollarSurvey& collar,
                                                    const std::vector<SurveyReading>& surveys, bool& ignoreAll,
                                                    bool& azimuthMissing, std::string& log, long* leftOut,
                                                    RepeatedDepths* repeated) const
{
    long refused = 0;
    // Writes the number of refused readings to the caller from its destructor, so that the early
    // return on Cancel reports it as well as the normal one. It overwrites *leftOut and does not
    // add to it.
    struct Count {
        long& refused;
        long* leftOut;
        ~Count()
        {
            if (leftOut)
                *leftOut = refused;
        }
    } count{refused, leftOut};
    std::vector<Dev> list;
    // Two more than the readings, for the collar and the closing station.
    list.reserve(surveys.size() + 2);
    // Only the collar has coordinates at this stage. The other stations carry zeros until
    // process() computes them from the top down.
    list.push_back({0, collar.azimuth, collar.dip, collar.x, collar.y, collar.z, 0});
    azimuthMissing = false;
    int accepted = 0;
    for (const SurveyReading& survey : surveys) {
        // The survey's record and line in its file, where known.
        const auto where = [&survey] { return survey.place.known() ? " (" + survey.place.text() + ")" : std::string(); };
        // Has to come first: a NaN compares false with everything, so it would slip through each
        // of the depth tests below and become a station.
        if (!std::isfinite(survey.depth)) {
            log += "Warning, hole " + collar.name + " has a deviation at the depth " +
                   formatted("%.2lf", survey.depth) + where() +
                   ", which is no finite number. This deviation is SKIPPED.\n";
            ++refused;
            continue;
        }
        // Above the collar: a station there would bend the whole trace.
        if (survey.depth < 0) {
            log += "Warning, hole " + collar.name + " has a deviation at the depth " +
                   formatted("%.2lf", survey.depth) + where() + ", above its collar. This deviation is SKIPPED.\n";
            ++refused;
            continue;
        }
        // The collar already is the station at depth 0 and its own angles win. Such a reading is
        // passed over without a warning and is not counted as refused.
        if (survey.depth == 0)
            continue;
        // Compared with the last station kept, not the last reading seen. If a reading at 50 was
        // refused for its missing dip, a second one at 50 is still accepted. Two stations at one
        // depth would form a leg without length.
        if (survey.depth == list.back().depth) {
            // The old value of the counter is tested, so the hole, depth and place are stored for
            // the first repeat alone while later ones just raise the count.
            if (repeated && repeated->count++ == 0) {
                repeated->firstHole = collar.name;
                repeated->firstDepth = survey.depth;
                repeated->firstPlace = survey.place;
            }
            continue;
        }
        // A reading exactly at the hole's depth passes. The closing station then repeats that
        // depth, which process() copes with as a leg of length zero.
        if (survey.depth > collar.depth) {
            const std::string line = "Error in the deviations table at hole " + collar.name +
                                     (survey.place.known() ? where() : " (record " + std::to_string(accepted + 1) + ")") +
                                     " Survey Depth >  Hole Depth.\n";
            log += line;
            // The flag belongs to the caller, so a Yes given at one hole also silences the
            // question for later holes that share it. The log line above is written either way.
            if (!ignoreAll) {
                // Yes drops this reading and asks no more, No drops this reading alone, Cancel
                // gives up the whole hole.
                const auto answer = importMessageBox(
                    line + "This deviation will not be used. Ignore for all?\nPress cancel to skip hole.",
                    LoaderPrompts::Icon::Warning, LoaderPrompts::Buttons::YesNoCancel);
                if (answer == LoaderPrompts::Answer::Cancel) {
                    // The summary counts the hole among those left out, which
                    // the log names.
                    log += "Warning, hole " + collar.name +
                           " is SKIPPED: Cancel was pressed at the question on its deviation deeper than the hole.\n";
                    return std::nullopt;
                }
                if (answer == LoaderPrompts::Answer::Yes)
                    ignoreAll = true;
            }
            ++refused;
            continue;
        }
        // A missing azimuth can be interpolated later, but nothing here does the same for a dip,
        // so the reading goes as a whole. Because of this, process() can rely on the first reading
        // below the collar having a dip.
        if (missing(survey.dip)) {
            log += "Warning, hole " + collar.name + " has no dip at the depth " + formatted("%.2lf", survey.depth) +
                   where() + ". This deviation is SKIPPED.\n";
            ++refused;
            continue;
        }
        Dev station{survey.depth, survey.azimuth, survey.dip, 0, 0, 0, 0};
        // The flag just tells process() that a pass of interpolateSurvey() is due; that function
        // finds the stations to fill by the marker in their azimuth.
        if (survey.azimuthMissing) {
            station.interpolated = 1;
            azimuthMissing = true;
        }
        list.push_back(station);
        ++accepted;
    }
    // Carries the angles of the last station down to the bottom. With a last reading at 80 in a
    // hole of 100, the leg from 80 to 100 runs straight on.
    list.push_back({collar.depth, list.back().azimuth, list.back().dip, 0, 0, 0, 1});
    if (missing(list.back().azimuth))
        azimuthMissing = true;
    return list;
}

// Turns the station list into a trace with coordinates in four steps: repair the collar's angles,
// interpolate missing azimuths, add stations on curved legs, then sum up the legs from the collar
// down. The input is a copy, so the repairs do not reach the caller. On false the output is empty
// and the extent unchanged; an empty input returns false without setting a refusal.
bool HoleTrace::process(const CollarSurvey& collar, std::vector<Dev> input, bool azimuthMissing, ExtentBox& extent,
                        std::vector<Dev>& output, std::string& log, Refusal* refusal) const
{
    output.clear();
    if (input.empty())
        return false;
    // Logs the line, records the reason if the caller asked for it, and returns false so that a
    // refusal fits in one return statement.
    auto refuse = [&](Refusal why, const std::string& line) {
        log += line;
        if (refusal)
            *refusal = why;
        return false;
    };
    Dev& collarStation = input.front();
    // A collar without dip takes the first one below; the surveys without
    // dip were left out.
    if (missing(collarStation.dip)) {
        // Two stations are the collar and its closing copy, which has the same missing dip. From
        // three on, input[1] is a real reading.
        if (input.size() < 3)
            return refuse(Refusal::NoDip, "Warning, hole " + collar.name + " has no known dip. This hole is SKIPPED.\n");
        log += "Warning, hole " + collar.name + " has no collar dip; the dip " + formatted("%.2lf", input[1].dip) +
               " at " + formatted("%.2lf", input[1].depth) + " is used.\n";
        collarStation.dip = input[1].dip;
    }
    if (missing(collarStation.azimuth)) {
        // Points into input, which is not resized afterwards, so the pointer stays good.
        const Dev* known = nullptr;
        for (std::size_t i = 1; i < input.size() && !known; ++i)
            if (!missing(input[i].azimuth))
                known = &input[i];
        // Checked after the collar's dip was filled in, so a borrowed dip of 90 or -90 counts too.
        bool vertical = true;
        for (const Dev& station : input)
            vertical = vertical && std::fabs(station.dip) == 90;
        if (!known && vertical) {
            // Straight down (or up): the azimuth moves nothing.
            log += "Warning, hole " + collar.name + " has no azimuth; it is vertical and is traced with the "
                                                    "azimuth 0.\n";
            for (Dev& station : input)
                station.azimuth = 0;
            // Each station now has an azimuth, so the interpolation is not needed. Pointing known
            // at the collar lets the code pass the refusal below and keep 0.
            azimuthMissing = false;
            known = &input.front();
        }
        if (!known)
            return refuse(Refusal::NoAzimuth,
                          "Warning, hole " + collar.name + " has no known azimuth. This hole is SKIPPED.\n");
        // A vertical collar's azimuth does not move it; any other gets the
        // first known one below rather than running on -999.
        if (std::fabs(collarStation.dip) != 90)
            log += "Warning, hole " + collar.name + " has no collar azimuth; the azimuth " +
                   formatted("%.2lf", known->azimuth) + " at " + formatted("%.2lf", known->depth) + " is used.\n";
        collarStation.azimuth = known->azimuth;
    } else if (std::fabs(collarStation.dip) == 90) {
        // The azimuth given for a vertical collar has no direction to describe. Left at 0 above a
        // first reading of 120, it would make the added stations swing from 0 to 120 as the hole
        // flattens; taking over 120 keeps the leg in one plane.
        for (std::size_t i = 1; i < input.size(); ++i)
            if (!missing(input[i].azimuth)) {
                collarStation.azimuth = input[i].azimuth;
                break;
            }
    }
    // Must follow the repair of the collar, because interpolateSurvey() starts from the station
    // above a gap and takes the azimuth of station 0 as known.
    if (azimuthMissing)
        interpolateSurvey(input, collar.name);

    // Densify curved segments every step from their upper station.
    // Room for a station every step along the whole hole.
    const double span = input.back().depth - input.front().depth;
    // The cap bounds the memory asked for when a depth is huge. It is only a reservation: the
    // vector can still grow beyond it.
    output.reserve(input.size() + (span > 0 ? static_cast<std::size_t>(std::min(span / m_step, 65536.0)) + 1 : 0));
    output.push_back(collarStation);
    double azimuthStep = 0, dipStep = 0;
    for (std::size_t i = 1; i < input.size(); ++i) {
        // A copy, not a reference: the push_back calls below may move the vector's storage.
        const Dev previous = output.back();
        const Dev& station = input[i];
        const double steps = (station.depth - previous.depth) / m_step;
        // Rounds so that the last piece is neither tiny nor long. With a step of 3, a leg of 10
        // gets stations at 3 and 6 and a last piece of 4; a leg of 11 gets 3, 6 and 9 and a last
        // piece of 2.
        long inserted = static_cast<long>(std::floor(steps + 0.5)) - 1;
        if (inserted < 0)
            inserted = 0;
        // A leg of length zero would divide by zero. The increments then keep their old values,
        // which does no harm as nothing is inserted on such a leg.
        if (steps > 0) {
            azimuthStep = turn(station.azimuth - previous.azimuth) / steps;
            dipStep = (station.dip - previous.dip) / steps;
        }
        // A leg with equal angles at both ends is left whole, since extra stations would lie on
        // the same line. Azimuths may pass 360 here, such as 365 between 350 and 10; the sine and
        // cosine are the same.
        if (inserted >= 1 && (azimuthStep != 0 || dipStep != 0))
            for (long j = 1; j <= inserted; ++j)
                output.push_back({previous.depth + j * m_step, previous.azimuth + j * azimuthStep,
                                  previous.dip + j * dipStep, 0, 0, 0, 1});
        output.push_back(station);
    }

    // Tangent method with the angles of the station above.
    ExtentBox widened = extent;
    // Works on a copy of the extent, so a hole that turns out to lie outside the limits does not
    // enlarge the caller's box.
    widened.widen(output[0].x, output[0].y, output[0].z);
    bool inside = !m_limits;
    for (std::size_t i = 1; i < output.size(); ++i) {
        const Dev& above = output[i - 1];
        Dev& station = output[i];
        const double span = station.depth - above.depth;
        const double a = above.azimuth * kDegree, p = above.dip * kDegree;
        // Azimuth runs clockwise from +y and a negative dip points down. For azimuth 90, dip -60
        // and a leg of 10, x grows by 5 and z falls by about 8.66.
        const double dx = std::sin(a) * std::cos(p), dy = std::cos(a) * std::cos(p), dz = std::sin(p);
        station.x = above.x + span * dx;
        station.y = above.y + span * dy;
        station.z = above.z + span * dz;
        if (!inside) {
            // Tests points along the leg, because a long straight leg has no stations between its
            // ends and could cross a small box unseen. With a step of 3 and a leg of 10 the points
            // lie at 0, 3 and 6; a leg shorter than a step tests its upper end.
            const long last = std::max(0L, static_cast<long>(span / m_step) - 1);
            for (long j = 0; j <= last && !inside; ++j)
                inside = m_limits->contains(above.x + j * m_step * dx, above.y + j * m_step * dy,
                                            above.z + j * m_step * dz);
        }
        widened.widen(station.x, station.y, station.z);
    }
    // This refusal adds nothing to the log; the caller learns of it through the result and the
    // refusal code.
    if (!inside) {
        output.clear();
        if (refusal)
            *refusal = Refusal::OutsideLimits;
        return false;
    }
    extent = widened;
    return true;
}

// Fills each run of missing azimuths from the known ones on either side, weighted by depth. The
// first station must have an azimuth, as the loop starts below it.
void HoleTrace::interpolateSurvey(std::vector<Dev>& stations, const std::string& name)
{
    std::size_t i = 1;
    while (i < stations.size()) {
        if (!missing(stations[i].azimuth)) {
            ++i;
            continue;
        }
        const Dev& anchor = stations[i - 1];
        std::size_t end = i;
        while (end < stations.size() && missing(stations[end].azimuth))
            ++end;
        // If the run reaches the end of the list, span stays 0 and the whole run takes the azimuth
        // of the anchor.
        double difference = 0, span = 0;
        if (end < stations.size()) {
            span = stations[end].depth - anchor.depth;
            difference = turn(stations[end].azimuth - anchor.azimuth);
            if (span == 0) {
                char depth[32];
                std::snprintf(depth, sizeof depth, "%.10g", stations[end].depth);
                importMessageBox("Problem interpolating deviations of hole " + name + ", distance = " + depth,
                                 LoaderPrompts::Icon::None);
            }
        }
        // From 350 at depth 0 to 10 at depth 100 the turn is 20, so a station at 25 gets 355 and
        // one at 75 gets 365. A span of zero falls back on the anchor instead of dividing by it.
        for (std::size_t k = i; k < end; ++k)
            stations[k].azimuth =
                span == 0 ? anchor.azimuth : anchor.azimuth + (stations[k].depth - anchor.depth) / span * difference;
        i = end;
    }
}

// Finds the point at a depth on a trace already computed by process(), linearly between the two
// stations around it. Depths must ascend. Below the last station, or with fewer than two stations,
// it returns false and leaves x, y and z as they were; a depth above the collar is extrapolated
// along the first leg.
bool HoleTrace::calculateXYZ(double depth, const std::vector<Dev>& stations, double& x, double& y, double& z)
{
    for (std::size_t i = 1; i < stations.size(); ++i) {
        if (stations[i].depth < depth)
            continue;
        const Dev& a = stations[i - 1];
        const Dev& b = stations[i];
        const double span = b.depth - a.depth;
        // Depth 25 between stations at 20 and 30 gives 0.5. A leg of length zero uses its upper
        // end.
        const double t = span == 0 ? 0 : (depth - a.depth) / span;
        x = a.x + t * (b.x - a.x);
        y = a.y + t * (b.y - a.y);
        z = a.z + t * (b.z - a.z);
        return true;
    }
    return false;
}

} // namespace bindora
