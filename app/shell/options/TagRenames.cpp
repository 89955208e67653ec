// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/TagRenames.h"

#include "project/CompositeTagSet.h"

void RenameObjectTag(CompositeTagSet& tags, std::int32_t kind, const std::string& oldName, const std::string& newName)
{
    for (Tag& tag : tags.m_aTags)
        if (tag.m_nKind == kind && tag.m_strName == oldName) {
            tag.m_strName = newName;
            return;
        }
}
