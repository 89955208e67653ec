// SPDX-License-Identifier: GPL-3.0-or-later
// The project's parts, listed once: New, the project file, the snapshot of
// a failed open and the resets of reading all walk this list.
#include "shell/ProjectParts.h"

#include "project/ArchiveCounts.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "project/ProjectScript.h"
#include "shell/CQuarrixDoc.h"
#include "shell/ProjectSnapshot.h"
#include "shell/StoredDialogSettings.h"
#include "shell/StoredSurfaceChoices.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/CookieStores.h"
#include "model/FrameworkObjects.h"
#include "model/ResourceReport.h"

#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"

#include "exchange/DxfSet.h"
#include "exchange/WhittleExportSettings.h"

#include "view/ViewSettings.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include "platform/CArchive.h"

#include <list>
#include <string>
#include <utility>

bool ProjectRecord::storing() const
{
    return ar.IsStoring();
}

namespace {

constexpr std::int32_t kVersionMapProfiles = 527;
constexpr std::int32_t kVersionMapMemory = 529;
constexpr std::int32_t kVersionMapChoices = 534;
constexpr std::int32_t kVersionWhittle = 1052;
constexpr std::int32_t kVersionTags = 1054;
constexpr std::int32_t kVersionMapExtra = 1057;
constexpr std::int32_t kVersionCones = 1064;
constexpr std::int32_t kVersionEnvelopesSet = 1090;
constexpr std::int32_t kVersionScript = 1095;

// The smallest map profile of the counted layout: empty names and lists,
// the numbers of the oldest parts.
constexpr std::size_t kMinProfileBytes = 1 + 4 + (4 + 1 + 4 + 4 + 4 + 4 + 4 + 1) + (8 + 6 * 4 + 8 + 2 * 4 + 8 + 2 * 4) +
                                         (3 * 8 + 6 + 3 * 8 + 3 * 4) + (6 * 8 + 4);

// The progress window's groups, in the file's order.
const ProjectRecordGroup kSettingsGroup{"Saving Project Settings", "Loading Project Settings", false,
                                        ProjectRecordGroup::Then::SceneReady};
const ProjectRecordGroup kViewGroup{"Saving View Settings", "Loading View Settings"};
const ProjectRecordGroup kCompositesGroup{"Saving Composites", "Loading Composites", true};
const ProjectRecordGroup kEnvelopesGroup{"Saving Envelopes", "Loading Envelopes"};
const ProjectRecordGroup kFiguresGroup{"Saving Figures", "Loading Figures"};
const ProjectRecordGroup kSurfacesGroup{"Saving Surfaces", "Loading Surfaces", false,
                                        ProjectRecordGroup::Then::ObjectsRead};
const ProjectRecordGroup kBlocksGroup{"Saving Blocks", "Loading Blocks", false, ProjectRecordGroup::Then::BlocksRead};

// A copy of objects, taken before the reading and moved back.
template <typename T>
class Copy : public ProjectPartSnapshot {
public:
    explicit Copy(T& object) : m_object(object), m_copy(object) {}
    void Restore() override { m_object = std::move(m_copy); }

private:
    T& m_object;
    T m_copy;
};

class Snapshots : public ProjectPartSnapshot {
public:
    void Add(std::unique_ptr<ProjectPartSnapshot> part) { m_parts.push_back(std::move(part)); }
    void Take() override
    {
        for (auto& part : m_parts)
            part->Take();
    }
    void Restore() override
    {
        for (auto& part : m_parts)
            part->Restore();
    }

private:
    std::vector<std::unique_ptr<ProjectPartSnapshot>> m_parts;
};

// A snapshot of the objects the accessors give, copied.
template <typename... T>
ProjectPart::Snapshot copied(T& (*... objects)())
{
    return [objects...](CQuarrixDoc*) {
        auto all = std::make_unique<Snapshots>();
        (all->Add(std::make_unique<Copy<T>>(objects())), ...);
        return std::unique_ptr<ProjectPartSnapshot>(std::move(all));
    };
}

template <typename T>
ProjectPart::Serialize serialized(T& (*object)())
{
    return [object](ProjectRecord& r) { object().Serialize(r.ar); };
}

// The composite model copied without its composites, which move out when
// their record is about to be read.
class CompositesSnapshot : public ProjectPartSnapshot {
public:
    CompositesSnapshot() : m_model(copyWithoutComposites(theCompositeModel())) {}
    void Take() override
    {
        if (m_taken)
            return;
        m_composites.swap(theCompositeModel().composites);
        m_taken = true;
    }
    void Restore() override
    {
        CompositeModel& live = theCompositeModel();
        // Composites that were never taken are the live ones, untouched.
        if (!m_taken)
            m_composites.swap(live.composites);
        live = std::move(m_model);
        live.composites.swap(m_composites);
    }

private:
    static CompositeModel copyWithoutComposites(CompositeModel& model)
    {
        std::vector<Composite> composites;
        composites.swap(model.composites);
        CompositeModel copy(model);
        composites.swap(model.composites);
        return copy;
    }

