// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/CSection.h"

#include <string>
#include <vector>

namespace platform { class CArchive; }

// The process-wide set of named sections, the section the 3-D view shows
// and the undo and redo history of earlier view sections (at most ten each).
class CSectionSet {
public:
    static constexpr std::size_t kHistory = 10;

    CSectionSet() = default;
    CSectionSet(const CSectionSet&) = default;
    CSectionSet& operator=(const CSectionSet&) = default;
    virtual ~CSectionSet() = default;

    // New project: no sections and no history; the view section stays.
    void Reset();
    void AddSection(const CSection& section);
    // Index of the first section of exactly that name, or -1.
    int FindSection(const std::string& name) const;
    // Removes the last section of that name, when there is one.
    void RemoveSection(const std::string& name);
    void PushUndo(const CSection& section);
    void PushRedo(const CSection& section);
    // The view section goes back (or forth) one step; false with nothing
    // changed when that history is empty.
    bool Undo();
    bool Redo();
    // The sections a new project starts with, around the project's local
    // origin: four oblique views (not in a 2-D model), four sides, the plan
    // seen from below and the plan. The view section ends as "PLAN".
    void AddPresetSections();

    // The set's record of the project file. A damaged record raises the
    // archive's error and leaves the set as it was. Returns 1.
    int Serialize(platform::CArchive& ar);

    int sectionCount = 0;
    int undoTop = -1;
    int redoTop = -1;
    std::vector<CSection> sections;
    std::vector<CSection> undoStack;
    std::vector<CSection> redoStack;
    CSection currentSection;

private:
    static void Push(std::vector<CSection>& stack, int& top, const CSection& section);
    bool Step(std::vector<CSection>& from, int& fromTop, std::vector<CSection>& to, int& toTop);
};

// The process-wide section set.
CSectionSet& theSectionSet();
