// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/BlockLimitFile.h"

#include "objects/BlockLimitPrompts.h"
#include "objects/EnvelopeSet.h"

#include "model/BlockModel.h"
#include "model/FrameworkProgress.h"

#include "shell/CQuarrixDoc.h"

#include "domain/envelopes/GeoL3d.h"
#include "domain/framework/GeoProgressBlock.h"

#include "platform/SafeFileWriter.h"

namespace {

// The line of one row, in the layout the framework's runs reader takes;
// throws IndexTooWide.
void appendLine(std::string& out, std::int32_t bench, std::int32_t row, const std::vector<std::int32_t>& runs)
{
    // Works on a copy because the caller's runs are 0-based and stay so: a run from column 4 to 9
    // is written as 5 and 10.
    std::vector<std::int32_t> oneBased(runs);
    for (std::int32_t& v : oneBased)
        ++v;
    std::string line;
    // The bench and row arrive here already 1-based, so the exception can quote them as the file
    // would show them.
    if (!GeoL3d::formatL3dLine(bench, row, oneBased, &line))
        throw BlockLimitFile::IndexTooWide(bench, row);
    out += line;
    out += "\r\n";
}

// The one place where a bench becomes text. Text and Write both go through it, so the check made
// before writing covers exactly the lines that are written later.
std::string benchText(const BlockRuns& runs, std::size_t b, std::int32_t izMin, std::int32_t iyMin)
{
    std::string out;
    const auto& rows = runs[b];
    // A row without runs gets no line, and a bench without runs gives an empty string. The numbers
    // are offsets from the grid's lowest indices: with izMin 4, b 2 is written as bench 7.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows[r].empty())
            appendLine(out, izMin + static_cast<std::int32_t>(b) + 1, iyMin + static_cast<std::int32_t>(r) + 1,
                       rows[r]);
    return out;
}

} // namespace

BlockLimitFile::IndexTooWide::IndexTooWide(std::int32_t b, std::int32_t r)
    : std::runtime_error("Bench " + std::to_string(b) + ", row " + std::to_string(r)
                         + " holds an index above 999, which a block limit file cannot hold.\n"
                           "Nothing was written."),
      bench(b), row(r)
{
}

// Besides giving the text, this serves as the check for indices that are too wide: Write and
// SaveBlockLimitFile call it just for the exception and drop the result.
std::string BlockLimitFile::Text(const BlockRuns& runs, std::int32_t izMin, std::int32_t iyMin)
{
    std::string out;
    for (std::size_t b = 0; b < runs.size(); ++b)
        out += benchText(runs, b, izMin, iyMin);
    return out;
}

bool BlockLimitFile::Write(const std::filesystem::path& path, const BlockRuns& runs, std::int32_t izMin,
                           std::int32_t iyMin, GeoProgressBlock& progress)
{
    // Every line is checked before the file is touched.
    Text(runs, izMin, iyMin);
    platform::SafeFileWriter writer(path);
    std::ofstream& out = writer.stream();
    const auto benches = static_cast<std::int32_t>(runs.size());
    for (std::int32_t b = 0; b < benches; ++b) {
        progress.setProgressText(std::to_string(b + 1) + " Benches Saved");
        // Progress runs in thousandths: the third of 8 benches gives 1000 * 3 / 8 = 375. The
        // product is 64-bit so that a large bench count cannot overflow it, and with no benches
        // the loop, and so the division, is not reached.
        progress.setProgressValue(static_cast<std::int32_t>(1000LL * (b + 1) / benches));
        // Leaving here skips commit, which is what keeps the old file in place when the user
        // stops.
        if (progress.getBreakFlag())
            return false;
        const std::string text = benchText(runs, static_cast<std::size_t>(b), izMin, iyMin);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // A failed write shows in the stream's state alone, so it is tested after each bench.
        if (!out)
            writer.failWrite();
    }
    writer.commit();
    return true;
}

// Returns 1 when the file was written, and 0 for an unknown name, an index that is too wide, no
// path chosen, a stop by the user or a failed write.
std::int32_t EnvelopeSet::SaveBlockLimitFile(const std::string& name)
{
    // Runs before the pointer into envelopes is taken and benchRuns is read.
    ComputeBenchEstimationLimits();
    BlockLimitPrompts& prompts = BlockLimitPrompts::Current();
    const Envelope* envelope = nullptr;
    for (const Envelope& e : envelopes)
        if (e.name == name) {
            envelope = &e;
            break;
        }
    if (!envelope)
        return 0;
    const BlockModel& m = theBlockModel();
    try {
        // A file that cannot hold the indices is refused before it is asked for.
        BlockLimitFile::Text(envelope->benchRuns, m.minIndexZ, m.minIndexY);
    } catch (const BlockLimitFile::IndexTooWide& e) {
        prompts.Message(e.what());
        return 0;
    }
    const std::string path = prompts.SaveFileName();
    if (path.empty())
        return 0;

    // Declared before the window, so that it is destroyed after the window that was opened on it.
    GeoProgressBlock progress;
    progress.setProgressTitle("Block Limit File Save Progress");
    std::unique_ptr<FrameworkProgress> window = FrameworkProgress::Make();
    window->Open(progress);
    try {
        const bool written = BlockLimitFile::Write(path, envelope->benchRuns, m.minIndexZ, m.minIndexY, progress);
        window->Close();
        return written ? 1 : 0;
    } catch (const std::exception& e) {
        // The progress window is closed before the message is shown, so the two are not open
        // together.
        window->Close();
        prompts.Message("The block limit file could not be written.\n" + std::string(e.what()));
        return 0;
    }
}

void OnExportBlockLimits(CQuarrixDoc& doc)
{
    EnvelopeSet& set = theEnvelopeSet();
    std::vector<std::string> names;
    for (const Envelope& e : set.envelopes)
        names.push_back(e.name);
    const int chosen = BlockLimitPrompts::Current().SelectEnvelope(names);
    // Covers the -1 of a cancelled choice as well as an index past the list, which installed
    // prompts could return.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= names.size())
        return;
    set.SaveBlockLimitFile(names[static_cast<std::size_t>(chosen)]);
    doc.SetModifiedFlag(true);
}
