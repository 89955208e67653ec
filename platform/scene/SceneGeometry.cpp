// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"

#include "scene/OptionParser.h"

#include <algorithm>
#include <cctype>

namespace scene {

// Stores, edits, removes and searches the items of segments. The insert methods check their input
// and go through addItem, which appends a record to the open segment's GeometryStore and ties it
// to a key; later calls find the record again through that key with lookupItem. Removal only marks
// a record dead and counts the waste, until compact rewrites the arrays and repoints the keys.
// Edits raise version counters and may invalidate the spatial index, which refreshIndex rebuilds
// when needed. Content searches sit on a stack and work from a result list taken when they begin.
Key Scene::addItem(Segment& s, ItemKind kind, std::span<const Point3f> points, std::uint32_t aux, std::uint8_t flags)
{
    // The key needs the slot and the record needs the key, so the item is appended with key 0 and
    // completed below.
    const std::uint32_t slot = s.geometry.append(kind, 0, points, aux);
    const Key key = allocateKey(s.id, slot);
    // Taken after the append, which may move the records. The flags are or-ed in so that those set
    // by append survive.
    ItemRecord& r = s.geometry.items[slot];
    r.key = key;
    r.flags |= flags;
    return key;
}

void Scene::removeItem(Segment& s, std::uint32_t slot, bool compactNow)
{
    ItemRecord& r = s.geometry.items[slot];
    // A second removal would release the face list and free the key twice.
    if (r.dead())
        return;
    if (r.kind == ItemKind::Shell)
        m_faceLists.release(r.aux);
    // The string is emptied but its place stays, because other text items refer to theirs by
    // position in the same vector.
    if (r.kind == ItemKind::Text && r.aux < s.geometry.texts.size())
        s.geometry.texts[r.aux] = {};
    if (r.flags & ItemRecord::kNumbered)
        s.geometry.userNumbers.erase(r.userNumber);
    // Otherwise the next ink point would look for a stroke that is gone.
    if (s.inkKey == r.key)
        s.inkKey = 0;
    freeKey(r.key);
    s.geometry.markDead(slot);
    // Compaction renumbers slots, so a caller that removes several items by slot passes false and
    // compacts afterwards.
    if (compactNow && s.geometry.needsCompaction())
        compact(s);
}

// Copies the live items into fresh arrays in their old order. Keys stay valid because their slots
// are rewritten, but any slot number, record reference or point span held from before is stale
// afterwards. Texts are not moved, so aux values carry over unchanged.
void Scene::compact(Segment& s)
{
    GeometryStore& g = s.geometry;
    std::vector<ItemRecord> items;
    std::vector<Point3f> points;
    std::vector<BoxCorners> boxes;
    items.reserve(g.liveItems);
    points.reserve(g.points.size() - g.deadPoints);
    boxes.reserve(g.boxes.size() - g.deadBoxes);
    // Both are rebuilt from live items only, so kinds whose last item was removed drop out of the
    // mask.
    g.userNumbers.clear();
    g.kindMask = 0;
    for (const ItemRecord& r : g.items) {
        if (r.dead())
            continue;
        g.kindMask |= 1u << static_cast<unsigned>(r.kind);
        ItemRecord n = r;
        if (r.box()) {
            // Boxes live in their own array, yet first counts corners, eight to a box. The third
            // live box gets first = 16 and is found again as boxes[16 / 8], that is boxes[2].
            n.first = static_cast<std::uint32_t>(boxes.size() * 8);
            boxes.push_back(g.boxes[r.first / 8]);
        } else {
            n.first = static_cast<std::uint32_t>(points.size());
            points.insert(points.end(), g.points.begin() + r.first, g.points.begin() + r.first + r.count);
        }
        const std::uint32_t slot = static_cast<std::uint32_t>(items.size());
        items.push_back(n);
        // Without this the key would still point at the slot the item had before the move.
        m_keys[keyIndex(n.key)].slot = slot;
        if (n.flags & ItemRecord::kNumbered)
            g.userNumbers.insert(n.userNumber, slot);
    }
    g.items = std::move(items);
    g.points = std::move(points);
    g.boxes = std::move(boxes);
    // With the dead items gone the waste counters restart, and holes and patched are emptied
    // because they describe the old layout.
    g.deadItems = 0;
    g.deadPoints = 0;
    g.deadBoxes = 0;
    g.holes.clear();
    g.patched.clear();
    ++g.layoutVersion;
    // The index holds slot numbers, so it cannot survive the renumbering.
    g.index.clear();
    g.indexedItems = 0;
    g.indexValid = false;
    ++g.version;
}

// Keeps the spatial index usable for picking. It does nothing while the index is valid and few
// items have been added since it was built; otherwise it starts a new one over all live items that
// have a place in space.
void Scene::refreshIndex(Segment& s)
{
    GeometryStore& g = s.geometry;
    // The min keeps the unsigned subtraction from wrapping should indexedItems exceed the number
    // of items. With 1600 items in total, a tail of up to 256 + 100 = 356 is tolerated.
    const std::size_t tail = g.items.size() - std::min<std::size_t>(g.indexedItems, g.items.size());
    // A short tail of new items is searched one by one; a long one is indexed.
    if (g.indexValid && tail <= 256 + g.items.size() / 16)
        return;
    // The index starts as one node; picks split what they reach.
    std::vector<std::uint32_t> ids;
    ids.reserve(g.liveItems);
    for (std::uint32_t slot = 0; slot < g.items.size(); ++slot) {
        const ItemRecord& r = g.items[slot];
        // The points of planes and distant lights are normals and directions, not positions, so
        // bounds made from them would mean nothing.
        if (!r.dead() && r.kind != ItemKind::CuttingPlane && r.kind != ItemKind::DistantLight)
            ids.push_back(slot);
    }
    g.index.reset(ids, [&g](std::uint32_t slot) { return g.boundsOf(g.items[slot]); });
    // Counts all slots, including dead and skipped ones, since the tail is measured by slot
    // number.
    g.indexedItems = static_cast<std::uint32_t>(g.items.size());
    g.indexValid = true;
}

// --- insertion ----------------------------------------------------------------------

Key Scene::insertMarker(const Point3& p)
{
    Segment* s = open();
    if (!s)
        return 0;
    const Point3f pt = toPoint3f(p);
    return addItem(*s, ItemKind::Marker, {&pt, 1}, 0);
}

Key Scene::insertLine(const Point3& a, const Point3& b)
{
    Segment* s = open();
    if (!s)
        return 0;
    const Point3f pts[2] = {toPoint3f(a), toPoint3f(b)};
    return addItem(*s, ItemKind::Line, pts, 0);
}

Key Scene::insertText(const Point3& anchor, std::string_view text)
{
    Segment* s = open();
    if (!s)
        return 0;
    const Point3f pt = toPoint3f(anchor);
    // The string goes in first, so that its index, size - 1, can be stored as the item's aux.
    s->geometry.texts.emplace_back(text);
    return addItem(*s, ItemKind::Text, {&pt, 1}, static_cast<std::uint32_t>(s->geometry.texts.size() - 1));
}

Key Scene::insertPolyline(std::span<const Point3f> points)
{
    Segment* s = open();
    if (!s)
        return 0;
    return addItem(*s, ItemKind::Polyline, points, 0);
}

Key Scene::insertPolygon(std::span<const Point3f> points)
{
    Segment* s = open();
    if (!s)
        return 0;
    if (points.size() < 3) {
        error("a polygon needs three points");
        return 0;
    }
    return addItem(*s, ItemKind::Polygon, points, 0);
}

// Stores the points in the segment and the face list in m_faceLists, with the item's aux naming
// the entry. removeItem releases that entry again.
Key Scene::insertShell(std::span<const Point3f> points, std::span<const std::int32_t> faceList)
{
    Segment* s = open();
    if (!s)
        return 0;
    // Every index must name a point: a bad list would read outside the shell.
    bool inside = true;
    // The callback only gathers the result: once inside is false it stays false. A false return
    // from forEachFace means the list itself is malformed, which is reported separately.
    if (!forEachFace(faceList, [&](std::int32_t, std::span<const std::int32_t> vertices, bool) {
            for (const std::int32_t v : vertices)
                inside = inside && v >= 0 && static_cast<std::size_t>(v) < points.size();
        })) {
        error("a shell face list is malformed");
        return 0;
    }
    if (!inside) {
        error("a shell face names a point it does not have");
        return 0;
    }
    // Acquired only after both checks, so a rejected shell leaves nothing to release.
    const std::uint32_t faces = m_faceLists.acquire(faceList);
    return addItem(*s, ItemKind::Shell, points, faces);
}

Key Scene::insertDistantLight(const Point3& direction)
{
    Segment* s = open();
    if (!s)
        return 0;
    // A zero vector points nowhere. Other lengths are stored as given, without normalizing.
    if (length(direction) == 0.0) {
        error("a light needs a direction");
        return 0;
    }
    const Point3f d = toPoint3f(direction);
    return addItem(*s, ItemKind::DistantLight, {&d, 1}, 0);
}

Key Scene::insertCuttingPlane(double a, double b, double c, double d)
{
    Segment* s = open();
    if (!s)
        return 0;
    if (a == 0.0 && b == 0.0 && c == 0.0) {
        error("a cutting plane needs a normal");
        return 0;
    }
    // The four coefficients are packed into two points, (a, b, c) and (d, 0, 0). Drawing and the
    // metafile writer rely on this layout.
    const Point3f pts[2] = {toPoint3f({a, b, c}), toPoint3f({d, 0.0, 0.0})};
    return addItem(*s, ItemKind::CuttingPlane, pts, 0);
}

// Ends the current stroke, so that the next insertInk in the open segment starts a new polyline.
void Scene::restartInk()
{
    if (Segment* s = open())
        s->inkKey = 0;
}

// Adds a point to the segment's current ink stroke, or starts one. All points of a stroke share
// one key, which is what each call returns.
Key Scene::insertInk(const Point3& p)
{
    Segment* s = open();
    if (!s)
        return 0;
    const Point3f pt = toPoint3f(p);
    Segment* owner = nullptr;
    std::uint32_t slot = 0;
    // The remembered key must still name an item of this very segment; if not, a new stroke
    // begins.
    if (s->inkKey != 0 && lookupItem(s->inkKey, owner, slot) && owner == s) {
        // Offset -1 with nothing to delete means append.
        editPolyline(s->inkKey, -1, 0, {&pt, 1});
        return s->inkKey;
    }
    s->inkKey = addItem(*s, ItemKind::Polyline, {&pt, 1}, 0, ItemRecord::kInked);
    return s->inkKey;
}

// Replaces deleteCount points at offset by the given ones. The work is done on a copy, and the
// result goes back in place, at the end of the point array or in a new range, depending on its
// size. Offsets and counts beyond the end are clamped.
void Scene::editPolyline(Key key, int offset, int deleteCount, std::span<const Point3f> points)
{
    Segment* s = nullptr;
    std::uint32_t slot = 0;
    if (!lookupItem(key, s, slot) || s->geometry.items[slot].kind != ItemKind::Polyline) {
        error("no polyline has the key " + std::to_string(key));
        return;
    }
    GeometryStore& g = s->geometry;
    ItemRecord& r = g.items[slot];
    std::vector<Point3f> current(g.points.begin() + r.first, g.points.begin() + r.first + r.count);
    // At the end (offset -1) the removed points are the last ones: undoing a
    // digitized point removes one there, moving the closing point removes
    // one and inserts one.
    const std::size_t wanted = deleteCount <= 0 ? 0 : static_cast<std::size_t>(deleteCount);
    std::size_t at = 0;
    std::size_t removed = 0;
    if (offset < 0) {
        // With 10 points, offset -1 and deleteCount 1, removed is 1 and at is 9. One inserted
        // point then makes 10 again, so the item keeps its place.
        removed = std::min(wanted, current.size());
        at = current.size() - removed;
    } else {
        at = std::min<std::size_t>(static_cast<std::size_t>(offset), current.size());
        removed = std::min(wanted, current.size() - at);
    }
    current.erase(current.begin() + static_cast<std::ptrdiff_t>(at), current.begin() + static_cast<std::ptrdiff_t>(at + removed));
    current.insert(current.begin() + static_cast<std::ptrdiff_t>(at), points.begin(), points.end());
    // A point moved in place keeps the layout: the view sends the item's
    // points again without building the segment's buffers anew.
    const bool inPlace = current.size() == r.count;
    if (current.size() <= r.count) {
        std::copy(current.begin(), current.end(), g.points.begin() + r.first);
        // A shorter result leaves a gap behind it: going from 5 points to 3 adds 2 dead points.
        g.deadPoints += r.count - current.size();
    } else if (r.first + r.count == g.points.size()) {
        // The last item grows in place: inking stays linear.
        g.points.resize(r.first);
        g.points.insert(g.points.end(), current.begin(), current.end());
    } else {
        g.deadPoints += r.count;
        // An item in the middle cannot grow without overwriting its neighbour, so it moves to the
        // end and its old range becomes waste.
        r.first = static_cast<std::uint32_t>(g.points.size());
        g.points.insert(g.points.end(), current.begin(), current.end());
    }
    r.count = static_cast<std::uint32_t>(current.size());
    if (inPlace) {
        // Once a frame: moves between two frames send the item once.
        const auto recent = g.patched.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(g.patched.size(), 4));
        if (std::find(recent, g.patched.end(), slot) == g.patched.end())
            g.patched.push_back(slot);
    } else
        ++g.layoutVersion;
    // Indexed bounds may no longer fit the changed points. Items in the tail are searched one by
    // one, so editing those leaves the index valid.
    if (slot < g.indexedItems)
        g.indexValid = false;
    ++g.version;
}

