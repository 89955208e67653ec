// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockClassification.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"
#include "platform/TextBlanks.h"

namespace {

// Stores and reads the block classification settings and their rules in the project archive. The
// settings write their own fields and pass both rule lists to serializeList, which runs each
// rule's Serialize; fields carry no tags, so reading must follow the order of writing. The file
// version decides which fields are present. Both readers fill a copy and assign it at the end, so
// a read that ends in an exception leaves the object as it was.
constexpr std::int32_t kVersionClassLabel = 538;
constexpr std::int32_t kVersionOldList = 540;      // the last version that holds it
constexpr std::int32_t kVersionSelectedClasses = 541;
constexpr std::int32_t kVersionSelectedFlag = 542;
constexpr std::int32_t kVersionClearTags = 543;
constexpr std::int32_t kVersionMaxSameName = 1080;

// The smallest stored rule: two empty texts and two integers.
constexpr std::size_t kMinRuleBytes = 2 + 2 * sizeof(std::int32_t);

void serializeList(platform::CArchive& ar, std::vector<BlockClassification>& list)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(list.size());
    } else {
        // The smallest rule takes 10 bytes, which bounds the count before the list is resized.
        list.resize(static_cast<std::size_t>(ReadStoredCount(ar, kMinRuleBytes)));
    }
    for (BlockClassification& rule : list)
        rule.Serialize(ar);
}

} // namespace

BlockClassificationSettings& theClassificationSettings()
{
    static BlockClassificationSettings settings;
    return settings;
}

std::string BlockClassification::Label(std::string_view text)
{
    return platform::trimmed(text);
}

void BlockClassification::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << name << ellipsoidName << std::int32_t{0} << minSamples << classLabel << selected << maxSameName;
        return;
    }
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    // A field that the file's version lacks keeps its present value: version 541 brings the class
    // label but leaves selected and maxSameName alone.
    BlockClassification read(*this);
    std::int32_t reserved = 0;
    ar >> read.name >> read.ellipsoidName >> reserved >> read.minSamples;
    if (version >= kVersionClassLabel)
        ar >> read.classLabel;
    if (version >= kVersionSelectedFlag)
        ar >> read.selected;
    if (version >= kVersionMaxSameName)
        ar >> read.maxSameName;
    *this = std::move(read);
}

void BlockClassificationSettings::Clear()
{
    definedClasses.clear();
    selectedClasses.clear();
    betweenSurfacesOnly = 0;
    topSurface = bottomSurface = overburdenSurface = -1;
    clearExistingTags = 1;
    // The start and end indices keep their values; only this flag marks them as not chosen.
    extentsChosen = false;
}

void BlockClassificationSettings::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << betweenSurfacesOnly << topSurface << bottomSurface << overburdenSurface;
        serializeList(ar, definedClasses);
        serializeList(ar, selectedClasses);
        ar << clearExistingTags;
        ar << startIx << endIx << startIy << endIy << startIz << endIz;
        return;
    }
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    BlockClassificationSettings read(*this);
    ar >> read.betweenSurfacesOnly >> read.topSurface >> read.bottomSurface >> read.overburdenSurface;
    serializeList(ar, read.definedClasses);
    if (version >= kVersionSelectedClasses)
        serializeList(ar, read.selectedClasses);
    if (version >= kVersionClearTags)
        ar >> read.clearExistingTags;
    if (version <= kVersionOldList) {
        // A list of older files that nothing uses any more.
        const std::int32_t count = ReadStoredCount(ar, sizeof(std::int32_t));
        // The elements have to be read past, because the extents follow them in the file.
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t ignored = 0;
            ar >> ignored;
        }
    }
    ar >> read.startIx >> read.endIx >> read.startIy >> read.endIy >> read.startIz >> read.endIz;
    // The flag is not stored but derived: six zeros count as no extents chosen, and one other
    // value is enough to set it.
    read.extentsChosen = read.startIx != 0 || read.endIx != 0 || read.startIy != 0 || read.endIy != 0
                         || read.startIz != 0 || read.endIz != 0;
    *this = std::move(read);
}
