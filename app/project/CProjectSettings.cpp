// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CProjectSettings.h"

#include "project/ArchiveCounts.h"
#include "project/ProjectExtentsSource.h"

#include "platform/CArchive.h"

#include <algorithm>

namespace {

// Keeps the process-wide project settings, their extents and origin, and their record in the
// project file. An installed extents source supplies the block model box, composite points and
// object boxes from which the extents are recomputed; without one the extents become empty. The
// extents must be up to date before ApplyOriginRule, which takes the origin from their centre and
// copies them to the zoom box. Serialize writes and reads the fields in one order, and reading
// depends on m_nFileVersion being set beforehand, since the record does not hold it.
const ProjectExtentsSource* g_extentsSource = nullptr;

// First file versions that hold the fields each gate guards. A file of version 549 has the
// recovery variables and the model type, but not the fixed recovery (550) or anything gated later;
// the fields it lacks keep the values they had before the read.
constexpr std::int32_t kVersionGraduations = 1095;
constexpr std::int32_t kVersionRecoveryVariables = 548;
constexpr std::int32_t kVersionModelType = 549;
constexpr std::int32_t kVersionFixedRecovery = 550;
constexpr std::int32_t kVersionRecoveryMode = 551;
constexpr std::int32_t kVersionSurfaces = 1058;
constexpr std::int32_t kVersionGradeThickness = 1067;

// Elements go in index order with no count before them, so changing an array's length changes the
// record.
template <typename T, std::size_t N>
void load(platform::CArchive& ar, std::array<T, N>& values)
{
    for (T& v : values)
        ar >> v;
}

template <typename T, std::size_t N>
void store(platform::CArchive& ar, const std::array<T, N>& values)
{
    for (const T& v : values)
        ar << v;
}

} // namespace

void SetProjectExtentsSource(const ProjectExtentsSource* source)
{
    // Only the pointer is kept, so the source must outlive its use here; nullptr removes it.
    g_extentsSource = source;
}

const ProjectExtentsSource* GetProjectExtentsSource()
{
    return g_extentsSource;
}

CProjectSettings& theProjectSettings()
{
    // Built on the first call, so code that runs during static initialisation can use the settings
    // too; later calls return the same object.
    static CProjectSettings settings;
    return settings;
}

CProjectSettings::CProjectSettings()
{
    m_ptZoomMax = m_ptMax;
    m_ptZoomMin = m_ptMin;
}

void CProjectSettings::Reset()
{
    // A record read after this uses the current layout unless the version is set again first.
    m_nFileVersion = kCurrentFileVersion;
    m_bProjectInitialised = 0;
    m_bOriginSet = 0;
    m_bOriginFixed = 0;
    m_bCompositesLoaded = 0;
    m_bBlocksLoaded = 0;
    m_bBlocksEstimated = 0;
    m_bEnvelopesLoaded = 0;
    m_bSurfacesLoaded = 0;
    m_bFiguresLoaded = 0;
    m_strProjectFile = "project.qrd";
    m_strCompositeFile.clear();
    m_strBlockFile.clear();
    m_strEnvelopeFile.clear();
    m_strSurfaceFile.clear();
    m_strFigureFile.clear();
    m_strPickPrompt.clear();
    m_bPickPromptShown = 0;
    ForgetOriginAndExtents();
    m_dOverburdenSG = 2.5;
    m_dDefaultSG = 2.5;
    m_nSGVariable = -1;
    m_bVariableSG = 0;
    m_nModelType = 0;
    m_nRecoveryMode = 0;
    m_nRecoveryVariable = -1;
    m_nThicknessVariable = -1;
    m_dFixedRecovery = 1.0;
    m_nTopSurface = -1;
    m_nOverburdenSurface = -1;
    m_nBottomSurface = -1;
    m_nColourTable = 0;
    m_bFullBlockQuery = 0;
    m_bIgnoreSeams = 1;
    m_nSnapMode = 1;
    m_dSnapValue = 0.0;
    m_aShowErrors.clear();
    m_aShowSamples.clear();
}

