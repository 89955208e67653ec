// SPDX-License-Identifier: GPL-3.0-or-later
// The editor driven without a window, in plane coordinates.
#include "ScratchFolder.h"
#include "SolidFixtures.h"
#include "TestHost.h"

#include "editor/GeoSolidEditor.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solid_test;

namespace {

// Planes 0 .. count - 1: squares shrinking upwards, so that no two planes
// share a vertex position.
void stack(GeoSolid& solid, int count, const std::vector<std::vector<std::int32_t>>& tags = {})
{
    for (int i = 0; i < count; ++i) {
        const std::string name = "P" + std::to_string(i);
        const std::vector<std::int32_t> planeTags =
            i < static_cast<int>(tags.size()) ? tags[static_cast<std::size_t>(i)] : std::vector<std::int32_t>{};
        ASSERT_TRUE(solid.add3Dpolygon(square(10.0 * i, 10.0 - 2.0 * i, false, name.c_str()).get(), planeTags));
    }
}

QPoint vertexOf(const GeoSolidEditor& editor, int display, long vertex)
{
    double x = 0, y = 0, z = 0;
    editor.displayed().at(static_cast<std::size_t>(display))->getControlPoint(vertex, &x, &y, &z);
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

void click(GeoSolidEditor& editor, QPoint p)
{
    editor.mouseMoveAt(p);
    editor.lButtonDownAt(p);
    editor.lButtonUpAt(p);
}

void ctrl(GeoSolidEditor& editor, int key)
{
    editor.onKeyDown(Qt::Key_Control);
    editor.onKeyDown(key);
    editor.onKeyUp(Qt::Key_Control);
}

std::vector<std::string> names(const GeoSolidEditor& editor)
{
    std::vector<std::string> result;
    for (const GeoPolygon* polygon : editor.displayed())
        result.emplace_back(polygon->getName());
    return result;
}

using Names = std::vector<std::string>;

// Ties the first vertices of the first two planes shown: one step of the
// history.
void tieFirstVertices(GeoSolidEditor& editor)
{
    click(editor, vertexOf(editor, 0, 0));
    click(editor, vertexOf(editor, 1, 0));
    EXPECT_EQ(1, editor.undoSize());
}

} // namespace

TEST(GeoSolidEditor, NavigationWalksThePlaneWindow)
{
    struct Step {
        int key;
        Names shown;
    };
    const struct {
        int planes;
        std::vector<Step> steps;
    } cases[] = {
        {5,
         {{Qt::Key_End, {"P3", "P4"}},
          {Qt::Key_PageDown, {"P3", "P4"}},
          {Qt::Key_PageUp, {"P2", "P3"}},
          {Qt::Key_Home, {"P0", "P1"}},
          {Qt::Key_PageUp, {"P0", "P1"}}}},
        {1, {{Qt::Key_End, {"P0"}}, {Qt::Key_PageDown, {"P0"}}, {Qt::Key_Home, {"P0"}}}},
        {0, {{Qt::Key_End, {}}, {Qt::Key_PageDown, {}}, {Qt::Key_Home, {}}}},
    };
    for (const auto& c : cases) {
        GeoSolid solid;
        stack(solid, c.planes);
        TestHost host;
        GeoSolidEditor editor(&host, &solid);
        EXPECT_EQ(Names(c.planes ? (c.planes > 1 ? Names{"P0", "P1"} : Names{"P0"}) : Names{}), names(editor));
        for (const Step& step : c.steps) {
            editor.onKeyDown(step.key);
            EXPECT_EQ(step.shown, names(editor)) << c.planes << " planes, key " << step.key;
        }
    }
    GeoSolid solid;
    stack(solid, 5);
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    editor.toggleWide();
    editor.goEnd();
    EXPECT_EQ((Names{"P2", "P3", "P4"}), names(editor));
}

TEST(GeoSolidEditor, TiesAreUndoneRedoneAndCut)
{
    GeoSolid solid;
    stack(solid, 2, {{10, 20, 30, 0}, {10, 20, 30, 0}});
    TestHost host;
    GeoSolidEditor editor(&host, &solid);

    click(editor, vertexOf(editor, 0, 3));
    click(editor, vertexOf(editor, 1, 3));
    EXPECT_EQ(40, tagsOf(solid, 0)[3]);
    EXPECT_EQ(40, tagsOf(solid, 1)[3]);
    ASSERT_EQ(1, editor.undoSize());
    EXPECT_STREQ("New Tie Mesh", editor.getUndoFirstDescription());

    ctrl(editor, Qt::Key_Z);
    EXPECT_EQ(0, tagsOf(solid, 0)[3]);
    EXPECT_EQ(0, tagsOf(solid, 1)[3]);
    // The outlines shown are the solid's again after the snapshot came back.
    EXPECT_EQ(solid.get2Dpolygons()[0], editor.displayed()[0]);
    ctrl(editor, Qt::Key_Y);
    EXPECT_EQ(40, tagsOf(solid, 1)[3]);

    // The same two vertices again cut the tie: a second step.
    click(editor, vertexOf(editor, 0, 3));
    click(editor, vertexOf(editor, 1, 3));
    EXPECT_EQ(0, tagsOf(solid, 0)[3]);
    EXPECT_EQ(0, tagsOf(solid, 1)[3]);
    EXPECT_EQ(2, editor.undoSize());
}

TEST(GeoSolidEditor, AnEditTooLargeForTheHistoryIsToldOnce)
{
    // Forty planes of 400 vertices: one snapshot passes the history's
    // limit of 300 KB.
    GeoSolid solid;
    for (int plane = 0; plane < 40; ++plane) {
        GeoPolygon outline;
        constexpr int kVertices = 400;
        // Neighbouring planes never share a vertex position.
        const double r = plane % 2 == 0 ? 900.0 : 500.0;
        for (int k = 0; k < kVertices; ++k) {
            const double a = 2.0 * 3.14159265358979 * k / kVertices;
            outline.addForcedControlPoint(r * std::cos(a), r * std::sin(a), 10.0 * plane);
        }
        const std::string name = "P" + std::to_string(plane);
        outline.setName(name.c_str());
        ASSERT_TRUE(solid.add3Dpolygon(&outline, {}));
    }
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    const auto tied = [&] {
        for (std::int32_t plane = 0; plane < 40; ++plane)
            for (const std::int32_t tag : tagsOf(solid, plane))
                if (tag != 0)
                    return true;
        return false;
    };
    click(editor, vertexOf(editor, 0, 0));
    click(editor, vertexOf(editor, 1, 0));
    ASSERT_TRUE(tied());
    EXPECT_EQ(0, editor.undoSize());
    EXPECT_EQ(host.statuses, std::vector<std::string>{GeoSolidEditor::kUndoLostText});
    // Ctrl+Z has nothing to bring back, and the user was told so.
    ctrl(editor, Qt::Key_Z);
    EXPECT_TRUE(tied());
    // A second such edit does not say it again.
    click(editor, vertexOf(editor, 0, 100));
    click(editor, vertexOf(editor, 1, 100));
    EXPECT_EQ(host.statuses.size(), 1u);

    // A small solid keeps its steps and says nothing.
    GeoSolid small;
    stack(small, 2);
    TestHost quiet;
    GeoSolidEditor kept(&quiet, &small);
    click(kept, vertexOf(kept, 0, 1));
    click(kept, vertexOf(kept, 1, 1));
    EXPECT_EQ(1, kept.undoSize());
    EXPECT_TRUE(quiet.statuses.empty());
}

TEST(GeoSolidEditor, ClickOnEmptySpaceForgetsTheFirstEnd)
{
    GeoSolid solid;
    stack(solid, 2);
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    click(editor, vertexOf(editor, 0, 0));
    click(editor, QPoint(0, 0));
    // Now plane 1's vertex is a first end only: no tie, no step.
    click(editor, vertexOf(editor, 1, 0));
    EXPECT_EQ(0, tagsOf(solid, 1)[0]);
    EXPECT_EQ(0, editor.undoSize());
    // A second click on the same outline does nothing either.
    click(editor, vertexOf(editor, 1, 1));
    EXPECT_EQ(0, editor.undoSize());
}

TEST(GeoSolidEditor, AnOpenEditBlocksHistoryAndNavigationButNotSaving)
{
    ScratchFolder folder;
    GeoSolid solid;
    stack(solid, 4, {{10, 0, 0, 0}, {10, 0, 0, 0}});
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    click(editor, vertexOf(editor, 0, 1));
    click(editor, vertexOf(editor, 1, 1));
    ASSERT_EQ(1, editor.undoSize());

    editor.mouseMoveAt(vertexOf(editor, 0, 2));
    editor.lButtonDblClkAt(vertexOf(editor, 0, 2));
    ASSERT_TRUE(editor.isEditing());
    ASSERT_EQ(GeoSolidEditor::Modifying, editor.mode());
    ctrl(editor, Qt::Key_Z);
    EXPECT_EQ(20, tagsOf(solid, 1)[1]);
    editor.onKeyDown(Qt::Key_PageDown);
    editor.onKeyDown(Qt::Key_End);
    EXPECT_EQ((Names{"P0", "P1"}), names(editor));
    ctrl(editor, Qt::Key_S);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "solid.xml"));
    // Saving empties the history.
    EXPECT_EQ(0, editor.undoSize());

    // Space ends the edit; an edit that changed nothing records no step.
    editor.onKeyDown(Qt::Key_Space);
    EXPECT_FALSE(editor.isEditing());
    EXPECT_EQ(0, editor.undoSize());
}

