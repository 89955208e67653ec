// SPDX-License-Identifier: GPL-3.0-or-later
// Envelope files: import, reimport from the source, export of one envelope
// and the envelope-set file of a selection.
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "dialogs/CEditList.h"
#include "dialogs/CFileExportDialog.h"
#include "dialogs/CPersistentWaitCursor.h"
#include "dialogs/DialogList.h"
#include "dialogs/envelopes/ColumnDialogWatch.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/solids/GeoSurfaceEnvelope.h"

#include "ivcon/Ivcon.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The open dialog's choices before the triangle files, in filter-index
// order, with the kind code each stores in its envelopes' records.
const std::pair<const char*, const char*> kImportChoices[] = {
    {"Envelope Set Binary File (*.benv)|*.benv|", "benv"},
    {"Envelope Set Text File (*.tenv)|*.tenv|", "tenv"},
    {"Envelope Set XML File (*.xenv)|*.xenv|", "xenv"},
    {"Envelope Dataset Files (*.dig)|*.dig|", "dig"},
    {"Blocks index file fixed width (*.blk, *.dat)|*.blk;*.dat|", "blkdat"},
    {"Blocks index file delimited (*.blk, *.csv)|*.blk;*.csv|", "blkcsv"},
    {"L3D Corvane Legacy Format(*.l3d)|*.l3d|", "l3d"},
    {"Surface xyz dataset fixed width (*.xyz, *.dat)|*.xyz;*.dat|", "xyzdat"},
    {"Surface xyz dataset delimited (*.xyz, *.csv)|*.xyz;*.csv|", "xyzcsv"},
    {"Surface in AutoCAD DXF file with 3d-Faces (*.dxf)|*.dxf|", "surfacedxf"},
    {"Volume in AutoCAD DXF file with 3d-Faces (*.dxf)|*.dxf|", "volumedxf"},
};
// Filter indices count from 1, so with the eleven choices above the triangle files start at index
// 12.
constexpr int kFirstTriangleChoice = static_cast<int>(std::size(kImportChoices)) + 1;

// The triangle files the converter reads; the dialogs offer these and no
// others.
std::vector<const Ivcon::Format*> readTriangleFormats()
{
    // The pointers lead into the converter's own list, not to copies, and keep its order.
    // importFilter and importKind both rely on that order and count to agree on what an index
    // means.
    std::vector<const Ivcon::Format*> read;
    for (const Ivcon::Format& format : Ivcon::formats())
        if (format.read)
            read.push_back(&format);
    return read;
}

// The open dialog's filter: the choices above, then one "Volume in" entry
// for each triangle file the converter reads, all of kind "volume".
std::string importFilter()
{
    std::string filter;
    // Each entry already ends in a bar, so the pieces join without a separator.
    for (const auto& [entry, kind] : kImportChoices)
        filter += entry;
    for (const Ivcon::Format* format : readTriangleFormats())
        filter += std::string("Volume in ") + format->description + "|*." + format->extension + "|";
    // One more bar closes the list: the filter ends in a double bar, as the relocation filters do.
    return filter + "|";
}

// The kind code of a filter index; empty for none.
std::string importKind(int index)
{
    // Index 4, for example, takes element 3 of the table and gives "dig".
    if (index >= 1 && index < kFirstTriangleChoice)
        return kImportChoices[index - 1].second;
    // With three readable formats, indices 12 to 14 would give "volume"; 15 would fall through to
    // the empty string.
    if (index >= kFirstTriangleChoice &&
        index < kFirstTriangleChoice + static_cast<int>(readTriangleFormats().size()))
        return "volume";
    return std::string();
}

// The relocation dialog's filter for a kind code or a file extension; empty
// for any other. The converter's formats follow its list.
const std::pair<const char*, const char*> kRelocationFilters[] = {
    {"xyzcsv", "Surface xyz dataset delimited (*.csv)|*.csv||"},
    {"xyzdat", "Surface xyz dataset fixed width (*.xyz)|*.xyz||"},
    {"blkcsv", "Blocks index file delimited (*.csv)|*.csv||"},
    {"blkdat", "Blocks index file fixed width (*.blk)|*.blk||"},
    {"l3d", "L3D Corvane Legacy Format(*.l3d)|*.l3d||"},
    {"dig", "Envelope Dataset Files (*.dig)|*.dig|*.dig||"},
    {"dxf", "AutoCAD DXF file with 3d-Faces (*.dxf)|*.dxf||"},
};

