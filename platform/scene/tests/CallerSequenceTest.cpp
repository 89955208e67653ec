// SPDX-License-Identifier: GPL-3.0-or-later
// The view's own sequences of calls, played as the program plays them.
#include "scene/Scene.h"

#include "SceneFixture.h"
#include "scene/ShellTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace scene;

namespace {

std::string format(const char* pattern, int i)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, i);
    return text;
}

class CallerSequenceTest : public SceneFixture {};

// One triangle a DXF object, told apart by its x.
void drawDxfObject(Scene& scene, int i)
{
    scene.openSegment(format("?Model/dxf_tree/dxf%d", i));
    const float x = static_cast<float>(i) * 10.0f;
    scene.insertShell(std::vector<Point3f>{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}, std::vector<std::int32_t>{3, 0, 1, 2});
    scene.closeSegment();
}

float dxfObjectX(Scene& scene, int i)
{
    scene.beginContentsSearch(format("?Model/dxf_tree/dxf%d", i), "shell");
    std::string type;
    Key key = 0;
    float x = -1.0f;
    if (scene.showContentsCount() == 1 && scene.findContents(type, key)) {
        ItemKind kind;
        std::vector<Point3f> points;
        if (scene.itemGeometry(key, kind, points))
            x = points[0].x;
    }
    scene.endContentsSearch();
    return x;
}

} // namespace

// Deleting the third of five DXF objects: its segment loses its
// subsegments, the later segments are renamed down one by one, the
// segments are restyled and the tree is written to a metafile.
TEST_F(CallerSequenceTest, deletingADxfObjectRenamesTheLaterSegmentsOntoItsPlace)
{
    for (int i = 0; i < 5; ++i)
        drawDxfObject(scene, i);
    const int deleted = 2;
    scene.setSystemOptions("no errors");
    scene.flushContents(format("?Model/dxf_tree/dxf%d", deleted), "segment");
    for (int i = deleted + 1; i < 5; ++i)
        scene.renameSegment(format("?Model/dxf_tree/dxf%d", i), format("?Model/dxf_tree/dxf%d", i - 1));
    for (int i = 0; i < 4; ++i) {
        scene.openSegment(format("?Model/dxf_tree/dxf%d", i));
        scene.unsetColour();
        scene.setColour("polygons=(R=0.500 G=0.500 B=0.500)");
        scene.setVisibility("markers=off, faces=on, lines=off, edges=off, lights=on, cutting planes=on");
        scene.closeSegment();
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dxf-delete-test.hmf";
    EXPECT_TRUE(scene.writeMetafile("?Model/dxf_tree", file, "overwrite"));
    std::filesystem::remove(file);
    scene.setSystemOptions("errors");

    EXPECT_TRUE(scene.lastError().empty()) << scene.lastError();
    EXPECT_EQ(scene.childNames("?Model/dxf_tree"), (std::vector<std::string>{"dxf0", "dxf1", "dxf2", "dxf3"}));
    const float shown[4] = {dxfObjectX(scene, 0), dxfObjectX(scene, 1), dxfObjectX(scene, 2), dxfObjectX(scene, 3)};
    EXPECT_EQ(shown[0], 0.0f);
    EXPECT_EQ(shown[1], 10.0f);
    EXPECT_EQ(shown[2], 30.0f); // formerly dxf3
    EXPECT_EQ(shown[3], 40.0f); // formerly dxf4
}

TEST_F(CallerSequenceTest, aRenameDoesNotReplaceWhatHoldsItOrIsOpen)
{
    scene.createSegment("?Model/cones/cone1/level0");
    scene.renameSegment("?Model/cones/cone1/level0", "?Model/cones"); // would delete itself
    EXPECT_NE(scene.findSegment("?Model/cones/cone1/level0"), 0);
    scene.createSegment("?Model/cones/tempcone/tempcone_1");
    scene.openSegment("?Model/cones/cone2/level0");
    scene.renameSegment("?Model/cones/tempcone/tempcone_1", "?Model/cones/cone2/level0");
    scene.closeSegment();
    EXPECT_NE(scene.findSegment("?Model/cones/tempcone/tempcone_1"), 0);
    EXPECT_EQ(errors.size(), 2u);
}

// Project set-up resets the view settings: the camera of the picture, then
// everything under the model, named without a slash before the dots.
TEST_F(CallerSequenceTest, resettingTheViewSettingsEmptiesTheWholeModel)
{
    scene.openSegment("?Model");
    scene.setColour("ambient=(R=0.5 G=0.5 B=0.5)");
    scene.openSegment("blocks/bin0");
    scene.insertMarker({1, 2, 3});
    scene.closeSegment();
    const Key marker = scene.insertMarker({0, 0, 0});
    scene.closeSegment();

    scene.openSegment("?Picture");
    scene.setCameraPosition({0, 0, 0});
    scene.setCameraTarget({0, 0, 1});
    scene.setCameraUpVector({1, 1, 1});
    scene.setCameraField(10, 10);
    scene.closeSegment();
    scene.flushContents("?Model...", "everything");

    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_NE(scene.findSegment("?Model"), 0);
    EXPECT_TRUE(scene.childNames("?Model").empty());
    EXPECT_EQ(scene.itemSegment(marker), 0);
    EXPECT_EQ(scene.cameraOf("?Picture").fieldWidth, 10.0);
}

// The envelope update sets an envelope's colours, then draws it (the
// drawing empties its segment of everything), then sets its visibility and
// lighting: the envelope shows the colours it was given.
TEST_F(CallerSequenceTest, anEnvelopeKeepsTheColourAndTransmissionSetBeforeItIsDrawn)
{
    const float r = 200 / 255.0f, g = 100 / 255.0f, b = 50 / 255.0f;
    char colour[160];
    std::snprintf(colour, sizeof colour, "lines=(R=%.3f G=%.3f B=%.3f),polygons=(R=%.3f G=%.3f B=%.3f)", r, g, b, r, g,
                  b);
    for (int pass = 0; pass < 2; ++pass) { // a second update finds the first drawing
        SCOPED_TRACE(pass);
        const Key env = scene.openSegment("?Model/envelopes/env0");
        scene.unsetColour();
        scene.setColour("faces=(transmission=(R=0.400 G=0.400 B=0.400))");
        scene.setColour(colour);

        scene.openSegment("?Model/envelopes/env0"); // the drawing opens it again
        scene.flushContents(".", "everything");
        const std::vector<Point3f> slab = {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 0, -1}, {10, 0, -1}, {10, 10, -1}};
        const std::vector<std::int32_t> faces = {4, 0, 1, 4, 3, 4, 1, 2, 5, 4, 4, 2, 0, 3, 5, 3, 2, 1, 0, 3, 3, 4, 5};
        scene.setVisibility("polygons=on, lines=on, lights=on, cutting planes=on");
        scene.setRenderingOptions("no lighting");
        scene.renumberKey(scene.insertShell(slab, faces), 0, "local");
        scene.closeSegment();

        scene.setVisibility("polygons=on, lines=on, lights=on, cutting planes=on");
        scene.setRenderingOptions("lighting=gouraud");
        scene.closeSegment();

        const ResolvedAttributes a = scene.resolvedAttributes(env);
        EXPECT_NEAR(a.colourOf(ColourTarget::Faces).r, r, 1e-3);
        EXPECT_NEAR(a.colourOf(ColourTarget::Faces).g, g, 1e-3);
        EXPECT_NEAR(a.colourOf(ColourTarget::Lines).b, b, 1e-3);
        EXPECT_NEAR(a.faceTransmission, 0.4f, 1e-6);
        scene.beginContentsSearch("?Model/envelopes/env0", "shell");
        EXPECT_EQ(scene.showContentsCount(), 1);
        scene.endContentsSearch();
    }
    EXPECT_TRUE(errors.empty());
}

