// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/view/SceneView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cstdlib>

using namespace scene;

namespace {

// Builds a box from its lower corner (x0, y0, z0) and its upper corner (x1, y1, z1). Each first
// value must be the smaller, or the faces turn inside out.
void insertBox(Scene& scene, float x0, float y0, float z0, float x1, float y1, float z1)
{
    const Point3f p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                          {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Each face is a count and four indices, wound counter-clockwise seen from outside. The tests
    // that turn on "backplane cull" depend on this, since a face wound the other way would vanish.
    const std::int32_t faces[30] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4,
                                    4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
    scene.insertShell(p, faces);
}

// A 200 x 200 view looking down on the origin, one scene unit a pixel.
class SceneViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.defineAlias("?Univers", "/univers");
        scene.defineAlias("?Model", "/univers/model/objects");
        scene.openSegment("?Picture");
        // The field and the window both measure 200, so world x and y from -100 to 100 fill the
        // view, with the origin at pixel (100, 100).
        scene.setCamera(Camera{{0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 200, 200, Projection::Orthographic});
        scene.setHandedness("right");
        scene.setHeuristics("hidden surfaces");
        scene.includeSegment("/univers");
        scene.closeSegment();
        scene.openSegment("?Model");
        scene.setVisibility("edges=off, lights=off, cutting planes=on"); // own colours, unshaded
        scene.closeSegment();
        // The view is made after the scene has its camera and include, and it follows the scene
        // from then on: the tests add their items later and find them in the next image.
        view = std::make_unique<SceneView>(scene);
        view->resize(200, 200);
        view->show();
        // If the window never appears, this assertion fails in SetUp and the test body is not run,
        // so no test grabs an image from an unexposed view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Draws a fresh frame and reads it back, so scene changes made just before the call are in the
    // image and in the counters of the last frame.
    QImage render() { return view->grabFramebuffer(); }
    // The colour drawn where a world point lands.
    QColor at(const QImage& image, double x, double y)
    {
        // z is taken as 0. Looking straight down without perspective, the height does not change
        // the pixel, so this also serves for items at other heights. A tilted camera needs the
        // real z, as the later tests with their own conversion show.
        Point3 p;
        EXPECT_TRUE(scene.computeCoordinates("?Picture", "world", {x, y, 0}, "outer pixels", p));
        return image.pixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Scene scene;
    // Declared after the scene and so destroyed before it, because the view still refers to the
    // scene.
    std::unique_ptr<SceneView> view;
};

void expectColour(const QColor& c, int r, int g, int b, int tolerance = 6)
{
    EXPECT_NEAR(c.red(), r, tolerance) << c.name().toStdString();
    EXPECT_NEAR(c.green(), g, tolerance) << c.name().toStdString();
    EXPECT_NEAR(c.blue(), b, tolerance) << c.name().toStdString();
}

} // namespace

TEST_F(SceneViewTest, boxesMarkersAndPolylinesShowInTheirColours)
{
    scene.openSegment("?Model/blocks/bin0");
    scene.setColour("faces=red");
    insertBox(scene, -80, 20, -5, -40, 60, 5);
    scene.closeSegment();
    scene.openSegment("?Model/composites/bin0");
    scene.setColour("markers=blue");
    scene.setMarkerSymbol("[*]");
    scene.setMarkerSize(1);
    scene.insertMarker({0, 0, 0});
    scene.closeSegment();
    scene.openSegment("?Model/figures/fig1");
    scene.setColour("lines=green");
    // Three pixels wide, so that the pixel sampled on the line is covered even if the line lands
    // half a pixel to one side.
    scene.setLineWeight(3);
    scene.insertPolyline(std::vector<Point3f>{{40, -50, 0}, {80, -50, 0}});
    scene.closeSegment();

    const QImage image = render();
    expectColour(at(image, -60, 40), 255, 0, 0);
    expectColour(at(image, 0.5, 0.5), 0, 0, 255);
    expectColour(at(image, 60, -50), 0, 255, 0);
    // Nothing is drawn here, so the pixel shows the white ground that the blending test also
    // builds on.
    expectColour(at(image, 0, 60), 255, 255, 255);
    expectColour(at(image, 10, 0), 255, 255, 255); // beyond the marker
}

TEST_F(SceneViewTest, transmissionBlendsWithWhatLiesBehind)
{
    scene.openSegment("?Model/blocks/bin1");
    scene.setColour("faces=blue");
    insertBox(scene, -50, -50, -20, 0, 0, -10);
    scene.closeSegment();
    scene.openSegment("?Model/envelopes/env0");
    // With a transmission of 0.5 a pixel becomes half the face colour and half what lies behind
    // it. Over white, green is 0.5 x 0 + 0.5 x 255, about 128.
    scene.setColour("faces=(diffuse=red, transmission=0.5)");
    scene.insertPolygon(std::vector<Point3f>{{-25, -25, 15}, {25, -25, 15}, {25, 25, 15}, {-25, 25, 15}});
    scene.closeSegment();
    scene.openSegment("?Model/envelopes/env1");
    scene.setColour("faces=(diffuse=red, transmission=0.5)");
    insertBox(scene, 40, 40, 10, 60, 60, 20); // a closed box shows two layers
    scene.closeSegment();

    const QImage image = render();
    expectColour(at(image, -40, -40), 0, 0, 255);   // blue alone
    expectColour(at(image, 15, 15), 255, 128, 128); // red over the white ground
    // The polygon at z = 15 covers the blue box, whose top is at z = -10, so half of the blue
    // comes through and no white does.
    expectColour(at(image, -15, -15), 128, 0, 128); // red over blue
    // The line of sight passes the top and the bottom of the box, and each halves what is behind
    // it: green goes from 255 to 128 to 64.
    expectColour(at(image, 50, 50), 255, 64, 64);
}

TEST_F(SceneViewTest, theSectionSlabHidesWhatLiesOutside)
{
    scene.openSegment("?Model/cuttingplanes");
    scene.insertCuttingPlane(0, 0, 1, -5);
    scene.insertCuttingPlane(0, 0, -1, -5);
    scene.closeSegment();
    scene.openSegment("?Model/blocks/bin2");
    scene.setColour("faces=red");
    insertBox(scene, -80, -20, 20, -40, 20, 30); // above the slab
    // The colour belongs to the segment, not to the box inserted before this call. The box
    // therefore ends up blue, which the last check of this test relies on once the slab no longer
    // hides it.
    scene.setColour("faces=blue");
    scene.closeSegment();
    scene.openSegment("?Model/blocks/bin3");
    scene.setColour("faces=blue");
    insertBox(scene, 40, -20, -2, 80, 20, 2); // inside
    scene.closeSegment();

    QImage image = render();
    expectColour(at(image, -60, 0), 255, 255, 255);
    expectColour(at(image, 60, 0), 0, 0, 255);

    scene.openSegment("?Model/blocks/bin2");
    scene.setVisibility("cutting planes=off"); // this bin ignores the slab
    scene.closeSegment();
    image = render();
    expectColour(at(image, -60, 0), 0, 0, 255);
}

TEST_F(SceneViewTest, aDistantLightShadesFacesByTheirSlope)
{
    scene.openSegment("?Picture");
    // From this corner the camera sees the top, the wall at y = -20 and the wall at x = 20 of the
    // box below.
    scene.setCamera(Camera{{100, -100, 100}, {0, 0, 0}, {0, 0, 1}, 100, 100, Projection::Perspective});
    scene.closeSegment();
    scene.openSegment("/univers");
    scene.setColour("lights = white");
    // The walls are parallel to the light and get none of it, so the ambient part alone decides
    // their shade.
    scene.insertDistantLight({0, 0, -1}); // shining straight down
    scene.closeSegment();
    scene.openSegment("?Model");
    scene.setColour("ambient=(R=0.2 G=0.2 B=0.2)");
    scene.closeSegment();
    const Key surface = scene.createSegment("?Model/surfaces/surface0");
    scene.openSegmentByKey(surface);
    scene.setColour("faces=white");
    insertBox(scene, -20, -20, -20, 20, 20, 20);
    scene.closeSegment();

    // The rendering modes of objects: no shading and flat shading.
    struct Case {
        const char* visibility;
        const char* rendering;
        int wall;
    };
    // The rendering option is the same in both rows, so it is the visibility of lights that makes
    // the difference. Without lights the wall keeps its own white, and with them it falls to the
    // ambient share, 0.2 x 255 = 51.
    const Case cases[] = {
        {"faces=on, lights=off", "no lighting", 255},
        {"faces=on, lights=on", "no lighting", 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visibility + std::string(" / ") + c.rendering);
        scene.openSegmentByKey(surface);
        scene.setVisibility(c.visibility);
        scene.setRenderingOptions(c.rendering);
        scene.closeSegment();
        scene.updateDisplay();
        const QImage image = render();
        // The fixture's own lookup puts every point at z = 0, which would miss the top at z = 20
        // under this tilted camera.
        auto pixel = [&](const Point3& world) {
            Point3 p;
            EXPECT_TRUE(scene.computeCoordinates("?Picture", "world", world, "outer pixels", p));
            return image.pixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        expectColour(pixel({0, 0, 20}), 255, 255, 255); // the top faces the light
        expectColour(pixel({0, -20, 0}), c.wall, c.wall, c.wall); // a wall: ambient light only when lit
    }
}

TEST_F(SceneViewTest, textIsWrittenAtItsAnchor)
{
    scene.openSegment("?Univers/3DBox");
    scene.setColour("text=red");
    scene.insertText({0, 0, 0}, "X");
    scene.closeSegment();
    const QImage image = render();
    int red = 0;
    // The anchor is at pixel (100, 100), and the area searched is the 20 columns to its right and
    // the 21 rows ending at it, so the text has to stand up and to the right of its anchor.
    for (int y = 80; y < 101; ++y)
        for (int x = 100; x < 120; ++x)
            red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100;
    // A low bound, because the exact shape and smoothing of a letter depend on the font in use.
    EXPECT_GT(red, 5);
}

TEST_F(SceneViewTest, updateDisplayRepaintsAndOutlivesTheView)
{
    int painted = 0;
    // The painter is called as part of painting a frame, which makes it a counter of repaints.
    view->setOverlayPainter([&](QPainter&) { ++painted; });
    render();
    // The window system may ask for extra repaints, so the exact number is not fixed.
    EXPECT_GE(painted, 1);
    // Destroys the view while the scene lives on. The scene must have dropped its link to the view
    // by then, or the next call would reach a destroyed object.
    view.reset();
    scene.updateDisplay(); // no view listens any more
}

TEST_F(SceneViewTest, quickMovesDrawOverEverything)
{
    scene.openSegment("?Model/blocks/bin0");
    scene.setColour("faces=blue");
    insertBox(scene, -50, -50, 0, 50, 50, 10);
    scene.closeSegment();
    scene.openSegment("?Model/polygon");
    scene.setColour("lines=red");
    scene.setLineWeight(3);
    // Lifts this segment out of the depth test against the box. Without it the line at z = -30
    // would be hidden below the box, which spans z = 0 to 10.
    scene.setHeuristics("quick moves");
    scene.insertPolyline(std::vector<Point3f>{{-80, 0, -30}, {80, 0, -30}}); // below the box
    scene.closeSegment();
    const QImage image = render();
    expectColour(at(image, 0, 0), 255, 0, 0);
    // Twenty units off the line the box still shows, so the overlay covers no more than its own
    // pixels.
    expectColour(at(image, 0, 20), 0, 0, 255);
}

TEST_F(SceneViewTest, drawCallsStayFixedAsItemsGrowAndReplacedItemsRedraw)
{
    scene.openSegment("?Model/blocks/bin0");
    scene.setColour("faces=red");
    scene.setVisibility("edges=on");
    for (int i = 0; i < 10; ++i)
        insertBox(scene, -90.0f + i * 2, -90, 0, -89.0f + i * 2, -89, 1);
    scene.closeSegment();
    render();
    // The count with ten boxes is the yardstick: after 5000 more in the same segment it has to be
    // the same.
    const int few = view->drawCallsLastFrame();
    scene.openSegment("?Model/blocks/bin0");
    Key first = 0, last = 0;
    for (int i = 0; i < 5000; ++i) {
        // Seventy boxes a row, 2 apart. The last one, i = 4999, is number 29 in row 71 and starts
        // at x = 29 x 2 - 70 = -12, y = 71 x 2 - 70 = 72, which is why its centre is looked up at
        // (-11.5, 72.5) further down.
        const float x = static_cast<float>(i % 70) * 2 - 70, y = static_cast<float>(i / 70) * 2 - 70;
        const Point3f p[8] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0},
                              {x, y, 1}, {x + 1, y, 1}, {x + 1, y + 1, 1}, {x, y + 1, 1}};
        const std::int32_t faces[30] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4,
                                        4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
        // The keys of the first and last box are kept, because both are deleted later.
        last = scene.insertShell(p, faces);
        if (i == 0)
            first = last;
    }
    scene.closeSegment();
    // This frame takes the new boxes to the GPU. It has to come before the deletions, or the
    // upload counts below would include them all.
    QImage image = render();
    EXPECT_EQ(view->drawCallsLastFrame(), few);
    EXPECT_EQ(few, 1); // the sides of the bin's boxes, their edges drawn into them
    EXPECT_LE(view->gpuBytes(), 5010u * 40u); // at most 40 bytes a box

    // Replace the last block by a bigger one in another place: only that
    // box travels to the GPU again.
    scene.deleteByKey(last);
    scene.openSegment("?Model/blocks/bin0");
    insertBox(scene, 75, 75, 0, 95, 95, 1);
    scene.closeSegment();
    image = render();
    EXPECT_EQ(view->fullUploadsLastFrame(), 0);
    // The deletion and the insertion between the two frames count as one patched item, not two.
    EXPECT_EQ(view->patchedItemsLastFrame(), 1);
    expectColour(at(image, 85, 85), 255, 0, 0);
    expectColour(at(image, -11.5, 72.5), 255, 255, 255); // where the old block was

    // A deletion that nothing replaces takes the box out alone.
    EXPECT_NE(at(image, -69.5, -69.5), QColor(Qt::white)); // a block of one pixel: its edges
    // The check before this line makes sure that the box was visible, since white afterwards would
    // prove nothing if it had been white all along.
    scene.deleteByKey(first);
    image = render();
    EXPECT_EQ(view->fullUploadsLastFrame(), 0);
    EXPECT_EQ(view->patchedItemsLastFrame(), 1);
    expectColour(at(image, -69.5, -69.5), 255, 255, 255);

    // A polyline deleted rebuilds its segment's vertex arrays.
    scene.openSegment("?Model/figures/fig1");
    const Key line = scene.insertPolyline(std::vector<Point3f>{{-90, 90, 5}, {90, 90, 5}});
    // A second line stays behind, so the segment still has something to upload once the first is
    // gone.
    scene.insertPolyline(std::vector<Point3f>{{-90, 80, 5}, {90, 80, 5}});
    scene.closeSegment();
    // Uploads both lines first, so that the single full upload counted after the deletion is the
    // rebuild and not the first arrival.
    render();
    scene.deleteByKey(line);
    image = render();
    EXPECT_EQ(view->fullUploadsLastFrame(), 1);
}

namespace {

// Pixels of the image close to a colour.
int countColour(const QImage& image, int r, int g, int b, int tolerance = 12)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison yields 0 or 1 and is added to the count. All three channels must be
            // within the tolerance.
            n += std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
                 std::abs(c.blue() - b) <= tolerance;
        }
    return n;
}

} // namespace

