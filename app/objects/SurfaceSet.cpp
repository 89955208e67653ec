// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SurfaceSet.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

namespace {

// Owns the process's one surface collection, chooses its current surface and moves it to and from
// the project file. ActivateSurface has the surface build its shell, which in turn reads the
// collection's count for the scene keys. Reading depends on the file version, as older files lack
// the later parts of the record.
constexpr std::int32_t kVersionGridColumns = 546;
constexpr std::int32_t kVersionRotations = 1082;

// The smallest surface record: counts, an empty name, colour, box and
// display settings.
constexpr std::size_t kMinSurfaceBytes = 4 + 1 + 3 + 6 * 8 + 3 * 4 + 4;

ColumnLayout fileLayout(const char* first, const char* second)
{
    ColumnLayout layout({first, second, "Elevation"}, 0, 10, 2);
    layout.starts = {1, 11, 21};
    return layout;
}

} // namespace

SurfaceSet& theSurfaceSet()
{
    static SurfaceSet set;
    return set;
}

SurfaceSet::SurfaceSet()
    : xyzColumns(fileLayout("X Coordinate", "Y Coordinate")), gridColumns(fileLayout("IX (Column)", "IY (Row)"))
{
    exportRotation.SetInverse(1);
}

void SurfaceSet::Reset()
{
    current = -1;
    count = 0;
    surfaces.clear();
}

bool SurfaceSet::Holds(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < surfaces.size();
}

bool SurfaceSet::ActivateSurface(std::int32_t index, bool buildPlanes)
{
    // count is a field of its own and may differ from the vector's size, so the index must lie
    // within both.
    if (index < 0 || index >= count || static_cast<std::size_t>(index) >= surfaces.size())
        return false;
    SurfaceStd& surface = surfaces[static_cast<std::size_t>(index)];
    if (surface.pointCount < 3)
        return false;
    // The shell is drawn under the current index; points that give no
    // triangle leave the current surface as it was.
    const std::int32_t previous = current;
    current = index;
    if (surface.BuildShell(current, buildPlanes) == 0) {
        current = previous;
        return false;
    }
    return true;
}

int SurfaceSet::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        // Taken afresh from the vector, so the stored count matches the records that follow.
        count = static_cast<std::int32_t>(surfaces.size());
        ar << current << count;
        xyzColumns.SerializeEntries(ar, ColumnLayout::Order::NameFirst);
        for (SurfaceStd& surface : surfaces)
            surface.Serialize(ar);
        gridColumns.SerializeEntries(ar, ColumnLayout::Order::NameFirst);
        importRotation.Serialize(ar);
        exportRotation.Serialize(ar);
        return 1;
    }
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    // Read into a copy that replaces the collection once the record is whole.
    SurfaceSet read(*this);
    ar >> read.current >> read.count;
    read.xyzColumns.Resize(3);
    read.xyzColumns.SerializeEntries(ar, ColumnLayout::Order::NameFirst);
    // Must come before assign, which makes as many surfaces as the file claims.
    CheckStoredCount(ar, read.count, kMinSurfaceBytes);
    read.surfaces.assign(static_cast<std::size_t>(read.count), SurfaceStd{});
    for (SurfaceStd& surface : read.surfaces)
        surface.Serialize(ar);
    // For an older file the copy keeps the layout in use before the load; the rotations below
    // behave the same way.
    if (version >= kVersionGridColumns) {
        read.gridColumns.Resize(3);
        read.gridColumns.SerializeEntries(ar, ColumnLayout::Order::NameFirst);
    }
    if (version >= kVersionRotations) {
        // Import before export, the order in which they are stored.
        read.importRotation.Serialize(ar);
        read.exportRotation.Serialize(ar);
    }
    *this = std::move(read);
    return 1;
}
