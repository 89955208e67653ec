// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPolyLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Points along X at the given positions, tagged in order.
GeoPolyLine lineAlongX(const std::vector<double>& xs, const std::vector<long>& tags = {})
{
    GeoPolyLine line;
    // A tag list shorter than xs leaves the remaining points at tag 0, which countTags treats as
    // untagged.
    for (std::size_t i = 0; i < xs.size(); ++i)
        line.addPoint(xs[i], 0.0, 0.0, i < tags.size() ? tags[i] : 0);
    return line;
}

std::vector<long> tagsOf(const GeoPolyLine& line)
{
    std::vector<long> tags;
    line.getAllTags(tags);
    return tags;
}

std::vector<double> xsOf(const GeoPolyLine& line)
{
    std::vector<double> xs;
    // The long index selects the overload by point number; a double argument would select the
    // point by arc length.
    for (long i = 0; i < line.size(); ++i) {
        double x = 0;
        line.getPoint(i, &x, nullptr, nullptr);
        xs.push_back(x);
    }
    return xs;
}

// A closed square of side 10 in the plane z = 0, one point per corner.
GeoPolyLine square(double x0, double y0, const std::vector<long>& tags = {})
{
    GeoPolyLine line;
    const double corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The edge from the fourth corner back to the first is not stored, so a test states with a
    // flag whether the outline counts as closed.
    for (int i = 0; i < 4; ++i)
        line.addPoint(x0 + corners[i][0], y0 + corners[i][1], 0.0,
                      static_cast<std::size_t>(i) < tags.size() ? tags[static_cast<std::size_t>(i)] : 0);
    return line;
}

// The using-declaration gives getPointAt public access here, so that the walking test can call it
// directly.
class WalkingLine : public GeoPolyLine
{
public:
    using GeoPolyLine::getPointAt;
};

} // namespace

TEST(GeoPolyLineTest, refusesARepeatedLastPointAndKeepsPointsAndTagsTogether)
{
    GeoPolyLine line;
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(line.addPoint(1, 2, 3, 10));
    // The tag plays no part in the comparison: equal coordinates are refused although 20 differs
    // from the stored 10.
    EXPECT_FALSE(line.addPoint(1, 2, 3, 20));
    EXPECT_TRUE(line.addPoint(4, 5, 6, 0));
    EXPECT_TRUE(line.addPoint(1, 2, 3, 30)); // equal to a point that is not the last
    EXPECT_EQ(line.size(), 3);
    EXPECT_EQ(line.getCount(), 3);
    EXPECT_EQ(tagsOf(line), (std::vector<long>{10, 0, 30}));

    double x = -1, y = -1, z = -1;
    long tag = -1;
    // Index 7 is past the three points, so the outputs must keep the -1 they were given above.
    line.getPoint(7L, &x, &y, &z, &tag);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(tag, -1);
    line.getPoint(1, &x, &y, &z, &tag);
    EXPECT_EQ(z, 6);
    EXPECT_EQ(tag, 0);

    line.setPoint(1, 7, 8, 9, 40);
    // An index past the end neither changes a point nor lengthens the line: the count read below
    // is still 3.
    line.setPoint(9, 0, 0, 0, 50);
    KLMB_POINT3D records[3];
    EXPECT_EQ(line.getPoints(records), 3);
    EXPECT_EQ(records[1].x, 7);
    EXPECT_EQ(records[1].tag, 40);

    // Two tags for three points are refused, since points and tags must stay equal in number.
    EXPECT_FALSE(line.setAllTags({1, 2}));
    EXPECT_TRUE(line.setAllTags({1, 2, 3}));
    EXPECT_EQ(tagsOf(line), (std::vector<long>{1, 2, 3}));
    line.clear();
    EXPECT_TRUE(line.empty());
}

TEST(GeoPolyLineTest, pointAtArcLength)
{
    const GeoPolyLine line = lineAlongX({0, 4, 10});
    // The segments are 4 and 6 long. Position 7.5 lies 3.5 into the second one, giving x = 4 +
    // 3.5. A small overshoot of 0.000005 is still answered by extrapolation, one of 0.00002 is
    // not, while -2 is extrapolated backwards along the first segment.
    const struct
    {
        double s;
        bool written;
        double x;
    } cases[] = {{0, true, 0}, {3, true, 3}, {4, true, 4}, {7.5, true, 7.5}, {10, true, 10},
                 {10.000005, true, 10.000005}, {10.00002, false, 0}, {-2, true, -2}};
    for (const auto& c : cases) {
        // The marker -99 is not a result of any row, so finding it again proves that the output
        // was left untouched.
        double x = -99;
        line.getPoint(c.s, &x, nullptr, nullptr);
        if (c.written) {
            EXPECT_NEAR(x, c.x, 1e-12) << c.s;
        } else {
            EXPECT_EQ(x, -99) << c.s;
        }
    }
    double x = -99;
    // One point has no segment to walk along, so even position 0 writes nothing.
    lineAlongX({5}).getPoint(0.0, &x, nullptr, nullptr);
    EXPECT_EQ(x, -99);
}

