// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/HoleTrace.h"
#include "drillholes/IntervalPlacement.h"

#include "TableFixtures.h"

#include <gtest/gtest.h>

using namespace bindora;

namespace {
// The depth step between inserted stations, as the curved tests show: with 3.048 the 32nd station
// lies at 32 x 3.048 = 97.536.
constexpr double kMetre = 3.048, kFoot = 10;

// Runs both stages, stations and then process, and returns the traced stations. The log and the
// extent are added to and not reset, so a test that shares them over several holes sees the sum.
std::vector<Dev> trace(const HoleTrace& tracer, const CollarSurvey& collar, const std::vector<SurveyReading>& surveys,
                       std::string& log, ExtentBox& extent, bool* accepted = nullptr)
{
    bool ignoreAll = false, azimuthMissing = false;
    auto input = tracer.stations(collar, surveys, ignoreAll, azimuthMissing, log);
    EXPECT_TRUE(input.has_value());
    std::vector<Dev> output;
    const bool ok = tracer.process(collar, *input, azimuthMissing, extent, output, log);
    if (accepted)
        *accepted = ok;
    return output;
}

// The tolerance matches expected values that are written with six decimals.
void expectPoint(const std::array<double, 3>& p, double x, double y, double z)
{
    EXPECT_NEAR(p[0], x, 1e-6);
    EXPECT_NEAR(p[1], y, 1e-6);
    EXPECT_NEAR(p[2], z, 1e-6);
}
} // namespace

TEST(HoleTrace, StraightHolesAndTheirIntervals)
{
    const HoleTrace tracer(kMetre);
    std::string log;
    ExtentBox extent;
    // The collar lists x, y, z, azimuth, dip and depth. Going 30 along a dip of -60 towards the
    // east gives 30 x cos 60 = 15 in x and 30 x sin 60 = 25.980762 down, so z is 300 - 25.980762 =
    // 274.019238.
    const auto east = trace(tracer, {"DH1", 1000, 2000, 300, 90, -60, 30}, {}, log, extent);
    ASSERT_EQ(east.size(), 2u); // a straight segment gets no inserted stations
    expectPoint({east[1].x, east[1].y, east[1].z}, 1015, 2000, 274.019238);
    EXPECT_EQ(east[1].interpolated, 1);

    IntervalPlacement assays("assay");
    // Depth 10 lies 5 east and 8.660254 down from the collar, depth 20 twice as far, which gives
    // the two points below.
    const auto placed = assays.place("DH1", 30, east, {{10, 20}}, log);
    ASSERT_EQ(placed.size(), 1u);
    expectPoint(placed[0].start, 1005, 2000, 291.339746);
    expectPoint(placed[0].end, 1010, 2000, 282.679492);
    EXPECT_TRUE(placed[0].found);
    ASSERT_TRUE(assays.origin());
    expectPoint(*assays.origin(), 1005, 2000, 291.339746);
    // This interval starts nearer the collar; only its lack of effect on the origin is tested.
    assays.place("DH1", 30, east, {{0, 5}}, log);
    expectPoint(*assays.origin(), 1005, 2000, 291.339746); // set once

    // Azimuth 0 runs along y and dip 0 is level, while dip -90 goes straight down without moving x
    // or y.
    const auto north = trace(tracer, {"DH2", 0, 0, 0, 0, 0, 10}, {}, log, extent);
    expectPoint({north[1].x, north[1].y, north[1].z}, 0, 10, 0);
    const auto down = trace(tracer, {"DH3", 0, 0, 0, 0, -90, 10}, {}, log, extent);
    expectPoint({down[1].x, down[1].y, down[1].z}, 0, 0, -10);
    EXPECT_TRUE(log.empty());
    // The extent covers all three holes: the minimum comes from the holes at x 0, the maximum from
    // the end of DH1.
    EXPECT_EQ(extent.xMin, 0);
    EXPECT_NEAR(extent.xMax, 1015, 1e-9);
}

