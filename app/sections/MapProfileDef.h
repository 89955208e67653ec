// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// The frame and titles of a section map.
struct MapFrameDef {
    std::int32_t frameType = 0; // 0 standard full frame, 1 minimal, 2 full with graduations inside
    std::string mainTitle;
    std::int32_t plotNorthArrow = 1;
    float northArrowBearing = 0.0f;
    std::int32_t plotFrame = 1;
    std::int32_t plotScaleRuler = 1;
    std::array<std::string, 4> subTitles;
    std::string drawingNumber;

    bool operator==(const MapFrameDef&) const = default;
};

// One variable offered on a layer page of a map profile.
struct MapVariablesDef {
    std::string name;
    std::int32_t plot = 0;
    std::int32_t row = 1;
    std::int32_t column = 1;
    double auxSize = 0.05;
    double textAngle = 90.0;
    double maxCutoff = 100.0;
    double minCutoff = 0.0;
    std::int32_t variableType = 0; // 0 numeric, 1 symbolic, 2 character
    std::int32_t fieldWidth = 5;
    std::int32_t decimals = 2;
    std::int32_t searchTable = 0; // colour table 0..9, -1 none
    std::int32_t auxMode = 2;     // kept and stored; nothing reads it

    bool operator==(const MapVariablesDef&) const = default;
};

// Presentation and layer settings of a map profile.
struct MapStyleDef {
    double charHeight = 0.05;
    std::int32_t plotBlocks = 1;
    std::int32_t plotFigures = 1;
    std::int32_t plotComposites = 1;
    std::int32_t plotEnvelopes = 1;
    std::int32_t plotTopography = 1;
    std::int32_t plotLegend = 1;
    std::int32_t plotCompositeName = 0;
    double compositeTextSize = 0.05;
    double mapScale = 1000.0;
    std::int32_t unitSystem = 1; // 0 imperial, 1 metric
    std::int32_t blockFill = 0;
    double blockPlotScale = 0.9;
    double blockHatchSpacing = 0.25;
    // Working values of the blocks layer while a map is drawn.
    std::array<double, 4> blockLayerScratch{};
    double figureTextSize = 0.05;
    double coneTextSize = 0.05;
    std::int32_t blockOutlineTable = 0;
    std::int32_t blockTextAlignment = 0;
    std::int32_t figureFill = 0;
    double figureHatchPattern = 0.25;
    std::int32_t figureOutlineTable = 0;
    std::int32_t figureTextAlignment = 0;
    std::int32_t plotCones = 0;
    std::int32_t coneFill = 0;
    double coneHatchPattern = 0.25;
    std::int32_t coneOutlineTable = 0;
    std::int32_t coneTextAlignment = 0;
    std::string patternFile = "corvane.sty";
    std::int32_t compositeNameTable = 0; // kept beside the records
    std::int32_t styleMode = 2;          // kept and stored; nothing reads it
    double compositeNameAngle = 90.0;

    bool operator==(const MapStyleDef&) const = default;
};

// The graduations along East, North and Elevation.
struct MapGraduationsDef {
    std::array<double, 3> interval{500.0, 500.0, 500.0};
    std::array<std::string, 3> negativeNotation{"W", "S", "Z"};
    std::array<std::string, 3> positiveNotation{"E", "N", "Z"};
    std::array<double, 3> graduationValue{};
    std::array<std::int32_t, 3> graduationMode{1, 1, 1}; // 0 no, 1 yes, 2 isolines

    bool operator==(const MapGraduationsDef&) const = default;
};

// The plot limits with the per-envelope choices.
struct MapExtentDef {
    std::array<double, 3> boxMax{};
    std::array<double, 3> boxMin{};
    std::int32_t extentMode = 0; // 0 project extent, 1 coordinate box
    std::int32_t noBlockEnvelopeLimit = 1;
    std::int32_t noCompositeEnvelopeLimit = 1;
    // Per envelope; both always of one length.
    std::vector<std::int32_t> envelopePlotBlocks;
    std::vector<std::int32_t> envelopePlotComposites;

    bool operator==(const MapExtentDef&) const = default;
};

// A named map profile: what a plotted section map shows and how.
class MapProfileDef {
public:
    MapProfileDef() = default;
    MapProfileDef(const MapProfileDef&) = default;
    MapProfileDef& operator=(const MapProfileDef&) = default;
    virtual ~MapProfileDef() = default;

    // The profile's record of the project file; every part behind its
    // version gate. A field the loaded version does not carry keeps its
    // value. Returns 1.
    int Serialize(platform::CArchive& ar);

    // Brings the four variable lists and the per-envelope arrays in line
    // with the project's variables, classes, envelopes and seams: a name
    // still produced keeps its settings, a new one takes the defaults, the
    // rest are dropped.
    void SyncWithProject();
    // The variable lists changed in one edit: each variable's entries (its
    // own, and its "Error " and "#Samples " entries) follow it under its
    // new name with their settings; the entries of a variable that went are
    // dropped, so that a new variable of its name starts from the defaults.
    // Whether a dropped entry was plotted, and if so, whether its list
    // still plots another entry (none when a list plots nothing now).
    ChoiceLeft FollowVariables(const ListChange& loaded, const ListChange& calculated);
    // How the words that tell which settings lost a choice name the
    // profile: Map Profile "Plan" ("Map Profiles" for one without a name).
    std::string SettingsName() const;

    bool operator==(const MapProfileDef&) const = default;

    std::string name;
    MapFrameDef frame;
    std::vector<MapVariablesDef> blockVariables;
    std::vector<MapVariablesDef> figureVariables;
    std::vector<MapVariablesDef> coneVariables;
    std::vector<MapVariablesDef> compositeVariables;
    MapStyleDef style;
    MapGraduationsDef graduations;
    MapExtentDef extent;
};

// The profile maps are drawn from, and through which the project file
// reads every profile.
MapProfileDef& CurrentMapProfile();
// Reads one profile of the project file into CurrentMapProfile, which
// starts from the record defaults (fields the file's version lacks keep
// them), and returns it.
const MapProfileDef& ReadMapProfile(platform::CArchive& ar);
// The project's named profiles, in list order.
std::list<MapProfileDef>& MapProfiles();
// A list of the project changed: follow(profile) brings each named profile
// and the one maps are drawn from in step, and says what a choice it plotted
// an item of that went holds now. Returns those profiles' names, for the
// words that tell.
ClearedChoices FollowMapProfiles(const std::function<ChoiceLeft(MapProfileDef&)>& follow);

// What the Generate Section Maps dialog remembers: the last destination
// folder and the index of the last chosen profile.
std::string& lastMapFolder();
std::int32_t& lastMapProfile();
