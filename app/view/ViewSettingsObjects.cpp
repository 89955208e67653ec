// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind's segments styled by the object's own colour, transparency,
// visibility and rendering mode and by the kind's visibility.
#include "view/ViewSettings.h"

#include "view/ProcessScene.h"
#include "view/SceneText.h"

#include "exchange/DxfSet.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceSet.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "scene/Scene.h"

#include <functional>
#include <string>

namespace {

// The three groups of kinds that share their visibility per rendering mode.
enum class Group { Envelopes, Outlines, Faces };

// Replaces the mode's visibility when the object or its kind is switched off.
const char* const kHidden = "everything=off, polygons=off, faces=off, lines=off, lights=off";

// Gives the visibility string for a group and rendering mode, or nullptr for a mode outside 0 to
// 4, which applyStyle takes as a sign to leave the segment's visibility and rendering alone.
const char* modeVisibility(Group group, std::int32_t mode)
{
    // Rows follow the order of Group's enumerators, so reordering or extending the enum needs the
    // same change here. Columns stand for mode 0, mode 1, and modes 2 to 4 together.
    static const char* const table[3][3] = {
        {"faces=off, lines=on, lights=off, cutting planes=on", "polygons=on, lines=on, lights=off, cutting planes=on",
         "polygons=on, lines=on, lights=on, cutting planes=on"},
        {"faces=off, markers=off, lines=on, lights=off, cutting planes=on",
         "faces=on, markers=off, lines=off, lights=off, cutting planes=on",
         "faces=on, markers=off, lines=off, lights=on, cutting planes=on"},
        {"markers=off, polygons=on, faces=off, lines=on, lights=off, cutting planes=on",
         "markers=off, faces=on, lines=off, edges=off, lights=off, cutting planes=on",
         "markers=off, faces=on, lines=off, edges=off, lights=on, cutting planes=on"}};
    // Must come before the lookup, since a negative mode would index outside the table.
    if (mode < 0 || mode > 4)
        return nullptr;
    // Modes 2, 3 and 4 all read the last column and differ only in what modeRendering returns:
    // mode 4 for Faces reads table[2][2].
    return table[static_cast<int>(group)][mode < 2 ? mode : 2];
}

// Accepts the same range, 0 to 4, as modeVisibility. Widening one without the other would let
// applyStyle pass a null pointer to setRenderingOptions.
const char* modeRendering(std::int32_t mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 2: return "no lighting";
    case 3: return "lighting=gouraud";
    case 4: return "lighting=phong";
    default: return nullptr;
    }
}

// Filled by position in the Update methods and styleFaceObjects, so the order of the fields
// matters.
struct Style {
    int red = 0, green = 0, blue = 0;
    // Zero means opaque. Figures and cones pass 0.0f.
    float transparency = 0.0f; // only where the kind has one
    bool visible = true;       // the object's flag and its kind's
    std::int32_t mode = 0;
};

// Gives lines and polygons the same colour in one string, so the object keeps its colour whether
// its mode shows outlines or filled faces.
std::string linesAndPolygons(const Style& st, const char* separator)
{
    const std::string rgb = "(" + RgbBytesText(st.red, st.green, st.blue) + ")";
    return "lines=" + rgb + separator + "polygons=" + rgb;
}

// Styles the open segment: colour (transmission first), then, for a visible
// object, its drawing (where given) and the visibility and rendering of its
// mode; else hidden.
void applyStyle(scene::Scene& s, Group group, const Style& st, const std::string& colour,
                const std::function<void()>& draw = {})
{
    // Clears the colours left by the previous styling. Without it an object whose transparency
    // went back to zero would keep its old transmission.
    s.unsetColour();
    // The same value goes into all three channels, so the transmission adds no tint. Outlines skip
    // this step whatever their transparency.
    if (group != Group::Outlines && st.transparency != 0.0f)
        s.setColour("faces=(transmission=(" + RgbText(st.transparency, st.transparency, st.transparency) + "))");
    s.setColour(colour);
    // An empty function tests false, so kinds that pass no drawing are only restyled. A hidden
    // object is not drawn at all, which saves the work.
    if (st.visible && draw)
        draw();
    // The colour is already set at this point, but the rendering options stay as they were,
    // because nothing is shown that could use them.
    if (!st.visible) {
        s.setVisibility(kHidden);
        return;
    }
    // With an unknown mode both settings stay as the segment last had them.
    if (const char* visibility = modeVisibility(group, st.mode)) {
        s.setVisibility(visibility);
        s.setRenderingOptions(modeRendering(st.mode));
    }
}