// The search ellipsoid: its segment is emptied of everything, then styled,
// filled and scaled, turned and moved. Shown twice, it lands the same.
TEST_F(CallerSequenceTest, theEllipsoidShownAgainIsPlacedAfresh)
{
    std::vector<Point3f> sphere = {{0, 1, 0}, {0, -1, 0}};
    const float f = static_cast<float>(std::acos(-1.0) / 13), step = static_cast<float>(std::acos(-1.0) / 12);
    for (int k = 1; k <= 12; ++k)
        for (int j = 0; j < 24; ++j)
            sphere.push_back({std::sin(j * step) * std::sin(k * f), std::cos(k * f), std::cos(j * step) * std::sin(k * f)});
    const ShellData hull = computeConvexHull(sphere);
    ASSERT_FALSE(hull.faces.empty());

    scene.createSegment("?Model/Ellipsoid"); // built with the scene tree
    Matrix4 first;
    for (int shown = 0; shown < 2; ++shown) {
        scene.flushContents("?Model/Ellipsoid", "everything");
        scene.openSegment("?Model/Ellipsoid");
        scene.setVisibility("markers=off, faces=on, lines=off, lights=on, cutting planes=on");
        scene.setRenderingOptions("lighting=gouraud");
        scene.setColour("blue");
        scene.insertShell(hull.points, hull.faces);
        scene.scale(100, 50, 20);
        scene.rotate(10, -30, 90 - 45);
        scene.translate(5, 6, 7);
        if (shown == 0)
            first = scene.modellingMatrix();
        else
            EXPECT_EQ(scene.modellingMatrix(), first);
        scene.closeSegment();
    }
    scene.beginContentsSearch("?Model/Ellipsoid", "shell");
    EXPECT_EQ(scene.showContentsCount(), 1);
    scene.endContentsSearch();
    EXPECT_TRUE(errors.empty());
}
