// SPDX-License-Identifier: GPL-3.0-or-later
// Composites leaving the program as rows of a table: into a column file or
// into the column viewer, after "Export Composites" and the rotation
// question, which both come before anything is opened or written.
#include "model/CompositeModel.h"

#include "model/BlockProgress.h"
#include "model/ColumnExport.h"
#include "model/CEstimationSettings.h"
#include "model/ExportPrompts.h"
#include "model/FrameworkObjects.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/KeptUntilWritten.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "project/DPoint3D.h"

#include "columnview/GeoFlatEditor.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "flatfile/GeoUserFlatFile.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kExportDefault = -999.0;

bool Holds(const std::vector<std::int32_t>& list, std::int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool ThreeDimensional()
{
    return theProjectSettings().m_nModelType != 1;
}

// Why composites cannot be exported between the surfaces of the estimation
// settings, one of which the project no longer has (a surface load that
// replaced them all leaves the choice); empty when they can.
std::string SurfaceRefusal()
{
    const CEstimationSettings& settings = theEstimationSettings();
    for (const std::int32_t surface : {settings.m_topSurface, settings.m_bottomSurface})
        if (surface != -1 && !theSurfaceSet().Holds(surface))
            return "A surface of the estimation settings, which limits the composites exported, no longer exists.\n"
                   "Choose the surfaces again in \"Estimation Settings\". Nothing was written.";
    return {};
}

// Whether the page, confirmed, chooses other composites than it was shown
// with: a tag's export flag or a switch of the choice changed.
bool ChoosesAgain(const CompositeTagSet& shown, const CompositeExportPage& page)
{
    const std::vector<Tag>& before = shown.m_aTags;
    const std::vector<Tag>& after = page.tags.m_aTags;
    const auto sw = [&shown](CompositeTagSet::Switch s) { return shown.m_nSwitch[static_cast<std::size_t>(s)]; };
    return before.size() != after.size()
           || !std::equal(before.begin(), before.end(), after.begin(),
                          [](const Tag& a, const Tag& b) { return a.SelectedForExport() == b.SelectedForExport(); })
           || page.noManualTag != sw(CompositeTagSet::kExportNoManualTag)
           || page.notInEnvelope != sw(CompositeTagSet::kExportNotInEnvelope)
           || page.notInSeam != sw(CompositeTagSet::kExportNotInSeam);
}

// The filter the page's choices make.
CompositeFilter FilterOf(const CompositeExportPage& page)
{
    const EnvelopeSet& envelopes = theEnvelopeSet();
    const SeamSet& seams = theSeamSet();
    const CompositeTagSet& tags = page.tags;
    CompositeFilter filter;
    if (page.notInEnvelope == 1)
        filter.envelopeTags.push_back(-1);
    if (page.notInSeam == 1)
        filter.seamTags.push_back(0);
    if (page.noManualTag == 1)
        filter.userTags.push_back(-1);
    std::int32_t manual = 0;
    const auto tagCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, tags.m_nTagCount)),
                                                tags.m_aTags.size());
    for (std::size_t t = 0; t < tagCount; ++t) {
        const Tag& tag = tags.m_aTags[t];
        if (tag.m_nKind == Tag::kEnvelope && tag.SelectedForExport()) {
            for (std::size_t e = 0; e < envelopes.envelopes.size(); ++e)
                if (envelopes.envelopes[e].name == tag.m_strName)
                    filter.envelopeTags.push_back(static_cast<std::int32_t>(e));
        } else if (tag.m_nKind == Tag::kSeam && tag.SelectedForExport()) {
            for (std::size_t s = 0; s < seams.seams.size(); ++s)
                if (seams.seams[s].name == tag.m_strName)
                    filter.seamTags.push_back(static_cast<std::int32_t>(s));
        } else if (tag.m_nKind == Tag::kManual) {
            ++manual;
            if (tag.SelectedForExport())
                filter.userTags.push_back(static_cast<std::int32_t>(t));
        }
    }
    // A list the project has no item of, and that chooses nothing, stands
    // aside: it lets every composite through its part of the filter but
    // chooses none by itself. So the user tags' part is off without a user
    // tag, the envelopes' and seams' part without either; where the
    // project has nothing to choose from, every composite passes.
    const bool noEnvelopes = envelopes.envelopes.empty() && filter.envelopeTags.empty();
    const bool noSeams = seams.seams.size() <= 1 && filter.seamTags.empty();
    const bool noUserTags = manual == 0 && filter.userTags.empty();
    const bool nothingToChoose = noEnvelopes && noSeams && noUserTags;
    if (noEnvelopes && (!noSeams || nothingToChoose))
        filter.envelopeTags.push_back(-1);
    if (noSeams && (!noEnvelopes || nothingToChoose))
        filter.seamTags.push_back(0);
    if (nothingToChoose)
        filter.userTags.push_back(-1);
    return filter;
}