void CProjectSettings::UpdateProjectExtents()
{
    UpdateProjectExtents(GetProjectExtentsSource());
}

void CProjectSettings::UpdateProjectExtents(const ProjectExtentsSource* source)
{
    // The empty box is inverted, its maximum far below its minimum, so the first point replaces
    // both: a single coordinate of 5 gives 5 and 5.
    m_ptMax = {kEmptyMax, kEmptyMax, kEmptyMax};
    m_ptMin = {kEmptyMin, kEmptyMin, kEmptyMin};
    if (!source)
        return;
    if (source->BlockModelSetUp()) {
        const Point bmax = source->BlockModelMax();
        const Point bmin = source->BlockModelMin();
        for (int a = 0; a < 3; ++a) {
            m_ptMax[a] = std::max(bmax[a], kEmptyMax);
            m_ptMin[a] = std::min(bmin[a], kEmptyMin);
        }
    }
    auto widen = [this](const Point& lo, const Point& hi) {
        for (int a = 0; a < 3; ++a) {
            m_ptMax[a] = std::max(m_ptMax[a], hi[a]);
            m_ptMin[a] = std::min(m_ptMin[a], lo[a]);
        }
    };
    // A point is passed as a box of no size, so one call can both raise the maximum and lower the
    // minimum.
    source->ForEachCompositePoint([&](const Point& p) { widen(p, p); });
    source->ForEachObjectBox([&](const Point& lo, const Point& hi) { widen(lo, hi); });
}

void CProjectSettings::ResetExtentsIfEmpty()
{
    ResetExtentsIfEmpty(GetProjectExtentsSource());
}

void CProjectSettings::ResetExtentsIfEmpty(const ProjectExtentsSource* source)
{
    // No source counts as nothing loaded; a fixed origin keeps the extents as well.
    if ((source && source->AnythingLoaded()) || m_bOriginFixed)
        return;
    m_bOriginSet = 0;
    m_bOriginFixed = 0;
    ForgetOriginAndExtents();
}

void CProjectSettings::ForgetOriginAndExtents()
{
    m_ptOrigin = {kEmptyMax, kEmptyMax, kEmptyMax};
    m_ptMax = {kEmptyMax, kEmptyMax, kEmptyMax};
    m_ptMin = {kEmptyMin, kEmptyMin, kEmptyMin};
    m_ptZoomMax = m_ptMax;
    m_ptZoomMin = m_ptMin;
}

void CProjectSettings::ApplyOriginRule()
{
    // The flag set here stops later loads from moving the origin. Extents of 100 to 300 give 200.
    if (!m_bOriginSet && !m_bOriginFixed) {
        for (int a = 0; a < 3; ++a)
            m_ptOrigin[a] = (m_ptMin[a] + m_ptMax[a]) / 2.0;
        m_bOriginSet = 1;
    }
    // Outside the test above: the zoom box follows the extents even when the origin stays.
    m_ptZoomMax = m_ptMax;
    m_ptZoomMin = m_ptMin;
}