TEST(HoleTrace, SurveysAtZeroMidAndHoleDepth)
{
    const HoleTrace tracer(kMetre);
    std::string log;
    bool ignoreAll = false, azimuthMissing = false;
    // The reading at 0 competes with the collar's own angles, and two readings share depth 10.
    const auto input = tracer.stations({"DH", 0, 0, 0, 0, -90, 20},
                                       {{0, 45, -45}, {10, 0, -90}, {10, 30, -60}, {20, 0, -90}, {25, 0, -90}},
                                       ignoreAll, azimuthMissing, log);
    ASSERT_TRUE(input);
    ASSERT_EQ(input->size(), 4u); // collar, 10, 20, end; 0 and the second 10 ignored, 25 refused
    // The first reading at depth 10 is kept; the second would have given -60.
    EXPECT_EQ((*input)[1].dip, -90);
    // The end station is added even though a survey already stands at the hole depth, so depth 20
    // appears twice.
    EXPECT_EQ((*input)[3].depth, 20);
    // The reading at 25 is fifth in the list but is reported as record 3, which agrees with a
    // count that leaves out the two ignored readings.
    EXPECT_EQ(log, "Error in the deviations table at hole DH (record 3) Survey Depth >  Hole Depth.\n");
}

// A survey above the collar is left out: the trace is the one without it.
TEST(HoleTrace, ASurveyAboveTheCollarIsLeftOut)
{
    const HoleTrace tracer(kFoot);
    std::string log;
    ExtentBox extent;
    const CollarSurvey collar{"DH", 0, 0, 0, 0, -60, 100};
    const auto plain = trace(tracer, collar, {{50, 10, -60}}, log, extent);
    // The same log is compared as a whole further down, so the reference trace must not have
    // written to it.
    ASSERT_TRUE(log.empty());
    bool ignoreAll = false, azimuthMissing = false;
    long leftOut = 0;
    // Called directly and not through the helper, because the helper does not pass on the count of
    // readings left out.
    const auto input =
        tracer.stations(collar, {{-10, 90, -10}, {50, 10, -60}}, ignoreAll, azimuthMissing, log, &leftOut);
    ASSERT_TRUE(input);
    std::vector<Dev> above;
    ASSERT_TRUE(tracer.process(collar, *input, azimuthMissing, extent, above, log));
    EXPECT_EQ(leftOut, 1);
    EXPECT_EQ(log, "Warning, hole DH has a deviation at the depth -10.00, above its collar. This deviation is "
                   "SKIPPED.\n");
    // Equal sizes first, then the last point: each position builds on the ones above it, so a
    // difference higher up would normally show at the end.
    ASSERT_EQ(above.size(), plain.size());
    expectPoint({above.back().x, above.back().y, above.back().z}, plain.back().x, plain.back().y, plain.back().z);
}

TEST(HoleTrace, DeeperSurveyQuestionCancelDropsTheHole)
{
    bindora_test::RecordingPrompts prompts;
    // The reading at 30 is deeper than the hole of 20, which raises the question, and Cancel makes
    // stations return no value.
    prompts.answers = {LoaderPrompts::Answer::Cancel};
    const HoleTrace tracer(kMetre);
    std::string log;
    bool ignoreAll = false, azimuthMissing = false;
    ignoreAll = false;
    EXPECT_FALSE(tracer.stations({"DH", 0, 0, 0, 0, -90, 20}, {{30, 0, -90}}, ignoreAll, azimuthMissing, log));
    ASSERT_EQ(prompts.texts.size(), 1u);
    EXPECT_NE(prompts.texts[0].find("Press cancel to skip hole."), std::string::npos);
    // The log names the hole dropped, which the summary counts.
    EXPECT_EQ(log, "Error in the deviations table at hole DH (record 1) Survey Depth >  Hole Depth.\n"
                   "Warning, hole DH is SKIPPED: Cancel was pressed at the question on its deviation deeper than the "
                   "hole.\n");
}

