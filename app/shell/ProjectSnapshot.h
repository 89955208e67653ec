// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class CQuarrixDoc;

// What one part of the project was before a project file is read.
class ProjectPartSnapshot {
public:
    virtual ~ProjectPartSnapshot() = default;
    // Just before the part's record is read: a large part moves its content
    // here then instead of being copied beforehand.
    virtual void Take() {}
    virtual void Restore() = 0;
};

// Every part of the project (ProjectParts) that reading a project changes,
// as it was before the reading began, so that a project that cannot be read
// leaves the program exactly as it was. The scene is drawn anew from the
// objects once they are back. Without a document the document's own parts
// are left out.
class ProjectSnapshot {
public:
    explicit ProjectSnapshot(CQuarrixDoc* doc = nullptr);
    ~ProjectSnapshot();
    ProjectSnapshot(const ProjectSnapshot&) = delete;
    ProjectSnapshot& operator=(const ProjectSnapshot&) = delete;

    // The record of part `index` of ProjectParts is about to be read.
    void Take(std::size_t index);

    // Puts every part back as it was; the snapshot is spent.
    void Restore();

private:
    std::vector<std::unique_ptr<ProjectPartSnapshot>> m_parts;
    bool m_spent = false;
};
