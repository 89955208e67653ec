// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/DatasetPages.h"

#include "objects/DatasetFile.h"

#include "model/FrameworkProgress.h"

#include "project/CProjectSettings.h"
#include "shell/loaders/FixedColumns.h"

#include "domain/framework/GeoProgressBlock.h"

#include <platform/SafeFileWriter.h>
#include <platform/Utf8Characters.h>

#include <QApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

// Backs the dataset loads and exports with field lists for their pages, first positions for fields
// that have none, error texts, and the writing of the files under a progress window. The page side
// works on ColumnLayout, whose names, starts, widths and decimals are parallel lists indexed by
// field. The file side runs through WriteDatasetFiles, which feeds the texts in chunks to safe
// writers, steps a DatasetProgress after each chunk and commits once all is flushed. A
// DatasetProgress keeps its window and wait cursor for its own lifetime, so leaving the scope,
// also by an exception, ends both.
bool TwoDProject()
{
    return theProjectSettings().m_nModelType == 1;
}

// The dropped list counts only in a 2-D project: with first 1, end 5 and dropped {3} the result is
// 1, 2, 4 there and 1, 2, 3, 4 otherwise.
std::vector<std::size_t> OfferedIndices(std::size_t first, std::size_t end, std::initializer_list<std::size_t> dropped)
{
    std::vector<std::size_t> fields;
    for (std::size_t i = first; i < end; ++i)
        if (!TwoDProject() || std::find(dropped.begin(), dropped.end(), i) == dropped.end())
            fields.push_back(i);
    return fields;
}

ColumnLayout JoinedFields(const ColumnLayout& a, const ColumnLayout& b)
{
    // All four lists must grow together: with 4 fields in a, field 0 of b has to be field 4 in
    // each of them.
    ColumnLayout out = a;
    out.names.insert(out.names.end(), b.names.begin(), b.names.end());
    out.starts.insert(out.starts.end(), b.starts.begin(), b.starts.end());
    out.widths.insert(out.widths.end(), b.widths.begin(), b.widths.end());
    out.decimals.insert(out.decimals.end(), b.decimals.begin(), b.decimals.end());
    return out;
}

// Field 0 must exist, since its width is read unchecked. The name and the coordinates are tested
// separately, so a layout with a placed name can still be given coordinates.
void PlaceVertexFields(ColumnLayout& vertex, std::size_t longestName,
                       const std::vector<std::pair<const ColumnLayout*, std::size_t>>& header,
                       std::size_t coordinates)
{
    constexpr std::int32_t kNameWidth = 8, kMostNameWidth = 63, kCoordinateWidth = 12;
    if (vertex.widths[0] < 1) {
        // A longest name of 5 characters gives 8, one of 20 gives 20 and one of 100 gives 63.
        auto width = static_cast<std::int32_t>(
            std::clamp<std::size_t>(longestName, kNameWidth, kMostNameWidth));
        // The name starts at column 2, so a header field starting at 15 cuts it to 13, columns 2
        // to 14. This limit may go below 8; skipping starts of 2 or less keeps the width at 1 or
        // more.
        for (const auto& [layout, first] : header)
            for (std::size_t i = first; i < layout->size(); ++i)
                if (layout->widths[i] > 0 && layout->starts[i] > 2)
                    width = std::min(width, layout->starts[i] - 2);
        vertex.starts[0] = 2;
        vertex.widths[0] = width;
    }
    // One coordinate with a width is enough to leave them all alone, so a partial choice is not
    // overwritten.
    bool placed = false;
    for (std::size_t i = 1; i <= coordinates && i < vertex.size(); ++i)
        placed = placed || vertex.widths[i] > 0;
    if (!placed)
        for (std::size_t i = 1; i <= coordinates && i < vertex.size(); ++i) {
            // Fields 1, 2 and 3 start at columns 2, 14 and 26.
            vertex.starts[i] = 2 + static_cast<std::int32_t>(i - 1) * kCoordinateWidth;
            vertex.widths[i] = kCoordinateWidth;
        }
}

std::size_t LongestText(const std::vector<std::string>& texts)
{
    std::size_t longest = 0;
    for (const std::string& text : texts) {
        std::string converted;
        // Widths are compared in characters, not bytes: an accented letter of two UTF-8 bytes
        // counts once. An empty list gives 0, which PlaceVertexFields would raise to 8.
        longest = std::max(longest, platform::utf8Characters(dataset::Utf8Text(text, converted)));
    }
    return longest;
}