TEST(HoleTrace, CurvedSegmentsInsertStationsEveryStep)
{
    const HoleTrace feet(kFoot);
    std::string log;
    ExtentBox extent;
    // The dip goes from -90 to -80 over 20, so the one station inserted at 10 has the mean, -85.
    // With the collar, the survey and the end station that makes four.
    const auto steep = trace(feet, {"F", 0, 0, 0, 0, -90, 30}, {{20, 0, -80}}, log, extent);
    ASSERT_EQ(steep.size(), 4u);
    EXPECT_NEAR(steep[1].dip, -85, 1e-12);
    EXPECT_EQ(steep[1].interpolated, 1);
    expectPoint({steep[1].x, steep[1].y, steep[1].z}, 0, 0, -10);
    // Each leg runs with the angles of the station at its top: from 10 to 20 at -85 it moves 10 x
    // cos 85 = 0.871557 in y and 9.961947 down. The last leg uses -80 in the same way.
    expectPoint({steep[2].x, steep[2].y, steep[2].z}, 0, 0.871557, -19.961947);
    expectPoint({steep[3].x, steep[3].y, steep[3].z}, 0, 2.608039, -29.810025);

    const HoleTrace metres(kMetre);
    // From 10 to 350 the hole turns the short way through north, 20 degrees back over 100, so each
    // step of 3.048 changes the azimuth by -0.6096. A 33rd step would reach 100.584, past the
    // survey.
    const auto turning = trace(metres, {"M", 0, 0, 0, 10, -60, 100}, {{100, 350, -60}}, log, extent);
    ASSERT_EQ(turning.size(), 3u + 32u); // collar, 32 inserted, the survey, the end station
    EXPECT_NEAR(turning[2].azimuth - turning[1].azimuth, -0.6096, 1e-4);
    // Inserted azimuths are not brought back to 0-360: 10 - 32 x 0.6096 = -9.5072. The surveyed
    // station keeps its 350.
    EXPECT_NEAR(turning[32].azimuth, -9.5072, 1e-4);
    EXPECT_NEAR(turning[32].depth, 97.536, 1e-9);
    EXPECT_EQ(turning[33].azimuth, 350);
}

