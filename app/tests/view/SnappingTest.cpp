// SPDX-License-Identifier: GPL-3.0-or-later
// Where a digitized click goes: the snap modes in the three view planes,
// the midpoint and distance snaps and a typed coordinate.
#include "DigitizeFixture.h"

#include "../ModalHelper.h"

#include "view/CSnapCoordDlg.h"
#include "view/Snapping.h"

#include "objects/PlaneGeometry.h"

#include <QLineEdit>

namespace {

struct World {
    double x, y, z;
};

// Clicks are given as window pixels. snapPlan turns a world point into a pixel of a plan view, and
// snapAt sends that pixel through PixelToWorld and SnapPoint as a real click would go.
class SnappingTest : public DigitizeTest {
protected:
    // The snapped point of a click at world (x, y) of the plan view centred
    // on (cx, cy, cz), with the mode set.
    World snapPlan(std::int32_t mode, double x, double y, float cx = 0, float cy = 0, float cz = 0)
    {
        showSection(0.0f, -90.0f, cx, cy, cz);
        // The view centre is at pixel (400, 300) with one pixel to a world unit, and pixel rows
        // run downwards, so Y is subtracted. The cast drops fractions, so clicks should lie a
        // whole number of units from the centre.
        return snapAt(mode, static_cast<int>(400 + x - cx), static_cast<int>(300 - (y - cy)));
    }
    World snapAt(std::int32_t mode, int px, int py)
    {
        theProjectSettings().m_nSnapMode = mode;
        double wx = 0, wy = 0, wz = 0;
        // SnapPoint needs both the pixel and its unsnapped world position, so this conversion
        // comes first.
        PixelToWorld(px, py, wx, wy, wz);
        World r{};
        // The result is 1 even where nothing is near enough to snap to. The point then comes back
        // as it was clicked.
        EXPECT_EQ(SnapPoint(px, py, wx, wy, wz, r.x, r.y, r.z), 1);
        // No pick may be left behind in the settings once the snap is done.
        EXPECT_EQ(theProjectSettings().m_nPickObject, 0);
        return r;
    }
    static void expectAt(const World& got, const World& want)
    {
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
        EXPECT_NEAR(got.z, want.z, 1e-3);
    }
    std::vector<scene::Point3f> inked()
    {
        // The points of the first polyline in the polygon segment, or an empty list while nothing
        // has been digitized. Items of other kinds there are passed over.
        for (const SceneItem& i : SceneItems(view().polygonSegmentKey))
            if (i.kind == scene::ItemKind::Polyline)
                return i.points;
        return {};
    }
};

TEST_F(SnappingTest, GridAndBlockSnapsInThePlanAndSections)
{
    CProjectSettings& ps = theProjectSettings();
    // Grid lines run at 10 + 5k in X, 20 + 5k in Y and 5k in Z. A click at X 12.4 is nearest to
    // 10, Y 23.6 to 25, and X -1.6 to 0, two steps below the origin.
    ps.m_fGridOrigin = {10.0f, 20.0f, 0.0f};
    ps.m_fGridSize = {5.0f, 5.0f, 5.0f};
    struct Case {
        const char* what;
        std::int32_t mode;
        float azimuth, dip, cx, cy, cz; // the view, clicked at its centre
        // Only the two axes of the view are snapped, the third keeps the depth of the plane. The
        // block cases click halfway between two candidates: the horizontal axis of the view then
        // goes up, 15 to 20, and the vertical one down, 25 to 20 in plan.
        World expected;
    } cases[] = {
        {"grid in plan", SnapModes::kGrid, 0, -90, 12.4f, 23.6f, 0, {10, 25, 0}},
        {"grid below the origin: the nearest line", SnapModes::kGrid, 0, -90, -1.6f, 20, 0, {0, 20, 0}},
        {"grid north-south: Y and Z on the grid", SnapModes::kGrid, 90, 0, 33, 12.4f, 23.6f, {33, 10, 25}},
        {"block centre in plan: high X, low Y", SnapModes::kBlockCorner, 0, -90, 15, 25, 0, {20, 20, 0}},
        {"block centre east-west: high X, low Z", SnapModes::kBlockCorner, 0, 0, 15, 25, 15, {20, 25, 10}},
        {"block centre north-south: high Y, low Z", SnapModes::kBlockCorner, 90, 0, 15, 25, 15, {15, 30, 10}},
        {"none leaves the click", SnapModes::kNone, 0, -90, 12.4f, 23.6f, 0, {12.4, 23.6, 0}},
        {"7 behaves as none", 7, 0, -90, 12.4f, 23.6f, 0, {12.4, 23.6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showSection(c.azimuth, c.dip, c.cx, c.cy, c.cz);
        // Pixel (400, 300) is the centre of the view, so the click lands on (cx, cy, cz) itself.
        expectAt(snapAt(c.mode, 400, 300), c.expected);
    }
}

TEST_F(SnappingTest, ASideSnapGoesToAFigureSideOnlyWhenStrictlyNearerThanTheBlockSide)
{
    // The click at (5, 5) in the plan through z 5 is 5 from every face of
    // block (0, 0, 0): the block side is X's high face.
    struct Case {
        const char* what;
        // X of the figure's right side. The click at X 5 is 5 from it for 0.0, the same as from
        // the block, and 4.9 for 0.1, which is nearer.
        double sideX;
        std::int32_t orientation;
        World expected;
    } cases[] = {
        {"a tie goes to the block", 0.0, 0, {10, 5, 5}},
        {"a nearer figure side wins", 0.1, 0, {0.1, 5, 5}},
        {"a figure of another plane does not count", 0.1, 1, {10, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The side runs from Y -20 to 20, so the click at Y 5 is level with it and the distance is
        // measured straight across. The figure lies at 5, the depth of the view.
        addFigure(0, {{c.sideX - 10, -20}, {c.sideX, -20}, {c.sideX, 20}, {c.sideX - 10, 20}}, 5.0, c.orientation);
        expectAt(snapPlan(SnapModes::kSide, 5, 5, 0, 0, 5), c.expected);
    }
}

TEST_F(SnappingTest, VertexSnapsTakeTheNearestVertexOfThePickedOutlineButNotTheOneEdited)
{
    // Figures 0 and 1 share the bottom side's line; envelope 105's contour
    // 1 lies further east.
    addFigure(0, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    // Both bottom sides lie on Y 0, so a click at (2, 0) is on both outlines. The nearest vertex
    // of figure 0 is 2 away and that of figure 1 is 6 away, so the result tells which figure was
    // used.
    addFigure(1, {{-4, 0}, {30, 0}, {30, 30}, {-4, 30}});
    EnvelopeSet& set = theEnvelopeSet();
    // The envelope is found by its index, so the list must reach to 105.
    set.envelopes.resize(106);
    set.envelopes[105].contours = {{{200, 0, 0}, {220, 0, 0}, {220, 20, 0}},
                                   {{100, 0, 0}, {120, 0, 0}, {120, 20, 0}, {100, 20, 0}}};
    // The contours have to be in the scene before a click can pick one of them.
    set.DrawEnvelope(105);
    DigitizeState& d = theViewInteraction().digitize;
    struct Case {
        const char* what;
        std::int32_t mode;
        double x, y;
        // The ids count only while their editing flag is set: an edited figure of 0 with the flag
        // off leaves figure 0 open to snapping.
        std::int32_t editingFigure, editedFigure, editingContour, editedEnvelope;
        World expected;
    } cases[] = {
        {"figure 0 edited: figure 1's vertex", SnapModes::kFigureVertex, 2, 0, 1, 0, 0, 0, {-4, 0, 0}},
        {"figure 1 edited: figure 0's vertex", SnapModes::kFigureVertex, 2, 0, 1, 1, 0, 0, {0, 0, 0}},
        {"only the edited figure there: no snap", SnapModes::kFigureVertex, 10, 20, 1, 0, 0, 0, {10, 20, 0}},
        {"nothing there: no snap", SnapModes::kFigureVertex, 60, 60, 0, 0, 0, 0, {60, 60, 0}},
        {"contour 1 of env105", SnapModes::kEnvelopeVertex, 103, 0, 0, 0, 0, 0, {100, 0, 0}},
        {"env105 edited: no snap", SnapModes::kEnvelopeVertex, 103, 0, 0, 0, 1, 105, {103, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four are set for each case, so no edit state is carried over from the case before.
        d.editingFigure = c.editingFigure;
        d.editedFigureId = c.editedFigure;
        d.editingContour = c.editingContour;
        set.editEnvelope = c.editedEnvelope;
        expectAt(snapPlan(c.mode, c.x, c.y), c.expected);
    }
}

TEST_F(SnappingTest, MidpointAndDistanceSnapsHoldTheFirstClickAndPrompt)
{
    theViewInteraction().digitize.clicksDigitize = 1;
    DigitizeState& d = theViewInteraction().digitize;
    CProjectSettings& ps = theProjectSettings();
    showSection(0.0f, -90.0f, 0, 0, 0);

    // Midpoint: the first click adds nothing, the second adds the middle.
    d.snapMiddle = 1;
    // The pixels stand for world (0, 0) and, further down, (20, 20), whose middle is (10, 10).
    press(400, 300);
    EXPECT_TRUE(inked().empty());
    EXPECT_EQ(ps.m_strPickPrompt, "Select second point");
    EXPECT_EQ(ps.m_bPickPromptShown, 1);
    press(420, 280);
    ASSERT_EQ(inked().size(), 1u);
    EXPECT_NEAR(inked()[0].x, 10.0f, 1e-4);
    EXPECT_NEAR(inked()[0].y, 10.0f, 1e-4);
    // Once the pair is complete the prompt returns to the first point, ready for another midpoint.
    EXPECT_EQ(ps.m_strPickPrompt, "Select first point");

    // Distance: base, then a point D from it towards the click; D = 0 the base.
    d.snapMiddle = 0;
    d.snapDistance = 1;
    struct Case {
        double distance;
        float x, y;
    } cases[] = {{5.0, 5.0f, 0.0f}, {0.0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ps.m_dSnapValue = c.distance;
        // The polyline already holds the midpoint and grows with each case, so the count is
        // compared with its own earlier value.
        const std::size_t before = inked().size();
        press(400, 300);
        EXPECT_EQ(inked().size(), before);
        EXPECT_EQ(ps.m_strPickPrompt, "Select second point");
        // The second click lies 40 east of the base and gives only the direction. The added point
        // is 5 along it, or the base itself when the distance is 0.
        press(440, 300);
        ASSERT_EQ(inked().size(), before + 1);
        EXPECT_NEAR(inked().back().x, c.x, 1e-4);
        EXPECT_NEAR(inked().back().y, c.y, 1e-4);
        EXPECT_EQ(ps.m_strPickPrompt, "Select base point");
    }
    // Off, a snap clears the prompt and passes the point.
    double x = 1, y = 2, z = 3;
    d.snapDistance = 0;
    // With the snap off the call still returns 1, so the caller goes on with the point as it is.
    EXPECT_EQ(ApplyDistanceSnap(x, y, z), 1);
    EXPECT_EQ(ps.m_bPickPromptShown, 0);
    EXPECT_EQ(ApplyMidpointSnap(x, y, z), 1);
    EXPECT_EQ(x, 1);
    // Clicks outside a digitizing run or before the scene exists add nothing.
    d.clicksDigitize = 0;
    // The same kind of click added points before, so an unchanged count shows that clicksDigitize
    // alone stops it.
    const std::size_t count = inked().size();
    press(410, 300);
    EXPECT_EQ(inked().size(), count);
}

TEST_F(SnappingTest, SnapToCoordinatePutsTheTypedPointOnTheNorthSouthPlane)
{
    // At azimuth 90 and dip 0 the plane fixes X, which is why the dialog offers only Y and Z for
    // typing.
    showSection(90.0f, 0.0f, 40, 0, 0); // north-south through X 40
    DigitizeState& d = theViewInteraction().digitize;
    // Both snaps start switched on so that the zeros checked below prove the command turned them
    // off.
    d.snapMiddle = d.snapDistance = 1;
    bool xDisabled = false;
    QString shownX;
    // Installed before the command runs, since the dialog holds up the call until it is accepted.
    // The values read from it are kept in locals, as it is examined only after the call returns.
    ModalAnswerer answer([&](QWidget* w) {
        auto* dialog = qobject_cast<CSnapCoordDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Snap to Coordinate"));
        xDisabled = !dialog->m_editX->isEnabled() && dialog->m_editY->isEnabled() && dialog->m_editZ->isEnabled();
        shownX = dialog->m_editX->text();
        dialog->m_editY->setText(QStringLiteral("12"));
        dialog->m_editZ->setText(QStringLiteral("34"));
        dialog->accept();
    });
    EXPECT_EQ(SnapToCoordinate(window), 1);
    EXPECT_TRUE(xDisabled);
    EXPECT_EQ(shownX, QStringLiteral("40"));
    EXPECT_EQ(theProjectSettings().m_nSnapMode, SnapModes::kCoordinate);
    EXPECT_EQ(d.snapMiddle, 0);
    EXPECT_EQ(d.snapDistance, 0);
    const std::vector<scene::Point3f> points = inked();
    ASSERT_EQ(points.size(), 1u);
    // X was never typed. It comes from the plane of the view, while Y and Z are the entered 12 and
    // 34.
    EXPECT_NEAR(points[0].x, 40.0f, 1e-3);
    EXPECT_NEAR(points[0].y, 12.0f, 1e-3);
    EXPECT_NEAR(points[0].z, 34.0f, 1e-3);
    // The command again turns the mode off and opens nothing.
    EXPECT_EQ(SnapToCoordinate(window), 0);
    EXPECT_EQ(theProjectSettings().m_nSnapMode, SnapModes::kNone);
    // Turning the mode off must add no second point.
    EXPECT_EQ(inked().size(), 1u);
}

} // namespace
