// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SurfaceExport.h"

#include "objects/DatasetFile.h"
#include "objects/DatasetPages.h"
#include "objects/DatasetLoad.h"
#include "objects/KeptUntilWritten.h"
#include "objects/SurfaceSet.h"
#include "objects/SurfaceStd.h"

#include "model/BlockModel.h"

#include "project/CParamsRotation.h"
#include "project/CProjectSettings.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/LoaderUi.h"

#include <platform/SafeFileWriter.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Turns one surface of the collection into the text of a point or gridded file and leads the user
// through saving it. Both text makers hand LinesInParts a writer for a range of items; it runs
// that writer on one thread or several and joins the pieces in item order, so the text is the same
// either way. ExportSurfaceDataset collects the choices, copies them into the surface set, makes
// the whole text in memory and only then asks for a path and writes. Leaving before kept.Written()
// is how a cancelled or failed export gives up its changes to the set.
const char* const kSaveTitle = "Surface Save Progress";

// Below this many lines a file is made on the calling thread alone.
constexpr std::size_t kLinesOnOneThread = 1 << 16;

// The characters a line of the layout takes, its line feed included.
std::size_t LineLength(const ColumnLayout& layout)
{
    // Counted wide: no start or width wraps round.
    std::int64_t end = 0;
    // A start is a 1-based column, so a field at 21 of width 10 ends at 21 + 10 - 1 = 30; the
    // farthest end counts, whatever the order of the fields.
    for (std::size_t f = 0; f < layout.starts.size() && f < layout.widths.size(); ++f)
        end = std::max(end, std::int64_t{layout.starts[f]} + layout.widths[f] - 1);
    // The result only sizes reservations, so the clamp keeps an odd layout from asking for a
    // negative or huge amount; an end of 30 gives 31 with the line feed.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(end, 0, dataset::kSurfaceLine)) + 1;
}

// The text of items 0 .. n - 1 made in parts, each part's lines by
// write(from, to, out, done, cuts) on a thread of its own, joined in order,
// its cuts too; the steps report the items done every 1024 as the calling
// thread sees them. A line that cannot be written fails the whole text with
// the first such line's error, as writing the lines one after another
// would.
using PartWriter =
    std::function<void(std::size_t, std::size_t, std::string&, std::atomic<std::size_t>&, dataset::ExportCuts&)>;