// Surfaces and DXF objects: segments numbered from 0 under a prefix, their
// faces in the object's colour.
template <typename Objects>
void styleFaceObjects(const Objects& objects, const std::string& prefix, std::int32_t kindVisible)
{
    // Lasts until the function returns, so it covers the whole loop and the display update.
    CPersistentWaitCursor wait;
    scene::Scene& s = theScene();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto& o = objects[i];
        // Both flags must be set: switching the kind off hides its objects without touching their
        // own flags.
        const Style st{o.red, o.green, o.blue, o.transparency, o.visible != 0 && kindVisible != 0, o.renderMode};
        // The index is the only link between an object and its segment, so the set's order has to
        // match the order in which the segments were numbered.
        s.openSegment(prefix + std::to_string(i));
        applyStyle(s, Group::Faces, st, "polygons=(" + RgbBytesText(st.red, st.green, st.blue) + ")");
        s.closeSegment();
    }
    // Refreshes once after the loop, not once per object.
    s.updateDisplay();
}

} // namespace

// Restyles the envelopes and, unlike the other kinds here, also draws each visible one while its
// segment is open.
void ViewSettings::UpdateEnvelopeSegments()
{
    if (sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    // Held by reference while DrawEnvelope runs inside the loop, so that call must not add or
    // remove envelopes.
    const std::vector<Envelope>& envelopes = theEnvelopeSet().envelopes;
    for (std::size_t i = 0; i < envelopes.size(); ++i) {
        const Envelope& e = envelopes[i];
        const Style st{e.red, e.green, e.blue, e.transparency, e.visible != 0 && envelopesVisible != 0,
                       e.renderMode};
        s.openSegment("?Model/envelopes/env" + std::to_string(i));
        applyStyle(s, Group::Envelopes, st, linesAndPolygons(st, ","),
                   [i] { theEnvelopeSet().DrawEnvelope(static_cast<std::int32_t>(i)); });
        s.closeSegment();
    }
    s.updateDisplay();
}

// Works on existing segments through their stored keys instead of building paths. It does not
// refresh the display itself.
void ViewSettings::UpdateFigureSegments()
{
    if (sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    const std::vector<Figure>& figures = theFigureSet().figures;
    // figureKeys runs parallel to the figures. Figures beyond its end have no key yet and are
    // passed over.
    for (std::size_t i = 0; i < figures.size() && i < figureKeys.size(); ++i) {
        const Figure& f = figures[i];
        // A key of 0 marks a figure without a segment. When the open fails there is nothing to
        // close, hence the jump past closeSegment.
        if (figureKeys[i] == 0 || !s.openSegmentByKey(figureKeys[i]))
            continue;
        const Style st{f.red, f.green, f.blue, 0.0f, f.visible != 0 && figuresVisible != 0, f.renderMode};
        applyStyle(s, Group::Outlines, st, linesAndPolygons(st, ","));
        s.closeSegment();
    }
}

// Gives every level of a cone the same style, each level having its own segment. It does not
// refresh the display itself.
void ViewSettings::UpdateConeSegments()
{
    if (sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    const std::vector<FigureCone>& cones = theConeSet().cones;
    for (std::size_t i = 0; i < cones.size(); ++i) {
        const FigureCone& c = cones[i];
        // The colour is packed with red in the lowest byte: 0xFF8000 gives red 0, green 128, blue
        // 255.
        const Style st{static_cast<int>(c.colour & 0xFF), static_cast<int>((c.colour >> 8) & 0xFF),
                       static_cast<int>((c.colour >> 16) & 0xFF), 0.0f, c.visible != 0 && conesVisible != 0,
                       c.renderMode};
        for (std::size_t level = 0; level < c.levels.size(); ++level) {
            // Cones are numbered from 1 but levels from 0, so the first cone starts at
            // cone1/level0.
            s.openSegment("?Model/cones/cone" + std::to_string(i + 1) + "/level" + std::to_string(level));
            applyStyle(s, Group::Outlines, st, linesAndPolygons(st, ", "));
            s.closeSegment();
        }
    }
}

void ViewSettings::UpdateSurfaceSegments()
{
    if (sceneInitialised != 0)
        styleFaceObjects(theSurfaceSet().surfaces, "?Model/surfaces/surface", surfacesVisible);
}

void ViewSettings::UpdateDxfSegments()
{
    if (sceneInitialised != 0)
        styleFaceObjects(theDxfSet().objects, "?Model/dxf_tree/dxf", dxfVisible);
}
