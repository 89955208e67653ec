// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/DatasetLoad.h"

#include "objects/DatasetFile.h"
#include "objects/DatasetPages.h"
#include "objects/EnvelopeDataset.h"

#include "shell/loaders/LoadResult.h"

#include <platform/ClassicFormat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

// Takes outline datasets, held in one file or split into an outline and a reserve file, from the
// user's dialogs to figures in memory and back to disk. A load picks and previews the files, lays
// the field pages, runs the wizard and then reads, in that order, because each step uses what the
// one before left in the shared DatasetLoadFiles. Reading hands back figures or nothing, and
// separate helpers then drop short outlines and word the notices. An export checks that its names
// stay distinct as written, then saves, and reports cuts or a failure through the same LoaderUi.
LoadResult AskDatasetFiles(const DatasetTexts& texts, std::string& outlineSetting, std::string& reserveSetting,
                           DatasetLoadFiles& files)
{
    LoaderUi& ui = LoaderUi::Current();
    std::int32_t fileType = 0;
    if (!ui.FigureFileType(fileType))
        return LoadResult::Cancelled;
    files.twoFiles = fileType == 1;
    // Assigning fresh pages discards those of an earlier choice; page 0 is the outline file, and
    // page 1 exists only with two files.
    files.pages.assign(files.twoFiles ? 2 : 1, {});
    const auto ask = [&](const char* title, const char* filter, std::string& path, std::string& setting,
                         DatasetFormatPage& page) {
        path = ui.OpenFileName(title, filter);
        if (path.empty())
            return LoadResult::Cancelled;
        // The setting takes the path before the preview is tried, so a file that cannot be opened
        // is still remembered, as is the outline when the reserve dialog is cancelled.
        setting = path;
        auto preview = FilePreview(path);
        if (!preview) {
            ui.Message(CannotOpenText(path), LoaderUi::Icon::Error);
            return LoadResult::Failed;
        }
        page.preview = std::move(*preview);
        return LoadResult::Loaded;
    };
    const LoadResult outline =
        ask(texts.openOutlineTitle, texts.openOutlineFilter, files.outline, outlineSetting, files.pages[0]);
    // With one file the outline's result is the final one; pages[1] does not exist then, so the
    // reserve question below must not be reached.
    if (outline != LoadResult::Loaded || !files.twoFiles)
        return outline;
    return ask("Open Reserve Datafile", texts.openReserveFilter, files.reserve, reserveSetting, files.pages[1]);
}

// Needs the pages that AskDatasetFiles made. Two files give each page its own layout, while one
// file gets a single page that joins both.
void LayDatasetPages(DatasetLoadFiles& files, const ColumnLayout& vertexFields, const ColumnLayout& reserveFields)
{
    if (files.twoFiles) {
        files.pages[0].fields = vertexFields;
        files.pages[1].fields = reserveFields;
        return;
    }
    std::vector<std::size_t> afterName;
    // Starts at 1 because field 0, the name, is already among the vertex fields; a single line
    // holds it once.
    for (std::size_t i = 1; i < reserveFields.size(); ++i)
        afterName.push_back(i);
    files.pages[0].fields = JoinedFields(vertexFields, OfferedFields(reserveFields, afterName));
}

// Returns false on a cancel in either dialog, before rotateOnImport or the two layouts are
// touched. The edited pages stay in files, since the wizard works on them directly.
bool RunDatasetWizard(const char* caption, DatasetLoadFiles& files, CParamsRotation& importRotation,
                      std::int32_t& rotateOnImport, ColumnLayout& vertex, ColumnLayout& reserve)
{
    bool rotate = false;
    if (!LoaderUi::Current().DatasetWizard(caption, files.pages, rotate))
        return false;
    if (rotate && !AskRotation(importRotation))
        return false;
    rotateOnImport = rotate ? 1 : 0;
    // With one file, front() and back() are the same joined page, so both layouts are taken from
    // it; with two files each comes from its own page.
    CopyLayoutBack(files.pages.front().fields, vertex, false);
    CopyLayoutBack(files.pages.back().fields, reserve, false);
    if (!files.twoFiles) {
        // The joined page was laid without the reserve's own name field, so the reserve name takes
        // the columns chosen for the vertex name. Without this it would keep its earlier columns.
        reserve.starts[0] = vertex.starts[0];
        reserve.widths[0] = vertex.widths[0];
    }
    return true;
}