// The composites tagged as the export reads them: by envelope, between the
// estimation's surfaces and by seam.
void TagForExport(CompositeModel& model)
{
    const CEstimationSettings& settings = theEstimationSettings();
    theEnvelopeSet().ComputeBenchEstimationLimits();
    model.TagCompositesByEnvelope();
    model.TagCompositesBetweenSurfaces(settings.m_topSurface, settings.m_bottomSurface);
    model.TagCompositesBySeam();
}

// Whether the filter chooses a composite tagged for the export: one of a
// user tag chosen, or of an envelope and a seam chosen, between the
// surfaces where the estimation names any.
bool Chooses(const CompositeFilter& filter, const CompositeModel& model, Composite& c)
{
    const CEstimationSettings& settings = theEstimationSettings();
    model.FindCompositeEnvelope(c);
    if ((settings.m_topSurface != -1 || settings.m_bottomSurface != -1) && c.betweenSurfaces != 1)
        return false;
    return Holds(filter.userTags, c.userTag)
           || (Holds(filter.envelopeTags, c.envelopeTag) && Holds(filter.seamTags, c.seamTag));
}

} // namespace

int CompositeModel::GetExportColumns(std::vector<std::string>& names, std::vector<long>& types,
                                     std::vector<double>& defaults) const
{
    names.clear();
    types.clear();
    auto add = [&](const std::string& name, long type) {
        names.push_back(name);
        types.push_back(type);
    };
    add("Name", GeoUserFlatFile::ValueText);
    add("X Coordinate", GeoUserFlatFile::ValueDouble);
    add("Y Coordinate", GeoUserFlatFile::ValueDouble);
    if (ThreeDimensional())
        add("Z Coordinate", GeoUserFlatFile::ValueDouble);
    add("Tag", GeoUserFlatFile::ValueText);
    for (std::int32_t v = 0; v < loadedCount; ++v)
        add(fieldNames.at(static_cast<std::size_t>(kFixedFields + v)), GeoUserFlatFile::ValueDouble);
    for (std::int32_t c = 0; c < calculatedCount; ++c)
        add(calcNames.at(static_cast<std::size_t>(c)), GeoUserFlatFile::ValueDouble);
    defaults.assign(names.size(), kExportDefault);
    return static_cast<int>(names.size());
}

bool CompositeModel::PrepareExportFile(GeoUserFlatFile& file)
{
    ExportColumns columns;
    GetExportColumns(columns.names, columns.types, columns.defaults);
    return columnexport::PrepareFile(file, columns, "cmp", "Composite File");
}

std::unique_ptr<GeoFlatEditor> CompositeModel::CreateCompositeViewer() const
{
    ExportColumns columns;
    GetExportColumns(columns.names, columns.types, columns.defaults);
    return columnexport::MakeViewer("View Composites", columns);
}

