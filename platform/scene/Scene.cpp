// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"

#include "scene/OptionParser.h"

#include "TextFold.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

namespace scene {

namespace {

// Keys are negative: -(generation << 25 | index), 6 generation bits over a
// 25-bit index. User numbers are 0 or more, so a block or figure number
// deleted under "no errors" can never reach an item or segment by its key.
constexpr int kIndexBits = 25;
// The low 25 bits, 33554431, which is also the highest index allocateKey hands out before it
// reports a full scene.
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1u;

// Widens to 64 bits before negating, so that the lowest 32-bit value does not overflow. Any key of
// 0 or more becomes 0, whose index liveKey turns down.
std::uint32_t rawKey(Key key) { return key < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(key)) : 0u; }

// Empty parts are dropped, so "/a//b/" gives "a" and "b". The leading slash is lost with them,
// which is why resolve looks for it before it walks the parts.
std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the final part, which has no slash after it,
    // is collected too.
    for (std::size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') {
            const std::string_view part = trimText(path.substr(start, i - start));
            if (!part.empty())
                parts.emplace_back(part);
            start = i + 1;
        }
    return parts;
}

// Throws before the caller's assignment takes place, so a refused value leaves the attribute as it
// was. It has to run inside setOptionsGuarded, which turns the exception into a reported error. A
// NaN weight fails its comparison and is refused as well.
double checked(double value, bool valid, const char* message)
{
    if (!valid)
        throw OptionError(message);
    return value;
}

} // namespace

// Builds the root at once, since resolve and the tree walks index segment 0 without checking that
// it is there.
Scene::Scene() { reset(); }

Scene::~Scene() = default;

// --- system -------------------------------------------------------------------

void Scene::error(const std::string& message) const
{
    // Recorded before the switch is tested, so the last message can still be known while reporting
    // is off.
    m_lastError = message;
    if (m_errorsOff)
        return;
    if (m_errorHandler)
        m_errorHandler(message);
    else
        std::cerr << "scene: " << message << '\n';
}

void Scene::setSystemOptions(std::string_view options)
{
    // The two that drawing a block or a marker asks for around each item.
    if (options == "errors" || options == "no errors") {
        // Just two strings get here and they differ in the first letter: "no errors" sets the
        // flag, "errors" clears it.
        m_errorsOff = options.front() == 'n';
        return;
    }
    try {
        // An unknown name is reported and the rest of the list still takes effect. "warnings" and
        // "info" are accepted and change nothing.
        for (const Option& o : parseOptions(options)) {
            if (o.name == "errors")
                m_errorsOff = o.negated;
            else if (o.name != "warnings" && o.name != "info")
                error("unknown system option \"" + o.name + "\"");
        }
    } catch (const OptionError& e) {
        error(e.what());
    }
}

// Empties the tree and builds the root and the window path anew. Update listeners, the error
// handler, the error switch and the window size are kept.
void Scene::reset()
{
    m_openStack.clear();
    // Every key is freed with a new generation: keys kept from before the
    // reset find nothing afterwards.
    if (!m_segments.empty() && m_segments[0])
        destroySegment(0);
    m_segments.clear();
    m_freeSegments.clear();
    // The key table outlives a reset, because the generations in it are what make old keys fail.
    // On the first call it gets its entry 0, which is reserved for "no key".
    if (m_keys.empty()) {
        m_keys.assign(1, KeySlot{});
        m_keyGenerations.assign(1, 0);
    }
    m_faceLists.clear();
    m_aliases.clear();
    m_openStack.clear();
    m_searches.clear();
    m_hits.clear();
    m_currentHit = 0;
    // With the segment table and its free list both empty, this one gets id 0, the id that the
    // rest of the code takes for the root.
    newSegment(kNoSegment, "");
    // The window of the view and the driver tree above it always exist.
    m_aliases["?driver"] = "/driver";
    // Alias names are stored in lower case because expandAlias folds what it looks up. This one
    // leads through "?driver", so "?Picture" ends as "/driver/msw/window1".
    m_aliases["?picture"] = "?driver/msw/window1";
    m_aliases["?include library"] = "/include library";
    // Creates "driver", "msw" and "window1" below the root; it needs both the root and the aliases
    // set up above.
    resolve("?Picture", true);
}

int Scene::addUpdateListener(std::function<void()> listener)
{
    // The id is the handle for removeUpdateListener. The counter moves on with each registration,
    // so a removed listener's id does not pass to the next one.
    m_updateListeners[m_nextListener] = std::move(listener);
    return m_nextListener++;
}

void Scene::removeUpdateListener(int id) { m_updateListeners.erase(id); }

void Scene::updateDisplay()
{
    // Because of the copy, a listener removed by another during a round is still called in that
    // round, and one added during it waits for the next.
    const auto listeners = m_updateListeners; // a listener may remove itself
    for (const auto& [id, listener] : listeners)
        listener();
}

void Scene::controlUpdate(std::string_view windowPath, std::string_view options)
{
    if (!findSegment(windowPath))
        return error("no window \"" + std::string(windowPath) + "\" to update");
    try {
        for (const Option& o : parseOptions(options))
            if (o.negated || (o.name != "redraw everything" && o.name != "refresh"))
                error("unknown update \"" + o.name + "\"");
    } catch (const OptionError& e) {
        error(e.what());
    }
}