// Gives nullopt after telling the user why, so a caller has no message of its own to add. Only
// DatasetError is caught here; any other exception passes through to the caller.
std::optional<FigureDatasetRead> ReadDatasetFiles(const DatasetTexts& texts, const DatasetLoadFiles& files,
                                                  const FigureLayouts& layouts, std::size_t loadedCount,
                                                  const std::vector<std::string>& existingNames,
                                                  const CParamsRotation* rotation, std::size_t countBefore)
{
    LoaderUi& ui = LoaderUi::Current();
    std::ifstream outline(files.outline, std::ios::binary);
    std::ifstream reserve;
    // The reserve is opened only once the outline is open, so when both are missing the message
    // names the outline.
    if (outline && files.twoFiles)
        reserve.open(files.reserve, std::ios::binary);
    if (!outline || (files.twoFiles && !reserve)) {
        ui.Message(CannotOpenText(!outline ? files.outline : files.reserve), LoaderUi::Icon::Error);
        return std::nullopt;
    }
    // The bar follows the file that names the records.
    std::istream& named = files.twoFiles ? static_cast<std::istream&>(reserve) : outline;
    // The size must be that of the stream the offset is taken from, or the bar would run short or
    // past its end.
    const std::uint64_t size = FileSize(files.twoFiles ? files.reserve : files.outline);
    FigureDatasetRead read;
    try {
        // Declared inside the try so that it is destroyed before a handler shows its message box.
        DatasetProgress progress(texts.loadingTitle);
        read = ReadFigureDataset(outline, files.twoFiles ? &reserve : nullptr, layouts, loadedCount, existingNames,
                                 rotation, [&](std::size_t records) {
                                     progress.StepWith(StreamOffset(named), size, [&] {
                                         // The count shown goes on from countBefore: with 40
                                         // before and 3 records read it shows 43.
                                         return platform::formatClassic(texts.countText,
                                                                        static_cast<long>(countBefore + records));
                                     });
                                 });
        progress.Step(size, size);
    } catch (const dataset::DatasetError& e) {
        // Nothing of the file is taken: the collection stays as it was.
        ui.Message(RefusedFileText(e.inReserveFile() ? files.reserve : files.outline, e.what()),
                   LoaderUi::Icon::Error);
        return std::nullopt;
    }
    // A device error ends the line loop just as the end of the file does, so without this test a
    // half-read file would pass for a shorter whole one.
    if (outline.bad() || (files.twoFiles && reserve.bad())) {
        ui.Message(RefusedFileText(outline.bad() ? files.outline : files.reserve, "the file could not be read to its end."),
                   LoaderUi::Icon::Error);
        return std::nullopt;
    }
    return read;
}

// Returns how many figures were removed; those kept stay in their order.
std::int32_t DropShortOutlines(std::vector<Figure>& figures)
{
    std::int32_t removed = 0;
    // Runs from the back so that an erase moves only figures already looked at. The test comes
    // before the decrement, so an empty vector ends at once without the unsigned index wrapping.
    for (std::size_t i = figures.size(); i-- > 0;) {
        figures[i].RemoveDuplicatePoints();
        // Counted after RemoveDuplicatePoints: an outline of 4 points that it leaves with 2 is
        // dropped, one left with 3 stays.
        if (figures[i].outline.size() <= 2) {
            figures.erase(figures.begin() + static_cast<std::ptrdiff_t>(i));
            ++removed;
        }
    }
    return removed;
}

std::string DropOutlinesRead(FigureDatasetRead& read, const char* kind)
{
    // Must be looked at before the drop, which erases the figures it asks about.
    const bool anyPoint =
        std::any_of(read.figures.begin(), read.figures.end(), [](const Figure& f) { return !f.outline.empty(); });
    read.dropped = DropShortOutlines(read.figures);
    if (!read.figures.empty() || read.dropped == 0)
        return {};
    if (!anyPoint)
        return ": no outline in the file";
    return platform::formatClassic(": there were %d %s with less than 3 contour points", read.dropped, kind);
}

// kind is put in as it stands, so it must be a plural here, unlike in RequireDistinctText, which
// adds the "s" itself.
void TellUnnamedOutlines(const FigureDatasetRead& read, const char* kind)
{
    if (read.unnamed > 0)
        LoaderUi::Current().Message(platform::formatClassic("There were %d %s in the outline file that the reserve "
                                                            "file does not name.\nThese %s have been skipped.",
                                                            read.unnamed, kind, kind),
                                    LoaderUi::Icon::Exclamation);
}

