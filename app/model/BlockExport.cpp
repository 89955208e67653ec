// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks leaving the program as rows of a table: into a column file or into
// the column viewer, after the wizard "Export Blocks" and the rotation
// question, which both come before anything is opened or written.
#include "model/BlockModel.h"

#include "model/ClassLabels.h"
#include "model/BlockProgress.h"
#include "model/ColumnExport.h"
#include "model/ExportPrompts.h"
#include "model/FormatText.h"
#include "model/FrameworkObjects.h"
#include "model/ProjectSurfacesSwap.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/KeptUntilWritten.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"

#include "columnview/GeoFlatEditor.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "flatfile/GeoUserFlatFile.h"

#include <algorithm>
#include <cstdio>

namespace {

// The questions of a choice whose items all went, each saying what Yes
// writes: the whole model, or what the other list still chooses.
constexpr const char* kGoneEnvelopesQuestion =
    "Every envelope chosen in \"Export Blocks\" was deleted, and the choice is now none.\n"
    "Export the whole model?";
// Asked in place of the question above when the wizard still names a seam entry, since Yes then
// writes that entry's blocks and not the whole model. The placeholder takes the seam's name.
constexpr const char* kGoneEnvelopesOfSeamQuestion =
    "Every envelope chosen in \"Export Blocks\" was deleted, and the choice of envelopes is now none.\n"
    "Export the blocks of the seam \"%s\", whatever their envelope?";
constexpr const char* kGoneSeamQuestion =
    "The seam chosen in \"Export Blocks\" was removed, and the choice is now none.\n"
    "Export the whole model?";
// The placeholder takes the names of the envelopes still chosen, joined by commas.
constexpr const char* kGoneSeamOfEnvelopesQuestion =
    "The seam chosen in \"Export Blocks\" was removed, and the choice of seam is now none.\n"
    "Export the blocks of the envelopes chosen (%s), whatever their seam?";

// Tells the selected rules whose labels a block load cannot match as the
// export writes them. Rules an earlier version let through are told at the
// export, where their labels leave the program, rather than refused on open.
void TellUnmatchedLabels()
{
    // An empty text means that there is nothing to tell. This is a message alone: the file is
    // already written and the export's result does not depend on it.
    const std::string told = classlabels::UnmatchedLabels(theClassificationSettings().selectedClasses);
    if (!told.empty())
        ExportPrompts::Current().Message(told);
}

// Keeps what an export to a file may change before its file is written:
// the file's path, kind and columns, the wizard's choices and the rotation.
void KeepExportSettings(KeptUntilWritten& kept, BlockModel& model)
{
    // Whatever AskExportSettings stores has to be listed here. A setting added there and forgotten
    // here would stay changed after an export that was cancelled or failed.
    kept.Keep(*model.exportFile).Keep(model.exportEnvelopes).Keep(model.exportSeam);
    kept.Keep(model.exportTopSurface).Keep(model.exportBottomSurface).Keep(model.exportOverburdenSurface);
    kept.Keep(model.exportOrder).Keep(model.exportEmptyBlocks).Keep(model.exportBySlices).Keep(model.exportSliceKind);
    kept.Keep(model.exportEastWestFrom).Keep(model.exportEastWestTo);
    kept.Keep(model.exportNorthSouthFrom).Keep(model.exportNorthSouthTo);
    kept.Keep(model.exportPlanFrom).Keep(model.exportPlanTo);
    kept.Keep(model.exportRotation).Keep(model.rotateExportOutput);
    kept.Keep(theEnvelopeSet().blockExportLimit);
    kept.Keep(theEnvelopeSet().choicesGone);
}

} // namespace

bool BlockModel::PrepareExportFile(GeoUserFlatFile& file)
{
    ExportColumns columns;
    GetExportColumns(columns.names, columns.types, columns.defaults);
    return columnexport::PrepareFile(file, columns, "blk", "Blocks File");
}

