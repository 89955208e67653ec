// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Visibility = std::array<std::optional<bool>, scene::kGeometryClassCount>;

// The attributes a segment itself sets (nothing inherited).
inline auto ownAttributes(std::int32_t key)
{
    scene::Scene& s = theScene();
    s.openSegmentByKey(key);
    const auto a = s.attributes();
    s.closeSegment();
    return a;
}

// What a segment itself says about visibility.
inline Visibility ownVisibility(std::int32_t key)
{
    return ownAttributes(key).visibility;
}

// The visibility a segment has once the options are set on top of before.
inline Visibility withOptions(const Visibility& before, const std::string& options)
{
    scene::Scene scratch;
    scratch.openSegment("/segment");
    scratch.attributes().visibility = before;
    scratch.setVisibility(options);
    const Visibility v = scratch.attributes().visibility;
    scratch.closeSegment();
    return v;
}

// The colours a segment itself sets, and those an option text sets.
using Colours = std::array<std::optional<scene::Colour>, scene::kColourTargetCount>;

inline Colours OwnColours(std::int32_t key)
{
    return ownAttributes(key).colour;
}

inline Colours ColoursOf(const std::string& options)
{
    scene::Scene scratch;
    scratch.openSegment("/segment");
    scratch.setColour(options);
    const Colours c = scratch.attributes().colour;
    scratch.closeSegment();
    return c;
}

// What the process scene holds, read the way the view draws it.
struct SceneItem {
    std::int32_t number = -1; // the local user number, -1 without
    scene::ItemKind kind = scene::ItemKind::Marker;
    std::vector<scene::Point3f> points;
};

// The segment of a key as drawn (attributes after inheritance); null when
// the key names no segment under the picture. The list is kept alive in
// the caller's storage.
inline const scene::DrawEntry* SceneEntry(std::int32_t key, scene::DrawList& storage)
{
    storage = theScene().collectDrawList();
    for (const scene::DrawEntry& e : storage.entries)
        if (e.segment->key == key)
            return &e;
    return nullptr;
}

inline std::vector<SceneItem> SceneItems(std::int32_t key)
{
    std::vector<SceneItem> out;
    scene::DrawList list;
    const scene::DrawEntry* e = SceneEntry(key, list);
    if (!e)
        return out;
    const scene::GeometryStore& g = e->segment->geometry;
    for (const scene::ItemRecord& r : g.items) {
        if (r.dead())
            continue;
        const scene::ItemPoints p = g.pointsOf(r);
        out.push_back({r.flags & scene::ItemRecord::kNumbered ? r.userNumber : -1, r.kind, {p.begin(), p.end()}});
    }
    return out;
}

// Block number -> bin, for every item of the block bins.
inline std::multimap<std::int32_t, int> BlockBins()
{
    std::multimap<std::int32_t, int> out;
    for (int b = 0; b < ViewSettings::kBins; ++b)
        for (const SceneItem& i : SceneItems(theViewSettings().blockBinKeys[static_cast<std::size_t>(b)]))
            out.emplace(i.number, b);
    return out;
}

// The items of the block bins, by block number.
inline std::map<std::int32_t, SceneItem> BlockItems()
{
    std::map<std::int32_t, SceneItem> out;
    for (int b = 0; b < ViewSettings::kBins; ++b)
        for (const SceneItem& i : SceneItems(theViewSettings().blockBinKeys[static_cast<std::size_t>(b)]))
            out[i.number] = i;
    return out;
}

// A new scene built for the view settings of a test.
inline void BuildTestScene()
{
    theScene().reset();
    theScene().setWindowPixels(800, 600);
    theViewSettings().sceneInitialised = 0;
    theViewSettings().InitializeScene(1);
}
