// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/OptionParser.h"

#include <gtest/gtest.h>

using namespace scene;

namespace {

// SegmentAttributes keeps visibility and selectability in arrays indexed by GeometryClass, so the
// tests need the enumerators as plain ints. The slots are optional: has_value() separates a class
// that was left alone from one that was set to off, and the tests check both states.
const int kMarkers = static_cast<int>(GeometryClass::Markers);
const int kLines = static_cast<int>(GeometryClass::Lines);
const int kFaces = static_cast<int>(GeometryClass::Faces);
const int kEdges = static_cast<int>(GeometryClass::Edges);
const int kLights = static_cast<int>(GeometryClass::Lights);
const int kCut = static_cast<int>(GeometryClass::CuttingPlanes);

} // namespace

TEST(OptionParserTest, splitsEntriesNamesValuesAndSubLists)
{
    // Padding, capitals and a hyphen are mixed in on purpose. The comma inside the parentheses
    // must not split the list, so the result is four entries and not five.
    const auto o = parseOptions(" Everything = off ,polylines=!on, no  Lighting-Interpolation, "
                                "faces=(diffuse=red, transmission=0.5)");
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[0].name, "everything");
    EXPECT_EQ(o[0].value, "off");
    // The exclamation mark stays in the value here; applySelectabilityOptions is what turns "!on"
    // into Forced.
    EXPECT_EQ(o[1].value, "!on");
    // The leading "no" is taken off the name and kept as the negated flag, the hyphen becomes a
    // space, and without an equals sign hasValue stays false.
    EXPECT_EQ(o[2].name, "lighting interpolation");
    EXPECT_TRUE(o[2].negated);
    EXPECT_FALSE(o[2].hasValue);
    EXPECT_TRUE(o[3].isList);
    // The outer parentheses are dropped and the inside is kept as one unsplit text, comma
    // included.
    EXPECT_EQ(o[3].value, "diffuse=red, transmission=0.5");
    EXPECT_THROW(parseOptions("faces=(diffuse=red"), OptionError);
}