    CompositeModel m_model;
    std::vector<Composite> m_composites;
    bool m_taken = false;
};

// The block model set aside with its blocks, never copied, when the file
// reaches it; the live one keeps its fields over an empty store.
class BlocksSnapshot : public ProjectPartSnapshot {
public:
    void Take() override
    {
        if (!m_blocks)
            m_blocks = theBlockModel().SetAside();
    }
    void Restore() override
    {
        if (m_blocks)
            theBlockModel().PutBack(std::move(m_blocks));
    }

private:
    std::unique_ptr<BlockModel> m_blocks;
};

class DialogSettingsSnapshot : public ProjectPartSnapshot {
public:
    void Restore() override { m_settings.PutBack(); }

private:
    StoredDialogSettings m_settings = StoredDialogSettings::Taken();
};

class FrameworkSnapshot : public ProjectPartSnapshot {
public:
    explicit FrameworkSnapshot(GeoStream& object) : m_snapshot(object) {}
    void Restore() override { m_snapshot.Restore(); }

private:
    FrameworkObjectSnapshot m_snapshot;
};

// A framework object's record: reading starts from the defaults, also where
// an older file has no record.
template <typename T>
ProjectPart framework(const char* record, std::int32_t since, T& (*object)(), void (*reset)())
{
    return {
        .name = record,
        .reset = [reset](CQuarrixDoc&) { reset(); },
        .record = record,
        .since = since,
        .serialize =
            [object, reset](ProjectRecord& r) {
                if (!r.storing())
                    reset();
                SerializeFrameworkObject(r.ar, object());
            },
        .older = [reset](ProjectRecord&) { reset(); },
        .snapshot = [object](CQuarrixDoc*) { return std::make_unique<FrameworkSnapshot>(object()); },
    };
}

void serializeProjectSettings(ProjectRecord& r)
{
    CProjectSettings& ps = theProjectSettings();
    ps.Serialize(r.ar);
    // A project saved with its origin set keeps it: the scene is drawn
    // around the same point, and saving again writes the same bytes. Only
    // a file without one takes the centre of its extents.
    if (ps.m_bOriginSet != 1 || ps.m_ptOrigin[0] == CProjectSettings::kEmptyMax)
        for (int axis = 0; axis < 3; ++axis)
            ps.m_ptOrigin[axis] = (ps.m_ptMin[axis] + ps.m_ptMax[axis]) * 0.5;
    ps.m_bOriginSet = 1;
}

void serializeMapProfiles(ProjectRecord& r)
{
    std::list<MapProfileDef>& profiles = MapProfiles();
    MapProfileDef& current = CurrentMapProfile();
    if (r.storing()) {
        r.ar << static_cast<std::int32_t>(profiles.size());
        for (const MapProfileDef& profile : profiles) {
            current = profile;
            current.Serialize(r.ar);
        }
        return;
    }
    // A profile of the oldest layout may hold no more than its name and the
    // oldest parts.
    const std::size_t least = r.version > kVersionMapProfiles ? kMinProfileBytes : kMinProfileBytes - 4;
    const std::int32_t n = ReadStoredCount(r.ar, least);
    profiles.clear();
    for (std::int32_t i = 0; i < n; ++i)
        profiles.push_back(ReadMapProfile(r.ar));
}

template <typename T>
void serializeAll(platform::CArchive& ar, T& numbers)
{
    for (std::int32_t& n : numbers) {
        if (ar.IsStoring())
            ar << n;
        else
            ar >> n;
    }
}

void serializeMapChoices(ProjectRecord& r)
{
    serializeAll(r.ar, r.doc.m_nSectionMapChoices);
    if (r.version >= kVersionMapExtra)
        serializeAll(r.ar, r.doc.m_nSectionMapExtra);
}

std::unique_ptr<ProjectPartSnapshot> mapChoicesSnapshot(CQuarrixDoc* doc)
{
    if (!doc)
        return nullptr;
    auto both = std::make_unique<Snapshots>();
    both->Add(std::make_unique<Copy<decltype(doc->m_nSectionMapChoices)>>(doc->m_nSectionMapChoices));
    both->Add(std::make_unique<Copy<decltype(doc->m_nSectionMapExtra)>>(doc->m_nSectionMapExtra));
    return both;
}

// The seam set's choices of the composites in no seam are kept in the tag
// set's record, which holds copies of them: written as the seam set holds
// them, and read back into it.
void seamSwitchesFromTags()
{
    const CompositeTagSet& tags = theCompositeTags();
    SeamSet& seams = theSeamSet();
    seams.estimationOutsideTagSelected = tags.m_nSwitch[CompositeTagSet::kEstimationNotInSeam];
    seams.classificationOutsideTagSelected = tags.m_nSwitch[CompositeTagSet::kClassificationNotInSeam];
}

void serializeTags(ProjectRecord& r)
{
    CompositeTagSet& tags = theCompositeTags();
    if (r.storing()) {
        const SeamSet& seams = theSeamSet();
        tags.m_nSwitch[CompositeTagSet::kEstimationNotInSeam] = seams.estimationOutsideTagSelected;
        tags.m_nSwitch[CompositeTagSet::kClassificationNotInSeam] = seams.classificationOutsideTagSelected;
    }
    tags.Serialize(r.ar);
    if (!r.storing())
        seamSwitchesFromTags();
}

void tagsOfOlderFile(ProjectRecord&)
{
    std::vector<std::string> envelopeNames;
    for (const Envelope& e : theEnvelopeSet().envelopes)
        envelopeNames.push_back(e.name);
    std::vector<std::string> seamNames;
    for (const Seam& s : theSeamSet().seams)
        seamNames.push_back(s.name);
    theCompositeTags().AppendTagsForOlderFile(envelopeNames, seamNames);
    seamSwitchesFromTags();
}

std::vector<ProjectPart> makeParts()
{
    // The project's envelope set is put in the binary form wherever its
    // record is, or would be.
    ProjectPart envelopesSet = framework("Envelope Set", kVersionEnvelopesSet, theGeoEnvelopesSet, ResetGeoEnvelopesSet);
    auto binary = [](const ProjectPart::Serialize& then) {
        return [then](ProjectRecord& r) {
            theGeoEnvelopesSet().setSerialMode(GEO_SERIAL_BINARY);
            then(r);
        };
    };
    envelopesSet.serialize = binary(envelopesSet.serialize);
    envelopesSet.older = binary(envelopesSet.older);

    return {
        {
            .name = "Project Settings",
            .reset = [](CQuarrixDoc&) { theProjectSettings().Reset(); },
            .record = "Project Settings",
            .serialize = serializeProjectSettings,
            .snapshot = copied(theProjectSettings),
            .group = &kSettingsGroup,
        },
        {
            .name = "Estimation Settings",
            .reset = [](CQuarrixDoc&) { theEstimationSettings().Reset(); },
            .record = "Estimation Settings",
            .serialize = serialized(theEstimationSettings),
            .snapshot = copied(theEstimationSettings),
            .group = &kSettingsGroup,
        },
        {
            .name = "Classification Settings",
            .reset = [](CQuarrixDoc&) { theClassificationSettings().Clear(); },
            .record = "Classification Settings",
            .serialize = serialized(theClassificationSettings),
            .snapshot = copied(theClassificationSettings),
            .group = &kSettingsGroup,
        },
        {
            .name = "View Settings",
            .reset = [](CQuarrixDoc&) { theViewSettings().Reset(); },
            .record = "View Settings",
            .serialize = serialized(theViewSettings),
            .snapshot = copied(theViewSettings),
            .group = &kViewGroup,
        },
        {
            .name = "Sections",
            .reset = [](CQuarrixDoc&) { theSectionSet().Reset(); },
            .record = "Sections",
            .serialize = serialized(theSectionSet),
            .snapshot = copied(theSectionSet),
            .group = &kViewGroup,
        },
        {
            .name = "Colour Tables",
            .reset = [](CQuarrixDoc&) { theColorTable().Reset(); },
            .record = "Colour Tables",
            .serialize = serialized(theColorTable),
            .snapshot = copied(theColorTable),
            .group = &kViewGroup,
        },
        {
            .name = "Composites",
            .reset =
                [](CQuarrixDoc&) {
                    theCompositeModel().Reset();
                    theCompositeModel().compiledFormulas.clear();
                },
            .record = "Composites",
            .serialize = serialized(theCompositeModel),
            .snapshot = [](CQuarrixDoc*) { return std::make_unique<CompositesSnapshot>(); },
            .group = &kCompositesGroup,
        },
        {
            .name = "Envelopes",
            .reset = [](CQuarrixDoc&) { theEnvelopeSet().Reset(); },
            .record = "Envelopes",
            .serialize = serialized(theEnvelopeSet),
            .snapshot = copied(theEnvelopeSet),
            .group = &kEnvelopesGroup,
        },
        {
            .name = "Figures",
            .reset = [](CQuarrixDoc&) { theFigureSet().Reset(); },
            .record = "Figures",
            .serialize = serialized(theFigureSet),
            .snapshot = copied(theFigureSet),
            .group = &kFiguresGroup,
        },
        // The block model: its grid flag leads the surfaces' record, its
        // blocks follow the seams. It is set aside before the flag is read.
        {
            .name = "Block Model",
            .reset = [](CQuarrixDoc&) { theBlockModel().Reset(); },
            .record = "Surfaces",
            .serialize =
                [](ProjectRecord& r) {
                    if (r.storing())
                        r.ar << theBlockModel().gridDefined;
                    else
                        r.ar >> theBlockModel().gridDefined;
                },
            .snapshot = [](CQuarrixDoc*) { return std::make_unique<BlocksSnapshot>(); },
            .group = &kSurfacesGroup,
        },
        {
            .name = "Surfaces",
            // Every stored choice of a surface goes with the surfaces, those
            // the other parts' resets keep included.
            .reset =
                [](CQuarrixDoc&) {
                    theSurfaceSet().Reset();
                    ForEachStoredSurfaceChoice([](const char*, std::int32_t& surface) { surface = -1; });
                },
            .record = "Surfaces",
            .serialize = serialized(theSurfaceSet),
            .snapshot = copied(theSurfaceSet),
            .group = &kSurfacesGroup,
        },
        {
            .name = "Seams",
            .reset = [](CQuarrixDoc&) { theSeamSet().Reset(); },
            .record = "Seams",
            .serialize = serialized(theSeamSet),
            .snapshot = copied(theSeamSet),
            .group = &kSurfacesGroup,
        },
        {
            .name = "Blocks",
            .record = "Blocks",
            .serialize = serialized(theBlockModel),
            .group = &kBlocksGroup,
        },
        {
            .name = "Resource Report Settings",
            .reset = [](CQuarrixDoc&) { theResourceReport().Reset(); },
            .record = "Resource Report Settings",
            .serialize = serialized(theResourceReport),
            .snapshot = copied(theResourceReport),
        },
        // Saving passes each profile through the current one.
        {
            .name = "Map Profiles",
            .reset =
                [](CQuarrixDoc&) {
                    MapProfiles().clear();
                    CurrentMapProfile() = MapProfileDef{};
                },
            .record = "Map Profiles",
            .since = kVersionMapProfiles,
            .serialize = serializeMapProfiles,
            .reading = ProjectPartReading::ResetFirst,
            .snapshot = copied(MapProfiles, CurrentMapProfile),
        },
        // The folder and profile of the last maps made, which a new project
        // and an older file keep offering.
        {
            .name = "Section Map Settings",
            .record = "Section Map Settings",
            .since = kVersionMapMemory,
            .serialize =
                [](ProjectRecord& r) {
                    if (r.storing())
                        r.ar << lastMapFolder() << lastMapProfile();
                    else
                        r.ar >> lastMapFolder() >> lastMapProfile();
                },
            .snapshot = copied(lastMapFolder, lastMapProfile),
        },
        // The document's choices of the section maps, in the same record.
        {
            .name = "Section Map Choices",
            .reset = [](CQuarrixDoc& doc) { doc.ResetSectionMapChoices(); },
            .record = "Section Map Settings",
            .since = kVersionMapChoices,
            .serialize = serializeMapChoices,
            .snapshot = mapChoicesSnapshot,
        },
        {
            .name = "Whittle Export Settings",
            .reset = [](CQuarrixDoc&) { theWhittleExportSettings() = WhittleExportSettings{}; },
            .record = "Whittle Export Settings",
            .since = kVersionWhittle,
            .serialize = serialized(theWhittleExportSettings),
            .reading = ProjectPartReading::ResetFirst,
            .snapshot = copied(theWhittleExportSettings),
        },
        // A file before tags takes one for each envelope and seam.
        {
            .name = "Composite Tags",
            .reset =
                [](CQuarrixDoc&) {
                    theCompositeTags().Reset();
                    seamSwitchesFromTags();
                },
            .record = "Composite Tags",
            .since = kVersionTags,
            .serialize = serializeTags,
            .reading = ProjectPartReading::ResetFirst,
            .older = tagsOfOlderFile,
            .snapshot = copied(theCompositeTags),
        },
        {
            .name = "Cones",
            .reset = [](CQuarrixDoc&) { theConeSet().Reset(); },
            .record = "Cones",
            .since = kVersionCones,
            .serialize =
                [](ProjectRecord& r) {
                    theConeSet().Serialize(r.ar);
                    theViewSettings().UpdateConeSegments();
                },
            .reading = ProjectPartReading::ResetFirst,
            .snapshot = copied(theConeSet),
        },
        envelopesSet,
        framework("Kriging Settings", kVersionScript, theKrigingObject, [] { ResetToDefaults(theKrigingObject()); }),
        framework("Script Estimation", kVersionScript, theEstimationByScript,
                  [] { ResetToDefaults(theEstimationByScript()); }),
        framework("Script Classification", kVersionScript, theClassificationByScript,
                  [] { ResetToDefaults(theClassificationByScript()); }),
        // New and every reading start from "default.as" (when it has
        // content).
        {
            .name = "Project Script",
            .reset = [](CQuarrixDoc& doc) { doc.ReadDefaultScript(); },
            .record = "Project Script",
            .since = kVersionScript,
            .serialize =
                [](ProjectRecord& r) {
                    if (r.storing()) {
                        r.ar << theProjectScript();
                    } else {
                        theProjectScript().clear();
                        r.ar >> theProjectScript();
                    }
                },
            .reading = ProjectPartReading::ResetFirst,
            .snapshot = copied(theProjectScript),
        },
        // No project's cookies may land in another's file.
        {
            .name = "Script Cookies",
            .reset = [](CQuarrixDoc&) { theCookieStores().Clear(); },
            .record = "Script Cookies",
            .since = kVersionScript,
            .serialize = serialized(theCookieStores),
            .reading = ProjectPartReading::ResetFirst,
            .snapshot = copied(theCookieStores),
        },
        // DXF objects are never stored: a project read, or a new one, has
        // none.
        {
            .name = "DXF Objects",
            .reset = [](CQuarrixDoc&) { theDxfSet().objects.clear(); },
            .reading = ProjectPartReading::ResetOnceRead,
        },
        // The dialogs' settings the records have no place for: in a stream
        // beside them, which the document reads and applies once they are
        // read. Last, so that a failed open puts them back on the parts
        // they belong to.
        {
            .name = "Dialog Settings",
            .reset = [](CQuarrixDoc&) { StoredDialogSettings().Apply(); },
            .snapshot = [](CQuarrixDoc*) { return std::make_unique<DialogSettingsSnapshot>(); },
        },
    };
}

} // namespace

std::vector<ProjectPart>& ProjectParts()
{
    static std::vector<ProjectPart> parts = makeParts();
    return parts;
}