bool CompositeModel::AskExportSettings()
{
    ExportPrompts& prompts = ExportPrompts::Current();
    CompositeTagSet& tags = theCompositeTags();
    EnvelopeSet& envelopes = theEnvelopeSet();
    tags.SyncTags();
    CompositeExportPage page;
    page.tags = tags;
    page.noManualTag = tags.m_nSwitch[CompositeTagSet::kExportNoManualTag];
    page.notInEnvelope = tags.m_nSwitch[CompositeTagSet::kExportNotInEnvelope];
    page.notInSeam = tags.m_nSwitch[CompositeTagSet::kExportNotInSeam];
    page.betweenSurfaces = tags.m_nSwitch[CompositeTagSet::kExportBetweenSurfaces];
    page.useExternal = envelopes.compositeExportLimit.selected;
    page.externalName = ShownFrameworkEnvelope(envelopes.compositeExportLimit);
    if (!prompts.CompositeSheet(page))
        return false;
    // A choice whose items all went is none until the page chooses again,
    // or the user takes what it shows. An external envelope chooses alone.
    using GoneEnvelopeChoices::kCompositeExport;
    const bool byTags = page.useExternal == 0;
    if (const std::string gone = GoneEnvelopeChoices::Told(kCompositeExport);
        byTags && !gone.empty() && !ChoosesAgain(tags, page)) {
        // What Yes writes: the composites the page's other lists still
        // choose.
        TagForExport(*this);
        const CompositeFilter filter = FilterOf(page);
        std::int64_t chosen = 0;
        for (Composite& c : composites)
            chosen += Chooses(filter, *this, c) ? 1 : 0;
        const std::string count = (chosen == 0 ? std::string("none") : std::to_string(chosen)) + " of " +
                                  std::to_string(composites.size());
        if (!prompts.AskYesNo(gone + "\nExport the composites the page chooses now (" + count + ")?"))
            return false;
    }
    // A limit switched on without its envelope would export every composite.
    FrameworkEnvelopeChoice limit = envelopes.compositeExportLimit;
    PointFrameworkEnvelope(limit, page.useExternal != 0 ? 1 : 0, page.externalName);
    if (const std::string refused =
            FrameworkEnvelopeRefusal(limit, "limits the exported composites", "Export Composites");
        !refused.empty()) {
        prompts.Message(refused);
        return false;
    }
    const bool rotate = prompts.AskRotate();
    CParamsRotation rotation = exportRotation;
    if (rotate && !prompts.RotationDialog(rotation))
        return false;
    rotateOutput = rotate ? 1 : 0;
    exportRotation = rotation;

    envelopes.compositeExportLimit = std::move(limit);
    tags.m_aTags = page.tags.m_aTags;
    tags.m_nTagCount = page.tags.m_nTagCount;
    tags.m_nSwitch[CompositeTagSet::kExportNoManualTag] = page.noManualTag;
    tags.m_nSwitch[CompositeTagSet::kExportNotInEnvelope] = page.notInEnvelope;
    tags.m_nSwitch[CompositeTagSet::kExportNotInSeam] = page.notInSeam;
    tags.m_nSwitch[CompositeTagSet::kExportBetweenSurfaces] = page.betweenSurfaces;
    if (byTags)
        GoneEnvelopeChoices::Confirmed(kCompositeExport);

    exportFilter = FilterOf(page);
    return true;
}

std::int64_t CompositeModel::WriteExportComposites(FlatFileWriter& writer)
{
    EnvelopeSet& envelopes = theEnvelopeSet();
    TagForExport(*this);

    const std::int64_t count = static_cast<std::int64_t>(composites.size());
    BlockProgress progress("Composite Save Progress", count);
    std::int64_t written = 0;
    auto step = [&](std::int64_t i, std::int64_t shown) {
        if (progress.Due(i)) {
            progress.StepIt();
            char text[64];
            std::snprintf(text, sizeof text, "%lld Composites Saved", static_cast<long long>(shown));
            progress.SetText(text);
        }
    };
    if (envelopes.compositeExportLimit.selected) {
        GeoEnvelope* limit = envelopes.compositeExportLimit.getEnvelope();
        for (std::int64_t i = 0; i < count; ++i) {
            step(i, i);
            const Composite& c = composites[static_cast<std::size_t>(i)];
            if (limit && !limit->isInside(c.x, c.y, c.z))
                continue;
            WriteExportRow(writer, static_cast<std::size_t>(i));
            ++written;
        }
        return written;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        if (!Chooses(exportFilter, *this, composites[static_cast<std::size_t>(i)]))
            continue;
        step(i, written);
        WriteExportRow(writer, static_cast<std::size_t>(i));
        ++written;
    }
    return written;
}