TEST(GeoPolyLineTest, extractsSegments)
{
    const GeoPolyLine line = lineAlongX({0, 1, 2, 3, 4}, {10, 0, 20, 0, 30});
    GeoPolyLine out;
    // With one index the whole line is kept but starts at that point: 3 and 4 come first, then 0,
    // 1 and 2 follow, with their tags.
    line.extractSegment(3L, &out);
    EXPECT_EQ(xsOf(out), (std::vector<double>{3, 4, 0, 1, 2}));
    EXPECT_EQ(tagsOf(out), (std::vector<long>{0, 30, 10, 0, 20}));
    // Index 5 equals the size and is out of range; the previous content of out must be gone as
    // well.
    line.extractSegment(5L, &out);
    EXPECT_TRUE(out.empty());

    // Two integer arguments are point numbers, and both ends are included.
    line.extractSegment(1, 3, &out);
    EXPECT_EQ(xsOf(out), (std::vector<double>{1, 2, 3}));
    line.extractSegment(3, 1, &out);
    EXPECT_TRUE(out.empty());
    line.extractSegment(0, 5, &out);
    EXPECT_TRUE(out.empty());

    line.extractSegment(1.25, 1.75, &out); // on one segment: two points
    EXPECT_EQ(xsOf(out), (std::vector<double>{1.25, 1.75}));
    // Two doubles are arc lengths: the start 0.5 is interpolated, the vertices 1 and 2 in between
    // are taken over, and the end falls on vertex 3.
    line.extractSegment(0.5, 3.0, &out);
    EXPECT_EQ(xsOf(out), (std::vector<double>{0.5, 1, 2, 3}));
    // Vertex 2 is tagged 20 in the source, yet its copy has 0: extraction by arc length does not
    // carry tags over.
    EXPECT_EQ(tagsOf(out), (std::vector<long>{0, 0, 0, 0}));
    line.extractSegment(0.5, 4.1, &out); // the end lies beyond the line
    EXPECT_TRUE(out.empty());
    line.extractSegment(4.5, 4.6, &out);
    EXPECT_TRUE(out.empty());
}

TEST(GeoPolyLineTest, lengthsCentroidAndTransforms)
{
    GeoPolyLine line = square(0, 0);
    // The flag adds the closing edge: three stored edges give 30, the fourth makes 40.
    EXPECT_DOUBLE_EQ(line.length(true), 40.0);
    EXPECT_DOUBLE_EQ(line.length(false), 30.0);
    // A start behind the end is allowed: from corner 3 through corner 0 to corner 1 are two edges
    // of 10.
    EXPECT_DOUBLE_EQ(line.length(3L, 1L), 20.0);
    EXPECT_DOUBLE_EQ(line.length(2L, 2L), 0.0);
    EXPECT_DOUBLE_EQ(lineAlongX({3}).length(true), 0.0);
    double cx, cy, cz;
    line.centroid(&cx, &cy, &cz);
    EXPECT_NEAR(cx, 5, 1e-12);
    EXPECT_NEAR(cy, 5, 1e-12);

    // The order matters for the numbers below: corner 2 moves from (10, 10, 0) to (11, 12, 3), and
    // doubling x about the origin then gives 22.
    line.translate(1, 2, 3);
    line.scale(2, 1, 1);
    double x, y, z;
    line.getPoint(2, &x, &y, &z);
    EXPECT_DOUBLE_EQ(x, 22);
    EXPECT_DOUBLE_EQ(y, 12);
    EXPECT_DOUBLE_EQ(z, 3);
    // The angle is in degrees, counterclockwise about the origin: corner 0 is at (2, 2) by now and
    // goes to (-2, 2).
    line.rotateZ(90);
    line.getPoint(0, &x, &y, &z);
    EXPECT_NEAR(x, -2, 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);

    GeoPolyLine tagged = lineAlongX({0, 1, 2}, {10, 20, 30});
    tagged.reverse();
    EXPECT_EQ(xsOf(tagged), (std::vector<double>{2, 1, 0}));
    EXPECT_EQ(tagsOf(tagged), (std::vector<long>{30, 20, 10}));
}

