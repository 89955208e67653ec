// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Attributes.h"

namespace scene {

namespace {

template <typename T>
void take(std::optional<T>& into, const std::optional<T>& from)
{
    if (from)
        into = from;
}

template <typename T>
void use(T& into, const std::optional<T>& from)
{
    if (from)
        into = *from;
}

} // namespace

void SegmentAttributes::overlay(const SegmentAttributes& c)
{
    for (int i = 0; i < kColourTargetCount; ++i)
        take(colour[i], c.colour[i]);
    for (int i = 0; i < kGeometryClassCount; ++i) {
        take(visibility[i], c.visibility[i]);
        take(selectability[i], c.selectability[i]);
    }
    take(faceTransmission, c.faceTransmission);
    take(lighting, c.lighting);
    take(lightingInterpolation, c.lightingInterpolation);
    take(hsrAlgorithm, c.hsrAlgorithm);
    take(hiddenSurfaces, c.hiddenSurfaces);
    take(quickMoves, c.quickMoves);
    take(backplaneCull, c.backplaneCull);
    take(polygonHandedness, c.polygonHandedness);
    take(relatedSelectionLimit, c.relatedSelectionLimit);
    take(handedness, c.handedness);
    take(lineWeight, c.lineWeight);
    take(linePattern, c.linePattern);
    take(edgeWeight, c.edgeWeight);
    take(facePattern, c.facePattern);
    take(markerSize, c.markerSize);
    take(markerSymbol, c.markerSymbol);
    take(selectionProximity, c.selectionProximity);
    take(disableInput, c.disableInput);
    take(doubleBuffering, c.doubleBuffering);
    take(windowId, c.windowId);
    take(windowFrame, c.windowFrame);
}

ResolvedAttributes::ResolvedAttributes()
{
    colour.fill(Colour{0.0f, 0.0f, 0.0f});
    colour[static_cast<int>(ColourTarget::Lights)] = Colour{1.0f, 1.0f, 1.0f};
    colour[static_cast<int>(ColourTarget::Ambient)] = Colour{0.25f, 0.25f, 0.25f};
    visibility.fill(true);
    selectability.fill(Selectability::On);
}

void ResolvedAttributes::apply(const SegmentAttributes& a)
{
    for (int i = 0; i < kColourTargetCount; ++i)
        use(colour[i], a.colour[i]);
    for (int i = 0; i < kGeometryClassCount; ++i) {
        use(visibility[i], a.visibility[i]);
        use(selectability[i], a.selectability[i]);
    }
    use(faceTransmission, a.faceTransmission);
    use(lighting, a.lighting);
    use(lightingInterpolation, a.lightingInterpolation);
    use(hsrAlgorithm, a.hsrAlgorithm);
    use(hiddenSurfaces, a.hiddenSurfaces);
    use(quickMoves, a.quickMoves);
    use(backplaneCull, a.backplaneCull);
    use(polygonHandedness, a.polygonHandedness);
    use(relatedSelectionLimit, a.relatedSelectionLimit);
    use(handedness, a.handedness);
    use(lineWeight, a.lineWeight);
    use(linePattern, a.linePattern);
    use(edgeWeight, a.edgeWeight);
    use(facePattern, a.facePattern);
    use(markerSize, a.markerSize);
    use(markerSymbol, a.markerSymbol);
    use(selectionProximity, a.selectionProximity);
    use(disableInput, a.disableInput);
    use(doubleBuffering, a.doubleBuffering);
    use(windowId, a.windowId);
    use(windowFrame, a.windowFrame);
}

bool ResolvedAttributes::selectable(GeometryClass c) const
{
    const Selectability s = selectability[static_cast<int>(c)];
    if (s == Selectability::Forced)
        return true;
    return s == Selectability::On && visible(c);
}

} // namespace scene