std::unique_ptr<GeoFlatEditor> BlockModel::CreateBlockViewer() const
{
    // Taken from the same GetExportColumns as the file's columns, so the viewer and the file show
    // the same table.
    ExportColumns columns;
    GetExportColumns(columns.names, columns.types, columns.defaults);
    return columnexport::MakeViewer("View Blocks", columns);
}

// Returns 1 when the settings are stored, 999 when the wizard was left or a choice refused, and 0
// when the rotation dialog was cancelled. The wizard works on copies in pages, and the model is
// first changed after the last question, so each early return leaves the earlier settings as they
// were.
int BlockModel::AskExportSettings()
{
    ExportPrompts& prompts = ExportPrompts::Current();
    EnvelopeSet& envelopes = theEnvelopeSet();
    const std::size_t envelopeCount = envelopes.envelopes.size();

    // A surface chosen before that the project no longer has (a new project
    // keeps the choices, a surface load that replaces them all leaves them)
    // is shown as none, which Finish stores: it would fail the export.
    const SurfaceSet& surfaces = theSurfaceSet();
    // The wizard's lists have "none" at 0, so choices are shifted by one: surface 2 is shown as 3,
    // and a surface that is gone becomes -1 and is shown as 0. The shift is undone where the
    // choices are stored.
    const auto held = [&surfaces](std::int32_t surface) { return surfaces.Holds(surface) ? surface : -1; };
    BlockExportPages pages;
    pages.topChoice = held(exportTopSurface) + 1;
    pages.overburdenChoice = held(exportOverburdenSurface) + 1;
    pages.bottomChoice = held(exportBottomSurface) + 1;
    // "Entire Model" first, then every seam entry when there is a seam.
    const std::int32_t shownEntry = theSeamSet().seams.size() > 1 ? ExportSeamEntry() : -1;
    pages.seamChoice = shownEntry + 1;
    // The wizard receives names, not positions. Numbers that fit no envelope are skipped, and a
    // stored list longer than the project's envelopes preselects nothing.
    if (exportEnvelopes.size() <= envelopeCount)
        for (const std::int32_t e : exportEnvelopes)
            if (e >= 0 && static_cast<std::size_t>(e) < envelopeCount)
                pages.exported.push_back(envelopes.envelopes[static_cast<std::size_t>(e)].name);
    pages.bySlices = exportBySlices;
    pages.sliceKind = exportSliceKind;
    pages.eastWestFrom = exportEastWestFrom;
    pages.eastWestTo = exportEastWestTo;
    pages.northSouthFrom = exportNorthSouthFrom;
    pages.northSouthTo = exportNorthSouthTo;
    pages.planFrom = exportPlanFrom;
    pages.planTo = exportPlanTo;
    pages.limitByEnvelope = envelopes.blockExportLimit.selected;
    pages.limitEnvelope = ShownFrameworkEnvelope(envelopes.blockExportLimit);
    pages.order = exportOrder;
    pages.emptyBlocks = exportEmptyBlocks;
    if (!prompts.BlockWizard(pages))
        return 999;
    // A limit switched on without its envelope would export every block.
    FrameworkEnvelopeChoice limit = envelopes.blockExportLimit;
    // Works on a copy, so a refusal leaves the stored limit as it was.
    PointFrameworkEnvelope(limit, pages.limitByEnvelope != 0 ? 1 : 0, pages.limitEnvelope);
    if (const std::string refused = FrameworkEnvelopeRefusal(limit, "limits the exported blocks", "Export Blocks");
        !refused.empty()) {
        prompts.Message(refused);
        return 999;
    }

    // Envelope by envelope needs envelopes; "Entire Model" names none.
    std::vector<std::int32_t> chosen;
    // Turns the names back into positions, in the wizard's order, which is also the writing order
    // envelope by envelope. Envelopes that share a name are all taken, each once: with B at 0 and
    // A at 1, the names A, B, A give 1, 0.
    for (const std::string& name : pages.exported)
        for (std::size_t e = 0; e < envelopeCount; ++e)
            if (envelopes.envelopes[e].name == name
                && std::find(chosen.begin(), chosen.end(), static_cast<std::int32_t>(e)) == chosen.end())
                chosen.push_back(static_cast<std::int32_t>(e));
    // Order 1 walks the chosen envelopes and nothing else, so an empty list would write no rows.
    if (pages.order == 1 && chosen.empty()) {
        prompts.Message(ExportPrompts::kNoEnvelopeToExport);
        return 999;
    }
    // The envelopes chosen before all went: the list the wizard showed as
    // "Entire Model" is none, and every envelope's blocks only when the user
    // says so. So for the seam: none (0) is every seam's blocks. Yes writes
    // what the other list still chooses. "Outside All Seams" is the part of
    // every block outside the seams, not the whole model.
    const std::int32_t entry = pages.seamChoice - 1;
    // Choice 0 gives entry -1 and seam 0, which is every seam. Choice 1 gives entry 0, outside all
    // seams, and choice 3 gives entry 2, stored as 2.
    const std::int32_t seam = entry == 0 ? kExportOutsideAllSeams : std::max(entry, 0);
    // The mark counts only while the list is still empty; an envelope newly chosen in the wizard
    // makes the question needless. The seam's mark is treated alike.
    const bool envelopesGone = chosen.empty() && (envelopes.choicesGone & GoneEnvelopeChoices::kBlockExport) != 0;
    const bool seamGone = seam == 0 && (envelopes.choicesGone & GoneEnvelopeChoices::kBlockExportSeam) != 0;
    const std::vector<Seam>& seams = theSeamSet().seams;
    if (envelopesGone
        && !prompts.AskYesNo(entry < 0 || static_cast<std::size_t>(entry) >= seams.size()
                                 ? std::string(kGoneEnvelopesQuestion)
                                 : FormatText(kGoneEnvelopesOfSeamQuestion,
                                              seams[static_cast<std::size_t>(entry)].name.c_str())))
        return 999;
    // If both choices went, both questions are asked in turn, and a No to either ends the export.
    if (seamGone) {
        std::string names;
        for (const std::int32_t e : chosen)
            names += (names.empty() ? "" : ", ") + envelopes.envelopes[static_cast<std::size_t>(e)].name;
        if (!prompts.AskYesNo(chosen.empty() ? std::string(kGoneSeamQuestion)
                                             : FormatText(kGoneSeamOfEnvelopesQuestion, names.c_str())))
            return 999;
    }
    // The seam filter uses the entry as an index into the block's seam fractions. With three
    // entries the valid ones are 0 to 2, so 3 is refused here, before a block is read.
    if (entry >= seamEntryCount) {
        prompts.Message("The block model has no room for the seam chosen.");
        return 999;
    }

    const bool rotate = prompts.AskRotate();
    // A copy for the dialog to edit, so cancelling it keeps the stored rotation.
    CParamsRotation rotation = exportRotation;
    if (rotate && !prompts.RotationDialog(rotation))
        return 0;
    // From here on nothing can be refused or cancelled, so the settings are stored together.
    rotateExportOutput = rotate ? 1 : 0;
    exportRotation = rotation;

    exportTopSurface = pages.topChoice - 1;
    exportOverburdenSurface = pages.overburdenChoice - 1;
    exportBottomSurface = pages.bottomChoice - 1;
    exportSeam = seam;
    exportEnvelopes = chosen;
    // Reached only after the questions are answered, so an export left earlier asks about the lost
    // choices again next time.
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kBlockExport | GoneEnvelopeChoices::kBlockExportSeam);
    exportBySlices = pages.bySlices;
    exportSliceKind = pages.sliceKind;
    exportEastWestFrom = pages.eastWestFrom;
    exportEastWestTo = pages.eastWestTo;
    exportNorthSouthFrom = pages.northSouthFrom;
    exportNorthSouthTo = pages.northSouthTo;
    exportPlanFrom = pages.planFrom;
    exportPlanTo = pages.planTo;
    envelopes.blockExportLimit = std::move(limit);
    exportOrder = pages.order;
    exportEmptyBlocks = pages.emptyBlocks;
    return 1;
}