void Scene::setWindowPixels(int width, int height)
{
    // A window shrunk to 0 by 0 is stored as 1 by 1, so viewFrame is not given an empty size from
    // here.
    m_windowWidth = std::max(1, width);
    m_windowHeight = std::max(1, height);
}

std::string Scene::deviceInfo(std::string_view item) const
{
    // Gives for instance "800,600". Any other item yields an empty string and no error.
    if (lowerText(trimText(item)) == "pixels")
        return std::to_string(m_windowWidth) + "," + std::to_string(m_windowHeight);
    return {};
}

// --- keys -----------------------------------------------------------------------

Key Scene::allocateKey(std::uint32_t segment, std::uint32_t slot)
{
    // Reused indices come from the front of the queue and freed ones join at the back. An index
    // thus rests as long as possible, which puts off the moment its 6-bit generation comes round
    // to an old value.
    std::uint32_t index;
    if (!m_freeKeys.empty()) {
        index = m_freeKeys.front();
        m_freeKeys.pop_front();
    } else {
        index = static_cast<std::uint32_t>(m_keys.size());
        // A larger index would spill into the generation bits. The 0 returned instead is no live
        // key, so lookups with it fail.
        if (index > kIndexMask) {
            error("the scene holds too many items");
            return 0;
        }
        m_keys.push_back(KeySlot{});
        // Both tables are indexed by the same number and have to grow together.
        m_keyGenerations.push_back(0);
    }
    m_keys[index] = KeySlot{segment, slot};
    // Index 5 in generation 0 becomes -5; after it has been freed once, generation 1 gives
    // -(33554432 + 5) = -33554437.
    return -static_cast<Key>((static_cast<std::uint32_t>(m_keyGenerations[index]) << kIndexBits) | index);
}

std::uint32_t Scene::keyIndex(Key key) { return rawKey(key) & kIndexMask; }

// A key is live if its index is in range, its generation matches the table's and the slot has an
// owner. The index is written even when the answer is false, so callers must test the result
// before using it.
bool Scene::liveKey(Key key, std::uint32_t& index) const
{
    index = keyIndex(key);
    // Index 0 is never handed out: it stands for every key that is no key.
    return index != 0 && index < m_keys.size() && m_keyGenerations[index] == (rawKey(key) >> kIndexBits) &&
           m_keys[index].segment != kNoSegment;
}

// A key that is already dead is ignored, so freeing twice does not advance the generation twice.
// The generation runs from 0 to 63 and then starts again at 0.
void Scene::freeKey(Key key)
{
    std::uint32_t index = 0;
    if (!liveKey(key, index))
        return;
    m_keys[index] = KeySlot{};
    // A stale key must not find the next owner of the index.
    m_keyGenerations[index] = static_cast<std::uint8_t>((m_keyGenerations[index] + 1) & 0x3F);
    m_freeKeys.push_back(index);
}

Segment* Scene::segmentOfKey(Key key) const
{
    std::uint32_t index = 0;
    if (!liveKey(key, index))
        return nullptr;
    const KeySlot& k = m_keys[index];
    // Items and segments share one key space; the special slot value marks a segment. An item's
    // key therefore gives null here, just as a dead key does.
    if (k.slot != kSegmentSlot)
        return nullptr;
    return m_segments[k.segment].get();
}

bool Scene::lookupItem(Key key, Segment*& segment, std::uint32_t& slot) const
{
    // A local user number of the open segment comes first.
    if (!m_openStack.empty()) {
        // User numbers are kept per segment, so the same number can name different items depending
        // on which segment is open. Only the innermost open segment is searched.
        Segment* s = m_segments[m_openStack.back()].get();
        const std::uint32_t local = s->geometry.userNumbers.find(key);
        if (local != UserNumberIndex::kNone) {
            segment = s;
            slot = local;
            return true;
        }
    }
    std::uint32_t index = 0;
    if (!liveKey(key, index))
        return false;
    const KeySlot& k = m_keys[index];
    // A segment's key is no item; deleteByKey relies on this refusal to go on and try the key as a
    // segment. Both outputs are left untouched when the result is false.
    if (k.slot == kSegmentSlot)
        return false;
    segment = m_segments[k.segment].get();
    slot = k.slot;
    return true;
}

// --- segments ---------------------------------------------------------------------

std::uint32_t Scene::newSegment(std::uint32_t parent, std::string_view name)
{
    std::uint32_t id;
    // Ids are reused, so an id kept past a deletion may name another segment later. Keys carry a
    // generation and do not have that problem.
    if (!m_freeSegments.empty()) {
        id = m_freeSegments.back();
        m_freeSegments.pop_back();
    } else {
        id = static_cast<std::uint32_t>(m_segments.size());
        // Growing the table moves the owning pointers and not the segments, so a Segment pointer
        // held by a caller stays valid while others are created.
        m_segments.emplace_back();
    }
    auto s = std::make_unique<Segment>();
    s->id = id;
    s->parent = parent;
    s->name = std::string(name);
    s->foldedName = lowerText(name);
    s->key = allocateKey(id, kSegmentSlot);
    // Taken from a running counter, so a segment that inherits a freed id still gets a serial of
    // its own.
    s->serial = m_nextSerial++;
    m_segments[id] = std::move(s);
    // New children go to the end, the same place bringToFront moves a segment to. The root has no
    // parent to be listed in.
    if (parent != kNoSegment)
        m_segments[parent]->children.push_back(id);
    return id;
}

