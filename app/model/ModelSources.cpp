// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ModelSources.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/TagFollowers.h"

#include "exchange/DxfSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/BinVariableSource.h"
#include "project/ProjectExtentsSource.h"
#include "project/TagSyncSource.h"

namespace {

// Answers the shell's questions about colour bins, project extents and composite tags from the
// process-wide models and object sets. Each of the three classes implements one source interface
// and reads the current state at every call; the one thing kept between calls is a reusable list
// of class names. InstallModelSources makes one instance of each and hands over its address,
// through which the project side then calls back. The tag source can also change the model: it
// lends out the composites' tags by reference and passes list changes on to FollowTagList.
class ModelBinNames : public BinVariableSource {
public:
    std::int32_t LoadedVariableCount() const override { return theCompositeModel().loadedCount; }
    const std::vector<std::string>& CompositeFieldNames() const override { return theCompositeModel().fieldNames; }
    const std::vector<std::string>& CompositeCalculatedNames() const override { return theCompositeModel().calcNames; }
    const std::vector<std::string>& BlockValueNames() const override { return theBlockModel().valueFields.names; }
    const std::vector<std::string>& BlockCalculatedNames() const override
    {
        return theBlockModel().calculatedFields.names;
    }
    // The labels of the selected classes: a block's class index points
    // into them.
    const std::vector<std::string>& ClassNames() const override
    {
        // Built anew at each call, since the selected classes may have changed. Entry i is the
        // label of selected class i, and the next call overwrites the list behind the returned
        // reference.
        const std::vector<BlockClassification>& classes = theClassificationSettings().selectedClasses;
        m_classNames.resize(classes.size());
        for (std::size_t i = 0; i < classes.size(); ++i)
            m_classNames[i] = classes[i].classLabel;
        return m_classNames;
    }

private:
    // Mutable because ClassNames is const yet returns a reference to a list it has to build; the
    // other names already lie in the models as lists.
    mutable std::vector<std::string> m_classNames;
};

class ModelExtents : public ProjectExtentsSource {
public:
    bool BlockModelSetUp() const override { return theBlockModel().gridDefined != 0; }
    Point BlockModelMin() const override
    {
        const BlockModel& m = theBlockModel();
        return {m.minExtentX, m.minExtentY, m.minExtentZ};
    }
    Point BlockModelMax() const override
    {
        const BlockModel& m = theBlockModel();
        return {m.maxExtentX, m.maxExtentY, m.maxExtentZ};
    }
    void ForEachCompositePoint(const PointVisitor& visit) const override
    {
        for (const Composite& c : theCompositeModel().composites)
            visit({c.x, c.y, c.z});
    }
    // Envelopes, surfaces and DXF objects; the figure collection adds its own.
    void ForEachObjectBox(const BoxVisitor& visit) const override
    {
        for (const Envelope& e : theEnvelopeSet().envelopes)
            visit({e.minX, e.minY, e.minZ}, {e.maxX, e.maxY, e.maxZ});
        for (const SurfaceStd& s : theSurfaceSet().surfaces)
            visit({s.minX, s.minY, s.minZ}, {s.maxX, s.maxY, s.maxZ});
        // A DXF object that never received a face has no box.
        for (const DxfObject& d : theDxfSet().objects)
            if (d.boxMin[0] <= d.boxMax[0])
                visit(d.boxMin, d.boxMax);
    }
    // The seams are compared with 1, not 0, because the first seam is the "Outside All Seams"
    // entry: a set with that one alone does not count as loaded.
    bool AnythingLoaded() const override
    {
        // A block grid counts even before it holds a block: the extents
        // that cover it must stay, as a project read back recomputes them.
        return !theCompositeModel().composites.empty() || theEnvelopeSet().count > 0
            || theBlockModel().storedBlockCount > 0 || theBlockModel().gridDefined != 0 || theSurfaceSet().count > 0 || theSeamSet().count > 1
            || !theDxfSet().objects.empty();
    }
};

class ModelTagCollections : public TagSyncSource {
public:
    std::vector<std::string> EnvelopeNames() const override
    {
        std::vector<std::string> names;
        for (const Envelope& e : theEnvelopeSet().envelopes)
            names.push_back(e.name);
        return names;
    }
    // No seam is left out, the first entry included, so position i here is seam i of the set.
    std::vector<std::string> SeamNames() const override
    {
        std::vector<std::string> names;
        for (const Seam& s : theSeamSet().seams)
            names.push_back(s.name);
        return names;
    }
    // The visitor gets the stored tag itself, not a copy: a number written through the reference
    // changes the composite at once.
    void ForEachCompositeUserTag(const std::function<void(std::int32_t& userTag)>& visit) override
    {
        for (Composite& c : theCompositeModel().composites)
            visit(c.userTag);
    }
    ClearedChoices FollowTags(const ListChange& change) override { return FollowTagList(change); }
};

} // namespace

void InstallModelSources()
{
    // Static because the setters are given bare addresses, which must stay good for later reads. A
    // second call would install the same three instances again.
    static const ModelBinNames binNames;
    static const ModelExtents extents;
    static ModelTagCollections tags;
    SetBinVariableSource(&binNames);
    SetProjectExtentsSource(&extents);
    SetTagSyncSource(&tags);
}
