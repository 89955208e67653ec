// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CSectionSet.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

namespace {

// The smallest section record: an empty name and twelve floats.
constexpr std::size_t kMinSectionBytes = 1 + 12 * sizeof(float);

// Writes or reads each element in place, as the archive's direction says. No count passes through
// here: the caller stores it, and before loading must size the list, since an empty list would
// read nothing.
void serializeList(platform::CArchive& ar, std::vector<CSection>& list)
{
    for (CSection& section : list)
        section.Serialize(ar);
}

} // namespace

CSectionSet& theSectionSet()
{
    // Built on the first call, so other static initialisers can already use it.
    static CSectionSet set;
    return set;
}

void CSectionSet::Reset()
{
    sectionCount = 0;
    undoTop = -1;
    redoTop = -1;
    sections.clear();
    undoStack.clear();
    redoStack.clear();
}

// A name already listed is accepted again; a caller that wants names unique asks FindSection
// first. The count is kept equal to the list's size.
void CSectionSet::AddSection(const CSection& section)
{
    sections.push_back(section);
    sectionCount = static_cast<int>(sections.size());
}

int CSectionSet::FindSection(const std::string& name) const
{
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void CSectionSet::RemoveSection(const std::string& name)
{
    // The index is tested before it is decremented, so the unsigned value never wraps inside the
    // loop: three sections are visited as 2, 1, 0. With duplicate names this takes the last one,
    // while FindSection gives the first.
    for (std::size_t i = sections.size(); i-- > 0;) {
        if (sections[i].name == name) {
            sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
            sectionCount = static_cast<int>(sections.size());
            return;
        }
    }
}

void CSectionSet::Push(std::vector<CSection>& stack, int& top, const CSection& section)
{
    stack.push_back(section);
    // The eleventh entry pushes out the oldest, at the front, and top stays at 9.
    if (stack.size() > kHistory)
        stack.erase(stack.begin());
    top = static_cast<int>(stack.size()) - 1;
}

void CSectionSet::PushUndo(const CSection& section)
{
    Push(undoStack, undoTop, section);
}

void CSectionSet::PushRedo(const CSection& section)
{
    Push(redoStack, redoTop, section);
}

// Undo and Redo are this one move with the stacks exchanged. With undo holding A, B and the view
// at C, Undo puts C on redo, shows B and leaves A with undoTop 0; Redo then brings C back.
bool CSectionSet::Step(std::vector<CSection>& from, int& fromTop, std::vector<CSection>& to, int& toTop)
{
    // A history read from a file may name an entry it does not hold.
    if (fromTop < 0 || static_cast<std::size_t>(fromTop) >= from.size())
        return false;
    // The view section must be saved before the next line overwrites it, or the opposite step
    // could not return to it.
    Push(to, toTop, currentSection);
    currentSection = from[static_cast<std::size_t>(fromTop)];
    from.erase(from.begin() + fromTop);
    --fromTop;
    return true;
}

bool CSectionSet::Undo()
{
    return Step(undoStack, undoTop, redoStack, redoTop);
}

bool CSectionSet::Redo()
{
    return Step(redoStack, redoTop, undoStack, undoTop);
}

void CSectionSet::AddPresetSections()
{
    const CProjectSettings& ps = theProjectSettings();
    const bool twoD = ps.m_nModelType == 1;
    // The view section itself serves as the template: each preset is a copy of it, so fields not
    // set here carry over from the earlier view.
    CSection& s = currentSection;
    s.anchorX = s.viewCentreX = static_cast<float>(ps.m_ptOrigin[0]);
    s.anchorY = s.viewCentreY = static_cast<float>(ps.m_ptOrigin[1]);
    s.anchorZ = s.viewCentreZ = static_cast<float>(ps.m_ptOrigin[2]);
    s.azimuth = 45.0f;
    s.dip = -25.0f;
    s.corridorMinus = s.corridorPlus = 0.0f;
    s.viewWidth = s.viewHeight = 100.0f;
    auto add = [&](const char* name, float azimuth, float dip) {
        s.name = name;
        s.azimuth = azimuth;
        s.dip = dip;
        AddSection(s);
    };
    if (!twoD) {
        add("ORTHO-045", 45.0f, -25.0f);
        add("ORTHO-135", 135.0f, -25.0f);
        add("ORTHO-225", 225.0f, -25.0f);
        add("ORTHO-315", 315.0f, -25.0f);
    } else {
        // Must come before the side and plan presets are added, as each copies the height at that
        // moment.
        s.anchorZ = s.viewCentreZ = 0.0f;
    }
    add("SIDE-000", 0.0f, 0.0f);
    add("SIDE-090", 90.0f, 0.0f);
    add("SIDE-180", 180.0f, 0.0f);
    add("SIDE-270", 270.0f, 0.0f);
    add("Reverse-PLAN", 0.0f, 90.0f);
    // Stays last, because the last one added is what the view is left showing.
    add("PLAN", 0.0f, -90.0f);
}

int CSectionSet::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        // Recounted from the list, so the stored count matches the records that follow even if the
        // public field was changed.
        sectionCount = static_cast<int>(sections.size());
        ar << static_cast<std::int32_t>(sectionCount) << static_cast<std::int32_t>(undoTop)
           << static_cast<std::int32_t>(redoTop);
        serializeList(ar, sections);
        ar << static_cast<std::int32_t>(undoStack.size()) << static_cast<std::int32_t>(redoStack.size());
        serializeList(ar, undoStack);
        serializeList(ar, redoStack);
        currentSection.Serialize(ar);
        return 1;
    }
    // Read into a copy that replaces the set once the record is whole.
    CSectionSet read(*this);
    std::int32_t count = 0, undo = 0, redo = 0;
    ar >> count >> undo >> redo;
    // Checked before the count sizes the list below.
    CheckStoredCount(ar, count, kMinSectionBytes);
    read.sections.assign(static_cast<std::size_t>(count), CSection{});
    serializeList(ar, read.sections);
    // Both sizes stand before both stacks in the record, so they are read together, in the order
    // they were stored.
    const std::int32_t undoSize = ReadStoredCount(ar, kMinSectionBytes);
    const std::int32_t redoSize = ReadStoredCount(ar, kMinSectionBytes);
    read.undoStack.assign(static_cast<std::size_t>(undoSize), CSection{});
    read.redoStack.assign(static_cast<std::size_t>(redoSize), CSection{});
    serializeList(ar, read.undoStack);
    serializeList(ar, read.redoStack);
    read.currentSection.Serialize(ar);
    read.sectionCount = count;
    // The tops always name the last entry of their stack; a damaged file
    // could store one past it, which Undo and Redo would then miss.
    (void)undo;
    (void)redo;
    // A stack of three gets top 2; an empty one gets -1, which Step refuses.
    read.undoTop = undoSize - 1;
    read.redoTop = redoSize - 1;
    *this = std::move(read);
    return 1;
}