TEST(GeoPolyLineTest, tagQueries)
{
    GeoPolyLine line = lineAlongX({0, 1, 2, 3, 4, 5}, {0, 10, 0, 30, 0, 20});
    long min = 0, max = 0;
    EXPECT_EQ(line.countTags(&min, &max), 3);
    EXPECT_EQ(min, 10);
    EXPECT_EQ(max, 30);
    EXPECT_EQ(line.getTagIndex(30), 3);
    EXPECT_EQ(line.getTagIndex(99), -1);
    // An index past the end reads as untagged instead of failing.
    EXPECT_EQ(line.getTag(99), 0);
    // Tags from 20 up are raised by 5, whatever their position: 30 becomes 35, 20 becomes 25, and
    // 10 stays.
    line.moveTags(20, 5);
    EXPECT_EQ(tagsOf(line), (std::vector<long>{0, 10, 0, 35, 0, 25}));
    line.clearTags(35);
    EXPECT_EQ(tagsOf(line), (std::vector<long>{0, 10, 0, 0, 0, 25}));
    std::set<long> all;
    // The set form also contains 0 when untagged points exist, so its size is not the number of
    // tags.
    line.getAllTags(all);
    EXPECT_EQ(all, (std::set<long>{0, 10, 25}));

    GeoPolyLine untagged = lineAlongX({0, 1, 2});
    EXPECT_EQ(untagged.countTags(&min, &max), 0);
    // Without a tag the minimum keeps its large start value; a caller must look at the count
    // before using it.
    EXPECT_EQ(min, 99999999);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(lineAlongX({0, 1, 2}, {40, 0, 0}).getMaxTag(), 0); // point 0 is left out
    EXPECT_EQ(lineAlongX({0, 1, 2}, {40, 5, 0}).getMaxTag(), 5);
}

TEST(GeoPolyLineTest, neighbourTags)
{
    const GeoPolyLine line = lineAlongX({0, 1, 2, 3, 4, 5}, {0, 30, 0, 10, 0, 0});
    // Lower and upper are ordered by tag value, not by position: point 2 stands after 30 and
    // before 10 and gets 10, 30. A side without a tag counts as 0. On a closed line the search
    // wraps round, so point 4 finds 30 at point 1.
    const struct
    {
        long index;
        bool closed;
        long lower, upper;
    } cases[] = {{2, false, 10, 30}, {4, false, 0, 10}, {4, true, 10, 30}, {0, false, 0, 30}, {0, true, 10, 30}};
    for (const auto& c : cases) {
        long lower = -1, upper = -1;
        line.getNeighbourTags(c.index, &lower, &upper, c.closed);
        EXPECT_EQ(lower, c.lower) << c.index << " " << c.closed;
        EXPECT_EQ(upper, c.upper) << c.index << " " << c.closed;
    }
}

TEST(GeoPolyLineTest, checksTagOrder)
{
    // Tags must rise or fall strictly along the line, with zeros skipped. A closed line may start
    // anywhere in the sequence, so 20, 30, 10 passes when closed and fails when open. A line
    // without tags is valid.
    const struct
    {
        std::vector<long> tags;
        bool closed;
        bool valid;
    } cases[] = {
        {{10, 20, 30}, true, true},       {{20, 30, 10}, true, true},   {{20, 30, 10}, false, false},
        {{30, 20, 10}, false, true},      {{10, 0, 30, 0}, false, true}, {{10, 20, 10}, false, false},
        {{10, 30, 20, 40}, true, false},  {{0, 0, 0}, true, true},      {{10, 20, 30}, false, true},
    };
    for (const auto& c : cases) {
        std::vector<double> xs;
        for (std::size_t i = 0; i < c.tags.size(); ++i)
            xs.push_back(static_cast<double>(i));
        // The largest tag is reported for invalid orders too, hence the check in each row.
        long max = -1;
        EXPECT_EQ(lineAlongX(xs, c.tags).checkTags(c.closed, &max), c.valid) << c.tags.size() << c.closed;
        long expectedMax = 0;
        for (long t : c.tags)
            expectedMax = std::max(expectedMax, t);
        EXPECT_EQ(max, expectedMax);
    }
}

