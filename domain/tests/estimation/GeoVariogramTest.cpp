// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoVariogram.h"

#include "StoredForm.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// Checks a variogram structure three ways: the value it returns for a lag, the ratios and rotation
// it derives, and the record it reads and writes. The helper here sets type, sill, ranges and
// orientation and then calls compute, which has to come last because the scaled ranges and the
// rotation are derived there. Its fixed azimuth of 90 leaves the frame unrotated, so lags in the
// value table run straight along the longest, median and shortest axes.
GeoVariogram model(std::int32_t type, double sill, double longest, double median, double shortest)
{
    GeoVariogram s;
    s.setType(type);
    s.setSill(sill);
    s.setRange(longest, median, shortest);
    s.setOrientation(90, 0, 0);
    s.compute();
    return s;
}

} // namespace

TEST(GeoVariogram, modelValues)
{
    const struct {
        const char* what;
        std::int32_t type;
        double longest, median, shortest;
        double hx, hy, hz;
        double expected;
    } cases[] = {
        {"spherical halfway", GEO_VARIO_SPHERICAL, 100, 100, 100, 50, 0, 0, 0.6875},
        {"spherical at the range", GEO_VARIO_SPHERICAL, 100, 100, 100, 100, 0, 0, 1},
        {"spherical beyond the range", GEO_VARIO_SPHERICAL, 100, 100, 100, 0, 150, 0, 1},
        {"spherical just inside", GEO_VARIO_SPHERICAL, 100, 100, 100, 99.99, 0, 0, 1.5 * 0.9999 - 0.5 * std::pow(0.9999, 3)},
        {"exponential at the range", GEO_VARIO_EXPONENTIAL, 100, 100, 100, 100, 0, 0, 0.632121},
        {"Gaussian halfway", GEO_VARIO_GAUSSIAN, 100, 100, 100, 50, 0, 0, 0.221199},
        {"nugget at any lag", GEO_VARIO_NUGGET, 0, 0, 0, 3, 4, 0, 1},
        // Halfway along the median axis of range 50 is halfway along the longest.
        {"spherical across the median axis", GEO_VARIO_SPHERICAL, 100, 50, 25, 0, 25, 0, 0.6875},
        {"spherical across the short axis", GEO_VARIO_SPHERICAL, 100, 50, 25, 0, 0, 12.5, 0.6875},
        // The linear ranges are slopes per axis; there is no sill.
        {"linear", GEO_VARIO_LINEAR, 2, 3, 4, 1, 1, 1, std::sqrt(4.0 + 9.0 + 16.0)},
        {"linear without a range", GEO_VARIO_LINEAR, 0, 3, 4, 1, 1, 1, 0},
        {"spherical without a range", GEO_VARIO_SPHERICAL, 0, 0, 0, 1, 0, 0, 1},
        {"exponential without a range", GEO_VARIO_EXPONENTIAL, 0, 0, 0, 0, 0, 0, 1},
        {"other model", 7, 100, 100, 100, 50, 0, 0, 0},
    };
    // With a sill of 1 the spherical value at half the range is 1.5 * 0.5 - 0.5 * 0.125 = 0.6875.
    // On the median axis of range 50, a lag of 25 counts as 25 * 100 / 50 = 50 along the longest,
    // which gives the same value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GeoVariogram s = model(c.type, 1, c.longest, c.median, c.shortest);
        const double value = s.value(c.hx, c.hy, c.hz);
        EXPECT_TRUE(std::isfinite(value));
        // The tolerance matches expected values written to six decimals, such as 0.632121 for 1 -
        // exp(-1).
        EXPECT_NEAR(value, c.expected, 5e-7);
    }
}

