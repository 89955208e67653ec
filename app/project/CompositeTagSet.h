// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/Tag.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TagSyncSource;
namespace platform { class CArchive; }

// The list of composite tags, kept in step with the envelopes and seams, and
// ten switches that the owning settings use.
class CompositeTagSet {
public:
    static constexpr int kSwitches = 10;

    CompositeTagSet() = default;
    CompositeTagSet(const CompositeTagSet& other) = default;
    CompositeTagSet& operator=(const CompositeTagSet& other) = default;
    virtual ~CompositeTagSet() = default;

    // New project: no tags, switches 0.
    void Reset();

    // Adds a tag for every envelope and seam that has none, removes tags whose
    // envelope or seam is gone (manual tags stay) and has whatever holds a
    // tag by its place follow the change (the source's FollowTags); returns
    // the tag count.
    std::int32_t SyncTags();
    std::int32_t SyncTags(TagSyncSource* source);

    // Older project files: one tag per envelope, then per seam, appended when
    // the recorded count is below their number.
    void AppendTagsForOlderFile(const std::vector<std::string>& envelopes,
                                const std::vector<std::string>& seams);

    int Serialize(platform::CArchive& ar);

    // Position of the tag with this name, or -1.
    int Find(const std::string& name) const;
    // The tags' names in list order.
    std::vector<std::string> Names() const;

    // The switches of the estimation, classification and export selections:
    // composites without a manual tag are used, and the copies of the
    // envelope and seam collections' switches that use composites in no
    // envelope and in no seam; the export's between-surfaces switch.
    enum Switch : int {
        kEstimationNoManualTag, kEstimationNotInEnvelope, kEstimationNotInSeam,
        kClassificationNoManualTag, kClassificationNotInEnvelope, kClassificationNotInSeam,
        kExportNoManualTag, kExportNotInEnvelope, kExportNotInSeam, kExportBetweenSurfaces,
    };

    std::vector<Tag> m_aTags;
    std::int32_t m_nTagCount = 0;
    // Switch 1 is m_nSwitch[0].
    std::array<std::int32_t, kSwitches> m_nSwitch{};
};

// The process-wide composite tags.
CompositeTagSet& theCompositeTags();