// The export dialog's triangle files: those the converter writes.
std::string writtenTriangleFormats()
{
    // Descriptions only, without the "*.ext" patterns of the import filter: each bar ends one
    // type, and the dialog's answer is the position of a type in the list.
    std::string list;
    for (const Ivcon::Format& format : Ivcon::formats())
        if (format.written)
            list += std::string(format.description) + "|";
    return list;
}
// The order is a contract with exportEnvelope: position 1 or 2 goes to saveXYZ unchanged as its
// format number, and the converter's formats are added after them.
const char kSurfaceFormats[] = "Surface xyz dataset fixed width (*.xyz)|Surface xyz dataset delimited (*.csv)|";
// Positions 1 and 2 go to saveBlk as its format number, and position 3 leads to saveL3d.
// Reordering the entries would write the wrong format.
const char kBlocksFormats[] =
    "Blocks index file fixed width (*.blk)|Blocks index file delimited (*.csv)|L3D Corvane Legacy Format(*.l3d)|";
// The sections have no DXF writer: the dataset is their one format.
const char kSectionsFormats[] = "Envelope Dataset Files (*.dig)|";

std::string lowered(std::string text)
{
    // The characters pass as unsigned char because tolower is undefined for negative values, which
    // a plain char outside ASCII may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Without the dot, in lower case.
std::string extensionOf(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    // The empty case is kept apart because substr(1) throws on an empty string. "pit.DXF" gives
    // "dxf", and a name without an extension gives an empty string.
    return lowered(extension.empty() ? extension : extension.substr(1));
}

// The file the relocation dialog asks for: of the reader's own kind, or for
// the DXF and converter kinds of the stored file's extension.
std::string relocationFilter(const std::string& kind, const std::string& storedPath)
{
    // Kind "volumedxf" with the stored file "pit.DXF" becomes the key "dxf" and finds the DXF
    // entry of the table; kind "xyzcsv" is looked up as it stands.
    std::string key = lowered(kind);
    if (key == "volumedxf" || key == "surfacedxf" || key == "volume")
        key = extensionOf(storedPath);
    for (const auto& [code, filter] : kRelocationFilters)
        if (key == code)
            return filter;
    // Reached only when the table has no match, so an extension known to both takes the table's
    // filter.
    for (const Ivcon::Format& format : Ivcon::formats())
        if (format.read && key == format.extension)
            return std::string(format.description) + "|*." + format.extension + "||";
    return std::string();
}

} // namespace

// ---- dialogs and messages --------------------------------------------------------------------

std::optional<dialtrix::FileAnswer> GeoEnvelopesSetDialogPeer::askFile(bool save, const std::string& title,
                                                                        const std::string& filter,
                                                                        const std::string& defaultExtension)
{
    // The callers take an empty answer as a cancelled dialog and stop without a message.
    dialtrix::FileRequest request;
    request.save = save;
    request.title = title;
    request.filter = filter;
    request.defaultExtension = defaultExtension;
    return m_prompts->askFile(request);
}

void GeoEnvelopesSetDialogPeer::error(const std::string& text, dialtrix::MessageOwner owner)
{
    message("Error", text, dialtrix::MessageIcon::Error, dialtrix::MessageButtons::Ok, owner);
}

// ---- import -----------------------------------------------------------------------------------

std::int32_t GeoEnvelopesSetDialogPeer::importedDisplay(std::int32_t type)
{
    // Both importEnvelope and importDig take the display of a new envelope from here. A type
    // without a case of its own gets 0.
    switch (type) {
    case kFaces:
    case kSurface:
    case kMultiFaces: return 3;
    case kBlocks: return 1;
    case kSections: return 5;
    default: return 0;
    }
}