// Besides testing, this fills the block's surface fractions for the export's surfaces, so the
// block must be passed by reference and written after the call. The tests on plain numbers come
// first and the geometric one last, to spare that work for blocks already dropped.
bool BlockModel::PassesExportFilters(Block& block, bool envelopeList, GeoEnvelope* limit)
{
    if (exportBySlices == 1) {
        // The slice limits count from 1 and include both ends, while block indices start at 0:
        // from 3 to 5 lets indices 2, 3 and 4 through. An unknown kind limits nothing.
        switch (exportSliceKind) {
        case 0:
            if (block.iz < exportPlanFrom - 1 || block.iz > exportPlanTo - 1)
                return false;
            break;
        case 1:
            if (block.iy < exportEastWestFrom - 1 || block.iy > exportEastWestTo - 1)
                return false;
            break;
        case 2:
            if (block.ix < exportNorthSouthFrom - 1 || block.ix > exportNorthSouthTo - 1)
                return false;
            break;
        default:
            break;
        }
    }
    // An empty list lets every envelope through. The walk by envelopes passes false, since its
    // blocks come from the envelope's own runs and need not carry its number.
    if (envelopeList && !exportEnvelopes.empty()
        && std::find(exportEnvelopes.begin(), exportEnvelopes.end(), block.envelope) == exportEnvelopes.end())
        return false;
    if (block.status == 0 && !exportEmptyBlocks)
        return false;
    // Written as a negated comparison so that a value that is not a number is dropped too. With
    // neither a top nor a bottom surface the fraction is not asked. It is read as the caller left
    // it, so each walk has to set it beforehand.
    if (!(block.fracBetweenTopos > 0.0f) && (exportTopSurface != -1 || exportBottomSurface != -1))
        return false;
    ComputeSurfaceFractions(block, exportTopSurface, exportBottomSurface, exportOverburdenSurface);
    const std::int32_t entry = ExportSeamEntry();
    // A negative entry means that no seam was chosen. Otherwise at least 1e-6 of the block must
    // lie in the entry, and at() throws if the block has no such entry.
    if (entry >= 0 && !(block.seamFraction.at(static_cast<std::size_t>(entry)) >= 1e-6f))
        return false;
    if (limit && !limit->isInside(block.x, block.y, block.z))
        return false;
    return true;
}