// A plan section with a corridor of 20 on each side, filled with blocks:
// the reference grid (window z -5) and the axis icon (window z -10) are
// drawn as the view draws them and show whole over the blocks.
TEST_F(SceneViewTest, theReferenceGridAndAxisIconShowOverASectionSlab)
{
    scene.openSegment("?Model/cuttingplanes");
    scene.insertCuttingPlane(0, 0, 1, -20);
    scene.insertCuttingPlane(0, 0, -1, -20);
    scene.closeSegment();

    // Turns a pixel position and a window depth into a world point, so that the grid and icon can
    // be placed by where they appear in the view.
    auto toWorld = [&](double px, double py, double z) {
        Point3 w;
        EXPECT_TRUE(scene.computeCoordinates("?Picture", "local pixels", {px, py, z}, "world", w));
        return w;
    };
    scene.openSegment("?Univers/grid");
    scene.setSelectability("everything=off");
    // Takes the grid out of the reach of the slab, which would otherwise cut away whatever lies
    // beyond 20 units from the middle.
    scene.setVisibility("cutting plane=off");
    scene.setColour("lines=grey, text=black");
    scene.setLinePattern("....");
    // Positions 10 to 190 in steps of 20 give ten lines each way.
    for (int i = 10; i < 200; i += 20) {
        scene.insertLine(toWorld(i, 0, -5), toWorld(i, 199, -5));
        scene.insertLine(toWorld(0, i, -5), toWorld(199, i, -5));
    }
    scene.closeSegment();
    scene.openSegment("?Univers/3DBox");
    scene.setSelectability("everything=off");
    scene.setVisibility("cutting planes=off, everything=on");
    scene.setLineWeight(2);
    scene.setColour("lines=midnight blue, text=black");
    const Point3 p = toWorld(0.9 * 200, 0.95 * 200, -10), q = toWorld(0, 0, -10);
    // p is 180 pixels across and 190 up from the corner q, at one unit a pixel. The distance is
    // about 262, so an arm is about 17 units long.
    const double arm = length(q - p) / 15;
    scene.insertLine(p, p + Point3{arm, 0, 0});
    scene.insertLine(p, p + Point3{0, arm, 0});
    scene.closeSegment();
    // The image without blocks sets the yardstick. The next two assertions make sure that it holds
    // enough grid and icon pixels, since 95 percent of nearly nothing would prove nothing.
    const QImage alone = render();
    const int grid = countColour(alone, 128, 128, 128), icon = countColour(alone, 25, 25, 112);
    ASSERT_GT(grid, 1000);
    ASSERT_GT(icon, 20);

    // Blocks of 10 filling the corridor, in four layers, under lights.
    scene.openSegment("?Model/blocks/bin0");
    scene.setColour("faces=red, edges=black");
    scene.setVisibility("faces=on, edges=on, lights=on");
    scene.setHeuristics("backplane cull");
    // The blocks run from -110 to 109.8 in x and y, past the view on every side, and from -20 to
    // 19.8 in z, with gaps of 0.2 between them.
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 22; ++j)
            for (int i = 0; i < 22; ++i)
                insertBox(scene, -110.0f + i * 10, -110.0f + j * 10, -20.0f + k * 10, -100.2f + i * 10,
                          -100.2f + j * 10, -10.2f + k * 10);
    scene.closeSegment();
    const QImage over = render();
    // More than half of the 40000 pixels must be red. The wider tolerance also counts faces that
    // are somewhat darkened.
    EXPECT_GT(countColour(over, 255, 0, 0, 60), 20000); // the blocks show round the lines
    // Whole numbers are multiplied before they are divided, because 95 / 100 on its own would be
    // 0. The missing twentieth allows for pixels whose blend with the background has changed.
    EXPECT_GE(countColour(over, 128, 128, 128), grid * 95 / 100);
    EXPECT_GE(countColour(over, 25, 25, 112), icon * 95 / 100);
}

