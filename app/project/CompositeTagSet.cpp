// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CompositeTagSet.h"

#include "project/ArchiveCounts.h"
#include "project/TagSyncSource.h"

#include "platform/CArchive.h"

#include <algorithm>

namespace {

TagSyncSource* g_tagSyncSource = nullptr;

// The switches are stored in this order (0-based switch numbers).
constexpr std::array<int, CompositeTagSet::kSwitches> kStoredSwitchOrder{0, 2, 1, 3, 5, 4, 6, 8, 7, 9};

// Smallest stored tag: an empty name (one length byte) and four ints.
constexpr std::size_t kMinTagBytes = 1 + 4 * sizeof(std::int32_t);

bool contains(const std::vector<std::string>& names, const std::string& name, std::size_t from = 0)
{
    return std::find(names.begin() + static_cast<std::ptrdiff_t>(std::min(from, names.size())), names.end(),
                     name) != names.end();
}

} // namespace

void SetTagSyncSource(TagSyncSource* source)
{
    g_tagSyncSource = source;
}

TagSyncSource* GetTagSyncSource()
{
    return g_tagSyncSource;
}

CompositeTagSet& theCompositeTags()
{
    static CompositeTagSet tags;
    return tags;
}

void CompositeTagSet::Reset()
{
    m_aTags.clear();
    m_nTagCount = 0;
    m_nSwitch.fill(0);
}

int CompositeTagSet::Find(const std::string& name) const
{
    for (std::size_t i = 0; i < m_aTags.size(); ++i)
        if (m_aTags[i].m_strName == name)
            return static_cast<int>(i);
    return -1;
}

std::int32_t CompositeTagSet::SyncTags()
{
    return SyncTags(GetTagSyncSource());
}

std::int32_t CompositeTagSet::SyncTags(TagSyncSource* source)
{
    const std::vector<std::string> envelopes = source ? source->EnvelopeNames() : std::vector<std::string>{};
    const std::vector<std::string> seams = source ? source->SeamNames() : std::vector<std::string>{};

    for (const std::string& name : envelopes)
        if (Find(name) < 0)
            m_aTags.emplace_back(name, Tag::kEnvelope);
    // Seam 0 is the built-in "Outside All Seams" and gets no tag.
    for (std::size_t s = 1; s < seams.size(); ++s)
        if (Find(seams[s]) < 0)
            m_aTags.emplace_back(seams[s], Tag::kSeam);

    for (std::size_t k = m_aTags.size(); k-- > 0;) {
        const Tag& tag = m_aTags[k];
        if (tag.m_nKind == Tag::kManual || contains(envelopes, tag.m_strName) ||
            contains(seams, tag.m_strName, 1))
            continue;
        m_aTags.erase(m_aTags.begin() + static_cast<std::ptrdiff_t>(k));
        // Composites of the removed tag become untagged rather than taking
        // the name of the tag that moves into its place.
        const auto removed = static_cast<std::int32_t>(k);
        if (source)
            source->ForEachCompositeUserTag([removed](std::int32_t& userTag) {
                if (userTag == removed)
                    userTag = -1;
                else if (userTag > removed)
                    --userTag;
            });
    }
    m_nTagCount = static_cast<std::int32_t>(m_aTags.size());
    return m_nTagCount;
}

void CompositeTagSet::AppendTagsForOlderFile(const std::vector<std::string>& envelopes,
                                             const std::vector<std::string>& seams)
{
    if (static_cast<std::size_t>(std::max(m_nTagCount, 0)) >= envelopes.size() + seams.size())
        return;
    for (const std::string& name : envelopes)
        m_aTags.emplace_back(name, Tag::kEnvelope);
    for (const std::string& name : seams)
        m_aTags.emplace_back(name, Tag::kSeam);
    m_nTagCount = static_cast<std::int32_t>(m_aTags.size());
}

int CompositeTagSet::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        // The list is the truth; the count written always matches it.
        m_nTagCount = static_cast<std::int32_t>(m_aTags.size());
        ar << m_nTagCount;
        for (int s : kStoredSwitchOrder)
            ar << m_nSwitch[static_cast<std::size_t>(s)];
        for (Tag& tag : m_aTags)
            tag.Serialize(ar);
        return 1;
    }
    std::int32_t count = 0;
    ar >> count;
    for (int s : kStoredSwitchOrder)
        ar >> m_nSwitch[static_cast<std::size_t>(s)];
    CheckStoredCount(ar, count, kMinTagBytes);
    m_aTags.assign(static_cast<std::size_t>(count), Tag());
    for (Tag& tag : m_aTags)
        tag.Serialize(ar);
    m_nTagCount = count;
    return 1;
}