bool GeoEnvelopesSetDialogPeer::importEnvelope(std::vector<std::string>* names)
{
    // Names gather in a local list and reach the caller at the end. The caller's list is emptied
    // before the dialog opens, so a cancelled dialog leaves it empty rather than stale.
    std::vector<std::string> added;
    if (names)
        names->clear();
    const std::optional<dialtrix::FileAnswer> answer = askFile(false, "Open Envelope Datafile", importFilter(), "");
    if (!answer)
        return false;
    const std::string& path = answer->path;
    const int index = answer->filterIndex;
    bool done = false;
    // Both members are filled in by load and importDig. Left from an earlier call, the flag would
    // silence the message below and the reason would be told for the wrong file.
    m_cancelled = false;
    m_readReason.clear();
    {
        // The block ends the wait cursor and the watch before an error message is shown.
        const CPersistentWaitCursor wait;
        const dialtrix::ColumnDialogWatch columns;
        // Filter indices 1, 2 and 3 become the set's file formats 0, 1 and 2, in the order binary,
        // text, XML; saveToFile uses the same numbers.
        if (index >= 1 && index <= 3) {
            done = envelopeSet->insert(path.c_str(), index - 1, &added, &m_readReason);
        } else if (index == 4) {
            // One dataset can hold several envelopes, so importDig adds them to the set itself and
            // only reports their names.
            done = importDig(path, fileNameOf(path), &added);
        } else if (const std::string kind = importKind(index); index >= 5 && !kind.empty()) {
            // The other kinds give one envelope per file. load returns a pointer released from its
            // owner, and the add below hands it to the set.
            if (GeoEnvelope* envelope = load(path, kind)) {
                std::string name = fileNameOf(path);
                // The type is asked for before the envelope is handed over to the set.
                const std::int32_t display = importedDisplay(envelope->getType());
                // The name goes in by address and is read again afterwards, so the display and the
                // returned list use whatever name add leaves in it.
                envelopeSet->add(envelope, kind, &name, path, fileNameOf(path), std::string());
                envelopeSet->setDisplay(name, 200, 200, 200, display, 0, 0);
                added.push_back(name);
                done = true;
            }
        }
        // The flag may already be set by the grid dialog or the dataset layout dialog; the watch
        // adds the column dialogs, so neither source hides the other.
        m_cancelled = m_cancelled || columns.cancelled();
    }
    // The readers tell nothing themselves: a file refused is told here, once.
    if (!done && !m_cancelled)
        error("Unable to read the file:\n" + path + (m_readReason.empty() ? std::string() : "\n" + m_readReason),
              dialtrix::MessageOwner::ActiveWindow);
    if (names)
        *names = std::move(added);
    return done;
}

GeoEnvelope* GeoEnvelopesSetDialogPeer::load(std::string path, std::string kind)
{
    const CPersistentWaitCursor wait;
    // Returns an envelope the caller owns, or null. After a null, m_cancelled tells a dialog the
    // user closed from a file that was refused, whose reason is in m_readReason; an unknown kind
    // gives null with neither.
    kind = lowered(kind);
    if (kind == "xyzcsv" || kind == "xyzdat") {
        auto surface = std::make_unique<GeoSurfaceEnvelope>();
        // The true lets the reader ask for the columns, where reread passes false. The number is 2
        // for delimited and 1 for fixed width.
        return surface->loadXYZ(path, true, kind == "xyzcsv" ? 2 : 1, &m_readReason) ? surface.release() : nullptr;
    }
    if (kind == "blkcsv" || kind == "blkdat" || kind == "l3d") {
        // The set's own grid model is not changed by the grid asked for.
        GeoBlocksGrid grid = envelopeSet->getGridModel();
        // The grid is asked for before anything is read. A cancel sets the flag, so the callers
        // end without an error message.
        if (!m_prompts->askGrid(grid)) {
            m_cancelled = true;
            return nullptr;
        }
        auto blocks = std::make_unique<GeoBlocksEnvelope>(grid);
        const bool read = kind == "l3d" ? blocks->loadL3d(path.c_str(), &m_readReason)
                                        : blocks->loadBlk(path.c_str(), kind == "blkcsv" ? 2 : 1, &m_readReason);
        return read ? blocks.release() : nullptr;
    }
    if (kind == "volumedxf" || kind == "surfacedxf") {
        // Both DXF kinds are read as faces first; only "surfacedxf" then tries to turn them into a
        // surface.
        auto faces = std::make_unique<GeoFacesEnvelope>();
        std::string notRead;
        if (!faces->loadDXF(path.c_str(), &m_readReason, &notRead))
            return nullptr;
        // Faces passed over are told, and the faces read are kept.
        if (!notRead.empty())
            message("Warning", notRead, dialtrix::MessageIcon::Warning, dialtrix::MessageButtons::Ok,
                    dialtrix::MessageOwner::ActiveWindow);
        if (kind == "volumedxf")
            return faces.release();
        // A surface is made of the faces when they form one; faces that do
        // not stay the envelope, under the surface's kind code.
        auto surface = std::make_unique<GeoSurfaceEnvelope>();
        // The faces are lent, not moved, so they are still owned here and can be returned when no
        // surface comes of them. On success they are freed on return.
        if (surface->setFaces(*faces))
            return surface.release();
        return faces.release();
    }
    if (kind == "volume") {
        auto faces = std::make_unique<GeoFacesEnvelope>();
        // Only the path is passed on: which "Volume in" entry the user picked does not reach the
        // reader.
        return faces->loadFrom(path, &m_readReason) ? faces.release() : nullptr;
    }
    return nullptr;
}

