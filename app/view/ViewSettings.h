// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/RedrawRequests.h"
#include "project/SceneSegments.h"
#include "project/ViewVolume.h"
#include "scene/Vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Block;
namespace platform { class CArchive; }

// How the 3-D scene shows the project: which kind of object is visible and
// selectable, how blocks are drawn, which colour bins are shown per colour
// table, the light and hidden-surface settings and the keys of the scene
// segments that the drawing code opens again; with the operations that
// build the scene tree, keep the camera on the current view section and
// bring every kind's segments in line with these settings. The scene is the
// process-wide one (view/ProcessScene.h). The keys that the objects' own
// drawing opens again are its SceneSegments.
class ViewSettings : public SceneSegments {
public:
    static constexpr int kBins = 26;   // bins 0 to 24 and 25 for the unbinned
    static constexpr int kTables = 10; // one visibility list per colour table
    static constexpr int kKindKeys = 8;

    using BinFlags = std::array<std::int32_t, kBins>;

    ViewSettings();

    // New project: when the scene exists, the picture's camera goes back to
    // its start and "?Model" is emptied; then the flags, light and bin
    // visibility go back to their defaults. Texts, keys and key lists stay.
    void Reset();

    // The record "View Settings"; reading gates on the loaded file version
    // and changes only the fields it reads. A damaged record raises the
    // archive's error and leaves the settings as they were.
    int Serialize(platform::CArchive& ar);

    // --- scene tree and camera ----------------------------------------------
    // Builds the segment tree for the view's window; a second call keeps the
    // aliases and builds everything under "?Model" anew.
    void InitializeScene(std::uint32_t windowId);
    // Camera, light and slab, axis icon and reference grid after the view
    // section or the display settings changed.
    void UpdateView();
    void ApplySectionView();
    using ViewVolume = ::ViewVolume;
    ViewVolume CurrentViewVolume() const;
    void FitViewToProjectExtents();
    // Corners of the zoom box in outer pixels; the caller updates the view.
    void ZoomToWindowRect(double x1, double y1, double x2, double y2);
    void PanByWindowPoints(double fromX, double fromY, double toX, double toY);
    void ZoomByFactor(double factor);
    void DrawAxisIcon();
    void CreateManipulationFeedback(const scene::Point3& centre);
    // Draws or empties the reference grid by the project settings.
    void UpdateReferenceGrid();

    // --- blocks and the kinds' segments -------------------------------------
    // Insert a block under its number into its colour-bin segment (taken
    // from the current colour table), replacing its earlier item.
    void InsertBlockBox(std::int64_t number, const Block& block);
    void InsertBlockMarker(std::int64_t number, const Block& block);
    void InsertBlockFace(std::int64_t number, const Block& block, int plane);
    // A block whose bin (0..25) is known drawn at its centre (world
    // coordinates) as the display mode draws it: a marker in mode 1, a box in
    // modes 2 and 3 (the plan face in mode 3 of a two-dimensional project), a
    // face in the plane of modes 4 to 6.
    void InsertBlockItem(std::int64_t number, int bin, double x, double y, double z, std::int32_t mode);
    // The same for blocks of one bin at once, in their order.
    using BlockAt = RedrawRequests::BlockAt;
    void InsertBlockItems(int bin, const BlockAt* first, const BlockAt* last, std::int32_t mode);
    // Inserts a marker at a composite's local position into the composite
    // bin segment, under the composite's index (how a pick finds it again).
    void InsertCompositeMarker(int bin, std::int32_t index, float x, float y, float z);
    // Empties a segment of its geometry by its key.
    void FlushSegment(std::int32_t key);
    void SetSegmentSelectability(std::int32_t key, const std::string& options);
    // Shows or hides the block and composite bin segments by the bin
    // visibility of the current colour table.
    void ApplyBinVisibility();
    // The colour of bin 0..24 in its composite and block segments (red,
    // green and blue 0..1); all 25 from the current colour table.
    void SetBinColour(int bin, float red, float green, float blue);
    void ApplyBinColours();
    void UpdateVisibility();
    void UpdateEnvelopeSegments();
    void UpdateFigureSegments();
    void UpdateConeSegments();
    void UpdateSurfaceSegments();
    void UpdateDxfSegments();
    void ApplySelectability();
    void DisableSelection();
    // The search ellipsoid: radii, azimuth, dip and spin in degrees, centre
    // minus the local origin.
    void ShowEllipsoid(double major, double median, double minor, double azimuth, double dip, double spin,
                       double cx, double cy, double cz);

