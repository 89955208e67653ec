// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A canvas that only queues, and comparisons of its queue, for the canvas
// and driver tests.

#include "domain/plot/GeoCanvas2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace plot_test {

class RecordingCanvas : public GeoCanvas2D {
public:
    GeoStream* createInstance() const override { return new RecordingCanvas(); }
    using GeoStream::createInstance;
    void serialize(std::iostream*, bool, bool) override {}

    using GeoCanvas2D::clipLine;
    using GeoCanvas2D::writecar;
};

// A queued operation as the tests expect it: the code and value[0], value[1].
struct Op {
    short code;
    double x = 0;
    double y = 0;
};

inline std::string describe(const std::deque<GeoCanvas2D::Operation>& ops)
{
    std::ostringstream out;
    for (const auto& op : ops)
        out << op.code << "(" << op.value[0] << ", " << op.value[1] << ") ";
    return out.str();
}

// The codes and points of the queue, points within 1e-6; codes that carry
// no point are compared by code only.
inline void expectOps(const GeoCanvas2D& canvas, const std::vector<Op>& expected)
{
    const auto& ops = canvas.getOperations();
    ASSERT_EQ(ops.size(), expected.size()) << describe(ops);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("operation " + std::to_string(i) + ": " + describe(ops));
        EXPECT_EQ(ops[i].code, expected[i].code);
        if (expected[i].code == GeoCanvas2D::kClippingArea || expected[i].code >= GeoCanvas2D::kMoveTo) {
            EXPECT_NEAR(ops[i].value[0], expected[i].x, 1e-6);
            EXPECT_NEAR(ops[i].value[1], expected[i].y, 1e-6);
        }
    }
}

} // namespace plot_test