std::uint32_t Scene::findChild(std::uint32_t parent, std::string_view name) const
{
    // Names match without regard to case, while the spelling used at creation is kept in the
    // segment for display.
    const std::string key = lowerText(name);
    for (std::uint32_t c : m_segments[parent]->children)
        if (m_segments[c]->foldedName == key)
            return c;
    return kNoSegment;
}

// Replaces the leading alias until the path no longer starts with "?". "?Picture/a" becomes
// "?driver/msw/window1/a" and then "/driver/msw/window1/a".
std::string Scene::expandAlias(std::string_view path) const
{
    std::string p(trimText(path));
    // The limit of 16 rounds ends the loop when aliases refer to each other in a circle.
    for (int guard = 0; guard < 16 && !p.empty() && p.front() == '?'; ++guard) {
        const std::size_t slash = p.find('/');
        const std::string name = lowerText(p.substr(0, slash));
        const auto it = m_aliases.find(name);
        // The empty result stands for an unknown alias. resolve tells it from an empty path by
        // looking for the "?" in the original text.
        if (it == m_aliases.end())
            return {};
        p = it->second + (slash == std::string::npos ? std::string() : p.substr(slash));
    }
    return p;
}

// Walks the path part by part from the root or the open segment and returns the id it ends on, or
// kNoSegment. With create set, missing parts are made on the way; without it the first missing
// part ends the search.
std::uint32_t Scene::resolve(std::string_view path, bool create)
{
    const std::string p = expandAlias(path);
    if (p.empty() && !trimText(path).empty() && trimText(path).front() == '?') {
        // A lookup leaves the report to its caller, which names what it wanted.
        if (create)
            error("unknown alias in \"" + std::string(path) + "\"");
        return kNoSegment;
    }
    // A path without a leading slash starts at the innermost open segment, or at the root when
    // none is open. An empty path has no parts and so returns this starting point itself.
    std::uint32_t at = (!p.empty() && p.front() == '/') || m_openStack.empty() ? 0 : m_openStack.back();
    for (const std::string& part : splitPath(p)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (m_segments[at]->parent == kNoSegment) {
                error("\"" + std::string(path) + "\" climbs above the root");
                return kNoSegment;
            }
            at = m_segments[at]->parent;
            continue;
        }
        const std::uint32_t child = findChild(at, part);
        if (child != kNoSegment) {
            at = child;
        } else if (create) {
            at = newSegment(at, part);
        } else {
            return kNoSegment;
        }
    }
    return at;
}

Key Scene::openSegment(std::string_view path)
{
    const std::uint32_t id = resolve(path, true);
    if (id == kNoSegment)
        return 0;
    // Each successful open needs its own closeSegment: the stack may hold the same segment more
    // than once.
    m_openStack.push_back(id);
    return m_segments[id]->key;
}

bool Scene::openSegmentByKey(Key key)
{
    Segment* s = segmentOfKey(key);
    if (!s) {
        error("no segment has the key " + std::to_string(key));
        return false;
    }
    // The stack holds ids and not pointers, so destroySegment can take an id out of it by value.
    m_openStack.push_back(s->id);
    return true;
}

void Scene::closeSegment()
{
    if (m_openStack.empty()) {
        error("no segment is open");
        return;
    }
    m_openStack.pop_back();
}

Key Scene::openSegmentKey() const { return m_openStack.empty() ? 0 : m_segments[m_openStack.back()]->key; }

// Reports the error itself, so callers just test for null and return. The const overload below
// stays silent, which lets queries run with nothing open.
Segment* Scene::open()
{
    if (m_openStack.empty()) {
        error("no segment is open");
        return nullptr;
    }
    return m_segments[m_openStack.back()].get();
}

const Segment* Scene::open() const { return m_openStack.empty() ? nullptr : m_segments[m_openStack.back()].get(); }

Key Scene::createSegment(std::string_view path)
{
    const std::uint32_t id = resolve(path, true);
    return id == kNoSegment ? 0 : m_segments[id]->key;
}

std::uint32_t Scene::lookup(std::string_view path) const
{
    // Resolving without creating changes nothing.
    return const_cast<Scene*>(this)->resolve(path, false);
}

const Segment* Scene::parentOf(const Segment* s) const
{
    return s->parent == kNoSegment ? nullptr : m_segments[s->parent].get();
}

Key Scene::findSegment(std::string_view path) const
{
    const std::uint32_t id = lookup(path);
    return id == kNoSegment ? 0 : m_segments[id]->key;
}

void Scene::defineAlias(std::string_view alias, std::string_view expansion)
{
    const std::string name = lowerText(trimText(alias));
    // expandAlias cuts the name at the first slash, so a name containing one could not be found
    // again.
    if (name.size() < 2 || name.front() != '?' || name.find('/') != std::string::npos) {
        error("an alias is \"?\" and a name: \"" + std::string(alias) + "\"");
        return;
    }
    // The expansion is stored as text and not resolved, so it may lead to another alias or to a
    // segment that does not exist yet. Defining a name again replaces its expansion.
    m_aliases[name] = std::string(trimText(expansion));
}

void Scene::undefineAlias(std::string_view alias) { m_aliases.erase(lowerText(trimText(alias))); }

// Takes the segment out of its parent's list but leaves its parent field set. bringToFront reads
// that field afterwards to put the segment back.
void Scene::detach(std::uint32_t id)
{
    Segment& s = *m_segments[id];
    if (s.parent != kNoSegment) {
        auto& siblings = m_segments[s.parent]->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    }
}