void CompositeModel::WriteExportRow(FlatFileWriter& writer, std::size_t i) const
{
    const Composite& c = composites.at(i);
    writer.putString(c.name.c_str());
    double x = c.x, y = c.y, z = c.z;
    if (rotateOutput == 1) {
        DPoint3D rotated;
        CParamsRotation rotation = exportRotation;
        rotation.Transform(x, y, z, rotated);
        x = rotated.x;
        y = rotated.y;
        z = rotated.z;
    }
    writer.putDouble(x);
    writer.putDouble(y);
    if (ThreeDimensional())
        writer.putDouble(z);
    // A manual tag names itself from tag 0 on.
    if (c.userTag >= 0)
        writer.putString(theCompositeTags().m_aTags.at(static_cast<std::size_t>(c.userTag)).m_strName.c_str());
    else if (c.envelopeTag >= 0)
        writer.putString(theEnvelopeSet().envelopes.at(static_cast<std::size_t>(c.envelopeTag)).name.c_str());
    else if (c.seamTag > 0)
        writer.putString(theSeamSet().seams.at(static_cast<std::size_t>(c.seamTag)).name.c_str());
    else
        writer.putString(kUntagged);
    for (const float v : c.values)
        writer.putDouble(v);
    for (const float v : c.calcValues)
        writer.putDouble(v);
    writer.writeLine();
}

int CompositeModel::ExportComposites(FlatFileWriter& writer)
{
    if (AskExportSettings())
        WriteExportComposites(writer);
    return 1;
}

int CompositeModel::ExportCompositesFile(bool* cancelled, std::string* reason, std::int64_t* written)
{
    // Refused before anything is asked.
    if (const std::string refusal = SurfaceRefusal(); !refusal.empty()) {
        if (cancelled)
            *cancelled = false;
        if (reason)
            *reason = refusal;
        return 0;
    }
    if (cancelled)
        *cancelled = true;
    // Nothing of the project changes unless the file is written: the file's
    // path, kind and columns, the page's choices and the rotation. The tags
    // are first brought in step with the envelopes and seams, a change of
    // its own that stays.
    CompositeTagSet& tags = theCompositeTags();
    tags.SyncTags();
    KeptUntilWritten kept;
    kept.Keep(*exportFile).Keep(tags.m_aTags).Keep(tags.m_nSwitch).Keep(exportFilter);
    kept.Keep(exportRotation).Keep(rotateOutput).Keep(theEnvelopeSet().compositeExportLimit);
    kept.Keep(theEnvelopeSet().choicesGone);
    GeoUserFlatFile& file = *exportFile;
    if (!PrepareExportFile(file) || !AskExportSettings())
        return 1;
    if (cancelled)
        *cancelled = false;
    // A load that takes the tags from the file would make one tag of names
    // it reads back alike: the user tags', the envelopes' and the seams'.
    std::vector<std::string> tagNames;
    for (const Tag& tag : tags.m_aTags)
        if (tag.m_nKind == Tag::kManual)
            tagNames.push_back(tag.m_strName);
    for (const Envelope& e : theEnvelopeSet().envelopes)
        tagNames.push_back(e.name);
    const std::vector<Seam>& seams = theSeamSet().seams;
    for (std::size_t s = 1; s < seams.size(); ++s)
        tagNames.push_back(seams[s].name);
    if (const std::string refused = columnexport::NamesALoadCouldNotTellApart(file, "Tag", tagNames, "tag");
        !refused.empty()) {
        if (reason)
            *reason = refused;
        return 0;
    }
    std::int64_t rows = 0;
    const int result = columnexport::WriteFile(
        file, [this, &rows](FlatFileWriter& writer) { rows = WriteExportComposites(writer); }, reason);
    if (written)
        *written = rows;
    if (result == 1)
        kept.Written();
    return result;
}

int CompositeModel::ViewComposites()
{
    if (const std::string refusal = SurfaceRefusal(); !refusal.empty()) {
        ExportPrompts::Current().Message("Error in viewing Composites: " + refusal);
        return 1;
    }
    std::unique_ptr<GeoFlatEditor> table = CreateCompositeViewer();
    if (!AskExportSettings())
        return 1;
    columnexport::ShowRows(
        *table, [this](FlatFileWriter& writer) { WriteExportComposites(writer); }, "Error in viewing Composites: ");
    return 1;
}