TEST(OptionParserTest, coloursOfEveryClassTheCallersSet)
{
    // One row checks one target, so a text that colours several targets is repeated with a
    // different target each time.
    struct Case {
        const char* text;
        ColourTarget target;
        Colour colour;
    };
    // A bare colour reaches the faces, and "polygons" covers faces and edges. In a chain such as
    // "markers=polygons= R=0.250 ..." the colour at the end goes to every name before it, hence
    // its three rows. The last row shows that transmission = black does not overwrite the diffuse
    // red.
    const Case cases[] = {
        {"black", ColourTarget::Faces, {0, 0, 0}},
        {"lines=red", ColourTarget::Lines, {1, 0, 0}},
        {"markers=black", ColourTarget::Markers, {0, 0, 0}},
        {"geometry=grey", ColourTarget::Edges, {0.5f, 0.5f, 0.5f}},
        {"lights = white", ColourTarget::Lights, {1, 1, 1}},
        {"ambient=(R=0.25 G=0.5 B=0.75)", ColourTarget::Ambient, {0.25f, 0.5f, 0.75f}},
        {"faces=(diffuse=midnight blue, transmission=0.4)", ColourTarget::Faces, {0.1f, 0.1f, 0.44f}},
        {"polygons=yellow", ColourTarget::Edges, {1, 1, 0}},
        {"text=r=0.1 g=0.2 b=0.3", ColourTarget::Text, {0.1f, 0.2f, 0.3f}},
        {"Markers = R=0.250 G=0.500 B=0.750", ColourTarget::Markers, {0.25f, 0.5f, 0.75f}},
        {"markers=polygons= R=0.250 G=0.500 B=0.750", ColourTarget::Markers, {0.25f, 0.5f, 0.75f}},
        {"markers=polygons= R=0.250 G=0.500 B=0.750", ColourTarget::Faces, {0.25f, 0.5f, 0.75f}},
        {"markers=polygons= R=0.250 G=0.500 B=0.750", ColourTarget::Edges, {0.25f, 0.5f, 0.75f}},
        {"lines=(R=0.100 G=0.200 B=0.300),polygons=(R=0.250 G=0.500 B=0.750)", ColourTarget::Lines, {0.1f, 0.2f, 0.3f}},
        {"lines=(R=0.100 G=0.200 B=0.300),polygons=(R=0.250 G=0.500 B=0.750)", ColourTarget::Faces, {0.25f, 0.5f, 0.75f}},
        {"edges = yellow, faces = (diffuse = red, transmission = black)", ColourTarget::Edges, {1, 1, 0}},
        {"edges = yellow, faces = (diffuse = red, transmission = black)", ColourTarget::Faces, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh object per row, so that a colour set by an earlier row cannot satisfy this one.
        SegmentAttributes a;
        applyColourOptions(c.text, a);
        // This must be an ASSERT because the next line dereferences the optional. On failure it
        // leaves the whole test, so later rows are not run.
        ASSERT_TRUE(a.colour[static_cast<int>(c.target)].has_value());
        EXPECT_EQ(*a.colour[static_cast<int>(c.target)], c.colour);
    }
    SegmentAttributes a;
    applyColourOptions("faces=(diffuse=red, transmission=0.4)", a);
    // Transmission has its own field beside the face colour: the 0.4 lands here while red goes to
    // the Faces slot.
    EXPECT_FLOAT_EQ(*a.faceTransmission, 0.4f);
    EXPECT_FALSE(a.colour[static_cast<int>(ColourTarget::Lines)].has_value());
}

TEST(OptionParserTest, transmissionReachesFacesOnly)
{
    struct Case {
        const char* text;
        float transmission; // -1: none set
        bool faceColour;
    };
    // Transmission may be a number or a colour. An even grey gives its component, so R=G=B=0.25
    // becomes 0.25, black 0 and white 1. Inside a "lines" list it is accepted without an error but
    // stores nothing.
    const Case cases[] = {
        {"faces=(transmission=(R=0.500 G=0.500 B=0.500))", 0.5f, false},
        {"geometry=(transmission=(R=0.250 G=0.250 B=0.250))", 0.25f, false},
        {"geometry=(transmission=(R=0.000 G=0.000 B=0.000))", 0.0f, false},
        {"edges = yellow, faces = (diffuse = red, transmission = black)", 0.0f, true},
        {"polygons=(diffuse=red, transmission=white)", 1.0f, true},
        {"transmission=0.4", 0.4f, false},
        {"lines=(transmission=white)", -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SegmentAttributes a;
        applyColourOptions(c.text, a);
        // Zero is a real value: transmission = black must leave the optional set to 0, while the
        // -1 row must leave it empty. Comparing with >= 0 keeps the two apart.
        EXPECT_EQ(a.faceTransmission.has_value(), c.transmission >= 0.0f);
        if (a.faceTransmission) {
            EXPECT_FLOAT_EQ(*a.faceTransmission, c.transmission);
        }
        // A list with transmission alone must not invent a face colour; the rows that also give
        // diffuse do set one.
        EXPECT_EQ(a.colour[static_cast<int>(ColourTarget::Faces)].has_value(), c.faceColour);
    }
}

TEST(OptionParserTest, removingColoursNamesTargets)
{
    SegmentAttributes a;
    applyColourOptions("geometry=red, lights=white, faces=(transmission=0.5)", a);
    // "polygons" takes the colours of faces and edges but leaves the transmission. It goes with
    // "faces" in the next call.
    removeColourOptions("polygons", a);
    EXPECT_FALSE(a.colour[static_cast<int>(ColourTarget::Faces)].has_value());
    EXPECT_FALSE(a.colour[static_cast<int>(ColourTarget::Edges)].has_value());
    EXPECT_TRUE(a.faceTransmission.has_value());
    removeColourOptions("faces, lines", a);
    EXPECT_FALSE(a.faceTransmission.has_value());
    EXPECT_FALSE(a.colour[static_cast<int>(ColourTarget::Lines)].has_value());
    EXPECT_TRUE(a.colour[static_cast<int>(ColourTarget::Markers)].has_value());
    // The valid "lights" stands before the unknown "wheels", yet the light colour survives: a list
    // with one bad name removes nothing.
    EXPECT_THROW(removeColourOptions("lights, wheels", a), OptionError);
    EXPECT_TRUE(a.colour[static_cast<int>(ColourTarget::Lights)].has_value());
}

TEST(OptionParserTest, badOptionsThrowAndChangeNothing)
{
    // The rows fail for different reasons: an unknown colour, target or sub-option, a component
    // above 1, a chain without a colour, a missing B, and an unknown name inside a chain. In
    // "faces=(diffuse=red, sparkle=1)" the valid part comes first, so applying entries while
    // parsing would leave a trace.
    const char* bad[] = {"lines=mauve",          "wheels=red",          "faces=(diffuse=red, sparkle=1)",
                         "ambient=(R=2 G=0 B=0)", "markers=polygons=",   "faces=(transmission=(R=0.5 G=0.5))",
                         "lines=wheels=red"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        SegmentAttributes a;
        // A colour set beforehand acts as a witness that the failed call neither cleared nor
        // replaced what was there.
        a.colour[0] = Colour{1, 1, 1};
        EXPECT_THROW(applyColourOptions(text, a), OptionError);
        EXPECT_EQ(*a.colour[0], (Colour{1, 1, 1}));
        EXPECT_FALSE(a.colour[static_cast<int>(ColourTarget::Lines)].has_value());
    }
    SegmentAttributes a;
    // The valid "markers=on" precedes the bad entry and must still not be stored.
    EXPECT_THROW(applyVisibilityOptions("markers=on, wheels=off", a), OptionError);
    EXPECT_FALSE(a.visibility[kMarkers].has_value());
    EXPECT_THROW(applyHeuristics("related selection limit = lots", a), OptionError);
    EXPECT_THROW(applyDriverOptions("selection proximity = -1", a), OptionError);
}

TEST(OptionParserTest, visibilityClassesExpand)
{
    SegmentAttributes a;
    applyVisibilityOptions("cutting planes=on, edges=on, faces=off", a);
    EXPECT_TRUE(*a.visibility[kCut]);
    EXPECT_TRUE(*a.visibility[kEdges]);
    EXPECT_FALSE(*a.visibility[kFaces]);
    EXPECT_FALSE(a.visibility[kMarkers].has_value());

    SegmentAttributes b;
    applyVisibilityOptions("polygons=on", b);
    EXPECT_TRUE(*b.visibility[kFaces] && *b.visibility[kEdges]);
    // A second call overwrites the classes it names and leaves the others: "geometry" turns faces,
    // lines and markers off but does not touch the lights.
    applyVisibilityOptions("geometry=off", b);
    EXPECT_FALSE(*b.visibility[kFaces] || *b.visibility[kLines] || *b.visibility[kMarkers]);
    EXPECT_FALSE(b.visibility[kLights].has_value());
    applyVisibilityOptions("everything=on", b);
    EXPECT_TRUE(*b.visibility[kLights]);
    // "everything" includes the lights but not the cutting planes, which have to be named
    // themselves.
    EXPECT_FALSE(b.visibility[kCut].has_value());

    // The axis icon is shown but never cut by the section slab.
    SegmentAttributes icon;
    applyVisibilityOptions("cutting planes=off, everything=on", icon);
    EXPECT_FALSE(*icon.visibility[kCut]);
    EXPECT_TRUE(*icon.visibility[kLines]);
    // Since "everything" skips the cutting planes, the entry after it in the text does not undo
    // the one before.
    applyVisibilityOptions("cutting planes=on, everything=off", icon);
    EXPECT_TRUE(*icon.visibility[kCut]);
    EXPECT_FALSE(*icon.visibility[kLines]);
}

TEST(OptionParserTest, selectabilityOnForcedAndOff)
{
    SegmentAttributes a;
    // Entries apply from left to right, so the lines are first switched off with the rest and then
    // forced on.
    applySelectabilityOptions("everything=off, polylines=!on", a);
    EXPECT_EQ(*a.selectability[kFaces], Selectability::Off);
    EXPECT_EQ(*a.selectability[kLines], Selectability::Forced);
    // A value without a name goes to the classes at large and replaces even a Forced one.
    applySelectabilityOptions("off", a);
    EXPECT_EQ(*a.selectability[kLines], Selectability::Off);
    applySelectabilityOptions("everything=on", a);
    EXPECT_EQ(*a.selectability[kMarkers], Selectability::On);
}

TEST(OptionParserTest, renderingHeuristicsAndDriverOptions)
{
    // "lighting" is short for the lighting interpolation.
    struct Case {
        const char* text;
        LightingInterpolation interpolation;
    };
    // "lighting" alone means Gouraud. In the first row it is followed by its own negation, and the
    // later entry wins.
    const Case cases[] = {
        {"lighting, no lighting interpolation", LightingInterpolation::None},
        {"lighting", LightingInterpolation::Gouraud},
        {"no lighting", LightingInterpolation::None},
        {"lighting=gouraud", LightingInterpolation::Gouraud},
        {"lighting=phong", LightingInterpolation::Phong},
        {"no lighting interpolation", LightingInterpolation::None},
        {"lighting interpolation = phong", LightingInterpolation::Phong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SegmentAttributes r;
        applyRenderingOptions(c.text, r);
        EXPECT_EQ(*r.lightingInterpolation, c.interpolation);
    }
    SegmentAttributes a;
    EXPECT_THROW(applyRenderingOptions("lighting=sparkle", a), OptionError);
    applyRenderingOptions("hsr algorithm=software z-buffer", a);
    EXPECT_EQ(*a.hsrAlgorithm, HsrAlgorithm::ZBuffer);
    applyRenderingOptions("hsr algorithm=painters", a);
    EXPECT_EQ(*a.hsrAlgorithm, HsrAlgorithm::Painters);

    // Negating a numeric heuristic stores -1 instead of leaving it unset, so "no limit" can be
    // told from "not mentioned".
    applyHeuristics("no related selection limit, hidden surfaces", a);
    EXPECT_EQ(*a.relatedSelectionLimit, -1);
    EXPECT_TRUE(*a.hiddenSurfaces);
    // For a flag the bare name stores true and "no" stores false; for handedness, which is an
    // enum, "no" stores None.
    applyHeuristics("related selection limit = 1, quick moves, no backplane cull, no polygon handedness", a);
    EXPECT_EQ(*a.relatedSelectionLimit, 1);
    EXPECT_TRUE(*a.quickMoves);
    EXPECT_FALSE(*a.backplaneCull);
    EXPECT_EQ(*a.polygonHandedness, PolygonHandedness::None);

    applyDriverOptions("use window id = 4660, no selection proximity, disable input, no double buffering", a);
    EXPECT_EQ(*a.windowId, 4660);
    // Here "no" stores 0.0, unlike the -1 of the selection limit. Negative proximities are
    // rejected as input.
    EXPECT_EQ(*a.selectionProximity, 0.0);
    EXPECT_TRUE(*a.disableInput);
    EXPECT_FALSE(*a.doubleBuffering);
    applyDriverOptions("selection proximity = 0.2", a);
    EXPECT_DOUBLE_EQ(*a.selectionProximity, 0.2);
}

TEST(OptionParserTest, symbolsAndPatterns)
{
    // Symbols and patterns are named by small drawings of themselves, with square brackets marking
    // the boxed variant of a marker.
    EXPECT_EQ(parseMarkerSymbol("+"), MarkerSymbol::Plus);
    EXPECT_EQ(parseMarkerSymbol("[*]"), MarkerSymbol::BoxedStar);
    EXPECT_EQ(parseMarkerSymbol("."), MarkerSymbol::Dot);
    EXPECT_EQ(parseMarkerSymbol("[x]"), MarkerSymbol::BoxedX);
    EXPECT_EQ(parseMarkerSymbol("X"), MarkerSymbol::X);
    EXPECT_EQ(parseFacePattern("[][]"), FacePattern::Checker);
    EXPECT_EQ(parseFacePattern("//"), FacePattern::Diagonal);
    EXPECT_EQ(parseFacePattern("solid"), FacePattern::Solid);
    EXPECT_EQ(parseLinePattern("...."), LinePattern::Dotted);
    EXPECT_EQ(parseHandedness("right"), Handedness::Right);
    EXPECT_FALSE(parseOnOff("off"));
    // An unknown symbol throws instead of falling back to a default marker.
    EXPECT_THROW(parseMarkerSymbol("@"), OptionError);
}
