// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Attributes.h"
#include "scene/Camera.h"
#include "scene/CoordinateSpace.h"
#include "scene/FaceListPool.h"
#include "scene/GeometryStore.h"
#include "scene/Matrix4.h"
#include "scene/Segment.h"
#include "scene/Selection.h"
#include "scene/Vec3.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

// One segment to draw or search, as the traversal of a window meets it: its
// attributes after inheritance and its object-to-world matrix.
struct DrawEntry {
    const Segment* segment = nullptr;
    ResolvedAttributes attributes;
    Matrix4 toWorld;
};

struct LightEntry {
    Point3 direction;   // world, toward which the light shines
    Colour colour;
};

// Everything a window shows: the segments in drawing order, the camera,
// lights and cutting planes in world coordinates.
struct DrawList {
    std::vector<DrawEntry> entries;
    Camera camera;
    Handedness handedness = Handedness::Right;
    std::vector<LightEntry> lights;
    std::vector<std::array<double, 4>> cuttingPlanes; // a x + b y + c z + d > 0 is cut away
    Colour ambient{0.2f, 0.2f, 0.2f};
};

// The retained-mode scene: a tree of named segments with inherited
// attributes, modelling matrices, a camera, lights, cutting planes and
// keyed geometry, with selection and coordinate conversion. Calls act on
// the open segment; opens nest. Errors (a bad path, an unknown key, a bad
// option string) go to the error handler unless "no errors" is set; the
// call then does nothing.
//
// Modelling transforms: each call composes a new transform that is applied
// after the ones already on the segment (M := T * M for column vectors); a
// segment's points reach the world through its own matrix first, then its
// parent's, up to the root: world = M_root * ... * M_parent * M_segment * p.
class Scene {
public:
    using ErrorHandler = std::function<void(const std::string&)>;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- system -----------------------------------------------------------
    // "no errors" / "errors"; "warnings" and "info" are accepted: the scene
    // reports nothing but errors.
    void setSystemOptions(std::string_view options);
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }
    const std::string& lastError() const { return m_lastError; }
    // Clears the whole tree and every alias back to the start state.
    void reset();
    // Called by updateDisplay; the id removes the listener again.
    int addUpdateListener(std::function<void()> listener);
    void removeUpdateListener(int id);
    void updateDisplay();
    // "redraw everything" or "refresh" for a window: the view repaints the
    // whole picture on every update anyway and rebuilds only what changed,
    // so this checks the request and asks for nothing more.
    void controlUpdate(std::string_view windowPath, std::string_view options);
    // Window size in pixels, set by the view that shows "?Picture".
    void setWindowPixels(int width, int height);
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }
    // "pixels" gives "width,height"; unknown items give an empty string.
    std::string deviceInfo(std::string_view item) const;

    // --- segments ---------------------------------------------------------
    // Paths: "/a/b" from the root, "?Alias/b" through an alias, "b" or
    // "./b" below the open segment, "." the open segment, ".." its parent.
    Key openSegment(std::string_view path);  // creates what is missing
    bool openSegmentByKey(Key key);
    void closeSegment();
    Key openSegmentKey() const;
    int openDepth() const { return static_cast<int>(m_openStack.size()); }
    Key createSegment(std::string_view path);
    Key findSegment(std::string_view path) const; // 0 when missing
    void defineAlias(std::string_view alias, std::string_view expansion);
    void undefineAlias(std::string_view alias);
    std::string expandAlias(std::string_view path) const;
    void deleteSegment(std::string_view path);
    // Deletes the segment or item with this key; in the open segment a local
    // user number is tried first.
    void deleteByKey(Key key);
    // Renames or moves a segment; the target's parent is created if needed.
    // A segment that has the new name already is deleted with everything
    // in it, as when a later numbered segment closes the gap left by an
    // emptied one.
    void renameSegment(std::string_view oldPath, std::string_view newPath);
    void includeSegment(std::string_view path); // into the open segment
    void bringToFront(std::string_view path);   // drawn last among its siblings
    // Empties a segment of the kinds named, comma separated:
    // - "geometry": every item; "markers", "lines" (lines and polylines),
    //   "polylines" or "inked lines", "polygons", "shells", "text",
    //   "lights", "cutting planes": those items only;
    // - "segment": the subsegments (deleted) and the includes;
    // - "everything": all of the above and the modelling matrix, which
    //   places the geometry: a redrawn ellipsoid scales and turns afresh.
    // No kind removes the segment's own attributes (colour, transmission,
    // visibility, selectability, rendering options, heuristics, weights,
    // patterns, marker size and symbol, driver options) or its camera: the
    // callers set an object's colours and then draw it into its emptied
    // segment. A path ending in "..." ("?Model...", "?Model/...", or "..."
    // for the open segment) also empties every subsegment, and "." is the
    // open segment.
    void flushContents(std::string_view path, std::string_view kinds);
    void flushContentsByKey(Key segmentKey, std::string_view kinds);
    // Gives the item a user number local to the open segment ("local"), by
    // which selection reports it and deleteByKey finds it.
    void renumberKey(Key oldKey, std::int32_t newNumber, std::string_view scope = "local");
    std::string segmentPath(Key segmentKey) const;
    std::string segmentLeafName(Key segmentKey) const;
    std::vector<std::string> childNames(std::string_view path) const;

    // --- attributes of the open segment ----------------------------------
    SegmentAttributes& attributes();          // typed access
    void setColour(std::string_view options); // "lines=red", "faces=(diffuse=red, transmission=0.5)"
    void setColour(ColourTarget target, const Colour& colour);
    void unsetColour();
    // Removes the colour of some targets only: "lines", "faces", "geometry", ...
    void unsetColour(std::string_view targets);
    void setVisibility(std::string_view options);
    void setSelectability(std::string_view options);
    void setRenderingOptions(std::string_view options);
    void setHeuristics(std::string_view options);
    void setHandedness(std::string_view value);
    void setLineWeight(double weight);
    void setLinePattern(std::string_view pattern);
    void setEdgeWeight(double weight);
    void setFacePattern(std::string_view pattern);
    void setMarkerSize(double size);
    void setMarkerSymbol(std::string_view symbol);
    void setDriverOptions(std::string_view options);
    void setWindowFrame(std::string_view value);
    ResolvedAttributes resolvedAttributes(Key segmentKey) const; // along the parents

    // --- modelling matrix of the open segment ------------------------------
    void translate(double x, double y, double z);
    void scale(double x, double y, double z);
    void rotate(double degreesX, double degreesY, double degreesZ); // about x, then y, then z
    void rotateAbout(const Point3& axis, double degrees);
    void rotateAbout(const Point3& axisPoint, const Point3& axis, double degrees);
    void appendModellingMatrix(const Matrix4& matrix);
    void setModellingMatrix(const Matrix4& matrix);
    bool hasModellingMatrix() const;
    Matrix4 modellingMatrix() const; // identity when none
    void removeModellingMatrix();
    bool hasModellingMatrix(std::string_view path) const;
    Matrix4 modellingMatrix(std::string_view path) const; // identity when none
    void removeModellingMatrix(std::string_view path);
    Matrix4 objectToWorld(Key segmentKey) const;

    // --- camera and lights --------------------------------------------------
    void setCameraPosition(const Point3& p);
    void setCameraTarget(const Point3& p);
    void setCameraUpVector(const Point3& v);
    void setCameraField(double width, double height);
    void setCameraProjection(std::string_view projection); // "orthographic", "perspective"
    void setCamera(const Camera& camera);
    // Moves position and target together by (right, up, toward the target).
    void dollyCamera(double right, double up, double in);
    Camera camera() const;                       // of the open segment, inherited
    Camera cameraOf(std::string_view path) const;
    Key insertDistantLight(const Point3& direction);
    Key insertCuttingPlane(double a, double b, double c, double d);

    // --- geometry (into the open segment) -----------------------------------
    Key insertMarker(const Point3& p);
    Key insertLine(const Point3& a, const Point3& b);
    Key insertText(const Point3& anchor, std::string_view text);
    Key insertPolyline(std::span<const Point3f> points);
    Key insertPolygon(std::span<const Point3f> points);
    Key insertShell(std::span<const Point3f> points, std::span<const std::int32_t> faceList);
    void restartInk();
    Key insertInk(const Point3& p);
    // Removes count points at offset and inserts points there; offset -1 is
    // the end of the polyline, where the count removes the last points.
    void editPolyline(Key key, int offset, int deleteCount, std::span<const Point3f> points);
    std::vector<Point3f> polylinePoints(Key key) const;
    // The points of any item, and its kind; false for an unknown key.
    bool itemGeometry(Key key, ItemKind& kind, std::vector<Point3f>& points,
                      std::vector<std::int32_t>* faceList = nullptr) const;
    std::string itemText(Key key) const;
    Key itemSegment(Key key) const;

    // --- contents search ----------------------------------------------------
    // Types: "inked line", "polyline", "line", "marker", "polygon", "shell",
    // "text", "segment", "cutting plane", "distant light", "geometry",
    // "everything". Searches nest.
    void beginContentsSearch(std::string_view path, std::string_view types);
    bool findContents(std::string& type, Key& key);
    int showContentsCount() const;
    void endContentsSearch();

    // --- selection ----------------------------------------------------------
    // Selects at a window point of the window segment (normally "?Picture");
    // returns the hit count, nearest first.
    int computeSelection(std::string_view windowPath, std::string_view action, double x, double y);
    int computeSelectionByArea(std::string_view windowPath, std::string_view action,
                               double left, double right, double bottom, double top);
    int selectionCount() const { return static_cast<int>(m_hits.size()); }
    bool findRelatedSelection(); // steps to the next hit
    std::string selectedSegmentName() const; // leaf name of the current hit
    std::string selectedSegmentPath() const;
    bool selectionElement(Key& key, std::int32_t offsets[3]) const;
    const std::vector<SelectionHit>& hits() const { return m_hits; }

    // --- conversion -----------------------------------------------------------
    // "object" is the space of the named segment (its modelling matrices);
    // the window spaces are those of the window that shows it.
    bool computeCoordinates(std::string_view segmentPath, std::string_view inSpace, const Point3& in,
                            std::string_view outSpace, Point3& out) const;
    bool convert(Key segmentKey, CoordinateSpace from, const Point3& in, CoordinateSpace to, Point3& out) const;
    ViewFrame viewFrame() const; // the camera of "?Picture" on the window

    // --- drawing ------------------------------------------------------------
    DrawList collectDrawList(std::string_view windowPath = "?Picture") const;
    const Segment* segmentById(std::uint32_t id) const;
    // The view has drawn the segment's geometry as it stands.
    void batchSynchronised(Key segmentKey);
    const FaceListPool& faceLists() const { return m_faceLists; }
    // Writes the tree below a segment to a file of our own text format;
    // without "overwrite" in options an existing file is an error.
    bool writeMetafile(std::string_view path, const std::filesystem::path& file, std::string_view options);
    std::size_t memoryBytes() const; // the scene's own memory, every segment