std::vector<Point3f> Scene::polylinePoints(Key key) const
{
    Segment* s = nullptr;
    std::uint32_t slot = 0;
    if (!lookupItem(key, s, slot) || s->geometry.items[slot].kind != ItemKind::Polyline) {
        error("no polyline has the key " + std::to_string(key));
        return {};
    }
    const auto pts = s->geometry.pointsOf(s->geometry.items[slot]);
    return {pts.begin(), pts.end()};
}

// Copies an item's kind and points out. A requested face list is cleared first, so it comes back
// empty for anything but a shell. An unknown key returns false without an error message.
bool Scene::itemGeometry(Key key, ItemKind& kind, std::vector<Point3f>& points, std::vector<std::int32_t>* faceList) const
{
    Segment* s = nullptr;
    std::uint32_t slot = 0;
    if (!lookupItem(key, s, slot))
        return false;
    const ItemRecord& r = s->geometry.items[slot];
    kind = r.kind;
    const auto pts = s->geometry.pointsOf(r);
    points.assign(pts.begin(), pts.end());
    if (faceList) {
        faceList->clear();
        if (r.kind == ItemKind::Shell)
            *faceList = m_faceLists.entry(r.aux).faces;
    }
    return true;
}

std::string Scene::itemText(Key key) const
{
    Segment* s = nullptr;
    std::uint32_t slot = 0;
    if (!lookupItem(key, s, slot) || s->geometry.items[slot].kind != ItemKind::Text)
        return {};
    return s->geometry.texts[s->geometry.items[slot].aux];
}