TEST(HoleTrace, MissingAzimuths)
{
    const HoleTrace tracer(kMetre);
    std::string log;
    ExtentBox extent;
    // The reading at 100 lies halfway between 350 at 50 and 10 at 150, so its azimuth is 360,
    // reached through north and not wrapped to 0. A plain mean would give 180.
    const auto filled =
        trace(tracer, {"G", 0, 0, 0, 350, -60, 150}, {{50, 350, -60}, {100, -999, -60, true}, {150, 10, -60}}, log,
              extent);
    bool seen = false;
    for (const Dev& d : filled)
        if (d.depth == 100) {
            EXPECT_NEAR(d.azimuth, 360, 1e-9);
            seen = true;
        }
    // Without this the loop would pass even if no station stood at depth 100.
    EXPECT_TRUE(seen);

    // A collar without azimuth takes the first known one below, logged.
    const auto borrowed = trace(tracer, {"H", 0, 0, 0, -999, -60, 20}, {{10, 90, -60}}, log, extent);
    EXPECT_EQ(borrowed[0].azimuth, 90);
    EXPECT_NE(log.find("hole H has no collar azimuth"), std::string::npos);

    bool accepted = true;
    // Neither the collar nor the reading has an azimuth to borrow, so process refuses the hole.
    trace(tracer, {"N", 0, 0, 0, -999, -60, 20}, {{10, -999, -60, true}}, log, extent, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_NE(log.find("hole N has no known azimuth"), std::string::npos);

    // A gap of zero span takes its anchor's azimuth after the message.
    bindora_test::RecordingPrompts prompts;
    // The gap lies between two stations at the same depth, 10, so there is no length to
    // interpolate over. It takes the 40 of the station above, not the 50 below.
    std::vector<Dev> stations{{0, 30}, {10, 40}, {10, -999}, {10, 50}};
    HoleTrace::interpolateSurvey(stations, "Z");
    EXPECT_EQ(stations[2].azimuth, 40);
    EXPECT_EQ(prompts.texts, std::vector<std::string>{"Problem interpolating deviations of hole Z, distance = 10"});
}

TEST(HoleTrace, ImportLimits)
{
    HoleTrace tracer(kMetre);
    ExtentBox box;
    // Two corners make the box. The hole is vertical from z 0, so neither its collar nor its end
    // at -10 is inside; only a point between them can get it accepted.
    box.widen(-1, -1, -4);
    box.widen(1, 1, -2); // a sub-step point at depth 3.048 lies inside
    tracer.setImportLimits(box);
    std::string log;
    ExtentBox extent;
    // Starts away from the hole, so that zMin shows that an accepted hole widens the extent.
    extent.widen(5, 5, 5);
    bool accepted = false;
    trace(tracer, {"IN", 0, 0, 0, 0, -90, 10}, {}, log, extent, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_NEAR(extent.zMin, -10, 1e-9);

    ExtentBox end;
    // Steps of 3.048 give z -9.144 as the last point above the end, just outside this box. The
    // refusal shows that the end station by itself does not count.
    end.widen(-1, -1, -10.5);
    end.widen(1, 1, -9.5); // only the end station (depth 10) lies inside
    tracer.setImportLimits(end);
    // A copy is taken to show that a refused hole leaves the extent untouched.
    const ExtentBox before = extent;
    trace(tracer, {"OUT", 0, 0, 0, 0, -90, 10}, {}, log, extent, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(extent, before);
}

TEST(IntervalPlacement, SkippedAdjustedAndGaps)
{
    const HoleTrace tracer(kMetre);
    std::string log;
    ExtentBox extent;
    const auto stations = trace(tracer, {"DH", 0, 0, 0, 0, -90, 15}, {}, log, extent);
    IntervalPlacement assays("assay");
    // In a hole of 15, the first record is cut to 10-15, the second has no length and the third
    // starts below the end, so one is placed and counted.
    const auto placed = assays.place("DH", 15, stations, {{10, 20}, {12, 12}, {20, 30}}, log);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].to, 15);
    EXPECT_EQ(assays.counted(), 1);
    EXPECT_EQ(log, "Warning in hole \"DH\" the assay record 10.00-20.00 goes past the end of hole (15.00). This assay "
                   "record is ADJUSTED.\n"
                   "Warning in hole \"DH\" the assay record 12.00-12.00, \"From\" greater than \"To\". This assay "
                   "record is SKIPPED.\n"
                   "Warning in hole \"DH\" the assay record 20.00-30.00 goes past the end of hole (15.00). This assay "
                   "record is SKIPPED.\n");

    const auto deep = trace(tracer, {"D", 0, 0, 0, 0, -90, 12}, {}, log, extent);
    IntervalPlacement diluted("assay");
    // With dilution the chain covers the whole hole, and gaps are filled with pieces of at most 2:
    // the gap 0-3 becomes 0-2 and 2-3, and 5-9 becomes 5-7 and 7-9.
    diluted.setDilution(true, 2);
    const auto chain = diluted.place("D", 12, deep, {{3, 5}, {9, 10}}, log);
    const std::vector<std::pair<double, double>> expected{{0, 2}, {2, 3}, {3, 5}, {5, 7},
                                                          {7, 9}, {9, 10}, {10, 12}};
    ASSERT_EQ(chain.size(), expected.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i].from, expected[i].first) << i;
        EXPECT_EQ(chain[i].to, expected[i].second) << i;
        // Only the two assay records have a source index; the filling pieces have a negative one,
        // and counted() leaves them out.
        EXPECT_EQ(chain[i].source >= 0, i == 2 || i == 5) << i;
    }
    EXPECT_EQ(diluted.counted(), 2);

    std::string structureLog;
    IntervalPlacement structures("structure");
    // A structure is placed by its first depth alone: {4, 0} is kept although its second value is
    // smaller, and 13 is refused as deeper than 12.
    EXPECT_EQ(structures.place("D", 12, deep, {{4, 0}, {13, 0}}, structureLog).size(), 1u);
    EXPECT_NE(structureLog.find("the structure record 13.00, \"Depth\" greater than hole depth (12.00)"),
              std::string::npos);
}