int CProjectSettings::Serialize(platform::CArchive& ar)
{
    // Writing ignores m_nFileVersion and stores every gated field, so the result has the layout of
    // version 1095 and must be read as such.
    if (ar.IsStoring()) {
        ar << m_bGridGraduations;
        ar << m_bProjectInitialised << m_bOriginSet << m_bOriginFixed;
        ar << m_bFullBlockQuery << m_nColourTable;
        store(ar, m_ptMin);
        store(ar, m_ptMax);
        store(ar, m_ptZoomMin);
        store(ar, m_ptZoomMax);
        store(ar, m_ptOrigin);
        ar << m_strProjectFile << m_nDebugLogFlags << m_strDebugLogFile << m_strLogFile;
        ar << m_strBlockFile << m_bBlocksLoaded << m_bBlocksEstimated;
        ar << m_strCompositeFile << m_bCompositesLoaded;
        ar << m_strEnvelopeFile << m_bEnvelopesLoaded;
        ar << m_strSurfaceFile << m_bSurfacesLoaded;
        ar << m_strFigureFile << m_bFiguresLoaded;
        ar << m_nSGVariable << m_dDefaultSG << m_bVariableSG << m_dOverburdenSG;
        // The two arrays always have one entry per loaded variable; a pair
        // missing from the shorter one is written as 0.
        const std::size_t n = std::max(m_aShowErrors.size(), m_aShowSamples.size());
        ar << static_cast<std::int32_t>(n);
        for (std::size_t i = 0; i < n; ++i) {
            ar << (i < m_aShowErrors.size() ? m_aShowErrors[i] : std::int32_t{0});
            ar << (i < m_aShowSamples.size() ? m_aShowSamples[i] : std::int32_t{0});
        }
        ar << m_bGridShown;
        store(ar, m_fGridSize);
        ar << m_nGridReserved;
        store(ar, m_fGridOrigin);
        store(ar, m_bGridAxis);
        ar << m_nRecoveryVariable << m_nThicknessVariable;
        ar << m_nModelType;
        ar << m_dFixedRecovery;
        ar << m_nRecoveryMode;
        ar << m_bIgnoreSeams << m_nTopSurface << m_nOverburdenSurface << m_nBottomSurface;
        ar << m_bGradeThickness;
        return 1;
    }

    const std::int32_t v = m_nFileVersion;
    // This gate has the highest number but comes first, because its field leads the record;
    // reading it from an older file would shift everything after it.
    if (v >= kVersionGraduations)
        ar >> m_bGridGraduations;
    ar >> m_bProjectInitialised >> m_bOriginSet >> m_bOriginFixed;
    ar >> m_bFullBlockQuery >> m_nColourTable;
    load(ar, m_ptMin);
    load(ar, m_ptMax);
    load(ar, m_ptZoomMin);
    load(ar, m_ptZoomMax);
    load(ar, m_ptOrigin);
    ar >> m_strProjectFile >> m_nDebugLogFlags >> m_strDebugLogFile >> m_strLogFile;
    ar >> m_strBlockFile >> m_bBlocksLoaded >> m_bBlocksEstimated;
    ar >> m_strCompositeFile >> m_bCompositesLoaded;
    ar >> m_strEnvelopeFile >> m_bEnvelopesLoaded;
    ar >> m_strSurfaceFile >> m_bSurfacesLoaded;
    ar >> m_strFigureFile >> m_bFiguresLoaded;
    ar >> m_nSGVariable >> m_dDefaultSG >> m_bVariableSG >> m_dOverburdenSG;
    // Each entry is a pair of 32-bit integers, hence 8 bytes; both arrays get the same length from
    // this one count.
    const std::int32_t n = ReadStoredCount(ar, 2 * sizeof(std::int32_t));
    m_aShowErrors.assign(static_cast<std::size_t>(n), 0);
    m_aShowSamples.assign(static_cast<std::size_t>(n), 0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        ar >> m_aShowErrors[i] >> m_aShowSamples[i];
    ar >> m_bGridShown;
    load(ar, m_fGridSize);
    ar >> m_nGridReserved;
    load(ar, m_fGridOrigin);
    load(ar, m_bGridAxis);
    if (v >= kVersionRecoveryVariables)
        ar >> m_nRecoveryVariable >> m_nThicknessVariable;
    if (v >= kVersionModelType)
        ar >> m_nModelType;
    if (v >= kVersionFixedRecovery)
        ar >> m_dFixedRecovery;
    if (v >= kVersionRecoveryMode)
        ar >> m_nRecoveryMode;
    if (v >= kVersionSurfaces)
        ar >> m_bIgnoreSeams >> m_nTopSurface >> m_nOverburdenSurface >> m_nBottomSurface;
    if (v >= kVersionGradeThickness)
        ar >> m_bGradeThickness;
    return 1;
}
