// SPDX-License-Identifier: GPL-3.0-or-later
// The object dataset files: the first byte chooses envelope contours, a
// figure file, a figure outline and reserve file pair (parted by a NUL),
// or cone levels; the rest is the file, read in the layouts the project
// keeps by default (figures as the tests lay them out).
#include "FuzzSupport.h"

#include "objects/ConeSet.h"
#include "objects/DatasetFile.h"
#include "objects/DatasetLoad.h"
#include "objects/EnvelopeDataset.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureDataset.h"

#include <sstream>

namespace {

struct FigureColumns {
    ColumnLayout vertex{{"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Level", "Orientation", "Zone Flag"},
                        0, 0, 2};
    ColumnLayout reserve{{"Name", "Group", "Surface Area", "Thickness", "Volume", "Ore Tonnage", "Waste Tonnage",
                          "Overburden Tonnage", "Coverage (% Ore)", "Au"},
                         0, 0, 2};
    ColumnLayout calculated{{"AuEq"}, 58, 6, 2};

    FigureColumns()
    {
        vertex.starts = {2, 2, 12, 22, 10, 14, 16};
        vertex.widths = {8, 10, 10, 10, 4, 2, 2};
        reserve.starts = {2, 20, 26, 0, 0, 36, 0, 0, 46, 52};
        reserve.widths = {8, 6, 10, 0, 0, 10, 0, 0, 6, 6};
        reserve.decimals = {0, 0, 1, 2, 2, 1, 2, 2, 1, 2};
    }
};

void figures(const std::string& outline, const std::string* reserve, const FigureLayouts& layouts)
{
    std::istringstream in(outline);
    std::istringstream rsv(reserve ? *reserve : std::string());
    FigureDatasetRead read = ReadFigureDataset(in, reserve ? &rsv : nullptr, layouts, 1, {"Taken"}, nullptr);
    DropShortOutlines(read.figures);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest = fuzz::text(data + 1, size - 1);
    static const FigureColumns columns;
    // A line the reader refuses is what the loads tell the user, not a fault.
    try {
        switch (data[0] % 4) {
        case 0: {
            static const EnvelopeSet set;
            std::istringstream first(rest);
            const std::vector<std::string> tags = CollectEnvelopeTags(first, set.digColumns).tags;
            std::istringstream in(rest);
            (void)ReadEnvelopeContours(in, set.digColumns, {"Old", "1"}, tags, {}, nullptr);
            break;
        }
        case 1:
            figures(rest, nullptr, {columns.vertex, columns.reserve, columns.calculated, data[0] / 4 % 2 == 1});
            break;
        case 2: {
            const std::vector<std::string> files = fuzz::parts(rest, std::string(1, '\0'), 2);
            figures(files[0], &files[1], {columns.vertex, columns.reserve, columns.calculated});
            break;
        }
        default: {
            static const ConeSet cones;
            figures(rest, nullptr, {cones.vertexColumns, cones.reserveColumns, cones.calculatedColumns, false, true});
            break;
        }
        }
    } catch (const dataset::LineError&) {
    }
    return 0;
}