// Climbs from each open segment to the root. With "/a/b" open, the answer is true for "b", for "a"
// and for the root.
bool Scene::holdsOpenSegment(std::uint32_t id) const
{
    for (std::uint32_t open : m_openStack)
        for (std::uint32_t p = open; p != kNoSegment; p = m_segments[p]->parent)
            if (p == id)
                return true;
    return false;
}

void Scene::destroySegment(std::uint32_t id)
{
    Segment& s = *m_segments[id];
    // Works on a copy because each child detaches itself from the original list while it is being
    // destroyed.
    const std::vector<std::uint32_t> children = s.children;
    for (std::uint32_t c : children)
        destroySegment(c);
    for (std::uint32_t slot = 0; slot < s.geometry.items.size(); ++slot) {
        const ItemRecord& r = s.geometry.items[slot];
        if (r.dead())
            continue;
        // A shell's faces live in a shared table and aux is its hold on them; it has to be given
        // back before the record goes.
        if (r.kind == ItemKind::Shell)
            m_faceLists.release(r.aux);
        freeKey(r.key);
    }
    detach(id);
    // Includes are stored as ids. One left behind would show an unrelated segment as soon as the
    // id was reused.
    for (auto& other : m_segments)
        if (other) {
            auto& inc = other->includes;
            inc.erase(std::remove(inc.begin(), inc.end(), id), inc.end());
        }
    m_openStack.erase(std::remove(m_openStack.begin(), m_openStack.end(), id), m_openStack.end());
    // The key is read from the segment, so it must be freed before the next line destroys the
    // segment and leaves the reference dangling.
    freeKey(s.key);
    m_segments[id].reset();
    m_freeSegments.push_back(id);
}

void Scene::deleteSegment(std::string_view path)
{
    const std::uint32_t id = resolve(path, false);
    if (id == kNoSegment) {
        error("no segment \"" + std::string(path) + "\"");
        return;
    }
    // Id 0 is the starting point of path lookups and the end of climbs, so it has to stay in
    // place.
    if (id == 0) {
        error("the root cannot be deleted");
        return;
    }
    // The caller that opened it will close it: it must stay.
    if (holdsOpenSegment(id)) {
        error("\"" + std::string(path) + "\" is open and cannot be deleted");
        return;
    }
    destroySegment(id);
}

void Scene::deleteByKey(Key key)
{
    Segment* s = nullptr;
    std::uint32_t slot = 0;
    // Items come first, so a user number of the open segment is tried before the key is looked up
    // anywhere else.
    if (lookupItem(key, s, slot)) {
        removeItem(*s, slot);
        return;
    }
    if (Segment* seg = segmentOfKey(key)) {
        // The root has a key as well; it falls through both branches and is left in place without
        // a message.
        if (holdsOpenSegment(seg->id))
            error("the segment with the key " + std::to_string(key) + " is open and cannot be deleted");
        else if (seg->id != 0)
            destroySegment(seg->id);
        return;
    }
    error("nothing has the key " + std::to_string(key));
}

// Moves or renames a segment without touching its id or key, so keys held by callers and entries
// on the open stack go on naming it.
void Scene::renameSegment(std::string_view oldPath, std::string_view newPath)
{
    const std::uint32_t id = resolve(oldPath, false);
    if (id == kNoSegment || id == 0) {
        error("no segment \"" + std::string(oldPath) + "\" to rename");
        return;
    }
    const std::string target = expandAlias(newPath);
    // "/a/b" splits into the parent "/a" and the leaf "b". A target without a slash leaves the
    // segment under its present parent, whichever segment is open.
    const std::size_t slash = target.find_last_of('/');
    const std::string leaf(trimText(slash == std::string::npos ? std::string_view(target)
                                                              : std::string_view(target).substr(slash + 1)));
    if (leaf.empty() || leaf == "." || leaf == "..") {
        error("\"" + std::string(newPath) + "\" is no segment name");
        return;
    }
    std::uint32_t parent = m_segments[id]->parent;
    if (slash != std::string::npos) {
        // For "/b" the part before the slash is empty, which resolve would take for the open
        // segment; "/" is passed to mean the root. Missing parents are created.
        parent = resolve(slash == 0 ? std::string("/") : target.substr(0, slash), true);
        if (parent == kNoSegment)
            return;
    }
    // If the climb from the new parent meets the segment itself, the move would cut a closed ring
    // off the tree.
    for (std::uint32_t p = parent; p != kNoSegment; p = m_segments[p]->parent)
        if (p == id) {
            error("a segment cannot move below itself");
            return;
        }
    // A segment that has the new name already gives it up with all it
    // holds: closing a gap in numbered segments (dxf3 to dxf2 once the
    // second object is gone) renames onto a name that is still there.
    const std::uint32_t existing = findChild(parent, leaf);
    // The name may belong to the segment itself, as when "part" becomes "PART". That changes the
    // spelling and must not destroy anything.
    if (existing != kNoSegment && existing != id) {
        // Renaming "/a/b" to "/a" finds "a" in the way, but destroying "a" would take "b" with it.
        for (std::uint32_t p = m_segments[id]->parent; p != kNoSegment; p = m_segments[p]->parent)
            if (p == existing) {
                error("\"" + std::string(newPath) + "\" holds \"" + std::string(oldPath) + "\" and cannot be replaced by it");
                return;
            }
        if (holdsOpenSegment(existing)) {
            error("\"" + std::string(newPath) + "\" is open and cannot be replaced");
            return;
        }
        destroySegment(existing);
    }
    // Must come before the parent is changed, because detach finds the sibling list through the
    // old parent. The segment then goes to the end of the new list, even if the parent is the
    // same.
    detach(id);
    m_segments[id]->parent = parent;
    m_segments[id]->name = leaf;
    m_segments[id]->foldedName = lowerText(leaf);
    m_segments[parent]->children.push_back(id);
}

