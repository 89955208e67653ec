// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"

#include <gtest/gtest.h>

using namespace scene;

// Three nested segments each set some of the attributes. Resolving bin3 takes red lines and hidden
// faces from blocks, black faces and the lighting from objects, and the marker size from bin3
// itself, so the nearest segment that sets a value wins.
TEST(AttributesTest, childrenInheritWhatTheyDoNotSet)
{
    Scene scene;
    scene.openSegment("/univers/model/objects");
    scene.setColour("geometry=black");
    scene.setVisibility("cutting planes=on");
    scene.setRenderingOptions("lighting, no lighting interpolation");
    const Key blocks = scene.openSegment("blocks");
    scene.setColour("lines=red");
    scene.setVisibility("faces=off");
    const Key bin = scene.openSegment("bin3");
    scene.setMarkerSize(0.4);
    scene.closeSegment();
    scene.closeSegment();
    scene.closeSegment();

    const ResolvedAttributes r = scene.resolvedAttributes(bin);
    EXPECT_EQ(r.colourOf(ColourTarget::Lines), (Colour{1, 0, 0}));
    EXPECT_EQ(r.colourOf(ColourTarget::Faces), (Colour{0, 0, 0}));
    EXPECT_FALSE(r.visible(GeometryClass::Faces));
    EXPECT_TRUE(r.visible(GeometryClass::Edges));
    EXPECT_EQ(r.lightingInterpolation, LightingInterpolation::None);
    EXPECT_DOUBLE_EQ(r.markerSize, 0.4);
    // Values pass down, not up: blocks keeps the default size of 1.0 although its child bin3 set
    // 0.4.
    EXPECT_DOUBLE_EQ(scene.resolvedAttributes(blocks).markerSize, 1.0);
}

// The marker is stored under /univers, which sets no colour. Blue can reach it only through the
// include in ?Picture, so the walk that collects the draw list must carry the includer's
// attributes into the included tree.
TEST(AttributesTest, includedTreesInheritFromTheIncluder)
{
    Scene scene;
    scene.openSegment("/univers/model");
    scene.insertMarker({0, 0, 0});
    scene.closeSegment();
    scene.openSegment("?Picture");
    scene.setColour("markers=blue");
    scene.includeSegment("/univers");
    scene.closeSegment();

    const DrawList list = scene.collectDrawList("?Picture");
    const DrawEntry* model = nullptr;
    for (const DrawEntry& e : list.entries)
        if (e.segment->name == "model")
            model = &e;
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->attributes.colourOf(ColourTarget::Markers), (Colour{0, 0, 1}));
}

TEST(AttributesTest, selectableNeedsVisibilityUnlessForced)
{
    ResolvedAttributes r;
    SegmentAttributes a;
    // Faces are left unset here, so apply() must leave their defaults in r, which makes them
    // selectable below.
    a.visibility[static_cast<int>(GeometryClass::Lines)] = false;
    a.selectability[static_cast<int>(GeometryClass::Lines)] = Selectability::On;
    a.selectability[static_cast<int>(GeometryClass::Markers)] = Selectability::Off;
    r.apply(a);
    EXPECT_FALSE(r.selectable(GeometryClass::Lines));
    EXPECT_FALSE(r.selectable(GeometryClass::Markers));
    EXPECT_TRUE(r.selectable(GeometryClass::Faces));
    // The same r is applied to again with the lines still invisible; Forced is what outweighs the
    // visibility.
    a.selectability[static_cast<int>(GeometryClass::Lines)] = Selectability::Forced;
    r.apply(a);
    EXPECT_TRUE(r.selectable(GeometryClass::Lines));
}

TEST(AttributesTest, badOptionStringsReportAndKeepTheSegment)
{
    Scene scene;
    std::vector<std::string> errors;
    scene.setErrorHandler([&](const std::string& m) { errors.push_back(m); });
    const Key k = scene.openSegment("/a");
    scene.setColour("lines=red");
    scene.setColour("lines=nocolour");
    scene.setVisibility("markers=maybe");
    scene.setLineWeight(1.5);
    scene.setLineWeight(0.0);
    scene.setEdgeWeight(-1.0);
    scene.setMarkerSize(-0.1);
    scene.closeSegment();
    // One report for each refused call: the unknown colour, the unknown state, the zero line
    // weight and the two negative sizes. The earlier red and 1.5 must survive the refusals that
    // follow them.
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_DOUBLE_EQ(scene.resolvedAttributes(k).lineWeight, 1.5);
    EXPECT_EQ(scene.resolvedAttributes(k).colourOf(ColourTarget::Lines), (Colour{1, 0, 0}));
    EXPECT_TRUE(scene.resolvedAttributes(k).visible(GeometryClass::Markers));
}

TEST(AttributesTest, unsettingAColourFallsBackToTheParent)
{
    Scene scene;
    scene.openSegment("/p");
    scene.setColour("geometry=blue");
    const Key child = scene.openSegment("c");
    scene.setColour("lines=red, faces=(diffuse=green, transmission=0.5)");
    scene.unsetColour("lines");
    // An empty optional, not a default colour, is what lets the parent's value through.
    EXPECT_FALSE(scene.attributes().colour[static_cast<int>(ColourTarget::Lines)].has_value());
    EXPECT_TRUE(scene.attributes().faceTransmission.has_value());
    // Unsetting the faces' colour also drops the transmission set along with it, so the resolved
    // value returns to 0 rather than 0.5.
    scene.unsetColour("faces");
    scene.closeSegment();
    scene.closeSegment();
    const ResolvedAttributes r = scene.resolvedAttributes(child);
    EXPECT_EQ(r.colourOf(ColourTarget::Lines), (Colour{0, 0, 1}));
    EXPECT_EQ(r.colourOf(ColourTarget::Faces), (Colour{0, 0, 1}));
    EXPECT_FLOAT_EQ(r.faceTransmission, 0.0f);
}