std::optional<std::string> FilePreview(const std::string& path)
{
    std::string preview;
    if (!BuildColumnPreview(path, preview))
        return std::nullopt;
    return preview;
}

std::string CannotOpenText(const std::string& path)
{
    // errno is read here, so the call must follow the failed open before another library call can
    // overwrite it.
    return "Cannot open " + path + ": " + std::strerror(errno);
}

std::string RefusedFileText(const std::string& path, const std::string& reason)
{
    return "The file " + path + " was not loaded.\n" + reason;
}

std::uint64_t FileSize(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports a failure without throwing.
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

std::uint64_t StreamOffset(std::istream& in)
{
    const std::istream::pos_type at = in.tellg();
    // tellg gives -1 on a failed stream, which would turn into a huge offset once cast to
    // unsigned.
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

void WriteDatasetFiles(const std::string& outlinePath, const std::string& outline, const std::string* reservePath,
                       const std::string& reserve, const std::string& title)
{
    constexpr std::size_t kChunk = 1 << 20;
    DatasetProgress progress(title);
    // The reserve text counts only when it is written, else the bar would stop short of the end.
    const std::uint64_t total = outline.size() + (reservePath ? reserve.size() : 0);
    std::uint64_t done = 0;
    // done is captured by reference, so the bar runs on from the first file into the second
    // instead of starting again. The stream is tested after each chunk, which ends a failing write
    // early; a text of 2.5 MiB takes three writes.
    const auto write = [&](platform::SafeFileWriter& file, const std::string& text) {
        std::ofstream& out = file.stream();
        for (std::size_t at = 0; at < text.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, text.size() - at);
            out.write(text.data() + at, static_cast<std::streamsize>(n));
            if (!out)
                file.failWrite();
            done += n;
            progress.Step(done, total);
        }
        // A full disk shows here, before either file is replaced.
        if (!out.flush())
            file.failWrite();
    };
    platform::SafeFileWriter outlineFile(outlinePath);
    write(outlineFile, outline);
    if (!reservePath) {
        outlineFile.commit();
        // Completes the bar even for an empty text, where the loop made no step: a total of 0
        // counts as 1000 per mille.
        progress.Step(total, total);
        return;
    }
    // Both files reach the disk before either is renamed, and a failed
    // second rename puts the first file back: the pair on the disk is the
    // old one or the new one. Only a process killed between the two renames
    // can leave a new reserve file beside an old outline file; the formats
    // leave no room for a mark that would let a reader tell (every line of a
    // reserve file names a figure).
    platform::SafeFileWriter reserveFile(*reservePath);
    write(reserveFile, reserve);
    platform::commitPair(reserveFile, outlineFile);
    progress.Step(total, total);
}

DatasetProgress::DatasetProgress(const std::string& title)
    : m_block(std::make_unique<GeoProgressBlock>()), m_window(FrameworkProgress::Make())
{
    m_block->setProgressTitle(title);
    m_block->setProgressValue(0);
    m_window->Open(*m_block);
    // Override cursors need a QApplication. Without an application object, or with a plain
    // QCoreApplication, the cast gives null and m_cursor stays false.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
}

DatasetProgress::~DatasetProgress()
{
    m_window->Close();
    // Qt stacks override cursors, so only one pushed by the constructor may be popped, or
    // another's would be lost.
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

std::int32_t DatasetProgress::PerMille(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return 1000;
    // Multiplying before dividing keeps the fraction: 1 of 3 gives 333. done is capped at total,
    // so the result stays within 0 to 1000.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(done, total) * 1000 / total);
}

bool DatasetProgress::Moves(std::uint64_t done, std::uint64_t total) const
{
    return PerMille(done, total) != m_value;
}

void DatasetProgress::Step(std::uint64_t done, std::uint64_t total, const std::string& text)
{
    const std::int32_t value = PerMille(done, total);
    // m_value starts at -1, so the first step shows even at 0. After that a step within the same
    // thousandth is dropped along with its text.
    if (value == m_value)
        return;
    m_value = value;
    if (!text.empty())
        m_block->setProgressText(text);
    m_block->setProgressValue(value);
}