void Scene::includeSegment(std::string_view path)
{
    Segment* s = open();
    if (!s)
        return;
    // An include may come before the tree it shows is built.
    const std::uint32_t id = resolve(path, true);
    if (id == kNoSegment)
        return;
    // A second include of the same segment is ignored.
    if (std::find(s->includes.begin(), s->includes.end(), id) == s->includes.end())
        s->includes.push_back(id);
}

void Scene::bringToFront(std::string_view path)
{
    const std::uint32_t id = resolve(path, false);
    if (id == kNoSegment || id == 0) {
        error("no segment \"" + std::string(path) + "\"");
        return;
    }
    detach(id);
    // The last place in the parent's list is the front. The parent is still known here because
    // detach leaves that field alone.
    m_segments[m_segments[id]->parent]->children.push_back(id);
}

namespace {

// The low eight bits stand for item kinds, one per enum value, and these two lie above them. A
// kind numbered 8 or more would fall outside kAllItems, and one numbered 16 would collide with
// this flag.
constexpr unsigned kFlushSegments = 1u << 16;
constexpr unsigned kFlushMatrix = 1u << 17;
constexpr unsigned kindBit(ItemKind k) { return 1u << static_cast<unsigned>(k); }
constexpr unsigned kAllItems = 0xFFu;

// Collects the named kinds into one mask and stops at the first unknown name, which it passes back
// in bad. parseOptions may throw; flushMask catches that.
bool flushKinds(std::string_view text, unsigned& kinds, std::string& bad)
{
    kinds = 0;
    // "lines" takes polylines along, while "polylines" leaves plain lines alone. "geometry" means
    // all item kinds but neither the matrix nor the subsegments, which "everything" adds.
    for (const Option& o : parseOptions(text)) {
        const std::string& n = o.name;
        if (n == "segment" || n == "segments")
            kinds |= kFlushSegments;
        else if (n == "geometry")
            kinds |= kAllItems;
        else if (n == "markers" || n == "marker")
            kinds |= kindBit(ItemKind::Marker);
        else if (n == "shells" || n == "shell")
            kinds |= kindBit(ItemKind::Shell);
        else if (n == "polygons" || n == "polygon")
            kinds |= kindBit(ItemKind::Polygon);
        else if (n == "polylines" || n == "polyline" || n == "inked lines" || n == "inked line")
            kinds |= kindBit(ItemKind::Polyline);
        else if (n == "lines" || n == "line")
            kinds |= kindBit(ItemKind::Line) | kindBit(ItemKind::Polyline);
        else if (n == "text")
            kinds |= kindBit(ItemKind::Text);
        else if (n == "lights" || n == "light" || n == "distant lights")
            kinds |= kindBit(ItemKind::DistantLight);
        else if (n == "cutting planes" || n == "cutting plane")
            kinds |= kindBit(ItemKind::CuttingPlane);
        else if (n == "everything")
            kinds |= kAllItems | kFlushSegments | kFlushMatrix;
        else {
            bad = n;
            return false;
        }
    }
    return true;
}

} // namespace

void Scene::flush(Segment& s, unsigned kinds, bool recursive)
{
    // Subsegments are emptied with the segment flag removed, so this pass does not destroy any of
    // them; the step below does that for the direct children if asked. An open child that survives
    // that step has still lost its contents.
    if (recursive) {
        const std::vector<std::uint32_t> children = s.children;
        for (std::uint32_t c : children)
            flush(*m_segments[c], kinds & ~kFlushSegments, true);
    }
    if (kinds & kFlushSegments) {
        // A copy again, since destroySegment edits the list that is being walked.
        const std::vector<std::uint32_t> children = s.children;
        for (std::uint32_t c : children) {
            if (holdsOpenSegment(c))
                error("\"" + m_segments[c]->name + "\" is open and is not emptied away");
            else
                destroySegment(c);
        }
        // Includes count as subsegments here: the links go and the included segments stay.
        s.includes.clear();
    }
    // The matrix places the geometry and goes with it; the attributes say
    // how whatever comes next is drawn and stay.
    if (kinds & kFlushMatrix)
        s.modelling.reset();
    // When all kinds go, the whole store is replaced at once. The face lists and keys its live
    // items hold lie outside it and must be released first.
    if ((kinds & kAllItems) == kAllItems) {
        for (const ItemRecord& r : s.geometry.items)
            if (!r.dead()) {
                if (r.kind == ItemKind::Shell)
                    m_faceLists.release(r.aux);
                freeKey(r.key);
            }
        // The counts are carried over and raised, so that anyone comparing versions sees a change
        // and not the starting values of a new store.
        const std::uint64_t version = s.geometry.version + 1;
        const std::uint64_t layout = s.geometry.layoutVersion + 1;
        s.geometry = GeometryStore{};
        s.geometry.version = version;
        s.geometry.layoutVersion = layout;
        // The item this key named has just been freed along with the others.
        s.inkKey = 0;
    } else if (kinds & kAllItems) {
        for (std::uint32_t slot = 0; slot < s.geometry.items.size(); ++slot) {
            const ItemRecord& r = s.geometry.items[slot];
            if (!r.dead() && (kinds & kindBit(r.kind)))
                removeItem(s, slot, false);
        }
    }
}