TEST(GeoSolidEditor, RightClickRemovesVerticesTheOutlineCanLose)
{
    GeoSolid solid;
    stack(solid, 2);
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    const QPoint corner = vertexOf(editor, 0, 0);
    editor.mouseMoveAt(corner);
    editor.lButtonDblClkAt(corner);
    ASSERT_EQ(GeoSolidEditor::Modifying, editor.mode());

    // A quadrilateral gives up a vertex and keeps a valid triangle.
    editor.mouseMoveAt(corner);
    editor.rButtonDownAt(corner);
    EXPECT_EQ(3, solid.get2Dpolygons()[0]->getControlPointsCount());
    // The triangle refuses.
    const QPoint next = vertexOf(editor, 0, 0);
    editor.mouseMoveAt(next);
    editor.rButtonDownAt(next);
    EXPECT_EQ(3, solid.get2Dpolygons()[0]->getControlPointsCount());
    editor.lButtonDblClkAt(next);
    ASSERT_EQ(1, editor.undoSize());
    EXPECT_STREQ("Modify Polygon", editor.getUndoFirstDescription());
}

namespace {

// Opens an edit on plane 0 and reloads the saved solid, which leaves the edit
// open with nothing being modified: the state in which new outlines are drawn.
void openForDrawing(GeoSolidEditor& editor)
{
    ctrl(editor, Qt::Key_S);
    editor.mouseMoveAt(vertexOf(editor, 0, 0));
    editor.lButtonDblClkAt(vertexOf(editor, 0, 0));
    ctrl(editor, Qt::Key_O);
    ASSERT_TRUE(editor.isEditing());
    ASSERT_EQ(GeoSolidEditor::Idle, editor.mode());
}

void drawPolyline(GeoSolidEditor& editor, const std::vector<QPoint>& points, int finishKey)
{
    editor.onKeyDown(finishKey);
    ASSERT_EQ(GeoSolidEditor::Drawing, editor.mode());
    for (const QPoint& p : points)
        click(editor, p);
    editor.onKeyDown(finishKey);
}

} // namespace

