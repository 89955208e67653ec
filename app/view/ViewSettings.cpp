// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ViewSettings.h"

#include "model/Block.h"
#include "model/BlockModel.h"

#include "project/ArchiveCounts.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"

#include "platform/CArchive.h"

#include "scene/Scene.h"

#include "view/ProcessScene.h"

#include <vector>

namespace {

// File versions at which the record changed, tested by Load. A file of version 1070, for example,
// has its single bin table at the head, then the cone flags, the DXF fields and the kept list, and
// no tables at the end.
constexpr std::int32_t kVersionCones = 1064;
constexpr std::int32_t kVersionDxf = 1068;
constexpr std::int32_t kVersionAllTables = 1079;

void allShown(std::array<ViewSettings::BinFlags, ViewSettings::kTables>& tables)
{
    // The value has to be 1, since other values count as hidden.
    for (ViewSettings::BinFlags& table : tables)
        table.fill(1);
}

// The redraws the model and the objects ask for, done on the process-wide
// view settings and scene. Installed for as long as the program runs, as the
// view settings are: a change redraws whether or not a window shows it yet.
class ViewRedraw final : public RedrawRequests {
public:
    // The constructor registers the object and the destructor withdraws it, so the global instance
    // below is all the installation needed. The class has no data of its own: each request looks
    // up the settings anew.
    ViewRedraw() { SetRedrawRequests(this); }
    ~ViewRedraw() override { SetRedrawRequests(nullptr); }

    void InsertBlockItem(std::int64_t number, int bin, double x, double y, double z) override
    {
        ViewSettings& view = theViewSettings();
        view.InsertBlockItem(number, bin, x, y, z, view.blockDisplayMode);
    }
    void InsertBlockItems(int bin, const BlockAt* first, const BlockAt* last) override
    {
        ViewSettings& view = theViewSettings();
        view.InsertBlockItems(bin, first, last, view.blockDisplayMode);
    }
    ViewVolume CurrentViewVolume() override { return theViewSettings().CurrentViewVolume(); }
    void FlushBlockBins() override
    {
        ViewSettings& view = theViewSettings();
        // FlushSegment recognises a block bin's key and also drops the blocks still waiting to be
        // drawn, so emptying the bins this way cannot be undone by a late draw.
        for (const std::int32_t key : view.blockBinKeys)
            view.FlushSegment(key);
    }
    void FlushCompositeBins() override
    {
        ViewSettings& view = theViewSettings();
        for (const std::int32_t key : view.compositeBinKeys)
            view.FlushSegment(key);
    }
    void InsertCompositeMarker(int bin, std::int32_t index, float x, float y, float z) override
    {
        theViewSettings().InsertCompositeMarker(bin, index, x, y, z);
    }
    void ApplyBinVisibility() override { theViewSettings().ApplyBinVisibility(); }
    void MakeBlocksSelectable() override
    {
        ViewSettings& view = theViewSettings();
        // The flag is set together with the segment, so that a later ApplySelectability, which
        // works from the flag, does not switch the blocks off again.
        view.blocksSelectable = 1;
        view.SetSegmentSelectability(view.blocksSegmentKey, "markers=on, polygons=on");
    }
    void UpdateEnvelopeSegments() override { theViewSettings().UpdateEnvelopeSegments(); }
    void UpdateFigureSegments() override { theViewSettings().UpdateFigureSegments(); }
    void UpdateConeSegments() override { theViewSettings().UpdateConeSegments(); }
    void UpdateSurfaceSegments() override { theViewSettings().UpdateSurfaceSegments(); }
    void ShowEllipsoid(double major, double median, double minor, double azimuth, double dip, double spin,
                       double cx, double cy, double cz) override
    {
        theViewSettings().ShowEllipsoid(major, median, minor, azimuth, dip, spin, cx, cy, cz);
    }
    SceneSegments& Segments() override { return theViewSettings(); }
};

// Its constructor runs before main. The settings themselves are built by the first call of
// theViewSettings(), so they need not exist yet at that point.
const ViewRedraw g_redraw;

} // namespace

ViewSettings& theViewSettings()
{
    static ViewSettings settings;
    return settings;
}

ViewSettings::ViewSettings()
{
    // The arrays start as zeros, which would mean that every bin is hidden.
    allShown(binVisibility);
}