// Walks the blocks in one of three orders and returns the number of rows written. Order 1 goes
// envelope by envelope, order 2 through the store as it iterates, and any other value through the
// grid by block number. The settings must be stored already, as they are read from the model here.
std::int64_t BlockModel::WriteExportBlocks(FlatFileWriter& writer)
{
    const CompositeModel& composites = theCompositeModel();
    // One block is reused for all rows, so each read has to replace what the previous one left.
    Block block(composites.loadedCount, composites.calculatedCount, seamEntryCount);
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.ComputeBenchEstimationLimits();
    GeoEnvelope* limit = envelopes.blockExportLimit.selected ? envelopes.blockExportLimit.getEnvelope() : nullptr;
    // Not used by name again, but it has to live until the function returns, as the walks below
    // derive the block parts under it.
    const ProjectSurfacesSwap surfaces(exportTopSurface, exportBottomSurface, exportOverburdenSurface);
    std::int64_t saved = 0;
    // The single way to a row for all three walks, so saved counts exactly the blocks that passed
    // the filters.
    auto write = [&](bool envelopeList) {
        if (PassesExportFilters(block, envelopeList, limit)) {
            WriteExportRow(writer, block);
            ++saved;
        }
    };

    // A block in the runs of two chosen envelopes gets a row in each pass, since write(false) does
    // not compare the block's own envelope.
    if (exportOrder == 1) {
        const auto n = static_cast<std::int32_t>(exportEnvelopes.size());
        BlockProgress progress("Block Save Progress", n);
        for (std::int32_t i = 0; i < n; ++i) {
            progress.StepIt();
            const std::int32_t entry = exportEnvelopes[static_cast<std::size_t>(i)];
            const BlockRuns& runs = envelopes.EntryRuns(entry);
            const std::string name = envelopes.EntryName(entry);
            // The runs are indexed by bench and then row, both from 0 at the model's lowest index,
            // so minIndexZ and minIndexY are added for the block number. The second bound keeps
            // runs larger than the model from leading outside it.
            for (std::size_t w = 0; w < runs.size() && static_cast<std::int64_t>(w) < benchCount; ++w) {
                progress.SetText(FormatText("Processing envelope %s (%d of %d) Bench #%d - %lld Blocks Saved", name.c_str(),
                                        i + 1, n, static_cast<int>(w), static_cast<long long>(saved)));
                for (std::size_t r = 0; r < runs[w].size() && static_cast<std::int64_t>(r) < rowCount; ++r) {
                    const std::vector<std::int32_t>& pairs = runs[w][r];
                    // The columns are stored as pairs of first and last, both included: 2, 4, 9, 9
                    // visits 2, 3, 4 and 9. A last value without a partner is ignored.
                    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2)
                        for (std::int32_t ix = pairs[p]; ix <= pairs[p + 1]; ++ix) {
                            const std::int64_t number =
                                GetBlockNumber(ix, minIndexY + static_cast<std::int32_t>(r),
                                               minIndexZ + static_cast<std::int32_t>(w));
                            // A block that could not be read is skipped unless empty blocks are
                            // wanted; then it goes on to the filters like any other.
                            if (!GetBlock(number, block, exportEmptyBlocks != 0, true, true, true, 5)
                                && !exportEmptyBlocks)
                                continue;
                            write(false);
                        }
                }
            }
        }
    } else if (exportOrder == 2) {
        GeoGridValues& store = *blockStore;
        const std::int64_t stored = storedBlockCount;
        BlockProgress progress("Block Save Progress", stored);
        // The iterator belongs to the store, so it is set to the start first; otherwise this walk
        // could begin where another one left off.
        store.resetIterator();
        std::int32_t key = 0;
        for (std::int64_t i = 0; store.getNext(&key); ++i) {
            if (progress.Due(i)) {
                progress.StepIt();
                progress.SetText(FormatText("%lld of %lld Blocks Saved", static_cast<long long>(i),
                                        static_cast<long long>(stored)));
            }
            // This walk reads the store directly and not through GetBlock, so it makes the derived
            // parts and the seam calculations itself, before the filters and the row use them.
            ReadValueList(store, key, block);
            DeriveBlockParts(block, true, true, true, 5);
            EvaluateSeamCalculations(block);
            write(true);
        }
    } else {
        const std::int64_t count = BlockCount();
        BlockProgress progress("Block Save Progress", count);
        for (std::int64_t k = 0; k < count; ++k) {
            if (progress.Due(k)) {
                progress.StepIt();
                progress.SetText(FormatText("%lld Blocks Processed - %lld Blocks Saved", static_cast<long long>(k),
                                        static_cast<long long>(saved)));
            }
            if (!GetBlock(k, block, exportEmptyBlocks != 0, true, true, true, 5) && !exportEmptyBlocks)
                continue;
            // Sets the fraction by the export's own top and bottom surfaces, as
            // PassesExportFilters tests it next.
            block.fracBetweenTopos = FractionBetweenSurfaces(block, exportTopSurface, exportBottomSurface, false);
            write(true);
        }
    }
    return saved;
}