TEST(GeoSolidEditor, DrawnPolylineLosesAVertexButNeverItsLastTwo)
{
    ScratchFolder folder;
    GeoSolid solid;
    stack(solid, 2);
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    openForDrawing(editor);
    drawPolyline(editor, {QPoint(-300, -300), QPoint(0, 300), QPoint(300, -300)}, Qt::Key_L);
    ASSERT_EQ(3u, editor.displayed().size());
    EXPECT_EQ(2, editor.moveSelection());
    // Drawn outlines never enter the solid: nothing to undo.
    EXPECT_EQ(0, editor.undoSize());
    EXPECT_EQ(2, solid.planeCount());

    editor.onKeyDown(Qt::Key_Space);
    editor.mouseMoveAt(QPoint(0, 300));
    editor.lButtonDblClkAt(QPoint(0, 300));
    ASSERT_EQ(GeoSolidEditor::Modifying, editor.mode());
    GeoPolygon* drawn = editor.editedPolygon();
    ASSERT_TRUE(drawn && drawn->isPolyline());
    editor.mouseMoveAt(QPoint(0, 300));
    editor.rButtonDownAt(QPoint(0, 300));
    EXPECT_EQ(2, drawn->getControlPointsCount());
    editor.mouseMoveAt(QPoint(300, -300));
    editor.rButtonDownAt(QPoint(300, -300));
    EXPECT_EQ(2, drawn->getControlPointsCount());
}