GeoEnvelope* GeoEnvelopesSetDialogPeer::reread(const std::string& name, const std::string& kind,
                                               const std::string& path)
{
    // The new envelope is built apart from the old one, which stays in the set until reimportFile
    // replaces it; a failed reading therefore loses nothing.
    GeoEnvelope* old = envelopeSet->getEnvelope(name);
    const std::string code = lowered(kind);
    // These kinds keep the old envelope's settings (the columns, the grid,
    // the dataset's layout) and read its source without asking.
    if (code == "xyzcsv" || code == "xyzdat") {
        auto surface = std::make_unique<GeoSurfaceEnvelope>();
        // The settings must be copied before loadXYZ runs, since the false below means the reader
        // will not ask for them. If the old envelope is of another type, the cast gives null and
        // the new surface keeps its defaults.
        if (auto* before = dynamic_cast<GeoSurfaceEnvelope*>(old))
            before->copyTo(surface.get());
        return surface->loadXYZ(path, false, code == "xyzcsv" ? 2 : 1, &m_readReason) ? surface.release() : nullptr;
    }
    if (code == "blkcsv" || code == "blkdat") {
        // The set's grid is the starting point, and the only one when the old envelope holds no
        // blocks.
        auto blocks = std::make_unique<GeoBlocksEnvelope>(envelopeSet->getGridModel());
        if (auto* before = dynamic_cast<GeoBlocksEnvelope*>(old))
            before->copyTo(blocks.get());
        return blocks->loadBlk(path.c_str(), code == "blkcsv" ? 2 : 1, &m_readReason) ? blocks.release() : nullptr;
    }
    if (code == "dig") {
        auto* before = dynamic_cast<GeoDigEnvelope*>(old);
        // Surfaces and blocks can start from defaults, but a dataset cannot be read without the
        // layout and dataset name the old envelope holds.
        if (!before)
            return nullptr;
        auto sections = std::make_unique<GeoDigEnvelope>();
        // loadFromDig is given no path or layout, so it reads by what the envelope itself holds,
        // and that comes from this copy.
        before->copyTo(sections.get());
        std::string words;
        if (!sections->loadFromDig(&m_readReason, &words))
            return nullptr;
        // A line read two ways, its columns cut otherwise in the other
        // reading, is told; the envelope read is kept.
        if (!words.empty())
            message("Warning", words, dialtrix::MessageIcon::Warning, dialtrix::MessageButtons::Ok,
                    dialtrix::MessageOwner::ActiveWindow);
        return sections.release();
    }
    // The remaining kinds, such as "l3d", DXF and "volume", are read as in a first import, so
    // "l3d" asks for its grid again.
    return load(path, kind);
}

void GeoEnvelopesSetDialogPeer::onImport()
{
    std::vector<std::string> names;
    // The pending names are replaced only after a successful import, and before the refreshes
    // below, which run in either case.
    if (importEnvelope(&names))
        pendingNames = names;
    updateCtrlTree();
    OnUpdateAll();
}

// ---- reimport -----------------------------------------------------------------------------------

