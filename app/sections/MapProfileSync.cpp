// SPDX-License-Identifier: GPL-3.0-or-later
// A map profile read from the project file, and its variable lists
// brought in line with the project.
#include "sections/MapProfileDef.h"

#include "model/BlockClassification.h"
#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "project/CProjectSettings.h"
#include "project/VariableTitles.h"

#include <algorithm>
#include <unordered_map>

namespace {

// One layer's list rebuilt: each produced name takes a copy of the first
// old entry of exactly that name, or the defaults.
class ListBuilder {
public:
    // The builder keeps a reference to the old list, so that list must live unchanged until the
    // last add.
    explicit ListBuilder(const std::vector<MapVariablesDef>& old) : m_old(old)
    {
        m_first.reserve(old.size());
        for (std::size_t i = 0; i < old.size(); ++i)
            m_first.emplace(old[i].name, i); // keeps the first of a name
    }
    // The order of the calls becomes the order of the new list. A name added twice gives two
    // entries, and character counts only for a name the old list lacks.
    void add(const std::string& name, bool character = false)
    {
        const auto found = m_first.find(name);
        if (found != m_first.end()) {
            // Copied rather than moved, since the same old entry may be asked for again. The copy
            // keeps its stored variable type too.
            m_new.push_back(m_old[found->second]);
            return;
        }
        MapVariablesDef v;
        v.name = name;
        v.variableType = character ? 2 : 0;
        m_new.push_back(std::move(v));
    }
    // Hands the list over and leaves the builder without it, so it is called once, after the last
    // add.
    std::vector<MapVariablesDef> take() { return std::move(m_new); }

private:
    const std::vector<MapVariablesDef>& m_old;
    std::unordered_map<std::string, std::size_t> m_first;
    std::vector<MapVariablesDef> m_new;
};

} // namespace

void MapProfileDef::SyncWithProject()
{
    // The choices go by position: this only cuts or extends the tail, and an added envelope starts
    // as not plotted. A removal in the middle must have been carried through
    // FollowMapProfileEnvelopes before, or later envelopes would take their neighbours' choices.
    const std::size_t envelopes = theEnvelopeSet().envelopes.size();
    extent.envelopePlotBlocks.resize(envelopes, 0);
    extent.envelopePlotComposites.resize(envelopes, 0);

    ListBuilder blocks(blockVariables), figures(figureVariables), cones(coneVariables),
        composites(compositeVariables);
    auto toAll = [&](const std::string& name) {
        blocks.add(name);
        figures.add(name);
        cones.add(name);
        composites.add(name);
    };
    const CProjectSettings& ps = theProjectSettings();
    const CompositeModel& model = theCompositeModel();
    // Model type 1 leaves out the topography, overburden and seam entries below.
    const bool twoD = ps.m_nModelType == 1;

    figures.add("Figure Name", true);
    // The loaded variables follow the composites' fixed columns.
    for (std::size_t i = CompositeModel::kFixedFields; i < model.fieldNames.size(); ++i) {
        const std::string& name = model.fieldNames[i];
        // The index among the loaded variables, by which the show flags are kept: the first field
        // after the fixed columns has index 0.
        const std::size_t v = i - CompositeModel::kFixedFields;
        toAll(name);
        // The flag lists may be shorter than the list of variables; a variable beyond their end
        // gets no extra entry.
        if (v < ps.m_aShowErrors.size() && ps.m_aShowErrors[v] != 0)
            blocks.add(ErrorTitle(name));
        if (v < ps.m_aShowSamples.size() && ps.m_aShowSamples[v] != 0)
            blocks.add(SamplesTitle(name));
    }
    // Calculated variables reach all four lists but get no error or sample entries.
    for (const std::string& name : model.calcNames)
        toAll(name);
    blocks.add("Specific Gravity");
    figures.add("Specific Gravity");
    cones.add("Specific Gravity");
    // Without defined classes the entry is not produced, so its settings are lost and start from
    // the defaults when classes return.
    if (!theClassificationSettings().definedClasses.empty())
        blocks.add("Classes", true);
    blocks.add("Block Indices", true);
    if (envelopes > 0)
        blocks.add("Envelope", true);
    blocks.add("Ore Volume");
    figures.add("Volume");
    cones.add("Volume");
    for (const char* name : {"Ore Tonnage", "%Ore"}) {
        blocks.add(name);
        figures.add(name);
        cones.add(name);
    }
    if (!twoD) {
        blocks.add("%Topography");
        blocks.add("%Overburden");
        figures.add("Overburden Tonnage");
        cones.add("Overburden Tonnage");
    }
    blocks.add("%Waste");
    figures.add("Waste Tonnage");
    cones.add("Waste Tonnage");
    const std::vector<Seam>& seams = theSeamSet().seams;
    // A single seam gets no entry; from two on, each has one. The prefix must match the one
    // FollowMapProfileSeams looks for, or renamed seams would lose their settings.
    if (seams.size() > 1 && !twoD)
        for (const Seam& seam : seams)
            blocks.add("%Seam: " + seam.name);

    // The members are replaced only now, because the builders read the old lists until the last
    // add. Old entries that were not asked for go here.
    blockVariables = blocks.take();
    figureVariables = figures.take();
    coneVariables = cones.take();
    compositeVariables = composites.take();
}

std::string MapProfileDef::SettingsName() const
{
    return name.empty() ? std::string("Map Profiles") : "Map Profile \"" + name + "\"";
}

// Rebuilds each list in its old order, with entries renamed or left out, and reports the worst
// outcome among the four.
ChoiceLeft MapProfileDef::FollowVariables(const ListChange& loaded, const ListChange& calculated)
{
    // The maximum taken below relies on ChoiceLeft's values being ordered from whole up to none.
    ChoiceLeft left = ChoiceLeft::kWhole;
    for (std::vector<MapVariablesDef>* list : {&blockVariables, &figureVariables, &coneVariables, &compositeVariables}) {
        bool plottedGone = false;
        std::vector<MapVariablesDef> kept;
        kept.reserve(list->size());
        for (MapVariablesDef& entry : *list) {
            // Itself when it names no variable, empty when its variable went.
            const std::string now = FollowVariableTitle(entry.name, loaded, calculated);
            if (now.empty()) {
                // Only a plotted entry counts as a lost choice; one that was not plotted is
                // dropped without a report.
                plottedGone = plottedGone || entry.plot != 0;
                continue;
            }
            entry.name = now;
            kept.push_back(std::move(entry));
        }
        *list = std::move(kept);
        if (!plottedGone)
            continue;
        // A list that plots nothing now is none.
        left = std::max(left, ChoiceLeftHolding(std::any_of(list->begin(), list->end(), [](const MapVariablesDef& entry) {
                                  return entry.plot != 0;
                              })));
    }
    return left;
}

const MapProfileDef& ReadMapProfile(platform::CArchive& ar)
{
    // Not the settings of the profile read before: an older project would
    // take them from whatever was opened earlier.
    MapProfileDef& current = CurrentMapProfile();
    // Read into a fresh profile first, so that a read ending in an exception leaves the current
    // one untouched.
    MapProfileDef read;
    read.Serialize(ar);
    // The class declares its copy operations and so has no move assignment: this copies. The
    // returned reference is to the shared profile, which the next read overwrites, so a caller
    // that wants to keep the profile must copy it.
    current = std::move(read);
    return current;
}
