// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ProjectExtentsSource;
namespace platform { class CArchive; }

// Everything about the project that is not an object collection. The
// process-wide instance (theProjectSettings) also holds the version of the
// project file being read, which every record reader tests for its gates.
class CProjectSettings {
public:
    static constexpr std::int32_t kCurrentFileVersion = 1095;
    // Extents of an empty project.
    static constexpr double kEmptyMax = -9999999999.9;
    static constexpr double kEmptyMin = 9999999999.9;
    // The box the block, composite and surface loaders start from.
    static constexpr double kLoaderEmptyMax = -999999999.9;
    static constexpr double kLoaderEmptyMin = 999999999.9;

    using Point = std::array<double, 3>;

    CProjectSettings();
    CProjectSettings(const CProjectSettings&) = default;
    CProjectSettings& operator=(const CProjectSettings&) = default;
    virtual ~CProjectSettings() = default;

    // New project (see the field comments for what stays).
    void Reset();
    // Recomputes the current extents from the block model and the objects.
    void UpdateProjectExtents();
    void UpdateProjectExtents(const ProjectExtentsSource* source);
    // Forgets origin and extents when nothing is loaded and the origin is not fixed.
    void ResetExtentsIfEmpty();
    void ResetExtentsIfEmpty(const ProjectExtentsSource* source);
    // Loaders: the first data sets the origin to the centre of the extents;
    // the zoom extents follow the current extents.
    void ApplyOriginRule();

    // The record "Project Settings"; reading gates on m_nFileVersion.
    int Serialize(platform::CArchive& ar);

    std::int32_t m_nFileVersion = kCurrentFileVersion;
    std::int32_t m_bProjectInitialised = 0;
    std::int32_t m_bOriginSet = 0;
    std::int32_t m_bOriginFixed = 0;
    std::int32_t m_bCompositesLoaded = 0;
    std::int32_t m_bBlocksLoaded = 0;
    std::int32_t m_bBlocksEstimated = 0;
    std::int32_t m_bEnvelopesLoaded = 0;
    std::int32_t m_bSurfacesLoaded = 0;
    std::int32_t m_bFiguresLoaded = 0;
    std::int32_t m_nPickObject = 0;       // transient
    std::int32_t m_bTagsFromFile = 0;     // transient
    std::int32_t m_nSnapMode = 1;         // transient, 1 = none
    double m_dSnapValue = 0.0;            // transient
    std::string m_strProjectFile = "project.qrd";
    std::string m_strCompositeFile;
    std::string m_strBlockFile;
    std::string m_strEnvelopeFile;
    std::string m_strSurfaceFile;
    std::string m_strFigureFile;
    std::string m_strFigureReserveFile;   // not stored; kept by Reset
    std::string m_strConeFile;            // not stored
    std::string m_strConeReserveFile;     // not stored; kept by Reset
    std::string m_strPickPrompt;          // transient
    std::string m_strDebugLogFile;        // kept by Reset
    std::string m_strLogFile = ".\\Quarrix.txt"; // kept by Reset
    double m_dOverburdenSG = 2.5;
    double m_dDefaultSG = 2.5;
    std::int32_t m_nSGVariable = -1;
    std::int32_t m_bVariableSG = 0;
    Point m_ptOrigin{kEmptyMax, kEmptyMax, kEmptyMax};
    Point m_ptMax{kEmptyMax, kEmptyMax, kEmptyMax};
    Point m_ptMin{kEmptyMin, kEmptyMin, kEmptyMin};
    std::int32_t m_nModelType = 0;        // 0 = 3D, 1 = 2D thickness model
    std::int32_t m_nRecoveryMode = 0;     // 0 none, 1 fixed, 2 variable
    std::int32_t m_nRecoveryVariable = -1;
    std::int32_t m_nThicknessVariable = -1;
    double m_dFixedRecovery = 1.0;
    std::int32_t m_bGradeThickness = 0;   // kept by Reset
    Point m_ptZoomMax{kEmptyMax, kEmptyMax, kEmptyMax};
    Point m_ptZoomMin{kEmptyMin, kEmptyMin, kEmptyMin};
    // Reference grid, kept by Reset.
    std::array<float, 3> m_fGridSize{100.0f, 100.0f, 100.0f};
    std::array<float, 3> m_fGridOrigin{0.0f, 0.0f, 0.0f};
    std::int32_t m_bGridShown = 0;
    std::array<std::int32_t, 3> m_bGridAxis{0, 0, 0};
    std::int32_t m_bGridGraduations = 0;
    std::int32_t m_bPickPromptShown = 0;  // transient
    std::int32_t m_nGridReserved = 0;
    std::int32_t m_nColourTable = 0;      // 0..9
    std::int32_t m_bFullBlockQuery = 0;
    std::int32_t m_bIgnoreSeams = 1;
    std::int32_t m_nTopSurface = -1;
    std::int32_t m_nOverburdenSurface = -1;
    std::int32_t m_nBottomSurface = -1;
    std::int32_t m_nDebugLogFlags = 0;    // bit 0: debug log on; kept by Reset
    // One entry per loaded variable, always the same length.
    std::vector<std::int32_t> m_aShowErrors;
    std::vector<std::int32_t> m_aShowSamples;

private:
    // Origin and extents back to the empty box, the zoom extents with them.
    void ForgetOriginAndExtents();
};

// The process-wide project settings, built before the application starts.
CProjectSettings& theProjectSettings();