TEST(GeoPolyLineTest, autoTagsSpreadsThreeTags)
{
    GeoPolyLine line = lineAlongX({0, 1, 2, 3, 4, 5, 6, 7, 8}, {5, 5, 5});
    // The old 5s are wiped first. Closed, nine points are split into three equal steps, 0, 3 and
    // 6, the last step leading back to the start.
    line.autoTags(true);
    EXPECT_EQ(tagsOf(line), (std::vector<long>{10, 0, 0, 20, 0, 0, 30, 0, 0}));
    // Open, the tags go to both ends and the middle, points 0, 4 and 8.
    line.autoTags(false);
    EXPECT_EQ(tagsOf(line), (std::vector<long>{10, 0, 0, 0, 20, 0, 0, 0, 30}));
}

TEST(GeoPolyLineTest, joinsPiecesAtASharedTag)
{
    // Tag 20 is shared in each row, but at either end of either piece. The pieces are reversed as
    // needed so that the result runs from 10 to 30, with the shared point kept once.
    const struct
    {
        const char* name;
        std::vector<double> xs1;
        std::vector<long> tags1;
        std::vector<double> xs2;
        std::vector<long> tags2;
        std::vector<long> expected;
    } cases[] = {
        {"end to start", {0, 1, 2}, {10, 0, 20}, {2, 3, 4}, {20, 0, 30}, {10, 0, 20, 0, 30}},
        {"end to end", {0, 1, 2}, {10, 0, 20}, {4, 3, 2}, {30, 0, 20}, {10, 0, 20, 0, 30}},
        {"start to start", {2, 1, 0}, {20, 0, 10}, {2, 3, 4}, {20, 0, 30}, {10, 0, 20, 0, 30}},
        {"start to end", {2, 1, 0}, {20, 0, 10}, {4, 3, 2}, {30, 0, 20}, {10, 0, 20, 0, 30}},
    };
    for (const auto& c : cases) {
        GeoPolyLine line = lineAlongX(c.xs1, c.tags1);
        line.addPoints(lineAlongX(c.xs2, c.tags2));
        EXPECT_EQ(tagsOf(line), c.expected) << c.name;
        EXPECT_EQ(xsOf(line), (std::vector<double>{0, 1, 2, 3, 4})) << c.name;
    }
    GeoPolyLine line = lineAlongX({0, 1});
    // Here no tags are matched: the points are added in their given order, and the repeated point
    // at x = 1 appears once.
    line.append(lineAlongX({1, 2}, {0, 7}));
    EXPECT_EQ(xsOf(line), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(tagsOf(line), (std::vector<long>{0, 0, 7}));
}

TEST(GeoPolyLineTest, tagsTheNearPointsOfOtherOutlines)
{
    const GeoPolyLine section = square(0, 0);
    // Without any tag near, the link gets 10.
    GeoPolyLine above = square(0.5, 0.5);
    std::vector<GeoPolyLine*> others{&above};
    // The nearest corners are about 0.71 apart, within the limit of 2.
    EXPECT_TRUE(section.tagsWithPolyline(others, std::vector<bool>{true}, 2.0));
    EXPECT_EQ(tagsOf(above), (std::vector<long>{10, 0, 0, 0}));

    // The near point lies between tags 10 and 20: tags from 20 up move to 30
    // and up, and the new link takes 20.
    GeoPolyLine next;
    next.addPoint(0.5, 0.5, 0, 0);  // nearest to the section
    next.addPoint(30, 0, 0, 20);
    next.addPoint(30, 30, 0, 30);
    next.addPoint(0, 30, 0, 10);
    others = {&next};
    // The closed flag matters here: the neighbour 10 is the last point and is reached by going
    // back round from point 0.
    EXPECT_TRUE(section.tagsWithPolyline(others, std::vector<bool>{true}, 2.0));
    EXPECT_EQ(tagsOf(next), (std::vector<long>{20, 30, 40, 10}));

    // An existing tag at the near point is used again.
    GeoPolyLine tagged = square(0.2, 0.2, {70, 0, 90, 0});
    GeoPolyLine far = square(100, 100);
    others = {&tagged, &far};
    // One outline out of reach makes the answer false, although the first one, about 0.28 away, is
    // linked. The far outline must stay untagged.
    EXPECT_FALSE(section.tagsWithPolyline(others, std::vector<bool>{true, true}, 1.0));
    EXPECT_EQ(tagsOf(tagged), (std::vector<long>{70, 0, 90, 0}));
    EXPECT_EQ(tagsOf(far), (std::vector<long>{0, 0, 0, 0}));

    GeoPolyLine moved = square(0, 0, {5, 0, 0, 0});
    EXPECT_TRUE(section.tagsWithPolyline(&moved, 5, 0.1));
    EXPECT_FALSE(section.tagsWithPolyline(&far, 5, 0.1));
}

TEST(GeoPolyLineTest, walksAroundAClosedOutline)
{
    WalkingLine line;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        line.addPoint(x, y, 0, 0);
    // The answer is the first point at or beyond the distance: 10 from point 0 still gives point
    // 1, 10.5 gives point 2. A distance longer than the outline stops after one round, at the
    // point before the start: 1000 from point 1 gives 0.
    const struct
    {
        long start;
        double distance;
        long expected;
    } cases[] = {{0, 5, 1}, {0, 10, 1}, {0, 10.5, 2}, {3, 15, 1}, {1, 1000, 0}, {8, 1, 8}, {6, 5, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(line.getPointAt(c.start, c.distance), c.expected) << c.start << " " << c.distance;
}

TEST(GeoPolyLineTest, taggedFormHoldsTheObjectThenPointsThenTags)
{
    GeoPolyLine line;
    line.addPoint(1, 2, 3, 10);
    line.setSerialMode(GEO_SERIAL_TAGGED);
    const std::string text = line.getStream();
    // Between the line's own header and footer: its object part, the point
    // list and the tag list, in this order.
    const std::string point = "<GeoPoint3D>\n<xCoord>\n1\n</xCoord>\n<yCoord>\n2\n</yCoord>\n<zCoord>\n3\n</zCoord>\n"
                              "</GeoPoint3D>\n</GeoDeque>\n<GeoDeque>\n";
    const std::string tag = "<lValue>\n10\n</lValue>\n</GeoValue>\n</GeoDeque>\n</GeoPolyLine>\n";
    // Searching backwards from position 0 can match there alone, so this tests how the text
    // begins.
    EXPECT_EQ(text.rfind("<GeoPolyLine>\n<GeoObject>\n", 0), 0u);
    const std::size_t objectEnd = text.find("</GeoObject>\n");
    ASSERT_NE(objectEnd, std::string::npos);
    const std::string objectThenList = "</GeoObject>\n<GeoDeque>\n";
    EXPECT_EQ(text.compare(objectEnd, objectThenList.size(), objectThenList), 0);
    // The searched text also closes the point list and opens the next one, so a match shows that
    // the tag list follows directly.
    const std::size_t pointAt = text.find(point);
    ASSERT_NE(pointAt, std::string::npos);
    EXPECT_LT(objectEnd, pointAt);
    // Without this check a shorter text would wrap the unsigned subtraction below.
    ASSERT_GE(text.size(), tag.size());
    EXPECT_EQ(text.substr(text.size() - tag.size()), tag);
    EXPECT_LT(pointAt, text.size() - tag.size());
}

TEST(GeoPolyLineTest, streamRoundTripInEveryMode)
{
    // The coordinates are exact in binary and short in decimal, so the comparisons below can
    // demand equality in the text modes too.
    GeoPolyLine line = lineAlongX({0, 1.5, 2.25}, {10, 0, -20});
    line.setName("contour");
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        line.setSerialMode(mode);
        std::stringstream stream;
        line.serialize(&stream, false, true);
        if (mode == GEO_SERIAL_TAGGED) {
            EXPECT_EQ(stream.str().find('\0'), std::string::npos);
        }
        GeoPolyLine read;
        // The reader must be set to the writer's mode before it reads.
        read.setSerialMode(mode);
        read.serialize(&stream, true, true);
        EXPECT_STREQ(read.getName(), "contour");
        EXPECT_EQ(xsOf(read), xsOf(line));
        EXPECT_EQ(tagsOf(read), tagsOf(line));
    }
    GeoPolyLine copy(line);
    // Changing the copy must not reach the original's tags.
    copy.setTag(0, 99);
    EXPECT_EQ(line.getTag(0), 10);
    GeoPolyLine assigned;
    assigned = line;
    EXPECT_EQ(tagsOf(assigned), tagsOf(line));
    // The caller owns the new object, which is empty and takes over none of the line's points.
    std::unique_ptr<GeoStream> made(line.createInstance());
    EXPECT_TRUE(static_cast<GeoPolyLine*>(made.get())->empty());
}
