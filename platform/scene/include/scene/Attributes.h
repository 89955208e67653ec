// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Colour.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace scene {

// The classes of geometry that colour, visibility and selectability name.
enum class GeometryClass : int {
    Markers = 0,
    Lines,         // lines, polylines and inked lines
    Faces,         // faces of polygons and shells
    Edges,         // edges of polygons and shells
    Text,
    Lights,
    CuttingPlanes, // visibility: geometry is cut by the cutting planes
    Count
};
constexpr int kGeometryClassCount = static_cast<int>(GeometryClass::Count);

// Selectable "on" only while visible; "!on" (Forced) also while invisible.
enum class Selectability : std::uint8_t { Off, On, Forced };

enum class ColourTarget : int { Markers = 0, Lines, Faces, Edges, Text, Lights, Ambient, Count };
constexpr int kColourTargetCount = static_cast<int>(ColourTarget::Count);

enum class LightingInterpolation : std::uint8_t { None, Gouraud, Phong };
enum class HsrAlgorithm : std::uint8_t { ZBuffer, Painters };
enum class Handedness : std::uint8_t { Right, Left };
enum class LinePattern : std::uint8_t { Solid, Dotted, Dashed, DashDot };
enum class FacePattern : std::uint8_t { Solid, Checker, Diagonal, Crosshatch };
enum class MarkerSymbol : std::uint8_t { Dot, Plus, BoxedStar, BoxedX, X, Circle };
enum class PolygonHandedness : std::uint8_t { None, Right, Left };

// The attributes set on one segment; every unset field is inherited from the
// parent (or the includer) when the tree is drawn or searched.
struct SegmentAttributes {
    std::array<std::optional<Colour>, kColourTargetCount> colour;
    std::optional<float> faceTransmission; // 0 opaque .. 1 invisible
    std::array<std::optional<bool>, kGeometryClassCount> visibility;
    std::array<std::optional<Selectability>, kGeometryClassCount> selectability;

    // rendering options; whether faces take light at all is the "lights"
    // visibility of their segment
    std::optional<LightingInterpolation> lightingInterpolation;
    std::optional<HsrAlgorithm> hsrAlgorithm;

    // heuristics
    std::optional<bool> hiddenSurfaces;
    std::optional<bool> quickMoves;
    std::optional<bool> backplaneCull;
    std::optional<PolygonHandedness> polygonHandedness;
    std::optional<int> relatedSelectionLimit; // -1: no limit

    std::optional<Handedness> handedness;
    std::optional<double> lineWeight;
    std::optional<LinePattern> linePattern;
    std::optional<double> edgeWeight;
    std::optional<FacePattern> facePattern;
    std::optional<double> markerSize;
    std::optional<MarkerSymbol> markerSymbol;

    // driver options (meaningful on the window segment)
    std::optional<double> selectionProximity; // centimetres; 0: none
    std::optional<bool> disableInput;
    std::optional<bool> doubleBuffering;
    std::optional<std::int64_t> windowId;
    std::optional<bool> windowFrame;

    void overlay(const SegmentAttributes& child); // child's set fields win
};

// Every attribute with a value: what a segment draws with after inheritance.
struct ResolvedAttributes {
    std::array<Colour, kColourTargetCount> colour;
    float faceTransmission = 0.0f;
    std::array<bool, kGeometryClassCount> visibility;
    std::array<Selectability, kGeometryClassCount> selectability;
    LightingInterpolation lightingInterpolation = LightingInterpolation::Gouraud;
    HsrAlgorithm hsrAlgorithm = HsrAlgorithm::ZBuffer;
    bool hiddenSurfaces = true;
    bool quickMoves = false;
    bool backplaneCull = false;
    PolygonHandedness polygonHandedness = PolygonHandedness::None;
    int relatedSelectionLimit = -1;
    Handedness handedness = Handedness::Right;
    double lineWeight = 1.0;
    LinePattern linePattern = LinePattern::Solid;
    double edgeWeight = 1.0;
    FacePattern facePattern = FacePattern::Solid;
    double markerSize = 1.0;
    MarkerSymbol markerSymbol = MarkerSymbol::Plus;
    double selectionProximity = 0.1;
    bool disableInput = false;
    bool doubleBuffering = true;
    std::int64_t windowId = 0;
    bool windowFrame = true;

    ResolvedAttributes(); // the defaults of the root
    void apply(const SegmentAttributes& attributes);

    bool visible(GeometryClass c) const { return visibility[static_cast<int>(c)]; }
    // Selectable as drawn: "on" needs the class to be visible, "!on" does not.
    bool selectable(GeometryClass c) const;
    // Faces are shaded by the lights where "lights" is visible; elsewhere
    // they show their own colour.
    bool lit() const { return visible(GeometryClass::Lights); }
    const Colour& colourOf(ColourTarget t) const { return colour[static_cast<int>(t)]; }
};

} // namespace scene