std::string StrayBytesText(const FigureDatasetRead& read, const DatasetLoadFiles& files)
{
    const auto name = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    const std::string outline = read.strays.text(name(files.outline));
    const std::string reserve = files.twoFiles ? read.reserveStrays.text(name(files.reserve)) : std::string();
    // The line break is added only when both files have something to tell.
    return outline + (outline.empty() || reserve.empty() ? "" : "\n") + reserve;
}

// written maps each text as it will stand in the file to the name that first gave it, so one map
// must serve all the names of an export. The first use of a text is recorded; a second throws,
// worded by whether the names are the same bytes, the same once in UTF-8, or different names that
// become one text.
void RequireDistinctText(std::unordered_map<std::string, std::string>& written, const std::string& name,
                         std::string text, const std::function<std::string(const std::string&)>& how,
                         const char* kind)
{
    // The name is stored in its own bytes, not in UTF-8, which is what lets the two messages below
    // tell an identical name from one in another encoding.
    const auto [it, fresh] = written.try_emplace(std::move(text), name);
    if (fresh)
        return;
    std::string storage, firstStorage;
    const std::string shown(dataset::Utf8Text(name, storage)), first(dataset::Utf8Text(it->second, firstStorage));
    if (it->second == name)
        throw dataset::FieldError(platform::formatClassic("Two %ss are named \"%s\", and a load could not tell them "
                                                          "apart.",
                                                          kind, shown.c_str()));
    // Bytes of code page 1252 read from a Windows file are written in UTF-8.
    if (first == shown)
        throw dataset::FieldError(platform::formatClassic("Two %ss are named \"%s\", one of them in the bytes of code "
                                                          "page 1252, and a load could not tell them apart.",
                                                          kind, shown.c_str()));
    throw dataset::FieldError(platform::formatClassic("The %ss \"%s\" and \"%s\" would both be %s, and a load could "
                                                      "not tell them apart.",
                                                      kind, first.c_str(), shown.c_str(), how(it->first).c_str()));
}

// Compares names as a load reads them back: with a width of 5, "North1" and "North2" both become
// "North" and the second is refused. With no width every name reads empty, so a second name always
// collides.
void RequireDistinctName(std::unordered_map<std::string, std::string>& written, const std::string& name,
                         const ColumnLayout& vertex, const char* kind)
{
    RequireDistinctText(written, name, dataset::WrittenText(vertex, 0, name), [&](const std::string& text) {
        return platform::formatClassic("written \"%s\" in the field \"%s\" (width %d)", text.c_str(),
                                       vertex.names[0].c_str(), vertex.widths[0]);
    }, kind);
}

void TellCuts(const dataset::ExportCuts& cuts)
{
    const std::string text = cuts.Text();
    if (!text.empty())
        LoaderUi::Current().Message(text, LoaderUi::Icon::Exclamation);
}

LoadResult ExportFailed(const DatasetTexts& texts, const std::string& reason)
{
    LoaderUi::Current().Message(std::string(texts.exportError) + "\n" + reason, LoaderUi::Icon::Error);
    return LoadResult::Failed;
}

// Both paths are asked for before anything is written, so a cancel at the second dialog leaves no
// outline file without its reserve.
LoadResult SaveDatasetFiles(const DatasetTexts& texts, bool twoFiles, const std::string& outline,
                            const std::string& reserve, std::string& outlineSetting, std::string& reserveSetting)
{
    LoaderUi& ui = LoaderUi::Current();
    const std::string outlinePath = ui.SaveFileName(texts.saveOutlineTitle, texts.saveOutlineFilter, "dig");
    if (outlinePath.empty())
        return LoadResult::Cancelled;
    std::string reservePath;
    if (twoFiles) {
        reservePath = ui.SaveFileName(texts.saveReserveTitle, texts.saveReserveFilter, "rsv");
        if (reservePath.empty())
            return LoadResult::Cancelled;
    }
    try {
        // The null pointer is what tells the writer that there is no reserve file.
        WriteDatasetFiles(outlinePath, outline, twoFiles ? &reservePath : nullptr, reserve, texts.savingTitle);
    } catch (const std::exception& e) {
        return ExportFailed(texts, e.what());
    }
    // The settings name the files only once they are written: a load that
    // follows a failure opens the files written before.
    outlineSetting = outlinePath;
    if (twoFiles)
        reserveSetting = reservePath;
    return LoadResult::Loaded;
}