bool GeoEnvelopesSetDialogPeer::reimportFile(std::string name)
{
    // Each round of the loop reads the source once. It ends with the envelope replaced, with a
    // cancelled dialog, or with a new path recorded for the next round.
    const CPersistentWaitCursor wait;
    const std::int32_t index = envelopeSet->findName(name);
    if (index < 0)
        return false;
    // From here on the name is the one stored in the set, whatever form the caller passed.
    name = envelopeSet->getNameByIndex(index);
    // A boolean envelope is not read from a source file here, so it counts as done.
    if (envelopeSet->getEnvelopeType(index) == kBoolean)
        return true;
    for (;;) {
        std::string kind;
        std::string path;
        std::string fileName;
        std::string comment;
        // Fetched anew in each round, because setFileInfo below may have changed the path.
        envelopeSet->getStringInfo(name, &kind, &path, &fileName, &comment);
        GeoEnvelope* envelope = nullptr;
        // Cleared in each round, so that the reason given for one file is not told again for the
        // next.
        m_cancelled = false;
        m_readReason.clear();
        {
            const dialtrix::ColumnDialogWatch columns;
            envelope = reread(name, kind, path);
            m_cancelled = m_cancelled || columns.cancelled();
        }
        // A column or grid dialog cancelled: the envelope stays, silently.
        if (!envelope && m_cancelled)
            return false;
        if (envelope) {
            // Still the envelope the settings hold: only its reading is new.
            envelopeSet->replace(name, envelope, kind, path, fileName);
            // replace is not given the comment, so the one read before it is put back here.
            envelopeSet->setComment(name, comment);
            return true;
        }
        // A source still in its place was refused by its reader: say why,
        // rather than send the user looking for a file that is there.
        std::error_code absent;
        // With an error code passed in, is_regular_file does not throw: a path that cannot be
        // examined gives false and is reported as not found.
        if (std::filesystem::is_regular_file(path, absent))
            error("Unable to load envelope \"" + name + "\". Unable to read the file:\n" + path
                      + (m_readReason.empty() ? std::string() : "\n" + m_readReason),
                  dialtrix::MessageOwner::ActiveWindow);
        else
            error("Unable to load envelope \"" + name + "\". File not found:\n" + path,
                  dialtrix::MessageOwner::ActiveWindow);
        // The filter follows the recorded kind and path, so the user is offered files for the same
        // reader. Cancelling leaves the old envelope in the set.
        const std::optional<dialtrix::FileAnswer> answer =
            askFile(false, "Open Envelope Datafile", relocationFilter(kind, path), "");
        if (!answer)
            return false;
        // The kind code stays: it names the reader of the source.
        envelopeSet->setFileInfo(name, kind, answer->path, fileNameOf(answer->path));
        // A dataset envelope carries its own path besides the one in the set's record. Without
        // this step the next round would read the old file again.
        if (extensionOf(answer->path) == "dig")
            if (auto* sections = dynamic_cast<GeoDigEnvelope*>(envelopeSet->getEnvelope(name)))
                sections->setFilePath(answer->path);
    }
}

void GeoEnvelopesSetDialogPeer::onReimport()
{
    const std::vector<std::string> names = selectedNames();
    for (const std::string& name : names) {
        // Colours and display are saved before the reimport and restored after it, whether or not
        // the file could be read.
        const DisplayValues kept = displayOf(name);
        reimportFile(name);
        setDisplayOf(name, kept);
    }
    // The selection is restored from the names taken before the loop, once all of them have been
    // dealt with.
    refreshAndSelect(names);
    if (listDialog)
        listDialog->list()->setFocus();
}

// ---- export -------------------------------------------------------------------------------------

