// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <cstdint>
#include <initializer_list>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FrameworkProgress;
class GeoProgressBlock;

// What the dataset loads and exports share around their pages and files.

// The project's model type is "2D Model".
bool TwoDProject();
// The indices first .. end - 1, without those a 2-D project drops.
std::vector<std::size_t> OfferedIndices(std::size_t first, std::size_t end, std::initializer_list<std::size_t> dropped);
// The fields of a, then those of b.
ColumnLayout JoinedFields(const ColumnLayout& a, const ColumnLayout& b);
// Where the vertex fields of a figure or cone layout never given a width
// start, so that a file written as the export's pages open loads back with
// the load page as it opens: the "Name" (field 0) from column 2, as wide as
// the longest name in characters (at least 8, at most 63) and ending
// before the first header field in use (the fields of each layout given
// from its index on); the coordinates (fields 1 to `coordinates`) 12 wide
// on the point lines when none of them has a width. Without them a header
// or point line would hold nothing but its tag.
void PlaceVertexFields(ColumnLayout& vertex, std::size_t longestName,
                       const std::vector<std::pair<const ColumnLayout*, std::size_t>>& header,
                       std::size_t coordinates);
// The longest of the texts in characters, as the dataset files write them.
std::size_t LongestText(const std::vector<std::string>& texts);
// The column preview of a file's first lines; none when it cannot be opened.
std::optional<std::string> FilePreview(const std::string& path);
// "Cannot open <path>: <reason>" from errno.
std::string CannotOpenText(const std::string& path);
// A file refused by its reader: "The file <path> was not loaded." and the
// reason on the next line (a line error names its line and field).
std::string RefusedFileText(const std::string& path, const std::string& reason);
// The file's size in bytes, 0 when it cannot be told.
std::uint64_t FileSize(const std::string& path);
// Where the stream stands, 0 when it cannot be told.
std::uint64_t StreamOffset(std::istream& in);

// The progress window of a dataset load or export with the wait cursor: the
// framework's progress block under a title, its bar stepped by the share
// of the work done. The block is written only when the bar moves.
class DatasetProgress {
public:
    explicit DatasetProgress(const std::string& title);
    ~DatasetProgress();
    DatasetProgress(const DatasetProgress&) = delete;
    DatasetProgress& operator=(const DatasetProgress&) = delete;

    // done of total; text, when given, replaces the window's text as the
    // bar moves.
    void Step(std::uint64_t done, std::uint64_t total, const std::string& text = {});
    // The same with the text made only when the bar moves.
    template <class MakeText>
    void StepWith(std::uint64_t done, std::uint64_t total, MakeText&& text)
    {
        if (Moves(done, total))
            Step(done, total, text());
    }
    bool Moves(std::uint64_t done, std::uint64_t total) const;

private:
    static std::int32_t PerMille(std::uint64_t done, std::uint64_t total);

    std::unique_ptr<GeoProgressBlock> m_block;
    std::unique_ptr<FrameworkProgress> m_window;
    std::int32_t m_value = -1;
    bool m_cursor = false;
};

// Writes the outline file and, when reservePath is given, the reserve file
// through the safe writer under a progress window; the files are replaced
// only when both were written whole, as a pair (platform::commitPair).
// Throws std::runtime_error with the reason.
void WriteDatasetFiles(const std::string& outlinePath, const std::string& outline, const std::string* reservePath,
                       const std::string& reserve, const std::string& title);
