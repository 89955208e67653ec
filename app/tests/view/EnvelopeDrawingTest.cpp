// SPDX-License-Identifier: GPL-3.0-or-later
// The program's envelopes drawn into their segments.
#include "ViewSceneFixture.h"

#include "objects/EnvelopeSet.h"

#include <algorithm>

using scene::ItemKind;

namespace {

// Envelope 7 of eight; its contours, in world coordinates around the local
// origin (100, 200, 0): a plan square whose last point differs from its
// first in Z alone, a closed plan triangle, and an east-west square at
// constant X.
class EnvelopeDrawingTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        theProjectSettings().m_ptOrigin = {100.0, 200.0, 0.0};
        theBlockModel().blockSizeZ = -5.0;
        EnvelopeSet& set = theEnvelopeSet();
        set.envelopes.resize(8);
        set.count = 8;
        Envelope& e = set.envelopes[7];
        e.contours = {
            {{100, 200, 10}, {110, 200, 10}, {110, 210, 10}, {100, 210, 10}, {100, 200, 11}},
            {{100, 200, 20}, {110, 200, 20}, {100, 210, 20}, {100, 200, 20}},
            {{130, 200, 0}, {130, 210, 0}, {130, 210, 10}, {130, 200, 10}},
            {{120, 200, 0}, {121, 201, 0}}, // two points: no plane
        };
        e.contourCount = 4;
    }
    std::vector<SceneItem> drawn(std::int32_t mode)
    {
        theEnvelopeSet().envelopes[7].renderMode = mode;
        EXPECT_EQ(theEnvelopeSet().DrawEnvelope(7), 1);
        EXPECT_EQ(view().envelopeKeys.size(), 8u);
        EXPECT_EQ(view().envelopeKeys.at(7), scene().findSegment("?Model/envelopes/env7"));
        return SceneItems(scene().findSegment("?Model/envelopes/env7"));
    }

    ProcessBlockModelGuard model;
};

std::vector<std::int32_t> numbers(const std::vector<SceneItem>& items)
{
    std::vector<std::int32_t> out;
    for (const SceneItem& i : items)
        out.push_back(i.number);
    return out;
}

} // namespace

TEST_F(EnvelopeDrawingTest, outlinesAreClosedPolylinesNumberedByEnvelopeAndContour)
{
    drawn(1);
    const auto items = drawn(0); // drawn again: the segment is emptied first
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(numbers(items), (std::vector<std::int32_t>{7, 107, 207, 307}));
    for (const SceneItem& i : items)
        EXPECT_EQ(i.kind, ItemKind::Polyline);
    // Closed back to the first point when the last differs in Z only; no
    // extra point when it is the first already.
    ASSERT_EQ(items[0].points.size(), 6u);
    EXPECT_EQ(items[0].points.back(), (scene::Point3f{0, 0, 10}));
    EXPECT_EQ(items[0].points[1], (scene::Point3f{10, 0, 10}));
    EXPECT_EQ(items[1].points.size(), 4u);
    EXPECT_EQ(items[3].points.size(), 3u);
    EXPECT_THROW(theEnvelopeSet().DrawEnvelope(8), std::out_of_range);
}

TEST_F(EnvelopeDrawingTest, slabsAreOneBlockHighLessAGapAndCentredOnTheContour)
{
    const auto items = drawn(2);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(numbers(items), (std::vector<std::int32_t>{7, 107, 207, 307}));
    // Plan: 0.95 x |-5| = 4.75 thick, the top copy first.
    ASSERT_EQ(items[1].kind, ItemKind::Shell);
    ASSERT_EQ(items[1].points.size(), 8u);
    EXPECT_NEAR(items[1].points[0].z - items[1].points[4].z, 4.75, 1e-5);
    EXPECT_NEAR(items[1].points[0].z + items[1].points[4].z, 2 * 20.0, 1e-4);
    EXPECT_FLOAT_EQ(items[1].points[1].x, items[1].points[5].x);
    // Vertical at constant X: the same thickness across X.
    ASSERT_EQ(items[2].kind, ItemKind::Shell);
    ASSERT_EQ(items[2].points.size(), 8u);
    EXPECT_NEAR(std::fabs(items[2].points[0].x - items[2].points[4].x), 4.75, 1e-5);
    EXPECT_NEAR(items[2].points[0].x + items[2].points[4].x, 2 * 30.0, 1e-4);
    // Two points have no plane and show as their closed line.
    EXPECT_EQ(items[3].kind, ItemKind::Polyline);

    // The shell's faces: n walls, then the top down and the bottom up.
    scene::ItemKind kind;
    std::vector<scene::Point3f> points;
    std::vector<std::int32_t> faces;
    scene::DrawList list;
    const scene::DrawEntry* e = SceneEntry(scene().findSegment("?Model/envelopes/env7"), list);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->attributes.visible(scene::GeometryClass::Faces));
    std::int32_t shellKey = 0;
    scene().openSegment("?Model/envelopes/env7");
    std::string type;
    scene().beginContentsSearch(".", "shell");
    ASSERT_TRUE(scene().findContents(type, shellKey));
    scene().endContentsSearch();
    ASSERT_TRUE(scene().itemGeometry(shellKey, kind, points, &faces));
    scene().closeSegment();
    ASSERT_EQ(faces.size(), 7u * 5 + 2);
    EXPECT_EQ(std::vector<std::int32_t>(faces.begin(), faces.begin() + 5), (std::vector<std::int32_t>{4, 0, 1, 6, 5}));
    EXPECT_EQ(std::vector<std::int32_t>(faces.begin() + 20, faces.begin() + 25),
              (std::vector<std::int32_t>{4, 4, 0, 5, 9}));
    EXPECT_EQ(std::vector<std::int32_t>(faces.end() - 12, faces.end()),
              (std::vector<std::int32_t>{5, 4, 3, 2, 1, 0, 5, 5, 6, 7, 8, 9}));
}

TEST_F(EnvelopeDrawingTest, theViewDrawsVisibleEnvelopesOnlyWithTheirStyle)
{
    view().envelopesVisible = 1;
    theEnvelopeSet().envelopes[7].renderMode = 0;
    view().UpdateEnvelopeSegments();
    EXPECT_EQ(SceneItems(scene().findSegment("?Model/envelopes/env7")).size(), 4u);
    EXPECT_TRUE(visible("?Model/envelopes/env7", scene::GeometryClass::Lines));
    // Hidden: styled hidden, not drawn again.
    theEnvelopeSet().envelopes[7].contours.pop_back();
    theEnvelopeSet().envelopes[7].contourCount = 3;
    theEnvelopeSet().envelopes[7].visible = 0;
    view().UpdateEnvelopeSegments();
    EXPECT_EQ(SceneItems(scene().findSegment("?Model/envelopes/env7")).size(), 4u);
    EXPECT_FALSE(visible("?Model/envelopes/env7", scene::GeometryClass::Lines));
    theEnvelopeSet().envelopes[7].visible = 1;
    view().UpdateEnvelopeSegments();
    EXPECT_EQ(SceneItems(scene().findSegment("?Model/envelopes/env7")).size(), 3u);
}