    // What shown blocks show in a display mode: markers in mode 1, edges in
    // mode 3, polygons otherwise; cut by the section slab.
    static const char* BlockVisibility(std::int32_t mode);

    std::array<float, 3> axisIconOrigin{};
    // Calls of UpdateView that reached the scene (never stored; the
    // benchmarks count them).
    std::int64_t viewUpdates = 0;
    std::string compositeMarkerSymbol = "+";
    std::string projection = "Orthographic";
    float ambientLevel = 0.5f;
    std::array<float, 2> reservedReals{};        // stored, used by nothing
    std::array<std::int32_t, 2> reservedFlags{1, 1}; // stored, used by nothing
    std::int32_t hiddenSurfaces = 1;
    std::int32_t zBuffer = 1;
    std::int32_t compositesVisible = 1;
    std::int32_t compositesSelectable = 0;
    std::int32_t blocksVisible = 1;
    std::int32_t blocksSelectable = 0;
    std::int32_t blockDisplayMode = 1; // 1 markers, 2 and 3 boxes, 4..6 faces
    std::int32_t envelopesVisible = 1;
    std::int32_t envelopesSelectable = 0;
    std::int32_t figuresVisible = 1;
    std::int32_t figuresSelectable = 0;
    std::int32_t surfacesVisible = 1;
    std::int32_t surfacesSelectable = 0;
    std::int32_t dxfVisible = 1;
    std::int32_t axisIconVisible = 1;
    std::int32_t conesSelectable = 0;
    std::int32_t conesVisible = 1;

    // Segment keys of the current scene, never stored. The word that the
    // record keeps in the DXF tree's place is read and written back as it
    // stands (0 in a new project) and never replaces the live key.
    std::int32_t compositesSegmentKey = 0;
    std::int32_t blocksSegmentKey = 0;
    std::int32_t envelopesSegmentKey = 0;
    std::int32_t surfacesSegmentKey = 0;
    std::int32_t polygonSegmentKey = 0;
    std::int32_t figuresSegmentKey = 0;
    std::int32_t dxfTreeSegmentKey = 0;
    std::int32_t conesSegmentKey = 0;
    std::int32_t storedDxfTreeWord = 0;
    std::vector<std::int32_t> copyPolygonKeys;
    std::int32_t cuttingPlanesKey = 0;
    std::int32_t farPlaneKey = 0;
    std::int32_t nearPlaneKey = 0;
    std::array<std::int32_t, kBins> compositeBinKeys{};
    std::array<std::int32_t, kBins> blockBinKeys{};
    std::vector<std::int32_t> coneKeys;

    // Stored and read back; nothing else uses it.
    std::vector<std::int32_t> keptList;
    // Per colour table, per bin: 1 shown, anything else hidden.
    std::array<BinFlags, kTables> binVisibility{};

private:
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
    // Opens the block's bin and inserts its item under its number.
    enum class BlockItem { Box, Marker, Face };
    void InsertBlock(std::int64_t number, const Block& block, BlockItem item, int plane);
    void InsertBlocksAt(int bin, const BlockAt* first, const BlockAt* last, BlockItem item, int plane);
};

// The process-wide view settings.
ViewSettings& theViewSettings();

// The view tools outside the record.
// Zoom All: fits the visible extents; the caller updates the view.
void FitViewToExtents();
// The point minus (a, b, c) times its signed distance to the plane.
void ProjectPointOnPlane(double a, double b, double c, double d, const double point[3], double& x, double& y,
                         double& z);
// The viewpoint rectangle of "?Picture" that a world box covers (z 0).
void ViewpointBoundsOfBox(const double corner1[3], const double corner2[3], double minimum[3], double maximum[3]);

// The spin tool's moves. previous holds the last mouse point; (-1, -1, -1)
// after a press, when the first move only records the point.
void SpinTranslate(scene::Point3& previous, const scene::Point3& current, const scene::Point3& centre);
// previous holds the last direction (the pressed pixel point after a press).
void SpinRotate(scene::Point3& previous, const scene::Point3& current, const scene::Point3& centre);
void SpinScale(float direction, const scene::Point3& centre);