TEST(GeoSolidEditor, DeleteRemovesOnlyTheDrawnSelectionAndNothingAfterAReload)
{
    ScratchFolder folder;
    GeoSolid solid;
    stack(solid, 3);
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    openForDrawing(editor);
    drawPolyline(editor, {QPoint(-300, -300), QPoint(0, 300), QPoint(300, -300)}, Qt::Key_P);
    ASSERT_EQ(GeoSolidEditor::Idle, editor.mode());
    ASSERT_EQ(2, editor.moveSelection());
    EXPECT_TRUE(editor.displayed().back()->isClosed());
    editor.onKeyDown(Qt::Key_Delete);
    EXPECT_EQ(2u, editor.displayed().size());
    EXPECT_EQ(3, solid.planeCount());

    drawPolyline(editor, {QPoint(-300, -300), QPoint(0, 300), QPoint(300, -300)}, Qt::Key_P);
    ASSERT_EQ(2, editor.moveSelection());
    // A menu command reloads the planes shown (and frees what was drawn).
    editor.goNext();
    EXPECT_EQ(-1, editor.moveSelection());
    editor.onKeyDown(Qt::Key_Delete);
    EXPECT_EQ(3, solid.planeCount());
    EXPECT_EQ((Names{"P1", "P2"}), names(editor));
}

TEST(GeoSolidEditor, ADragAcrossAnEdgeStaysAtItsLastValidPlace)
{
    GeoSolid solid;
    stack(solid, 1);
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    const QPoint corner = vertexOf(editor, 0, 0);
    editor.mouseMoveAt(corner);
    editor.lButtonDblClkAt(corner);
    editor.mouseMoveAt(corner);
    editor.lButtonDownAt(corner);
    // Half way to the centre is still a valid corner; out past the far side
    // the outline would cross itself.
    const QPoint inside(corner.x() / 2, corner.y() / 2);
    const QPoint across(-2 * corner.x(), -corner.y() / 2);
    editor.mouseMoveAt(inside);
    editor.mouseMoveAt(across);
    editor.lButtonUpAt(across);
    EXPECT_EQ(inside, vertexOf(editor, 0, 0));
    editor.lButtonDblClkAt(inside);
    EXPECT_EQ(1, editor.undoSize());
}

