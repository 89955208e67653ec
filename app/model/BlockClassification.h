// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform { class CArchive; }

// One class rule: a block gets classLabel when at least minSamples composites
// lie in the search ellipsoid named ellipsoidName around its centre.
class BlockClassification {
public:
    BlockClassification() = default;
    BlockClassification(const BlockClassification&) = default;
    BlockClassification& operator=(const BlockClassification&) = default;
    virtual ~BlockClassification() = default;

    bool operator==(const BlockClassification&) const = default;

    // A class label as the program makes and matches it: without blanks at
    // its ends. A label typed or named by a script is made so; a class read
    // from a block file is matched so against the labels (one stored with
    // a blank at an end by an earlier version keeps it, and still matches),
    // so that what the program writes as a label reads back as the same
    // class whatever the file's quotes and columns do to its blanks.
    static std::string Label(std::string_view text);

    // The record; the gates read the loaded version of the project settings.
    // ellipsoidIndex is not stored, and reading leaves it as it is.
    void Serialize(platform::CArchive& ar);

    std::string name;              // the key by which the sheet finds a rule
    std::string classLabel;
    std::string ellipsoidName;
    std::int32_t ellipsoidIndex = 0; // resolved by each classification run
    std::int32_t minSamples = 0;
    std::int32_t maxSameName = 0;  // 0 or less: no limit
    std::int32_t selected = 0;
};

// The classification settings: all rules, copies of the rules a run uses in
// priority order (a block's class index points into them), the block
// extents and the composite options. One process-wide instance
// (theClassificationSettings).
class BlockClassificationSettings {
public:
    BlockClassificationSettings() = default;
    BlockClassificationSettings(const BlockClassificationSettings&) = default;
    BlockClassificationSettings& operator=(const BlockClassificationSettings&) = default;
    virtual ~BlockClassificationSettings() = default;

    // New project: no rules, options back to their defaults; the extents stay.
    void Clear();

    // The record of the project file. A damaged record raises the archive's
    // error and leaves the settings as they were.
    void Serialize(platform::CArchive& ar);

    std::vector<BlockClassification> definedClasses;
    std::vector<BlockClassification> selectedClasses;
    std::int32_t startIx = 0, startIy = 0, startIz = 0;
    std::int32_t endIx = 0, endIy = 0, endIz = 0;
    // Not stored: whether the extents above are the user's (see
    // CEstimationSettings::m_extentsChosen); a new project has none.
    bool extentsChosen = false;
    std::int32_t betweenSurfacesOnly = 0;
    std::int32_t topSurface = -1;
    std::int32_t bottomSurface = -1;
    std::int32_t overburdenSurface = -1;
    std::int32_t clearExistingTags = 1;
};

// The process-wide classification settings.
BlockClassificationSettings& theClassificationSettings();