private:
    friend class SceneAccess;
    struct KeySlot {
        std::uint32_t segment = kNoSegment; // kNoSegment: free
        std::uint32_t slot = 0;             // kSegmentSlot for the segment itself
    };
    static constexpr std::uint32_t kSegmentSlot = 0xFFFFFFFFu;

    void error(const std::string& message) const;
    Segment* open();
    const Segment* open() const;
    Segment* segmentOfKey(Key key) const;
    bool lookupItem(Key key, Segment*& segment, std::uint32_t& slot) const;
    Key allocateKey(std::uint32_t segment, std::uint32_t slot);
    static std::uint32_t keyIndex(Key key);
    bool liveKey(Key key, std::uint32_t& index) const; // the key names a segment or item now
    void freeKey(Key key);
    std::uint32_t resolve(std::string_view path, bool create);
    std::uint32_t lookup(std::string_view path) const; // resolve without creating
    const Segment* parentOf(const Segment* s) const;   // nullptr for the root
    Camera inheritedCamera(const Segment* s) const;
    std::uint32_t findChild(std::uint32_t parent, std::string_view name) const;
    std::uint32_t newSegment(std::uint32_t parent, std::string_view name);
    void destroySegment(std::uint32_t id);
    bool holdsOpenSegment(std::uint32_t id) const; // id or a segment below it is open
    void detach(std::uint32_t id);
    void flush(Segment& s, unsigned kinds, bool recursive);
    bool flushMask(std::string_view kinds, unsigned& mask) const;
    // A path that may end in "/..." (or be "..."): its segment, and whether
    // its subsegments count too; "." is the open segment.
    std::uint32_t resolveTree(std::string_view path, bool& recursive);
    Key addItem(Segment& s, ItemKind kind, std::span<const Point3f> points, std::uint32_t aux, std::uint8_t flags = 0);
    void removeItem(Segment& s, std::uint32_t slot, bool compactNow = true);
    void compact(Segment& s);
    void refreshIndex(Segment& s);
    void modifyMatrix(const Matrix4& m);
    Camera& cameraToEdit();
    void collect(std::uint32_t id, const ResolvedAttributes& parent, const Matrix4& parentMatrix, DrawList& out,
                 int depth) const;
    bool setOptionsGuarded(const std::function<void(SegmentAttributes&)>& apply);
    int select(std::string_view windowPath, double left, double right, double bottom, double top, bool area);

    std::vector<std::unique_ptr<Segment>> m_segments;
    std::vector<std::uint32_t> m_freeSegments;
    std::vector<KeySlot> m_keys;
    std::vector<std::uint8_t> m_keyGenerations;
    std::deque<std::uint32_t> m_freeKeys; // oldest first: a stale key stays stale long
    std::uint64_t m_nextSerial = 1;
    FaceListPool m_faceLists;
    std::map<std::string, std::string> m_aliases; // folded alias name -> expansion
    std::vector<std::uint32_t> m_openStack;
    bool m_errorsOff = false;
    mutable std::string m_lastError;
    ErrorHandler m_errorHandler;
    std::map<int, std::function<void()>> m_updateListeners;
    int m_nextListener = 1;
    int m_windowWidth = 800;
    int m_windowHeight = 600;

    struct ContentsSearch {
        std::vector<std::pair<std::string, Key>> found;
        std::size_t next = 0;
    };
    std::vector<ContentsSearch> m_searches;
    std::vector<SelectionHit> m_hits;
    std::size_t m_currentHit = 0;
};

} // namespace scene