// Reports both an unknown kind and a malformed list and then returns false, so callers give up
// before anything is emptied.
bool Scene::flushMask(std::string_view kinds, unsigned& mask) const
{
    std::string bad;
    try {
        if (flushKinds(kinds, mask, bad))
            return true;
        error("unknown kind \"" + bad + "\" to empty");
    } catch (const OptionError& e) {
        error(e.what());
    }
    return false;
}

std::uint32_t Scene::resolveTree(std::string_view path, bool& recursive)
{
    std::string p(trimText(path));
    recursive = false;
    // "a/...", "a..." and "..." (the open segment) all take the subsegments.
    if (p.size() >= 3 && p.compare(p.size() - 3, 3, "...") == 0) {
        recursive = true;
        p.resize(p.size() - 3);
        // "a/..." is now "a/" and loses its slash. "/..." is now "/" and has to keep it, or it
        // would turn into the open segment.
        if (p.size() > 1 && p.back() == '/')
            p.pop_back();
        if (p.empty())
            p = ".";
    }
    // resolve would answer with the root when nothing is open, and the caller would then empty the
    // whole scene. Here that case is no segment.
    if (p == ".")
        return m_openStack.empty() ? kNoSegment : m_openStack.back();
    return resolve(p, false);
}

void Scene::flushContents(std::string_view path, std::string_view kinds)
{
    unsigned mask = 0;
    if (!flushMask(kinds, mask))
        return;
    bool recursive = false;
    const std::uint32_t id = resolveTree(path, recursive);
    if (id == kNoSegment) {
        error("no segment \"" + std::string(path) + "\" to empty");
        return;
    }
    flush(*m_segments[id], mask, recursive);
}

// Does not descend into subsegments, though kinds that include "segments" still destroy them.
void Scene::flushContentsByKey(Key segmentKey, std::string_view kinds)
{
    Segment* s = segmentOfKey(segmentKey);
    if (!s) {
        error("no segment has the key " + std::to_string(segmentKey));
        return;
    }
    unsigned mask = 0;
    if (flushMask(kinds, mask))
        flush(*s, mask, false);
}

void Scene::renumberKey(Key oldKey, std::int32_t newNumber, std::string_view scope)
{
    const std::string sc = scope == "local" ? std::string() : lowerText(trimText(scope));
    if (sc != "local" && sc != "global" && !sc.empty()) {
        error("unknown key scope \"" + std::string(scope) + "\"");
        return;
    }
    Segment* s = nullptr;
    std::uint32_t slot = 0;
    if (!lookupItem(oldKey, s, slot)) {
        error("no item has the key " + std::to_string(oldKey));
        return;
    }
    GeometryStore& g = s->geometry;
    ItemRecord& r = g.items[slot];
    // The old number goes before the new one is entered; otherwise an item renumbered from 3 to 7
    // would be found under both.
    if (r.flags & ItemRecord::kNumbered)
        g.userNumbers.erase(r.userNumber);
    // A number names one item of its segment: an item that had it gives it up.
    const std::uint32_t holder = g.userNumbers.find(newNumber);
    // The item that loses its number stays in place and can still be reached by its own key.
    if (holder != UserNumberIndex::kNone && holder != slot)
        g.items[holder].flags &= static_cast<std::uint8_t>(~ItemRecord::kNumbered);
    r.userNumber = newNumber;
    r.flags |= ItemRecord::kNumbered;
    g.userNumbers.insert(newNumber, slot);
}

// Climbs to the root and writes the names in reverse. The root itself adds no name, so its path is
// "/", while a dead key gives an empty string.
std::string Scene::segmentPath(Key segmentKey) const
{
    const Segment* s = segmentOfKey(segmentKey);
    if (!s)
        return {};
    std::vector<const Segment*> chain;
    for (const Segment* p = s; p && p->parent != kNoSegment; p = m_segments[p->parent].get())
        chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out += "/" + (*it)->name;
    return out.empty() ? "/" : out;
}

std::string Scene::segmentLeafName(Key segmentKey) const
{
    const Segment* s = segmentOfKey(segmentKey);
    return s ? s->name : std::string();
}

std::vector<std::string> Scene::childNames(std::string_view path) const
{
    // Lists direct children in their stored order; an unknown path gives an empty list.
    std::vector<std::string> out;
    const std::uint32_t id = lookup(path);
    if (id != kNoSegment)
        for (std::uint32_t c : m_segments[id]->children)
            out.push_back(m_segments[c]->name);
    return out;
}

const Segment* Scene::segmentById(std::uint32_t id) const
{
    // Null covers both an id out of range and one whose segment was destroyed, since the table
    // keeps the vacated place for reuse.
    return id < m_segments.size() ? m_segments[id].get() : nullptr;
}

void Scene::batchSynchronised(Key segmentKey)
{
    // A segment deleted in the meantime is passed over without an error.
    if (Segment* s = segmentOfKey(segmentKey))
        s->geometry.batchSynchronised();
}

// --- attributes -------------------------------------------------------------------