Key Scene::itemSegment(Key key) const
{
    Segment* s = nullptr;
    std::uint32_t slot = 0;
    return lookupItem(key, s, slot) ? s->key : 0;
}

// --- contents search ------------------------------------------------------------------

namespace {

// Tells whether an item type is asked for. "geometry" takes all but segments, "polyline" also
// takes inked lines, and a trailing s is ignored, so "markers" matches "marker".
bool wanted(const std::vector<std::string>& types, const std::string& type)
{
    for (const std::string& t : types) {
        if (t == type || t == "everything")
            return true;
        if (t == "geometry" && type != "segment")
            return true;
        if ((t == "polyline" || t == "polylines") && type == "inked line")
            return true;
        if (t.size() > 1 && t.back() == 's' && t.substr(0, t.size() - 1) == type)
            return true;
    }
    return false;
}

} // namespace

// Collects all matches at once, so later edits do not change the result list. The searched segment
// itself is not listed, only its items and child segments; a recursive path descends further.
void Scene::beginContentsSearch(std::string_view path, std::string_view types)
{
    ContentsSearch search;
    std::vector<std::string> wantedTypes;
    try {
        for (const Option& o : parseOptions(types))
            wantedTypes.push_back(o.name);
    } catch (const OptionError& e) {
        // A type list that cannot be parsed is reported, and the search then falls back to
        // everything.
        error(e.what());
    }
    if (wantedTypes.empty())
        wantedTypes.push_back("everything");
    bool recursive = false;
    const std::uint32_t id = resolveTree(path, recursive);
    if (id == kNoSegment) {
        error("no segment \"" + std::string(path) + "\" to search");
    } else {
        std::vector<std::uint32_t> todo{id};
        while (!todo.empty()) {
            const Segment& s = *m_segments[todo.back()];
            todo.pop_back();
            for (const ItemRecord& r : s.geometry.items)
                if (!r.dead() && wanted(wantedTypes, itemTypeName(r)))
                    search.found.emplace_back(itemTypeName(r), (r.flags & ItemRecord::kNumbered) ? r.userNumber : r.key);
            for (std::uint32_t c : s.children) {
                // Direct children are listed even when the search is not recursive.
                if (wanted(wantedTypes, "segment"))
                    search.found.emplace_back("segment", m_segments[c]->key);
                if (recursive)
                    todo.push_back(c);
            }
        }
    }
    // Pushed even when the path was not found, so every begin can be paired with an
    // endContentsSearch.
    m_searches.push_back(std::move(search));
}

// Hands out the next result of the innermost search. Running out returns false silently and leaves
// type and key alone; calling it with no search open is an error.
bool Scene::findContents(std::string& type, Key& key)
{
    if (m_searches.empty()) {
        error("no contents search is under way");
        return false;
    }
    ContentsSearch& s = m_searches.back();
    if (s.next >= s.found.size())
        return false;
    type = s.found[s.next].first;
    key = s.found[s.next].second;
    ++s.next;
    return true;
}

int Scene::showContentsCount() const
{
    // The total found, which does not shrink as findContents advances.
    return m_searches.empty() ? 0 : static_cast<int>(m_searches.back().found.size());
}

void Scene::endContentsSearch()
{
    if (!m_searches.empty())
        m_searches.pop_back();
}

} // namespace scene
