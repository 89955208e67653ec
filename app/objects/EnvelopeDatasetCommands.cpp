// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope dataset load and export as the document's commands run them.
#include "objects/DatasetFile.h"
#include "objects/DatasetLoad.h"
#include "objects/DatasetPages.h"
#include "objects/EnvelopeDataset.h"
#include "objects/EnvelopeSet.h"
#include "objects/KeptUntilWritten.h"

#include "model/BlockModel.h"
#include "model/NamesInUse.h"

#include "project/CProjectSettings.h"
#include "shell/loaders/FixedColumns.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/LoaderUi.h"

#include <platform/ClassicFormat.h>
#include <platform/SafeFileWriter.h>
#include <platform/TextBlanks.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace {

const char* const kEnvelopeFilter = "Envelope Dataset Files (*.dig)|*.dig|All Files (*.*)|*.*||";
const char* const kSaveTitle = "Envelope Save Progress";

std::vector<std::string> Names(const std::vector<Envelope>& envelopes)
{
    std::vector<std::string> names;
    names.reserve(envelopes.size());
    for (const Envelope& e : envelopes)
        names.push_back(e.name);
    return names;
}

// The envelope the dialog's answer names: merged into an existing one, or
// appended to the plan. -1 when the dialog was cancelled.
std::int32_t ChooseEnvelope(EnvelopeLoadPlan& plan, EnvelopeChoice choice, const std::vector<std::string>& usedNames,
                            std::string& chosenName)
{
    // An envelope of the name of a seam or a user tag would have no tag of
    // its own: asked again.
    const std::vector<std::string> taken = ObjectNamesInUse(false);
    for (;;) {
        if (!LoaderUi::Current().EnvelopeDialog(choice, usedNames))
            return -1;
        choice.name = platform::trimmed(choice.name);
        if (!NameTaken(taken, choice.name))
            break;
        LoaderUi::Current().Message(kObjectNameTaken, LoaderUi::Icon::Exclamation);
    }
    chosenName = choice.name;
    if (choice.merge) {
        const auto it = std::find_if(plan.envelopes.begin(), plan.envelopes.end(),
                                     [&](const Envelope& e) { return platform::trimmedView(e.name) == choice.name; });
        if (it != plan.envelopes.end()) {
            it->density = choice.density;
            it->red = choice.red, it->green = choice.green, it->blue = choice.blue;
            return static_cast<std::int32_t>(it - plan.envelopes.begin());
        }
    }
    Envelope e;
    e.name = choice.name;
    e.density = choice.density;
    e.red = choice.red, e.green = choice.green, e.blue = choice.blue;
    plan.priority.push_back(static_cast<std::int32_t>(plan.envelopes.size()));
    plan.envelopes.push_back(std::move(e));
    return static_cast<std::int32_t>(plan.envelopes.size()) - 1;
}

} // namespace

void CopyLayoutBack(const ColumnLayout& page, ColumnLayout& layout, bool decimals)
{
    for (std::size_t i = 0; i < layout.size(); ++i)
        for (std::size_t j = 0; j < page.size(); ++j)
            if (page.names[j] == layout.names[i]) {
                layout.starts[i] = page.starts[j];
                layout.widths[i] = page.widths[j];
                if (decimals)
                    layout.decimals[i] = page.decimals[j];
            }
}

ColumnLayout OfferedFields(const ColumnLayout& layout, const std::vector<std::size_t>& fields)
{
    ColumnLayout offered;
    for (const std::size_t i : fields) {
        offered.names.push_back(layout.names[i]);
        offered.starts.push_back(layout.starts[i]);
        offered.widths.push_back(layout.widths[i]);
        offered.decimals.push_back(layout.decimals[i]);
    }
    return offered;
}

