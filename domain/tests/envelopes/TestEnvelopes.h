// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small envelope kinds with exact crossings, for testing what the base builds
// on crossing lists.

#include "domain/envelopes/GeoEnvelope.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

// An axis-aligned box; its geometry is stored, X and Y exchanged when the
// swap flag is set.
class TestBoxEnvelope : public GeoEnvelope {
public:
    TestBoxEnvelope() = default;
    TestBoxEnvelope(double x0, double x1, double y0, double y1, double z0, double z1)
        : m_box{x0, x1, y0, y1, z0, z1}
    {
    }
    // Returns a new default box, not a copy: neither the corners nor the query counters of this
    // object are carried over. The using line after it keeps the base's other createInstance
    // overloads visible, which this override would otherwise hide.
    GeoStream* createInstance() const override { return new TestBoxEnvelope(); }
    using GeoEnvelope::createInstance;

    void setBox(double x0, double x1, double y0, double y1, double z0, double z1)
    {
        // The six corners are stored before the caches are dropped, so that nothing derived from
        // the old box outlives the change.
        m_box[0] = x0, m_box[1] = x1, m_box[2] = y0, m_box[3] = y1, m_box[4] = z0, m_box[5] = z1;
        invalidateCaches();
    }
    const double* box() const { return m_box; }

    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override
    {
        *xmin = m_box[0], *xmax = m_box[1], *ymin = m_box[2], *ymax = m_box[3], *zmin = m_box[4], *zmax = m_box[5];
        return true;
    }
    std::vector<double> crossByYZ(double const& y, double const& z) override
    {
        // Counts each call, lines that miss the box included. With breakAfterQueries = 3 the third
        // call raises the break flag and still returns its crossings; every later call raises it
        // again.
        ++queries;
        if (breakAfterQueries >= 0 && queries >= breakAfterQueries)
            setBreakFlag(true);  // as a progress window would, mid-way
        // The bounds are inclusive, so a line lying in a face of the box still gives two
        // crossings. They come back in stored order, ascending only if x0 <= x1.
        if (y < m_box[2] || y > m_box[3] || z < m_box[4] || z > m_box[5])
            return {};
        return {m_box[0], m_box[1]};
    }
    void serialize(std::iostream* stream, bool reading, bool framed) override
    {
        GeoEnvelope::serialize(stream, reading, framed);
        // Asked for after the base part has run, so a flag changed by that part is the one that
        // counts here.
        const bool swap = getSwapXY();
        for (int c = 0; c < 6; ++c) {
            int index = c;
            // With the swap on, c = 0, 1, 2, 3 goes to index 2, 3, 0, 1: the Y pair takes the
            // place of the X pair and the reverse, while Z keeps 4 and 5. Reading and writing use
            // the same mapping, so a round trip restores the box.
            if (swap && c < 4)
                index = (c + 2) % 4;
            inout(stream, m_box[index], "box", reading);
        }
    }
    bool blockIsOnSideOf(double x, double y, double z, double* sides) { return blockIsOnSide(x, y, z, sides); }

    long queries = 0;
    // A negative value means that no number of queries raises the break flag.
    long breakAfterQueries = -1;

private:
    double m_box[6] = {0, 0, 0, 0, 0, 0};
};

// The same crossing list for every line through a unit box around the origin
// region; lets a test choose the crossings of a row directly.
class TestListEnvelope : public GeoEnvelope {
public:
    // The list is kept as given, neither sorted nor checked for an even count, so a test can also
    // pass unusual rows.
    explicit TestListEnvelope(std::vector<double> list)
        : m_list(std::move(list))
    {
    }
    GeoStream* createInstance() const override { return new TestListEnvelope({}); }
    using GeoEnvelope::createInstance;
    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override
    {
        *xmin = -1e9, *xmax = 1e9, *ymin = -1e9, *ymax = 1e9, *zmin = -1e9, *zmax = 1e9;
        return true;
    }
    // The line is not compared with the box, so the list comes back for any y and z.
    std::vector<double> crossByYZ(double const&, double const&) override { return m_list; }

private:
    std::vector<double> m_list;
};

// Crossings from a function of (y, z) within a given box.
class TestFunctionEnvelope : public GeoEnvelope {
public:
    using Crossings = std::function<std::vector<double>(double y, double z)>;
    // Takes a reference to an array of exactly six doubles; any other length does not compile. The
    // values are copied, so the caller's array need not outlive the envelope.
    TestFunctionEnvelope(const double (&box)[6], Crossings crossings)
        : m_crossings(std::move(crossings))
    {
        std::copy(box, box + 6, m_box);
    }
    GeoStream* createInstance() const override { return new TestFunctionEnvelope(m_box, m_crossings); }
    using GeoEnvelope::createInstance;
    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override
    {
        *xmin = m_box[0], *xmax = m_box[1], *ymin = m_box[2], *ymax = m_box[3], *zmin = m_box[4], *zmax = m_box[5];
        return true;
    }
    // The box is not tested here: the function itself has to return an empty list where a line
    // should miss.
    std::vector<double> crossByYZ(double const& y, double const& z) override { return m_crossings(y, z); }

private:
    double m_box[6];
    Crossings m_crossings;
};

class TestSphereEnvelope : public GeoEnvelope {
public:
    TestSphereEnvelope(double cx, double cy, double cz, double r)
        : m_c{cx, cy, cz}
        , m_r(r)
    {
    }
    GeoStream* createInstance() const override { return new TestSphereEnvelope(0, 0, 0, 1); }
    using GeoEnvelope::createInstance;
    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override
    {
        *xmin = m_c[0] - m_r, *xmax = m_c[0] + m_r;
        *ymin = m_c[1] - m_r, *ymax = m_c[1] + m_r;
        *zmin = m_c[2] - m_r, *zmax = m_c[2] + m_r;
        return true;
    }
    std::vector<double> crossByYZ(double const& y, double const& z) override
    {
        const double d2 = (y - m_c[1]) * (y - m_c[1]) + (z - m_c[2]) * (z - m_c[2]);
        if (d2 > m_r * m_r)
            return {};
        const double h = std::sqrt(m_r * m_r - d2);
        return {m_c[0] - h, m_c[0] + h};
    }

private:
    double m_c[3];
    double m_r;
};

// Fills rows of block runs as the envelope kinds do.
class TestRunsWriter : public GeoEnvelope {
public:
    static void add(GeoL3d* runs, std::int32_t y, std::int32_t z, const std::vector<std::int32_t>& xRuns,
                    const std::vector<double>& crossings = {})
    {
        addL3dRow(runs, y, z, xRuns, crossings);
    }
};
