// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureFixture.h"
#include "../view/SceneItems.h"

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include "platform/CArchive.h"

#include <algorithm>

namespace {

// The slab of a segment: the spread of its shell's points along z; -1
// without a shell.
double shellDepth(std::int32_t segment)
{
    for (const SceneItem& item : SceneItems(segment)) {
        // An item with no points is passed over because minmax_element on an empty range returns
        // end iterators, which must not be read. The first shell with points settles the result;
        // later shells of the segment are not measured.
        if (item.kind != scene::ItemKind::Shell || item.points.empty())
            continue;
        auto [lo, hi] = std::minmax_element(item.points.begin(), item.points.end(),
                                            [](const auto& a, const auto& b) { return a.z < b.z; });
        return hi->z - lo->z;
    }
    return -1.0;
}

// The scene built as the view builds it; any error it reports fails.
class FigureDrawingTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        theScene().reset();
        // Installed before InitializeScene, so an error raised while the scene is being set up is
        // gathered too.
        theScene().setErrorHandler([this](const std::string& m) { errors.push_back(m); });
        theViewSettings().InitializeScene(1);
    }
    void TearDown() override
    {
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        theScene().reset();
        // The handler captures this, so it has to be replaced before the fixture is destroyed.
        theScene().setErrorHandler({});
        FigureTest::TearDown();
    }
    std::vector<std::string> errors;
};

TEST_F(FigureDrawingTest, DrawingKeepsKeysAndMakesSlabs)
{
    FigureSet& set = theFigureSet();
    for (int i = 0; i < 10; ++i) {
        set.AddFigure(figure("F" + std::to_string(i), square(0, 10, 0, 10), 4.0));
        ASSERT_EQ(set.DrawFigure("F" + std::to_string(i)), 1);
    }
    // A copy, so the list can be compared after F0 is drawn again: a redraw must reuse the
    // figure's key and leave the other nine as they were.
    const std::vector<std::int32_t> keys = theViewSettings().figureKeys;
    ASSERT_EQ(keys.size(), 10u);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 0), 0);
    ASSERT_EQ(set.DrawFigure("F0"), 1);
    EXPECT_EQ(theViewSettings().figureKeys, keys);
    // Scene numbers count from 1, so index 3 has number 4. The slab is 0.95 of the thickness: 3.8
    // for 4.0.
    EXPECT_EQ(set.figures[3].sceneNumber, 4);
    EXPECT_NEAR(shellDepth(keys[0]), 0.95 * 4.0, 1e-4);
    EXPECT_EQ(set.DrawFigure("none"), 0);
    // The whole list is compared, so this also proves that the eleven good draws before it gave no
    // message.
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"Error, invalid figure name in DrawFigure"});

    // A cone level drawn by itself: half as deep.
    Figure level = figure("L", square(0, 10, 0, 10), 4.0);
    // This figure is not in the set and has no entry in figureKeys, so its segment is looked up by
    // path. Its depth is 0.475 * 4.0 = 1.9, against 3.8 above.
    level.segmentPath = "?Model/cones/cone1/level0";
    EXPECT_NE(level.DrawOutline(101), 0);
    EXPECT_NEAR(shellDepth(static_cast<std::int32_t>(theScene().findSegment(level.segmentPath))), 0.475 * 4.0, 1e-4);
}

TEST_F(FigureDrawingTest, ColourTableColoursTheSegments)
{
    FigureSet& set = theFigureSet();
    set.AddFigure(figure("F", square(0, 10, 0, 10)));
    set.DrawFigure("F");
    // Byte colours become fractions of 255 in the segment: 255 gives 1.0 and 51 gives 0.2.
    set.figures[0].red = 255;
    set.figures[0].green = 0;
    set.figures[0].blue = 51;
    // The values fall in no bin of an empty table: the colour stays and
    // the segment takes it.
    set.ApplyColourTable();
    scene::Scene& s = theScene();
    ASSERT_TRUE(s.openSegmentByKey(theViewSettings().figureKeys[0]));
    const auto& faces = s.attributes().colour[static_cast<int>(scene::ColourTarget::Faces)];
    ASSERT_TRUE(faces.has_value());
    EXPECT_NEAR(faces->r, 1.0f, 1e-3);
    EXPECT_NEAR(faces->b, 0.2f, 1e-3);
    s.closeSegment();
}

} // namespace

namespace {

TEST_F(FigureDrawingTest, ReadingDrawsEveryFigureAlsoOfOneName)
{
    theProjectSettings().m_nFileVersion = 1095;
    FigureSet& set = theFigureSet();
    set.AddFigure(figure("Twin", square(0, 10, 0, 10), 2.0));
    // The thicknesses differ so that the depths, 1.9 and 2.85, show which figure each key belongs
    // to; the shared name could not.
    set.AddFigure(figure("Twin", square(10, 20, 0, 10), 3.0));
    platform::CArchive out;
    set.Serialize(out);
    // Emptied so that the keys checked below can only come from the reading.
    theViewSettings().figureKeys.clear();
    platform::CArchive in(out.buffer());
    set.Serialize(in);
    const std::vector<std::int32_t>& keys = theViewSettings().figureKeys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_NEAR(shellDepth(keys[0]), 0.95 * 2.0, 1e-4);
    EXPECT_NEAR(shellDepth(keys[1]), 0.95 * 3.0, 1e-4);
    EXPECT_EQ(set.figures[1].sceneNumber, 2);
}

} // namespace