std::string LinesInParts(std::size_t n, std::size_t lineLength, const SurfaceSteps& steps, dataset::ExportCuts* cuts,
                         const PartWriter& write)
{
    // Shared by the writers, which add to it, and the calling thread, which reads it for the
    // steps.
    std::atomic<std::size_t> done{0};
    // A short text is made right here: the steps are told once, at 0, and a throw from them or
    // from write goes straight to the caller.
    if (n < kLinesOnOneThread) {
        std::string out;
        out.reserve(n * lineLength);
        if (steps)
            steps(0, n);
        // Collected apart and merged only after write returns, so a text that fails leaves the
        // caller's cuts as they were.
        dataset::ExportCuts partCuts;
        write(0, n, out, done, partCuts);
        if (cuts)
            cuts->Merge(partCuts);
        return out;
    }
    // hardware_concurrency may return 0 when the number is not known; the clamp then gives one
    // part.
    const std::size_t parts = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::string> texts(parts);
    std::vector<dataset::ExportCuts> partCuts(parts);
    // Part p touches only entry p of texts, partCuts and failures, and none of the three is
    // resized while the threads run, so they need no lock.
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> threads;
    std::atomic<std::size_t> running{parts};
    for (std::size_t p = 0; p < parts; ++p)
        threads.emplace_back([&, p] {
            // Each part ends where the next begins, with no gap or overlap: 100000 items in 3
            // parts give 0, 33333, 66666 and 100000 as the bounds.
            const std::size_t from = n * p / parts, to = n * (p + 1) / parts;
            try {
                texts[p].reserve((to - from) * lineLength);
                write(from, to, texts[p], done, partCuts[p]);
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is carried
                // to the calling thread instead.
                failures[p] = std::current_exception();
            }
            // Reached after success and failure alike; a part that did not count itself out would
            // keep the loop below waiting for good.
            --running;
        });
    // A step that throws (a cancel) waits for the parts before it is passed on.
    std::exception_ptr stepFailure;
    // The calling thread makes no lines here but polls every 10 ms, so steps runs on this thread
    // alone. After a step has thrown it is not called again, though the parts still run to their
    // end.
    while (running > 0) {
        if (steps && !stepFailure) {
            try {
                steps(done, n);
            } catch (...) {
                stepFailure = std::current_exception();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Each thread must be joined before the vector goes, since destroying a joinable std::thread
    // ends the process; the rethrows therefore come after this.
    for (std::thread& t : threads)
        t.join();
    // A step's exception goes before a line's error when both happened.
    if (stepFailure)
        std::rethrow_exception(stepFailure);
    // A part stops at its first bad line and the parts lie in item order, so the first failure
    // found belongs to the earliest bad line.
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    // Merged in part order, which is item order, and only once no part has failed.
    if (cuts)
        for (const dataset::ExportCuts& part : partCuts)
            cuts->Merge(part);
    std::size_t total = 0;
    for (const std::string& t : texts)
        total += t.size();
    // The first part's buffer is taken over rather than copied, then grown once to the full
    // length.
    std::string out = std::move(texts.front());
    out.reserve(total);
    for (std::size_t p = 1; p < parts; ++p) {
        out += texts[p];
        // Swapping with an empty string gives the part's memory back at once, where clear() may
        // keep it, so the text is not held twice until the end.
        std::string().swap(texts[p]);
    }
    return out;
}

} // namespace

std::string SurfacePointText(const SurfaceStd& surface, const ColumnLayout& layout, const CParamsRotation* rotation,
                             const SurfaceSteps& steps, dataset::ExportCuts* cuts)
{
    // The smaller of the two counts is used, so neither reads past the points; a negative
    // pointCount counts as 0 and gives an empty text.
    const std::size_t n = std::min<std::size_t>(surface.points.size(), std::max(surface.pointCount, 0));
    return LinesInParts(n, LineLength(layout), steps, cuts,
                        [&](std::size_t from, std::size_t to, std::string& out, std::atomic<std::size_t>& done,
                            dataset::ExportCuts& partCuts) {
                            // Each part turns points with its own copy, so the threads share no
                            // rotation object.
                            std::optional<CParamsRotation> turn;
                            if (rotation)
                                turn.emplace(*rotation);
                            for (std::size_t i = from; i < to; ++i) {
                                // Counts in whole blocks to touch the shared counter rarely. The
                                // rest of a part is never added: 3000 items report 2048, so done
                                // may end below the total.
                                if ((i - from) % 1024 == 1023)
                                    done += 1024;
                                const CPoint3D& point = surface.points[i];
                                // The rotation writes into this copy; the surface keeps its own
                                // coordinates.
                                DPoint3D p(point.x, point.y, point.z);
                                if (turn)
                                    turn->Transform(p.x, p.y, p.z, p);
                                dataset::LineBuilder line(dataset::kSurfaceLine);
                                // Points are named from 1, and the text is put together only when
                                // where is called.
                                const auto where = [i] { return "point " + std::to_string(i + 1); };
                                try {
                                    line.Decimal(layout, 0, p.x);
                                    line.Decimal(layout, 1, p.y);
                                    line.Decimal(layout, 2, p.z);
                                } catch (const dataset::ValueError& e) {
                                    dataset::ThrowInRecord(e, where());
                                }
                                line.AppendTo(out);
                                partCuts.Take(line.Cuts(), where);
                            }
                        });
}

std::string SurfaceGridText(const SurfaceStd& surface, const ColumnLayout& layout, std::int32_t minColumn,
                            std::int32_t minRow, const SurfaceSteps& steps, dataset::ExportCuts* cuts)
{
    // Without a column there is no front() to take the row count from.
    if (surface.grid.empty())
        return {};
    // Parts of whole rows; a row's lines run column by column.
    const std::size_t rows = surface.grid.front().size();
    const std::size_t columns = surface.grid.size();
    // The first column sets the row count for all. Longer columns lose their extra rows, and
    // shorter ones count as having no elevation there.
    const std::size_t lines = rows * columns;
    return LinesInParts(lines, LineLength(layout), steps, cuts,
                        [&](std::size_t from, std::size_t to, std::string& out, std::atomic<std::size_t>& done,
                            dataset::ExportCuts& partCuts) {
                            for (std::size_t k = from; k < to; ++k) {
                                if ((k - from) % 1024 == 1023)
                                    done += 1024;
                                // With 3 columns, k = 7 is row 2, column 1. This works from any k,
                                // so a part may begin in the middle of a row.
                                const std::size_t row = k / columns, column = k % columns;
                                const float z = row < surface.grid[column].size() ? surface.grid[column][row]
                                                                                  : SurfaceStd::kNoElevation;
                                // An empty cell writes no line but still counts as an item, so the
                                // total is cells, not lines.
                                if (z == SurfaceStd::kNoElevation)
                                    continue;
                                // Column 4 of the grid with minColumn 10 is written as 15.
                                const long ix = static_cast<long>(column) + minColumn + 1;
                                const long iy = static_cast<long>(row) + minRow + 1;
                                dataset::LineBuilder line(dataset::kSurfaceLine);
                                const auto where = [ix, iy] {
                                    return "column " + std::to_string(ix) + ", row " + std::to_string(iy);
                                };
                                try {
                                    line.Whole(layout, 0, ix);
                                    line.Whole(layout, 1, iy);
                                    line.Decimal(layout, 2, z);
                                } catch (const dataset::ValueError& e) {
                                    dataset::ThrowInRecord(e, where());
                                }
                                line.AppendTo(out);
                                partCuts.Take(line.Cuts(), where);
                            }
                        });
}

LoadResult ExportSurfaceDataset()
{
    LoaderUi& ui = LoaderUi::Current();
    SurfaceSet& set = theSurfaceSet();
    // Set before the layouts are copied into choice below, so that the wizard gets these names
    // too.
    set.xyzColumns.names = {"X Coordinate", "Y Coordinate", "Elevation"};
    set.gridColumns.names = {"IX (Column)", "IY (Row)", "Elevation"};
    // Nothing of the project changes unless the file is written.
    KeptUntilWritten kept;
    kept.Keep(set.xyzColumns).Keep(set.gridColumns).Keep(set.current);
    kept.Keep(set.exportRotation).Keep(set.rotateOnExport);
    SurfaceExportChoice choice;
    // With no current surface (-1) the wizard starts on surface 0; if there are no surfaces at
    // all, the range check further down refuses it.
    choice.surface = std::max(set.current, 0);
    choice.points = set.xyzColumns;
    choice.grid = set.gridColumns;
    if (!ui.SurfaceExportWizard(choice))
        return LoadResult::Cancelled;
    // A gridded file holds block indices: the rotation is for point files.
    if (choice.rotate && !choice.gridded && !AskRotation(set.exportRotation))
        return LoadResult::Cancelled;
    set.current = choice.surface;
    set.rotateOnExport = choice.rotate ? 1 : 0;
    // Only starts, widths and decimals are taken over, and only for the layout of the chosen kind;
    // the other layout stays as it was.
    ColumnLayout& layout = choice.gridded ? set.gridColumns : set.xyzColumns;
    const ColumnLayout& chosen = choice.gridded ? choice.grid : choice.points;
    layout.starts = chosen.starts;
    layout.widths = chosen.widths;
    layout.decimals = chosen.decimals;
    const auto fail = [&](const std::string& reason) {
        ui.Message("Error in exporting Surfaces\n" + reason, LoaderUi::Icon::Error);
        return LoadResult::Failed;
    };
    if (choice.surface < 0 || static_cast<std::size_t>(choice.surface) >= set.surfaces.size())
        return fail("No surface was chosen.");
    const SurfaceStd& surface = set.surfaces[static_cast<std::size_t>(choice.surface)];
    std::string text;
    dataset::ExportCuts cuts;
    try {
        // Checked before any line is made: all three fields must have a place in the line.
        dataset::RequirePlaced(layout, {0, 1, 2},
                               choice.gridded ? "the surface's cells would be written without it and could not be "
                                                "loaded back"
                                              : "the surface's points would be written without it and could not be "
                                                "loaded back");
        // Lives only in this block, so it is gone before an error is told or the file name is
        // asked for.
        DatasetProgress progress(kSaveTitle);
        const auto steps = [&](std::uint64_t done, std::uint64_t total) { progress.Step(done, total); };
        text = choice.gridded ? SurfaceGridText(surface, layout, theBlockModel().minIndexX, theBlockModel().minIndexY,
                                                steps, &cuts)
                              : SurfacePointText(surface, layout, set.rotateOnExport ? &set.exportRotation : nullptr,
                                                 steps, &cuts);
    } catch (const dataset::FieldError& e) {
        return fail(e.what());
    }
    // Asked once the text is complete, so a surface that cannot be written never gets as far as a
    // file name.
    const std::string path = ui.SaveFileName(
        "Save Surface Datafile", "Surface Dataset Files (*.xyz;*.dat;*.grd)|*.xyz; *.dat; *.grd|All Files (*.*)|*.*||",
        "dat");
    if (path.empty())
        return LoadResult::Cancelled;
    try {
        WriteDatasetFiles(path, text, nullptr, {}, kSaveTitle);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // The setting names the file only once it is written.
    theProjectSettings().m_strSurfaceFile = path;
    // Must follow the write: each return above leaves without it, and the kept values are then not
    // confirmed.
    kept.Written();
    TellCuts(cuts);
    return LoadResult::Loaded;
}