// Writes to a writer the caller has opened. The codes 999 and 0 of the questions are passed on
// with nothing written. Unlike the export to a file, the choices stay stored whatever becomes of
// the writing.
int BlockModel::ExportBlocks(FlatFileWriter& writer)
{
    const int asked = AskExportSettings();
    if (asked != 1)
        return asked;
    WriteExportBlocks(writer);
    return 1;
}

// The result needs cancelled beside it. Leaving the file choice or the wizard gives 1 and
// cancelling the rotation dialog 0, both with cancelled true. With cancelled false, 0 can be a
// refusal for envelope names, told in reason; otherwise the result is that of the writing. Each of
// the three pointers may be null, and written is set only when writing was attempted.
int BlockModel::ExportBlocksFile(bool* cancelled, std::string* reason, std::int64_t* written)
{
    if (cancelled)
        *cancelled = true;
    // Nothing of the project changes unless the file is written: the next
    // export opens on the file written before, with its choices.
    KeptUntilWritten kept;
    // Must come before PrepareExportFile, which may already change the file's path, kind and
    // columns.
    KeepExportSettings(kept, *this);
    GeoUserFlatFile& file = *exportFile;
    if (!PrepareExportFile(file))
        return 1;
    const int asked = AskExportSettings();
    if (asked == 999)
        return 1;
    if (asked == 0)
        return 0;
    if (cancelled)
        *cancelled = false;
    // A block load would make one envelope of names it reads back alike.
    std::vector<std::string> names;
    const std::vector<Envelope>& envelopes = theEnvelopeSet().envelopes;
    for (const std::int32_t e : exportEnvelopes)
        if (e >= 0 && static_cast<std::size_t>(e) < envelopes.size())
            names.push_back(envelopes[static_cast<std::size_t>(e)].name);
    // No envelope chosen means that all may appear in the file, so all their names are checked.
    if (exportEnvelopes.empty())
        for (const Envelope& e : envelopes)
            names.push_back(e.name);
    // Checked after the wizard, when the envelopes are known, and before the file is written, so a
    // refusal leaves no new file behind.
    if (const std::string refused =
            columnexport::NamesALoadCouldNotTellApart(file, valueFields.names.at(3), names, "envelope");
        !refused.empty()) {
        if (reason)
            *reason = refused;
        return 0;
    }
    std::int64_t rows = 0;
    const int result =
        columnexport::WriteFile(file, [this, &rows](FlatFileWriter& writer) { rows = WriteExportBlocks(writer); }, reason);
    if (written)
        *written = rows;
    // Only a result of 1 makes the new settings stay. On any other path kept goes out of scope
    // without Written and the earlier ones come back.
    if (result == 1) {
        kept.Written();
        TellUnmatchedLabels();
    }
    return result;
}

// Returns 1 both when the table was shown and when the questions were left, so the result does not
// tell the two apart. The choices made here stay stored for the next export.
int BlockModel::ViewBlocks()
{
    std::unique_ptr<GeoFlatEditor> table = CreateBlockViewer();
    const int asked = AskExportSettings();
    if (asked != 1)
        return 1;
    columnexport::ShowRows(
        *table, [this](FlatFileWriter& writer) { WriteExportBlocks(writer); }, "Error in viewing Blocks: ");
    return 1;
}

bool BlockModel::RemoveBlock(std::int64_t number)
{
    // The grid is tested first, so a number outside it is neither narrowed to 32 bits nor passed
    // to the store. False means that nothing was removed.
    if (!InsideGrid(number) || !blockStore->deleteBlock(static_cast<std::int32_t>(number)))
        return false;
    // Held at 0 so that a count that had drifted from the store cannot turn negative.
    storedBlockCount = std::max(0, storedBlockCount - 1);
    // The block is gone whatever the answer, and the result is true either way. No merely leaves
    // out ProcessBlocks, which helps when several blocks are removed in a row.
    if (ExportPrompts::Current().AskYesNo("Rebin blocks now?"))
        ProcessBlocks();
    return true;
}