void GeoEnvelopesSetDialogPeer::exportEnvelope(std::string name)
{
    GeoEnvelope* envelope = envelopeSet->getEnvelope(name);
    if (!envelope)
        return;
    name = envelopeSet->getNameByIndex(envelopeSet->findName(name));
    const std::int32_t type = envelopeSet->getEnvelopeType(envelopeSet->findName(name));
    std::string formats;
    // The list offered depends on the type, and the position chosen in it decides the writer
    // below. A type outside these four, such as kBoolean, ends here without a dialog.
    if (type == kFaces)
        formats = writtenTriangleFormats();
    else if (type == kSurface)
        formats = kSurfaceFormats + writtenTriangleFormats();
    else if (type == kBlocks)
        formats = kBlocksFormats;
    else if (type == kSections)
        formats = kSectionsFormats;
    else
        return;
    dialtrix::CFileExportDialog dialog(formats, "Export Envelope", "");
    if (m_prompts->runModal(dialog) != QDialog::Accepted)
        return;
    const std::string path = dialog.GetPathName();
    const std::int32_t choice = dialog.chosenType();
    bool written = false;
    m_cancelled = false;
    {
        const CPersistentWaitCursor wait;
        const dialtrix::ColumnDialogWatch columns;
        if (auto* surface = dynamic_cast<GeoSurfaceEnvelope*>(envelope)) {
            // For a surface, positions 1 and 2 are the xyz datasets; from 3 on they are the
            // converter's formats, and saveTo is given the path alone.
            written = choice <= 2 ? surface->saveXYZ(path, choice) : surface->saveTo(path);
        } else if (auto* blocks = dynamic_cast<GeoBlocksEnvelope*>(envelope)) {
            // Position 3 is the last entry of the blocks list, the L3D file.
            written = choice <= 2 ? blocks->saveBlk(path.c_str(), choice) : blocks->saveL3d(path.c_str());
        } else if (auto* faces = dynamic_cast<GeoFacesEnvelope*>(envelope)) {
            written = faces->saveTo(path);
        } else {
            // Sections are what remains. exportDig casts the envelope itself and returns false if
            // it is of another type.
            written = exportDig(name, path, envelope);
        }
        m_cancelled = m_cancelled || columns.cancelled();
    }
    if (!written && !m_cancelled)
        error("Unable to write the file:\n" + path, dialtrix::MessageOwner::ActiveWindow);
}

void GeoEnvelopesSetDialogPeer::onExport()
{
    const std::vector<std::string> names = selectedNames();
    // One file holds one envelope here, so only the first of the selected names is exported.
    if (!names.empty())
        exportEnvelope(names.front());
    if (listDialog)
        listDialog->list()->setFocus();
}

void GeoEnvelopesSetDialogPeer::onSave()
{
    const std::vector<std::int32_t> indices = getSelected();
    if (!indices.empty()) {
        // A boolean envelope depends on others. If a dependence is unresolved for this selection,
        // its names are listed and nothing is written.
        const std::vector<std::string> unresolved = envelopeSet->getUnnresolved(indices);
        if (!unresolved.empty()) {
            std::string text = "This set include boolean envelopes with no resolved dependences:\n";
            // The comma goes before every name but the first, giving "A, B, C".
            for (std::size_t i = 0; i < unresolved.size(); ++i)
                text += (i ? ", " : "") + unresolved[i];
            error(text, dialtrix::MessageOwner::MainWindow);
            return;
        }
    }
    saveToFile(indices);
    if (listDialog)
        listDialog->list()->setFocus();
}

bool GeoEnvelopesSetDialogPeer::saveToFile(std::vector<std::int32_t> indices)
{
    std::string filter = "Envelope Binary File (*.benv)|*.benv|Envelope Text File (*.tenv)|*.tenv|"
                         "Envelope XML File (*.xenv)|*.xenv|";
    // The dataset format holds sections only, so one envelope of another type removes it from the
    // choices. With no indices all_of is true, and the entry is offered.
    const bool allSections = std::all_of(indices.begin(), indices.end(), [this](std::int32_t index) {
        return envelopeSet->getEnvelopeType(index) == kSections;
    });
    if (allSections)
        filter += "Envelope Dataset Files (*.dig)|*.dig|";
    const std::optional<dialtrix::FileAnswer> answer = askFile(true, "Save Envelope Set", filter, "benv");
    if (!answer)
        return false;
    bool written = false;
    {
        const CPersistentWaitCursor wait;
        // saveDig sets this flag when its layout dialog is cancelled; clearing it first keeps an
        // earlier cancel from hiding a real failure.
        m_cancelled = false;
        // Indices 1 to 3 become formats 0 to 2. Index 4 exists only when the dataset entry was
        // added above, which is why allSections is tested again.
        if (answer->filterIndex >= 1 && answer->filterIndex <= 3)
            written = envelopeSet->saveToFile(answer->path.c_str(), indices, answer->filterIndex - 1, false);
        else if (answer->filterIndex == 4 && allSections)
            written = saveDig(answer->path, indices);
    }
    if (!written && !m_cancelled)
        error("Unable to write the file:\n" + answer->path, dialtrix::MessageOwner::MainWindow);
    return written;
}