SegmentAttributes& Scene::attributes()
{
    static SegmentAttributes scratch; // absorbs writes when nothing is open
    Segment* s = open();
    if (!s) {
        // Cleared on each use, so values written with nothing open do not show up in the next such
        // call.
        scratch = SegmentAttributes{};
        return scratch;
    }
    return s->attributes;
}

// Common path of the attribute setters: it finds the open segment, runs the change and turns an
// OptionError into a reported message. The change works directly on the segment's attributes, so
// whatever it wrote before throwing stays written.
bool Scene::setOptionsGuarded(const std::function<void(SegmentAttributes&)>& apply)
{
    Segment* s = open();
    if (!s)
        return false;
    try {
        apply(s->attributes);
        return true;
    } catch (const OptionError& e) {
        error(e.what());
        return false;
    }
}

void Scene::setColour(std::string_view options)
{
    setOptionsGuarded([&](SegmentAttributes& a) { applyColourOptions(options, a); });
}

void Scene::setColour(ColourTarget target, const Colour& colour)
{
    if (Segment* s = open())
        s->attributes.colour[static_cast<int>(target)] = colour;
}

void Scene::unsetColour()
{
    if (Segment* s = open()) {
        s->attributes.colour.fill(std::nullopt);
        // The face transmission is dropped together with the colours, so the segment inherits both
        // again.
        s->attributes.faceTransmission.reset();
    }
}

void Scene::unsetColour(std::string_view targets)
{
    setOptionsGuarded([&](SegmentAttributes& a) { removeColourOptions(targets, a); });
}

void Scene::setVisibility(std::string_view options)
{
    setOptionsGuarded([&](SegmentAttributes& a) { applyVisibilityOptions(options, a); });
}

void Scene::setSelectability(std::string_view options)
{
    setOptionsGuarded([&](SegmentAttributes& a) { applySelectabilityOptions(options, a); });
}

void Scene::setRenderingOptions(std::string_view options)
{
    setOptionsGuarded([&](SegmentAttributes& a) { applyRenderingOptions(options, a); });
}

void Scene::setHeuristics(std::string_view options)
{
    setOptionsGuarded([&](SegmentAttributes& a) { applyHeuristics(options, a); });
}

void Scene::setHandedness(std::string_view value)
{
    setOptionsGuarded([&](SegmentAttributes& a) { a.handedness = parseHandedness(value); });
}

void Scene::setLineWeight(double weight)
{
    setOptionsGuarded(
        [&](SegmentAttributes& a) { a.lineWeight = checked(weight, weight > 0.0, "a line weight must be positive"); });
}

void Scene::setLinePattern(std::string_view pattern)
{
    setOptionsGuarded([&](SegmentAttributes& a) { a.linePattern = parseLinePattern(pattern); });
}

void Scene::setEdgeWeight(double weight)
{
    setOptionsGuarded(
        [&](SegmentAttributes& a) { a.edgeWeight = checked(weight, weight > 0.0, "an edge weight must be positive"); });
}

void Scene::setFacePattern(std::string_view pattern)
{
    setOptionsGuarded([&](SegmentAttributes& a) { a.facePattern = parseFacePattern(pattern); });
}

void Scene::setMarkerSize(double size)
{
    // Zero is allowed here, unlike for the line and edge weights.
    setOptionsGuarded(
        [&](SegmentAttributes& a) { a.markerSize = checked(size, size >= 0.0, "a marker size cannot be negative"); });
}

void Scene::setMarkerSymbol(std::string_view symbol)
{
    setOptionsGuarded([&](SegmentAttributes& a) { a.markerSymbol = parseMarkerSymbol(symbol); });
}

void Scene::setDriverOptions(std::string_view options)
{
    setOptionsGuarded([&](SegmentAttributes& a) { applyDriverOptions(options, a); });
}

void Scene::setWindowFrame(std::string_view value)
{
    setOptionsGuarded([&](SegmentAttributes& a) { a.windowFrame = parseOnOff(value); });
}

ResolvedAttributes Scene::resolvedAttributes(Key segmentKey) const
{
    ResolvedAttributes r;
    const Segment* s = segmentOfKey(segmentKey);
    std::vector<const Segment*> chain;
    for (const Segment* p = s; p; p = parentOf(p))
        chain.push_back(p);
    // Applied from the root down, so a value set nearer to the segment replaces one from further
    // up. A dead key gives an empty chain and the defaults.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        r.apply((*it)->attributes);
    return r;
}

// --- modelling matrix ------------------------------------------------------------------

void Scene::modifyMatrix(const Matrix4& m)
{
    // The new matrix goes on the left and so acts after what is already there. translate(1, 0, 0)
    // followed by scale(2, 2, 2) puts the origin at (2, 0, 0).
    if (Segment* s = open())
        s->modelling = m * s->modelling.value_or(Matrix4());
}

void Scene::translate(double x, double y, double z) { modifyMatrix(Matrix4::translation(x, y, z)); }

void Scene::scale(double x, double y, double z) { modifyMatrix(Matrix4::scaling(x, y, z)); }

void Scene::rotate(double degreesX, double degreesY, double degreesZ)
{
    // Read from right to left: the turn about x acts first, then y, then z.
    modifyMatrix(Matrix4::rotation(2, degreesZ) * Matrix4::rotation(1, degreesY) * Matrix4::rotation(0, degreesX));
}

void Scene::rotateAbout(const Point3& axis, double degrees) { modifyMatrix(Matrix4::rotationAbout(axis, degrees)); }