LoadResult LoadEnvelopeDataset(std::int32_t mode)
{
    LoaderUi& ui = LoaderUi::Current();
    EnvelopeSet& set = theEnvelopeSet();
    CProjectSettings& ps = theProjectSettings();
    const std::string path = ui.OpenFileName("Open Envelope Datafile", kEnvelopeFilter);
    if (path.empty())
        return LoadResult::Cancelled;
    ps.m_strEnvelopeFile = path;
    std::vector<DatasetFormatPage> pages(1);
    if (!BuildColumnPreview(path, pages[0].preview)) {
        ui.Message(CannotOpenText(path), LoaderUi::Icon::Error);
        return LoadResult::Failed;
    }
    if (TwoDProject())
        set.digColumns.widths[3] = 0;
    pages[0].fields = OfferedFields(set.digColumns, TwoDProject() ? std::vector<std::size_t>{0, 1, 2}
                                                           : std::vector<std::size_t>{0, 1, 2, 3});
    bool rotate = false;
    if (!ui.DatasetWizard("Load Envelopes", pages, rotate))
        return LoadResult::Cancelled;
    if (rotate && !AskRotation(set.importRotation))
        return LoadResult::Cancelled;
    set.rotateOnImport = rotate ? 1 : 0;
    CopyLayoutBack(pages[0].fields, set.digColumns, false);
    const ColumnLayout& layout = set.digColumns;
    // A field past the columns a line keeps would read cut or blank: the
    // file is refused before any envelope is asked for.
    try {
        dataset::RequireReadable(layout, 0, 3);
    } catch (const dataset::FieldError& e) {
        ui.Message(RefusedFileText(path, e.what()), LoaderUi::Icon::Error);
        return LoadResult::Failed;
    }

    const bool overwriteAll = mode == 3;
    EnvelopeLoadPlan plan = PlanEnvelopeLoad(set, overwriteAll, {});
    std::vector<std::string> tags, chosenNames;
    // Names longer than the tag field, told when the load ends.
    std::string cutNames;
    // The envelopes the file's headers went to, new or merged: the load's
    // own count, whatever the collection held before.
    std::vector<std::int32_t> chosen;
    const auto defaultChoice = [&](const std::string& name) {
        EnvelopeChoice choice;
        choice.name = name;
        choice.density = static_cast<float>(ps.m_dDefaultSG);
        return choice;
    };
    if (!dataset::Present(layout, 0)) {
        std::string name = std::filesystem::path(path).filename().string();
        std::string chosenName;
        const std::int32_t envelope = ChooseEnvelope(plan, defaultChoice(name), Names(plan.envelopes), chosenName);
        if (envelope < 0)
            return LoadResult::Cancelled;
        tags.push_back({});
        chosenNames.push_back(chosenName);
        chosen.push_back(envelope);
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ui.Message(CannotOpenText(path), LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        EnvelopeTags found;
        try {
            found = CollectEnvelopeTags(in, layout);
        } catch (const dataset::LineError& e) {
            ui.Message(RefusedFileText(path, e.what()), LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        tags = found.tags;
        cutNames = found.cuts.Text("envelope names");
        // Names the field cut alike are offered free names, not one
        // envelope for all: the name the field holds whole keeps it, else
        // the first cut to it.
        std::vector<std::string> taken = ObjectNamesInUse();
        taken.insert(taken.end(), found.read.begin(), found.read.end());
        taken.insert(taken.end(), tags.begin(), tags.end());
        for (const Envelope& e : plan.envelopes)
            taken.push_back(e.name);
        std::unordered_map<std::string, std::size_t> keeper;
        for (std::size_t t = 0; t < tags.size(); ++t)
            if (tags[t] == found.read[t])
                keeper[found.read[t]] = t;
        for (std::size_t t = 0; t < tags.size(); ++t)
            keeper.emplace(found.read[t], t);
        std::int32_t madeOne = 0;
        std::string firstMadeOne;
        for (std::size_t t = 0; t < tags.size(); ++t) {
            std::string offered = found.read[t];
            const bool alike = keeper.at(offered) != t;
            if (alike) {
                offered = FreeObjectName(offered, taken);
                taken.push_back(offered);
            }
            std::string chosenName;
            const std::int32_t envelope =
                ChooseEnvelope(plan, defaultChoice(offered), Names(plan.envelopes), chosenName);
            if (envelope < 0)
                return LoadResult::Cancelled;
            if (alike && madeOne++ == 0)
                firstMadeOne = "\"" + tags[t] + "\" was loaded into envelope \"" + chosenName + "\"";
            chosenNames.push_back(chosenName);
            chosen.push_back(envelope);
        }
        if (madeOne > 0)
            cutNames += platform::formatClassic(
                madeOne == 1 ? "\n%d name read as another's was offered a name of its own: %s."
                             : "\n%d names read as another's were offered names of their own; the first, %s.",
                madeOne, firstMadeOne.c_str());
    }

    EnvelopeDatasetRead read;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ui.Message(CannotOpenText(path), LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        const std::uint64_t size = FileSize(path);
        try {
            DatasetProgress progress("Loading Envelope");
            read = ReadEnvelopeContours(in, layout, Names(plan.envelopes), tags, chosenNames,
                                        set.rotateOnImport ? &set.importRotation : nullptr, [&](std::int32_t n) {
                                            progress.StepWith(StreamOffset(in), size, [&] {
                                                return platform::formatClassic("%d Contours Loaded", n);
                                            });
                                        });
            progress.Step(size, size);
        } catch (const dataset::LineError& e) {
            // Nothing of the file is taken: the envelopes stay as they were.
            ui.Message(RefusedFileText(path, e.what()), LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        if (in.bad()) {
            ui.Message(RefusedFileText(path, "the file could not be read to its end."), LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
    }
    // Headers without a point make no contour: such a file holds no envelope
    // either, and an Overwrite All must not empty the collection for it.
    if (!read.headerSeen || read.contours.empty()) {
        ui.Message("No valid envelopes were found in the selected file.\nPlease check that the file is a properly "
                   "formatted envelope file.",
                   LoaderUi::Icon::Exclamation);
        return LoadResult::Failed;
    }

    // A file cut after a whole line ends in a header without its points,
    // or in a contour of a point or two: what was read is kept, and told.
    const std::string shortContours = ShortContoursText(read);
    // A name's stray byte is read as code page 1252, its UTF-8 letters as
    // they are: told, as every fixed-column load tells it.
    const std::string strayBytes = read.strays.text(std::filesystem::path(path).filename().string());
    AddContoursRead(plan, std::move(read));
    const ClearedChoices cleared = CommitEnvelopeLoad(set, std::move(plan));
    const BlockModel& model = theBlockModel();
    if (overwriteAll && !model.gridDefined && !ps.m_bCompositesLoaded && !ps.m_bSurfacesLoaded && !ps.m_bOriginFixed)
        ps.m_bOriginSet = 0; // the origin follows the new extents
    ps.m_bEnvelopesLoaded = set.count > 0 ? 1 : 0;
    ps.UpdateProjectExtents();
    ps.ApplyOriginRule();
    // Drawn around the origin the load may have moved; an Overwrite All
    // leaves no drawing of the envelopes it removed.
    set.RedrawEnvelopes();
    if (!shortContours.empty())
        ui.Message(shortContours, LoaderUi::Icon::Exclamation);
    std::sort(chosen.begin(), chosen.end());
    const auto loadedCount = static_cast<int>(std::unique(chosen.begin(), chosen.end()) - chosen.begin());
    std::string loaded = platform::formatClassic("%d Envelopes Loaded", loadedCount);
    if (!cutNames.empty())
        loaded += "\n\n" + cutNames;
    if (!strayBytes.empty())
        loaded += "\n\n" + strayBytes;
    if (!cleared.Empty())
        loaded += "\n\n" + cleared.Told("Envelopes", "replaced");
    ui.Message(loaded, LoaderUi::Icon::Information);
    return LoadResult::Loaded;
}

LoadResult ExportEnvelopeDataset()
{
    LoaderUi& ui = LoaderUi::Current();
    EnvelopeSet& set = theEnvelopeSet();
    CProjectSettings& ps = theProjectSettings();
    const bool twoD = TwoDProject();
    if (twoD)
        set.digColumns.widths[3] = 0;
    // Nothing of the project changes unless the file is written; no
    // envelope comes or goes meanwhile.
    KeptUntilWritten kept;
    kept.Keep(set.digColumns).Keep(set.exportRotation).Keep(set.rotateOnExport);
    for (Envelope& e : set.envelopes)
        kept.Keep(e.exportSelected);
    std::vector<std::string> exported, notExported;
    for (const Envelope& e : set.envelopes)
        (e.exportSelected == 1 ? exported : notExported).push_back(e.name);
    ColumnLayout fields =
        OfferedFields(set.digColumns, twoD ? std::vector<std::size_t>{1, 2} : std::vector<std::size_t>{1, 2, 3});
    bool rotate = false;
    if (!ui.EnvelopeExportWizard(exported, notExported, fields, rotate))
        return LoadResult::Cancelled;
    if (rotate && !AskRotation(set.exportRotation))
        return LoadResult::Cancelled;
    set.rotateOnExport = rotate ? 1 : 0;
    if (exported.empty())
        return LoadResult::Cancelled;
    for (Envelope& e : set.envelopes)
        e.exportSelected = std::find(exported.begin(), exported.end(), e.name) != exported.end() ? 1 : 0;
    CopyLayoutBack(fields, set.digColumns, true);

    const auto fail = [&](const std::string& reason) {
        ui.Message("Error in exporting Envelope\n" + reason, LoaderUi::Icon::Error);
        return LoadResult::Failed;
    };
    BenchGrid grid;
    grid.twoD = twoD;
    grid.originZ = theBlockModel().originZ;
    grid.blockHeight = theBlockModel().blockSizeZ;
    std::string text;
    dataset::ExportCuts cuts;
    try {
        const std::string lacking = "the contours' points would be written without it and could not be loaded back";
        if (twoD)
            dataset::RequirePlaced(set.digColumns, {1, 2}, lacking);
        else
            dataset::RequirePlaced(set.digColumns, {1, 2, 3}, lacking);
        // A name a load reads back as another envelope's stops the export:
        // the load would put the contours of both into one envelope.
        std::unordered_map<std::string, std::string> names;
        for (const Envelope& e : set.envelopes)
            if (e.exportSelected == 1)
                RequireDistinctText(names, e.name, dataset::EnvelopeNameReadBack(e.name),
                                    [](const std::string& read) { return "read back as \"" + read + "\""; },
                                    "envelope");
        DatasetProgress progress(kSaveTitle);
        text = EnvelopeDatasetText(set.envelopes, set.digColumns, grid,
                                   set.rotateOnExport ? &set.exportRotation : nullptr,
                                   [&](std::uint64_t done, std::uint64_t total) { progress.Step(done, total); }, &cuts);
    } catch (const dataset::FieldError& e) {
        return fail(e.what());
    }
    const std::string path = ui.SaveFileName("Save Envelope Datafile", kEnvelopeFilter, "dig");
    if (path.empty())
        return LoadResult::Cancelled;
    try {
        WriteDatasetFiles(path, text, nullptr, {}, kSaveTitle);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // The setting names the file only once it is written.
    ps.m_strEnvelopeFile = path;
    kept.Written();
    TellCuts(cuts);
    return LoadResult::Loaded;
}
