// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Attributes.h"

namespace scene {

namespace {

// Calls f(into.field, from.field) for every attribute: a segment's record
// and the resolved one name their fields alike.
template <typename Into, typename From, typename F>
void forEachAttribute(Into& into, const From& from, F&& f)
{
    // Both overlay and apply go through this one list, so a field missing here would keep its old
    // value in either. Arrays go element by element, so a record can set one colour and leave its
    // neighbours alone.
    for (int i = 0; i < kColourTargetCount; ++i)
        f(into.colour[i], from.colour[i]);
    for (int i = 0; i < kGeometryClassCount; ++i) {
        f(into.visibility[i], from.visibility[i]);
        f(into.selectability[i], from.selectability[i]);
    }
    f(into.faceTransmission, from.faceTransmission);
    f(into.lightingInterpolation, from.lightingInterpolation);
    f(into.hsrAlgorithm, from.hsrAlgorithm);
    f(into.hiddenSurfaces, from.hiddenSurfaces);
    f(into.quickMoves, from.quickMoves);
    f(into.backplaneCull, from.backplaneCull);
    f(into.polygonHandedness, from.polygonHandedness);
    f(into.relatedSelectionLimit, from.relatedSelectionLimit);
    f(into.handedness, from.handedness);
    f(into.lineWeight, from.lineWeight);
    f(into.linePattern, from.linePattern);
    f(into.edgeWeight, from.edgeWeight);
    f(into.facePattern, from.facePattern);
    f(into.markerSize, from.markerSize);
    f(into.markerSymbol, from.markerSymbol);
    f(into.selectionProximity, from.selectionProximity);
    f(into.disableInput, from.disableInput);
    f(into.doubleBuffering, from.doubleBuffering);
    f(into.windowId, from.windowId);
    f(into.windowFrame, from.windowFrame);
}

// What the later record sets wins.
struct TakeSet {
    // In overlay the target is itself optional and stays unset when neither record sets it; in
    // apply an unset source leaves the resolved value as it was.
    template <typename Into, typename T>
    void operator()(Into& into, const std::optional<T>& from) const
    {
        if (from)
            into = *from;
    }
};

} // namespace

void SegmentAttributes::overlay(const SegmentAttributes& c) { forEachAttribute(*this, c, TakeSet{}); }

ResolvedAttributes::ResolvedAttributes()
{
    // Black goes in first, since a fill after the next two lines would wipe out the lights and
    // ambient colours.
    colour.fill(Colour{0.0f, 0.0f, 0.0f});
    colour[static_cast<int>(ColourTarget::Lights)] = Colour{1.0f, 1.0f, 1.0f};
    colour[static_cast<int>(ColourTarget::Ambient)] = Colour{0.25f, 0.25f, 0.25f};
    visibility.fill(true);
    selectability.fill(Selectability::On);
}

// Call order decides: if two records applied in turn both set the line weight, the second's
// stands, while a weight only the first sets survives.
void ResolvedAttributes::apply(const SegmentAttributes& a) { forEachAttribute(*this, a, TakeSet{}); }

bool ResolvedAttributes::selectable(GeometryClass c) const
{
    const Selectability s = selectability[static_cast<int>(c)];
    // Forced is tested before visibility, so a hidden class can still be selected; On needs the
    // class visible, and any other setting gives false.
    if (s == Selectability::Forced)
        return true;
    return s == Selectability::On && visible(c);
}

} // namespace scene