TEST(GeoVariogram, computeDerivesRatiosAndRotation)
{
    GeoVariogram s = model(GEO_VARIO_SPHERICAL, 1, 100, 50, 0);
    EXPECT_EQ(s.getScaledMidRange(), 2);
    // A zero range leaves its ratio at 0 rather than failing.
    EXPECT_EQ(s.getScaledMinRange(), 0);
    EXPECT_EQ(s.getOneOverMaxRange(), 0.01);
    // Azimuth 90 with dip and spin 0 is the unrotated frame.
    EXPECT_FALSE(s.getRotation());

    // A linear structure takes its ratios the other way up, each range over the longest: 2 / 4 =
    // 0.5 and 1 / 4 = 0.25.
    GeoVariogram linear = model(GEO_VARIO_LINEAR, 0, 4, 2, 1);
    EXPECT_EQ(linear.getScaledMidRange(), 0.5);
    EXPECT_EQ(linear.getScaledMinRange(), 0.25);
    linear.setRange(0, 9, 9);
    linear.compute();
    // With a longest range of 0 there is nothing to divide by, so compute leaves the earlier ratio
    // in place.
    EXPECT_EQ(linear.getScaledMidRange(), 0.5);

    // Azimuth 0 is a quarter turn: the structure's frame is rotated, the lag
    // with it.
    s.setOrientation(0, 0, 0);
    s.compute();
    ASSERT_TRUE(s.getRotation());
    double m[3][3];
    GeoEstimationAlgorithm::Rotmaf(0, 0, 0, 1, m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(s.getRotationMatrix()[r][c], m[r][c]);
    // The lag is rotated in place. Only the size of x is compared, so the test does not fix the
    // direction of the turn.
    double x = 0, y = 25, z = 0;
    s.computeRotXYZ(x, y, z);
    EXPECT_NEAR(std::abs(x), 25, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);

    s.reset();
    EXPECT_EQ(s.getType(), GEO_VARIO_NUGGET);
    EXPECT_EQ(s.getSill(), 0);
    EXPECT_EQ(s.getLongestRange(), 0);
    EXPECT_EQ(s.getAzimuth(), 0);
    // The derived values stay until the next compute.
    EXPECT_TRUE(s.getRotation());
}

TEST(GeoVariogram, storedRecordInEachMode)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        StoredForm form(mode);
        form.header("GeoVariogram").object(12, 4, 1.0, "");
        form.i32("varioType", 2).f64("varioSill", 1.5);
        form.f64("longestRange", 120).f64("medianRange", 60).f64("shortestRange", 30);
        form.f64("azimuth", 45).f64("dip", -10).f64("spin", 5);
        form.footer("GeoVariogram");

        GeoVariogram s;
        s.setSerialMode(mode);
        // The ranges 120 and 30 in the record must give a ratio of 4 without a separate call to
        // compute.
        s.setStream(form.text());
        EXPECT_EQ(s.getStream(), form.text());
        EXPECT_EQ(s.getType(), GEO_VARIO_SPHERICAL);
        EXPECT_EQ(s.getSill(), 1.5);
        EXPECT_EQ(s.getMedianRange(), 60);
        EXPECT_EQ(s.getSpin(), 5);
        // Reading computes the derived values.
        EXPECT_EQ(s.getScaledMinRange(), 4);
        EXPECT_TRUE(s.getRotation());

        // Cut short or damaged: the structure stays as it was.
        std::string damaged = form.text();
        // The opening tag line is 12 characters long, so this turns the stored 1.5 into x.5.
        // Cutting five bytes in this mode would only shorten the closing footer and leave every
        // number whole.
        if (mode == 2)
            damaged.replace(damaged.find("<varioSill>\n") + 12, 1, "x");
        else
            damaged.resize(damaged.size() - 5);
        for (const std::string& text : {form.text().substr(0, form.text().size() / 2), damaged}) {
            // Type, sill and range all differ from the stored record, so a field taken over before
            // the read failed would show.
            GeoVariogram kept = model(GEO_VARIO_GAUSSIAN, 2, 10, 10, 10);
            kept.setSerialMode(mode);
            std::stringstream stream(text, std::ios::in | std::ios::out | std::ios::binary);
            kept.serialize(&stream, true, false);
            EXPECT_TRUE(stream.fail());
            EXPECT_EQ(kept.getType(), GEO_VARIO_GAUSSIAN);
            EXPECT_EQ(kept.getSill(), 2);
            EXPECT_EQ(kept.getLongestRange(), 10);
        }
    }
}
