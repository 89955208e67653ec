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
    const std::vector<std::string> before = Names();
    // Where each tag of the list came from: its old place, or none for a
    // tag added here.
    std::vector<std::int32_t> origins(m_aTags.size());
    for (std::size_t k = 0; k < origins.size(); ++k)
        origins[k] = static_cast<std::int32_t>(k);
    for (const std::string& name : envelopes)
        if (Find(name) < 0) {
            m_aTags.emplace_back(name, Tag::kEnvelope);
            origins.push_back(ListChange::kGone);
        }
    // Seam 0 is the built-in "Outside All Seams" and gets no tag.
    for (std::size_t s = 1; s < seams.size(); ++s)
        if (Find(seams[s]) < 0) {
            m_aTags.emplace_back(seams[s], Tag::kSeam);
            origins.push_back(ListChange::kGone);
        }
    for (std::size_t k = m_aTags.size(); k-- > 0;) {
        const Tag& tag = m_aTags[k];
        if (tag.m_nKind == Tag::kManual || contains(envelopes, tag.m_strName) ||
            contains(seams, tag.m_strName, 1))
            continue;
        m_aTags.erase(m_aTags.begin() + static_cast<std::ptrdiff_t>(k));
        origins.erase(origins.begin() + static_cast<std::ptrdiff_t>(k));
    }
    m_nTagCount = static_cast<std::int32_t>(m_aTags.size());
    // What held a removed tag (the composites among them) becomes none
    // rather than taking the tag that moves into its place.
    const ListChange change = ListChange::FromOrigins(before, Names(), origins);
    if (source && change.Changes())
        source->FollowTags(change);
    return m_nTagCount;
}

std::vector<std::string> CompositeTagSet::Names() const
{
    std::vector<std::string> names;
    names.reserve(m_aTags.size());
    for (const Tag& tag : m_aTags)
        names.push_back(tag.m_strName);
    return names;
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
