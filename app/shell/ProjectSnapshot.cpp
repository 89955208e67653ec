// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProjectSnapshot.h"

#include "project/ProjectLoadSteps.h"
#include "shell/ProjectParts.h"

// Keeps one entry per part of ProjectParts, null where the part has no snapshot, so that an index
// into that list finds the same part here.
ProjectSnapshot::ProjectSnapshot(CQuarrixDoc* doc)
{
    for (const ProjectPart& part : ProjectParts())
        m_parts.push_back(part.snapshot ? part.snapshot(doc) : nullptr);
}

ProjectSnapshot::~ProjectSnapshot() = default;

void ProjectSnapshot::Take(std::size_t index)
{
    if (!m_spent && index < m_parts.size() && m_parts[index])
        m_parts[index]->Take();
}

void ProjectSnapshot::Restore()
{
    if (m_spent)
        return;
    // Set before any part is put back, so a later Restore or Take does nothing.
    m_spent = true;
    for (std::unique_ptr<ProjectPartSnapshot>& part : m_parts)
        if (part)
            part->Restore();
    m_parts.clear();
    GetProjectLoadSteps().RedrawProject();
}