TEST(GeoSolidEditor, MissingOrDamagedFileChangesNothing)
{
    ScratchFolder folder;
    GeoSolid solid;
    stack(solid, 2);
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    tieFirstVertices(editor);
    const std::string before = solid.getStream();

    ctrl(editor, Qt::Key_O);
    writeFile(folder.path() / "solid.xml", fixture("two-tied-triangles.xml").substr(0, 500));
    ctrl(editor, Qt::Key_O);
    EXPECT_EQ(2u, host.messages.size());
    EXPECT_EQ(before, solid.getStream());
    EXPECT_EQ(1, editor.undoSize());

    // Every record whole, but one origin for two planes.
    writeFile(folder.path() / "solid.xml", fixtureWithOneOrigin());
    ctrl(editor, Qt::Key_O);
    ASSERT_EQ(3u, host.messages.size());
    EXPECT_EQ("The solid could not be read from \"solid.xml\"; nothing was changed.", host.messages.back());
    EXPECT_EQ(before, solid.getStream());
    EXPECT_EQ(1, editor.undoSize());

    // Every record whole, but one number written over with one that no
    // other reader takes (the file saved again would carry it on): the
    // second vertex's x of the first outline, the first plane's origin z
    // and its vector A's x. The bound itself and a plain number are read.
    const std::string bytes = fixture("two-tied-triangles.xml");
    const struct {
        const char* record;
        const char* after;
        const char* field;
    } places[] = {{"outline", "<the2Dpolygons>", "<xCoord>\n100\n"},
                  {"origin", "<theOrigin>", "<zCoord>\n"},
                  {"vector", "<theVectorA>", "<xCoord>\n"}};
    const auto withNumber = [&bytes](const auto& place, const char* text) {
        std::string changed = bytes;
        const std::size_t field = changed.find(place.field, changed.find(place.after));
        const std::size_t value = changed.find('\n', field) + 1;
        return changed.replace(value, changed.find('\n', value) - value, text);
    };
    for (const auto& place : places)
        for (const char* text : {"nan", "inf", "-inf", "1e300", "-1e52"}) {
            SCOPED_TRACE(std::string(place.record) + " " + text);
            writeFile(folder.path() / "solid.xml", withNumber(place, text));
            const std::size_t told = host.messages.size();
            ctrl(editor, Qt::Key_O);
            ASSERT_EQ(told + 1, host.messages.size());
            EXPECT_EQ("The solid could not be read from \"solid.xml\"; nothing was changed.", host.messages.back());
            EXPECT_EQ(before, solid.getStream());
            EXPECT_EQ(1, editor.undoSize());
        }
    // The history still undoes the tie.
    ctrl(editor, Qt::Key_Z);
    EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0, 0}), tagsOf(solid, 0));
    const std::size_t told = host.messages.size();
    for (const auto& place : places)
        for (const char* text : {"1e51", "12.5"}) {
            SCOPED_TRACE(std::string(place.record) + " " + text);
            writeFile(folder.path() / "solid.xml", withNumber(place, text));
            ctrl(editor, Qt::Key_O);
            EXPECT_EQ(told, host.messages.size());
            EXPECT_EQ((Names{"A", "B"}), names(editor));
        }

    writeFile(folder.path() / "solid.xml", bytes);
    ctrl(editor, Qt::Key_O);
    EXPECT_EQ(told, host.messages.size());
    EXPECT_EQ((Names{"A", "B"}), names(editor));
    EXPECT_EQ(0, editor.undoSize());
}

TEST(GeoSolidEditor, FailedSaveKeepsTheOldFile)
{
    ScratchFolder folder;
    const std::string old = fixture("two-tied-triangles.xml");
    writeFile(folder.path() / "solid.xml", old);
    GeoSolid solid;
    stack(solid, 3);
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    {
        quarrix_test::FileSizeLimit limit(200);
        ctrl(editor, Qt::Key_S);
    }
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ(old, readFile(folder.path() / "solid.xml"));
    ctrl(editor, Qt::Key_S);
    EXPECT_EQ(1u, host.messages.size());
    EXPECT_NE(old, readFile(folder.path() / "solid.xml"));
}