// Box shells and a prism under Gouraud shading, looked at askew: every
// side is one colour, as flat as its plane, in either projection; the
// box's edges are drawn round its sides.
TEST_F(SceneViewTest, planarSidesStayFlatUnderGouraudShading)
{
    scene.openSegment("/univers");
    scene.setColour("lights = white");
    // The direction is chosen so that the visible sides stand at different angles to it. The top
    // meets it with a cosine of 3 / sqrt(14), about 0.80, the side facing +x with about 0.27, and
    // the side facing -y is turned away.
    scene.insertDistantLight({-1, -2, -3});
    scene.closeSegment();
    scene.openSegment("?Model");
    scene.setColour("ambient=(R=0.2 G=0.2 B=0.2)");
    scene.setVisibility("lights=on");
    // Gouraud shading interpolates between the shades at the corners. If the normals of the sides
    // meeting at a corner were averaged, each side would show a gradient, which is what the spread
    // below would catch.
    scene.setRenderingOptions("lighting=gouraud");
    scene.closeSegment();
    scene.openSegment("?Model/blocks/bin0");
    scene.setColour("faces=white, edges=black");
    scene.setHeuristics("backplane cull");
    insertBox(scene, -60, -20, -20, -20, 20, 20);
    scene.closeSegment();
    scene.openSegment("?Model/envelopes/env0");
    scene.setColour("faces=white");
    // Corners 0 to 2 form the lower triangle and 3 to 5 the upper one. The face list mixes counts:
    // two triangles, then three sides of four corners.
    scene.insertShell(std::vector<Point3f>{{20, -20, -20}, {60, -20, -20}, {20, 20, -20}, {20, -20, 20}, {60, -20, 20},
                                           {20, 20, 20}},
                      std::vector<std::int32_t>{3, 0, 2, 1, 3, 3, 4, 5, 4, 0, 1, 4, 3, 4, 1, 2, 5, 4, 4, 2, 0, 3, 5});
    scene.closeSegment();

    for (const Projection projection : {Projection::Orthographic, Projection::Perspective}) {
        SCOPED_TRACE(projection == Projection::Orthographic ? "orthographic" : "perspective");
        scene.openSegment("?Picture");
        scene.setCamera(Camera{{150, -250, 200}, {0, 0, 0}, {0, 0, 1}, 160, 160, projection});
        scene.closeSegment();
        for (const bool edges : {false, true}) {
            scene.openSegment("?Model/blocks/bin0");
            // Both settings are spelled out on each pass, because the segment keeps the value of
            // the pass before.
            scene.setVisibility(edges ? "faces=on, edges=on" : "faces=on, edges=off");
            scene.closeSegment();
            const QImage image = render();
            // The points of a side, in from its border; their spread.
            auto spread = [&](const Point3& corner, const Point3& u, const Point3& v) {
                // The limits start crossed over, so the first sample sets both.
                int lo = 255, hi = 0;
                // Eight steps from 0.15 to 0.85 stay clear of the border and its edges. The bound
                // is 0.851 because adding 0.1 repeatedly may end slightly above 0.85 and lose the
                // last step.
                for (double s = 0.15; s <= 0.851; s += 0.1)
                    for (double t = 0.15; t <= 0.851; t += 0.1) {
                        Point3 px;
                        EXPECT_TRUE(scene.computeCoordinates("?Picture", "world", corner + u * s + v * t, "outer pixels", px));
                        // White faces under white light are grey, so the red channel stands for
                        // all three.
                        const int grey = image.pixelColor(static_cast<int>(px.x), static_cast<int>(px.y)).red();
                        lo = std::min(lo, grey);
                        hi = std::max(hi, grey);
                    }
                return std::pair{lo, hi};
            };
            const auto top = spread({-60, -20, 20}, {40, 0, 0}, {0, 40, 0});
            const auto front = spread({-60, -20, -20}, {40, 0, 0}, {0, 0, 40});
            const auto right = spread({-20, -20, -20}, {0, 40, 0}, {0, 0, 40});
            const auto prismTop = spread({20, -20, 20}, {30, 0, 0}, {0, 30, 0});
            const auto prismFront = spread({20, -20, -20}, {40, 0, 0}, {0, 0, 40});
            for (const auto& [lo, hi] : {top, front, right, prismTop, prismFront})
                EXPECT_LE(hi - lo, 2) << lo << " to " << hi;
            EXPECT_NE(top.first, front.first); // and the sides differ by their slope
            EXPECT_NE(front.first, right.first);
            // Both tops are horizontal and white, so they must get the same shade although they
            // belong to different shells and segments.
            EXPECT_NEAR(top.first, prismTop.first, 2);
            // The box's border is its edges when they are shown.
            Point3 px;
            // A corner of the top where three edges meet, so the 3 x 3 pixels round it hold
            // several edge pixels when edges are on.
            ASSERT_TRUE(scene.computeCoordinates("?Picture", "world", {-60, -20, 20}, "outer pixels", px));
            int dark = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    dark += image.pixelColor(static_cast<int>(px.x) + dx, static_cast<int>(px.y) + dy).red() < 40;
            if (edges)
                EXPECT_GE(dark, 2);
            else
                EXPECT_EQ(dark, 0);
        }
    }
}
