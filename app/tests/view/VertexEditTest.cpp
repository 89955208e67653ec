// SPDX-License-Identifier: GPL-3.0-or-later
// A figure outline or an envelope contour edited vertex by vertex on the
// plan section and saved back, or cancelled.
#include "DigitizeFixture.h"

#include "view/OutlineDigitizing.h"
#include "view/VertexEdit.h"

#include "platform/CArchive.h"

using namespace VertexCommands;

namespace {

using Points = std::vector<std::pair<float, float>>;

// Drives the vertex edit of a closed ring on a plan section and compares the scene's polyline, the
// marker and the stored object with expected points. The stored figure is a 10 by 10 square at
// (1000, 2000), and the local origin lies on its first corner, so in scene coordinates the ring
// runs from (0, 0) to (10, 10). Tests start an edit, send commands and clicks, then accept or
// cancel. The edit's state sits in the digitize part of the view interaction, which the helpers
// read directly.
class VertexEditTest : public DigitizeTest {
protected:
    void SetUp() override
    {
        DigitizeTest::SetUp();
        figurePrompts.answer = false; // no reserve questions
        theProjectSettings().m_ptOrigin = {1000.0, 2000.0, 0.0};
        addFigure(0, {{1000, 2000}, {1010, 2000}, {1010, 2010}, {1000, 2010}});
        theFigureSet().currentFigure = 0;
        showSection(0.0f, -90.0f, 1005.0f, 2005.0f, 0.0f);
    }

    // The polyline of an outline as the modify commands build it: scene
    // points, the first again at the end.
    static std::vector<FPoint3D> ring(const std::vector<DPoint3D>& outline, float dz = 0.0f)
    {
        // The origin is subtracted in double precision and only the small remainder becomes a
        // float, so large world coordinates don't lose their decimals.
        const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
        std::vector<FPoint3D> out;
        for (const DPoint3D& p : outline)
            out.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]),
                           static_cast<float>(p.z - o[2]) + dz});
        // Repeats the first point as the closing point, so four corners give five points and index
        // 4 is the same place as index 0. The outline must not be empty, because front() is read.
        out.push_back(out.front());
        return out;
    }
    // Starts the edit of figure 0 as "Modify figure" does.
    void beginFigure(std::int32_t start = 0)
    {
        const std::vector<FPoint3D> points = ring(theFigureSet().figures[0].outline);
        // The count passed is one less than the number of points: 4 for the five points of the
        // square. A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_EQ(BeginVertexEdit(static_cast<std::int32_t>(points.size()) - 1, points.data(), start), 1);
        DigitizeState& d = theViewInteraction().digitize;
        // These fields tell the accept command that a figure is edited and which one to store
        // into; a later test changes the id to make the figure impossible to find.
        d.editingFigure = 1;
        d.editedFigureId = 0;
        d.editedPlaneKind = 0;
    }
    static Points polyline()
    {
        Points out;
        // Reads the points back from the scene by the edited polyline's key, so the tests compare
        // what is drawn. z is dropped because the whole edit stays on the plan.
        for (const scene::Point3f& p : theScene().polylinePoints(theViewInteraction().digitize.editedPolylineKey))
            out.emplace_back(p.x, p.y);
        return out;
    }
    static std::int32_t current() { return theViewInteraction().digitize.currentVertex; }
    // The marker's place.
    std::pair<float, float> marker()
    {
        for (const SceneItem& i : SceneItems(view().polygonSegmentKey))
            if (i.kind == scene::ItemKind::Marker)
                return {i.points[0].x, i.points[0].y};
        // No marker gives a place far outside every expected ring, so a missing marker fails the
        // comparison instead of matching (0, 0).
        return {-1e9f, -1e9f};
    }
    // Takes world coordinates, while polyline() returns scene ones: a click at (1005, 1995)
    // appears as the vertex (5, -5).
    static void click(double x, double y) { AddDigitizedPoint(x, y, 0.0); }

    // The test framework builds a new fixture for each test, so the messages and questions
    // recorded here start empty and the counts below hold for one test only.
    RecordedDigitizePrompts prompts;
};

// The fixture's figure in scene coordinates with its closing point: five points, so N - 2 in the
// case names is index 3, the last distinct corner.
const Points kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