void ViewSettings::Reset()
{
    // Before the scene is built there is no camera or model to reset, and the fields below are set
    // all the same.
    if (sceneInitialised) {
        scene::Scene& s = theScene();
        s.openSegment("?Picture");
        s.setCameraPosition({0.0, 0.0, 0.0});
        s.setCameraTarget({0.0, 0.0, 1.0});
        s.setCameraUpVector({1.0, 1.0, 1.0});
        s.setCameraField(10.0, 10.0);
        s.closeSegment();
        s.flushContents("?Model...", "everything");
    }
    // These values repeat the initialisers in the class, so that a reset project and a new object
    // agree. A changed default has to be changed in both places.
    ambientLevel = 0.5f;
    reservedReals = {0.0f, 0.0f};
    reservedFlags = {1, 1};
    hiddenSurfaces = 1;
    zBuffer = 1;
    compositesVisible = 1;
    compositesSelectable = 0;
    blocksVisible = 1;
    blocksSelectable = 0;
    blockDisplayMode = 1;
    envelopesVisible = 1;
    envelopesSelectable = 0;
    figuresVisible = 1;
    figuresSelectable = 0;
    surfacesVisible = 1;
    surfacesSelectable = 0;
    dxfVisible = 1;
    axisIconVisible = 1;
    conesSelectable = 0;
    conesVisible = 1;
    allShown(binVisibility);
}

int ViewSettings::Serialize(platform::CArchive& ar)
{
    // Storing has no partial result to guard against in the settings, so it works on them
    // directly.
    if (ar.IsStoring()) {
        Store(ar);
        return 1;
    }
    // Read into a copy that replaces the settings once the record is whole.
    ViewSettings read(*this);
    // The copy starts from the current settings, so fields that the file's version lacks, and the
    // live segment keys, survive the move below. An exception here leaves the method before that
    // move.
    read.Load(ar);
    *this = std::move(read);
    return 1;
}

void ViewSettings::Store(platform::CArchive& ar)
{
    // The order of the fields is the file format and must match Load step by step. No version is
    // tested here: what is written is the layout Load expects from version 1079 on, with the
    // tables at the end.
    ar << compositesVisible << compositesSelectable << blocksVisible << blocksSelectable << blockDisplayMode;
    ar << envelopesVisible << envelopesSelectable << figuresVisible << figuresSelectable;
    ar << surfacesVisible << surfacesSelectable;
    ar << reservedReals[0] << reservedReals[1] << ambientLevel;
    ar << reservedFlags[0] << reservedFlags[1] << hiddenSurfaces << zBuffer << axisIconVisible;
    ar << conesSelectable << conesVisible;
    ar << dxfVisible << storedDxfTreeWord;
    // The count goes ahead of the values because Load sizes the list from it before reading them.
    ar << static_cast<std::int32_t>(keptList.size());
    for (const std::int32_t v : keptList)
        ar << v;
    for (const BinFlags& table : binVisibility)
        for (const std::int32_t v : table)
            ar << v;
}

void ViewSettings::Load(platform::CArchive& ar)
{
    // The version belongs to the project file, so it must be known before this record is read.
    // Below 1079 only table 0 is filled, and the other nine keep what the copy held.
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    // Older files carry the one table they knew at the head of the record.
    if (version < kVersionAllTables)
        for (std::int32_t& v : binVisibility[0])
            ar >> v;
    ar >> compositesVisible >> compositesSelectable >> blocksVisible >> blocksSelectable >> blockDisplayMode;
    ar >> envelopesVisible >> envelopesSelectable >> figuresVisible >> figuresSelectable;
    ar >> surfacesVisible >> surfacesSelectable;
    ar >> reservedReals[0] >> reservedReals[1] >> ambientLevel;
    ar >> reservedFlags[0] >> reservedFlags[1] >> hiddenSurfaces >> zBuffer >> axisIconVisible;
    // The stream has no field marks. Reading a field that an old file lacks would take the bytes
    // of the next one, and everything after it would be shifted.
    if (version >= kVersionCones)
        ar >> conesSelectable >> conesVisible;
    if (version >= kVersionDxf) {
        ar >> dxfVisible >> storedDxfTreeWord;
        // The list is replaced, not extended, so entries from the earlier project do not stay
        // behind the ones read.
        keptList.assign(static_cast<std::size_t>(ReadStoredCount(ar, sizeof(std::int32_t))), 0);
        for (std::int32_t& v : keptList)
            ar >> v;
    }
    if (version >= kVersionAllTables)
        for (BinFlags& table : binVisibility)
            for (std::int32_t& v : table)
                ar >> v;
}