void Scene::rotateAbout(const Point3& axisPoint, const Point3& axis, double degrees)
{
    // From right to left, this moves the axis point to the origin, turns, and moves it back, so
    // the point itself stays where it was.
    modifyMatrix(Matrix4::translation(axisPoint.x, axisPoint.y, axisPoint.z) * Matrix4::rotationAbout(axis, degrees) *
                 Matrix4::translation(-axisPoint.x, -axisPoint.y, -axisPoint.z));
}

void Scene::appendModellingMatrix(const Matrix4& matrix) { modifyMatrix(matrix); }

void Scene::setModellingMatrix(const Matrix4& matrix)
{
    if (Segment* s = open())
        s->modelling = matrix;
}

bool Scene::hasModellingMatrix() const
{
    const Segment* s = open();
    return s && s->modelling.has_value();
}

Matrix4 Scene::modellingMatrix() const
{
    const Segment* s = open();
    // No matrix and no open segment both read as the identity; hasModellingMatrix tells whether a
    // matrix is really set.
    return s && s->modelling ? *s->modelling : Matrix4();
}

void Scene::removeModellingMatrix()
{
    if (Segment* s = open())
        s->modelling.reset();
}

bool Scene::hasModellingMatrix(std::string_view path) const
{
    const std::uint32_t id = lookup(path);
    return id != kNoSegment && m_segments[id]->modelling.has_value();
}

Matrix4 Scene::modellingMatrix(std::string_view path) const
{
    const std::uint32_t id = lookup(path);
    return id != kNoSegment && m_segments[id]->modelling ? *m_segments[id]->modelling : Matrix4();
}

void Scene::removeModellingMatrix(std::string_view path)
{
    const std::uint32_t id = resolve(path, false);
    // An unknown path is reported, while a segment that has no matrix passes quietly.
    if (id == kNoSegment)
        return error("no segment \"" + std::string(path) + "\"");
    m_segments[id]->modelling.reset();
}

Matrix4 Scene::objectToWorld(Key segmentKey) const
{
    Matrix4 m;
    // Each ancestor's matrix is put on the left, so the segment's own acts first and the one
    // nearest the root last. A dead key gives the identity.
    for (const Segment* p = segmentOfKey(segmentKey); p; p = parentOf(p))
        if (p->modelling)
            m = *p->modelling * m;
    return m;
}

// --- camera and lights ------------------------------------------------------------------

Camera& Scene::cameraToEdit()
{
    static Camera scratch;
    Segment* s = open();
    if (!s)
        return scratch;
    // The whole inherited camera is copied on the first edit. From then on, changes to an
    // ancestor's camera no longer reach this segment.
    if (!s->camera)
        s->camera = camera(); // a partial camera starts from the inherited one
    return *s->camera;
}

void Scene::setCameraPosition(const Point3& p) { cameraToEdit().position = p; }
void Scene::setCameraTarget(const Point3& p) { cameraToEdit().target = p; }
void Scene::setCameraUpVector(const Point3& v) { cameraToEdit().up = v; }

void Scene::setCameraField(double width, double height)
{
    // Tested before cameraToEdit is called, so a refused size does not leave the segment with a
    // camera of its own. setCameraProjection keeps the same order.
    if (width <= 0.0 || height <= 0.0)
        return error("a camera field must be positive");
    Camera& c = cameraToEdit();
    c.fieldWidth = width;
    c.fieldHeight = height;
}

void Scene::setCameraProjection(std::string_view projection)
{
    const std::string p = lowerText(trimText(projection));
    Projection value;
    if (p == "orthographic")
        value = Projection::Orthographic;
    else if (p == "perspective")
        value = Projection::Perspective;
    else
        return error("unknown projection \"" + std::string(projection) + "\"");
    cameraToEdit().projection = value;
}

void Scene::setCamera(const Camera& c)
{
    if (Segment* s = open())
        s->camera = c;
}

void Scene::dollyCamera(double right, double up, double in)
{
    // Tested here because cameraToEdit would hand back its scratch camera, and there would be no
    // segment to take the handedness from.
    Segment* s = open();
    if (!s)
        return;
    Camera& c = cameraToEdit();
    // Serves for its three directions alone, hence the size of 1 by 1. It is built from the camera
    // before the move.
    const ViewFrame f(c, 1.0, 1.0, resolvedAttributes(s->key).handedness);
    const Point3 d = f.right() * right + f.up() * up + f.forward() * in;
    // Position and target shift by the same amount, which keeps the viewing direction and the
    // distance between them.
    c.position = c.position + d;
    c.target = c.target + d;
}

Camera Scene::inheritedCamera(const Segment* s) const
{
    // The nearest camera counts as a whole; nothing is merged from those further up. A null
    // segment, or a chain without a camera, gives the default one.
    for (const Segment* p = s; p; p = parentOf(p))
        if (p->camera)
            return *p->camera;
    return Camera{};
}

Camera Scene::camera() const { return inheritedCamera(open()); }

Camera Scene::cameraOf(std::string_view path) const
{
    const std::uint32_t id = lookup(path);
    return inheritedCamera(id == kNoSegment ? nullptr : m_segments[id].get());
}

ViewFrame Scene::viewFrame() const
{
    // With the aliases that reset defines, this expands to an absolute path, so the result does
    // not depend on which segment is open.
    const Key window = findSegment("?Picture");
    return ViewFrame(cameraOf("?Picture"), m_windowWidth, m_windowHeight, resolvedAttributes(window).handedness);
}

} // namespace scene
