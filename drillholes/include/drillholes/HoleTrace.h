// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a collar and its surveys into the hole's trace: stations every fixed
// step along curved segments, coordinates by the tangent method, the import
// limits and the model extent.

#include "drillholes/Dev.h"
#include "drillholes/SourcePlace.h"

#include <optional>
#include <string>
#include <vector>

namespace bindora {

struct CollarSurvey {
    std::string name;
    double x = 0, y = 0, z = 0, azimuth = 0, dip = 0, depth = 0;
};

struct SurveyReading {
    double depth = 0, azimuth = 0, dip = 0;
    bool azimuthMissing = false;
    SourcePlace place{}; // where it was read, for the lines that refuse it
};

// The surveys left out for a depth their hole already held (the first of a
// depth is kept), over the holes of a load: how many, and the first.
struct RepeatedDepths {
    long count = 0;
    std::string firstHole;
    double firstDepth = 0;
    SourcePlace firstPlace{};
    // Those of a hole after those of the holes before it.
    void add(const RepeatedDepths& hole);
    // The log line; empty when there were none.
    std::string text() const;
};

class HoleTrace {
public:
    // step: 10 feet in the loader's unit (3.048 in metres).
    explicit HoleTrace(double step) : m_step(step) {}

    void setImportLimits(std::optional<ExtentBox> box) { m_limits = box; }

    // The stations of one hole before the trace: the collar, its accepted
    // surveys (sorted by depth) and the end station. Surveys deeper than the
    // hole are refused with a log line and, unless ignoreAll, a question whose
    // Cancel drops the hole (nullopt); surveys without dip (-999), above the
    // collar (a depth below 0) or at a depth that is no finite number are
    // left out with a log line, which gives the survey's place in its file
    // where known; leftOut counts the surveys refused. A survey at the depth
    // of the one before it is left out, the first kept, and counted in
    // repeated, which the caller tells once for the load; one at depth 0 is
    // the collar's station, which the collar gives.
    // azimuthMissing tells whether a station lacks its azimuth.
    std::optional<std::vector<Dev>> stations(const CollarSurvey& collar, const std::vector<SurveyReading>& surveys,
                                             bool& ignoreAll, bool& azimuthMissing, std::string& log,
                                             long* leftOut = nullptr, RepeatedDepths* repeated = nullptr) const;

    enum class Refusal { NoAzimuth, NoDip, OutsideLimits };
    // The densified trace with coordinates; false when the hole is rejected
    // (refusal says why), extent then unchanged. A collar without dip takes
    // the first survey's; a vertical hole without any azimuth is traced with
    // the azimuth 0, any other is rejected.
    bool process(const CollarSurvey& collar, std::vector<Dev> input, bool azimuthMissing, ExtentBox& extent,
                 std::vector<Dev>& output, std::string& log, Refusal* refusal = nullptr) const;

    // Fills missing azimuths of stations 1.. in place.
    static void interpolateSurvey(std::vector<Dev>& stations, const std::string& name);

    // The point at depth on the trace; false below the last station.
    static bool calculateXYZ(double depth, const std::vector<Dev>& stations, double& x, double& y, double& z);

    double step() const { return m_step; }

private:
    double m_step;
    std::optional<ExtentBox> m_limits;
};

} // namespace bindora