// Indices 0 and 4 are one corner, and the cases pin how each command treats the pair. Next from 4
// goes to 1 and Previous from 0 goes to 3, so no step stays in place; removing or moving either
// end changes both, or the ring would open.
TEST_F(VertexEditTest, StepsRemovalsInsertionsAndMovesKeepTheRingClosed)
{
    struct Case {
        const char* what;
        std::int32_t start;
        std::vector<std::int32_t> commands; // 2 and 3 are followed by a click at (1005, 1995)
        Points expected;
        std::int32_t current;
    } cases[] = {
        {"next from N - 2 marks the closing point", 3, {kNext}, kSquare, 4},
        {"and then vertex 1", 3, {kNext, kNext}, kSquare, 1},
        {"previous from vertex 0", 0, {kPrevious}, kSquare, 3},
        {"remove vertex 0: vertex 1 closes the ring", 0, {kRemove}, {{10, 0}, {10, 10}, {0, 10}, {10, 0}}, 0},
        {"remove the closing point", 4, {kRemove}, {{10, 0}, {10, 10}, {0, 10}, {10, 0}}, 0},
        {"insert at the closing point goes after vertex 0", 4, {kArmInsert},
         {{0, 0}, {5, -5}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1},
        {"move vertex 0 moves the closing point", 0, {kArmMove}, {{5, -5}, {10, 0}, {10, 10}, {0, 10}, {5, -5}}, 0},
        {"move the closing point moves vertex 0", 4, {kArmMove}, {{5, -5}, {10, 0}, {10, 10}, {0, 10}, {5, -5}}, 4},
        {"an armed move survives Next", 0, {kArmMove, kNext}, {{0, 0}, {5, -5}, {10, 10}, {0, 10}, {0, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginFigure(c.start);
        EXPECT_EQ(current(), c.start);
        bool armed = false;
        for (const std::int32_t command : c.commands) {
            VertexEditCommand(command, 0);
            // Stays set once an insert or a move is armed, so the single click comes after the
            // whole command list. In the last case Next therefore runs between arming and click,
            // and vertex 1 moves instead of vertex 0.
            armed = armed || command == kArmInsert || command == kArmMove;
        }
        if (armed)
            click(1005, 1995);
        EXPECT_EQ(polyline(), c.expected);
        EXPECT_EQ(current(), c.current);
        const std::pair<float, float> at = polyline()[static_cast<std::size_t>(c.current)];
        // The marker has to follow the current vertex after steps as well as after changes, so it
        // is compared with the polyline's own point at that index.
        EXPECT_EQ(marker(), at);
        // One click, one operation: the next click changes nothing.
        click(1001, 2001);
        EXPECT_EQ(polyline(), c.expected);
        // Cancelling stores nothing, so the next case starts again from the untouched square.
        VertexEditCommand(kCancel, 0);
    }
    // Remove on a single point does nothing.
    const FPoint3D one[2] = {{0, 0, 0}, {0, 0, 0}};
    // By the same counting as in beginFigure, 0 stands for a polyline of one point. The second
    // Remove shows that repeating the command doesn't empty it either.
    ASSERT_EQ(BeginVertexEdit(0, one, 0), 1);
    VertexEditCommand(kRemove, 0);
    VertexEditCommand(kRemove, 0);
    EXPECT_EQ(polyline().size(), 1u);
}

// The outline is shifted in z against a section at z 0. A shift of 0.005 is accepted on both
// sides, while -0.02 and 5 are refused, so the tolerance lies between 0.005 and 0.02 below the
// plane.
TEST_F(VertexEditTest, AnOutlineOffTheSectionPlaneIsRefused)
{
    // The plan is seen from above: negative z lies beyond the plane.
    struct Case {
        float dz;
        std::int32_t started;
    } cases[] = {{-0.02f, 0}, {5.0f, 0}, {0.005f, 1}, {-0.005f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dz);
        prompts.messages.clear();
        // Clears the edit left by an earlier case; otherwise its active flag could be mistaken for
        // this case's result.
        theViewInteraction().Reset();
        const std::vector<FPoint3D> points = ring(theFigureSet().figures[0].outline, c.dz);
        EXPECT_EQ(BeginVertexEdit(4, points.data(), 0), c.started);
        EXPECT_EQ(theViewInteraction().digitize.vertexEditActive, c.started);
        EXPECT_EQ(prompts.messages.size(), c.started ? 0u : 1u);
        if (!c.started) {
            EXPECT_EQ(prompts.messages[0], "The item to modify does not lie on\nthe current section plane");
        }
    }
}

TEST_F(VertexEditTest, SelectAnchorTakesTheVertexPickedOnTheEditedPolylineOnly)
{
    beginFigure(0);
    // The number must be the one the callback is registered under in the next statement, since the
    // pick finds its callback by it.
    window->pickCallback = 4;
    CQuarrixView::SetPickCallback(4, [](CQuarrixView& v) {
        // The key of the picked item goes along with the command, so that the edit can tell its
        // own polyline from other geometry.
        VertexEditCommand(kSelectAnchor, v.pickedKey);
        theViewInteraction().InteractionMode = InteractionModes::kIdle;
    });
    window->BeginPick("Select a Vertex", 6, 0);
    press(405, 295); // (1010, 2010) on the screen: vertex 2
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(marker(), (std::pair<float, float>{10, 10}));
}

TEST_F(VertexEditTest, SavingAContourKeepsItDownToThreePointsAndAddsTheCopies)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.resize(1);
    set.count = 1;
    Envelope& e = set.envelopes[0];
    // The second contour has its own coordinates near zero, so a check on contours[0] shows which
    // of the two is in first place after a removal.
    e.contours = {{{1000, 2000, 0}, {1010, 2000, 0}, {1010, 2010, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
    e.contourCount = 2;
    set.editEnvelope = 0;
    set.editContour = 0;
    set.limitsValid = 1;
    struct Case {
        const char* what;
        std::vector<FPoint3D> polyline;
        std::vector<std::vector<FPoint3D>> copies;
        std::size_t contours;
        std::size_t firstSize;
        DPoint3D first;
    } cases[] = {
        // The local origin is added back.
        {"n = 3 is kept, without its closing copy", {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, {}, 2, 2, {1000, 2000, 0}},
        {"n = 2 is removed", {{0, 0, 0}, {0, 0, 0}}, {}, 1, 3, {0, 0, 0}},
        {"copies: the first replaces, the others and the polyline are added",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}},
         {{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}}, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, {{0, 0, 0}, {30, 0, 0}, {30, 30, 0}, {0, 30, 0}}},
         4, 4, {1000, 2000, 0}},
    };
    // A copy taken before the loop, because e refers to the element that each save changes.
    const Envelope kept = e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set.envelopes[0] = kept;
        theViewInteraction().pendingCopies = c.copies;
        EXPECT_EQ(SaveEditedContour(static_cast<std::int32_t>(c.polyline.size()), c.polyline.data()), 1);
        const Envelope& got = set.envelopes[0];
        EXPECT_EQ(got.contours.size(), c.contours);
        EXPECT_EQ(got.contourCount, static_cast<std::int32_t>(c.contours));
        EXPECT_EQ(got.contours[0].size(), c.firstSize);
        EXPECT_EQ(got.contours[0][0], c.first);
        EXPECT_EQ(set.limitsValid, 0);
        // Set again so that the next case proves that its own save, and not an earlier one, marked
        // the limits as out of date.
        set.limitsValid = 1;
    }
    // The last case: the copy of three points is skipped, the polyline
    // (four points) is the last contour.
    EXPECT_EQ(set.envelopes[0].contours[2][1], DPoint3D(1030, 2000, 0));
    EXPECT_EQ(set.envelopes[0].contours[3].size(), 3u);

    // A contour gone from its envelope: a message, nothing stored.
    theViewInteraction().pendingCopies.clear();
    // The envelope has four contours by now, so index 9 names none of them.
    set.editContour = 9;
    const std::vector<FPoint3D> line{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}};
    const Envelope before = set.envelopes[0];
    EXPECT_EQ(SaveEditedContour(4, line.data()), 0);
    EXPECT_EQ(set.envelopes[0].contours, before.contours);
    // The count covers the whole test, so it also shows that the successful saves above gave no
    // message.
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(VertexEditTest, SavingAFigureDeletesItAtThreePointsAndSplitsCopiesIntoNewFigures)
{
    FigureSet& set = theFigureSet();
    // n = 3 deletes the figure and recalculates nothing.
    beginFigure(0);
    // Two removals take the ring from five points to four and then to three, that is two corners
    // and the closing point. A contour of that size is kept, a figure is not.
    VertexEditCommand(kRemove, 0);
    VertexEditCommand(kRemove, 0);
    VertexEditCommand(kAccept, 0);
    EXPECT_TRUE(set.figures.empty());
    EXPECT_EQ(set.figureCount, 0);
    EXPECT_TRUE(figurePrompts.questions.empty());
    EXPECT_EQ(theViewInteraction().digitize.vertexEditActive, 0);

    // Two copies, OK in the first "Create Figure" and Cancel in the second:
    // the figure takes the first copy, the second becomes a new figure, the
    // edited polyline is stored nowhere.
    addFigure(0, {{1000, 2000}, {1010, 2000}, {1010, 2010}, {1000, 2010}});
    beginFigure(0);
    theViewInteraction().pendingCopies = {{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}},
                                          {{50, 0, 0}, {60, 0, 0}, {60, 10, 0}, {50, 10, 0}, {50, 5, 0}}};
    prompts.names = {"North", ""};
    VertexEditCommand(kAccept, 0);
    // Two questions for three outlines: the first copy goes into the existing figure without a
    // name being asked, and the other two each need one.
    EXPECT_EQ(prompts.asked, (std::vector<std::string>{"figure|", "figure|"}));
    ASSERT_EQ(set.figures.size(), 2u);
    EXPECT_EQ(set.figureCount, 2);
    EXPECT_EQ(set.figures[0].outline.size(), 4u);
    EXPECT_EQ(set.figures[0].outline[2], DPoint3D(1020, 2020, 0));
    const Figure& added = set.figures[1];
    EXPECT_EQ(added.name, "North");
    EXPECT_EQ(added.group, "pit");
    EXPECT_EQ(added.outline.size(), 5u);
    EXPECT_EQ(added.orientation, 0);
    EXPECT_EQ(added.thickness, 10.0);
    EXPECT_EQ(added.level, 0); // z 0 is below the first bench centre's half
    // The new figure takes over a group that is already listed, and the list must not get it
    // twice.
    EXPECT_EQ(set.groups, (std::vector<std::string>{"pit"}));
    EXPECT_TRUE(SceneItems(view().polygonSegmentKey).empty());
    EXPECT_EQ(view().figureKeys.size(), 2u);
    EXPECT_EQ(theViewInteraction().digitize.editingFigure, 0);

    // A figure gone from the collection: a message, nothing stored, idle.
    beginFigure(0);
    // No figure has this id, so the accept has nowhere to store the outline. The edit must still
    // end, or the view would stay in digitizing mode.
    theViewInteraction().digitize.editedFigureId = 7;
    VertexEditCommand(kAccept, 0);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(set.figures.size(), 2u);
    EXPECT_EQ(theViewInteraction().digitize.vertexEditActive, 0);
    EXPECT_EQ(theViewInteraction().digitize.digitizing, 0);
}

TEST_F(VertexEditTest, CancelLeavesTheFigureAsStored)
{
    platform::CArchive before;
    // Comparing the serialized bytes covers everything the figure writes to a project, not just
    // its outline.
    theFigureSet().figures[0].Serialize(before);
    beginFigure(1);
    VertexEditCommand(kArmMove, 0);
    click(990, 1990);
    VertexEditCommand(kArmInsert, 0);
    click(1020, 2020);
    VertexEditCommand(kRemove, 0);
    VertexEditCommand(kCancel, 0);
    platform::CArchive after;
    theFigureSet().figures[0].Serialize(after);
    EXPECT_EQ(after.buffer(), before.buffer());
    const DigitizeState& d = theViewInteraction().digitize;
    // One check for four flags: as none of them goes below zero, a sum of 0 means that each is 0.
    EXPECT_EQ(d.digitizing + d.vertexEditActive + d.clicksDigitize + d.editingFigure, 0);
    EXPECT_TRUE(SceneItems(view().polygonSegmentKey).empty());
}

} // namespace
