// SPDX-License-Identifier: GPL-3.0-or-later
// The column layouts that the envelope, figure, cone and surface collections
// store for their dataset files, read back from a record.
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace {

// A collection's record and one of its layouts.
struct Stored {
    const char* what;
    std::function<ColumnLayout&()> layout;
    std::function<void(platform::CArchive&)> serialize;
};

} // namespace

// A layout's field is bounded where it is read: one that begins past the
// last column a layout of the program places a field at, or is wider than
// such a field, is damage that the dataset readers and writers would add up
// past any line (or past the largest number); so is a start or a width below
// 0, which no dialog gives: the record is refused with the field named and
// the reason, and the collection keeps the layouts it held. The bounds
// themselves, and a field never placed (column 0), read back.
TEST(StoredLayout, AFieldPastWhatALayoutGivesRefusesTheRecordAndTheCollectionKeepsItsOwn)
{
    theProjectSettings().m_nFileVersion = CProjectSettings::kCurrentFileVersion;
    EnvelopeSet envelopes;
    FigureSet figures;
    ConeSet cones;
    SurfaceSet surfaces;
    const Stored stores[] = {
        {"envelopes", [&]() -> ColumnLayout& { return envelopes.digColumns; },
         [&](platform::CArchive& ar) { envelopes.Serialize(ar); }},
        {"figure reserves", [&]() -> ColumnLayout& { return figures.reserveColumns; },
         [&](platform::CArchive& ar) { figures.Serialize(ar); }},
        {"cone points", [&]() -> ColumnLayout& { return cones.vertexColumns; },
         [&](platform::CArchive& ar) { cones.Serialize(ar); }},
        {"surface grid", [&]() -> ColumnLayout& { return surfaces.gridColumns; },
         [&](platform::CArchive& ar) { surfaces.Serialize(ar); }},
    };
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t start;
        std::int32_t width;
        std::string why; // after the field's name; empty: read back
    } cases[] = {
        {2000, 1000, ""},
        {0, 0, ""},
        {0, 10, ""},
        {1, 0, ""},
        {-5, 10, "begins at column -5, before column 1, the first a field may begin at (0 when it is not placed)"},
        {least, 0, "begins at column -2147483648, before column 1, the first a field may begin at (0 when it is "
                   "not placed)"},
        {2, -5, "is -5 columns wide, below 0, the width of a field left out"},
        {0, least, "is -2147483648 columns wide, below 0, the width of a field left out"},
        {2001, 10, "begins at column 2001, past column 2000, the last a field may begin at"},
        {most, 2, "begins at column 2147483647, past column 2000, the last a field may begin at"},
        {2, 1001, "is 1001 columns wide, more than the 1000 a field may take"},
        {2, most, "is 2147483647 columns wide, more than the 1000 a field may take"},
    };
    for (const Stored& s : stores) {
        ColumnLayout& layout = s.layout();
        ASSERT_GE(layout.size(), 2u) << s.what;
        const ColumnLayout held = layout;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.what) + ": " + std::to_string(c.start) + ", " + std::to_string(c.width));
            layout = held;
            layout.starts[1] = c.start;
            layout.widths[1] = c.width;
            const ColumnLayout stored = layout;
            platform::CArchive out;
            s.serialize(out);
            layout = held;
            platform::CArchive in(out.buffer());
            if (c.why.empty()) {
                s.serialize(in);
                EXPECT_EQ(layout, stored);
                continue;
            }
            try {
                s.serialize(in);
                ADD_FAILURE() << "not refused";
            } catch (const platform::CArchiveException& e) {
                EXPECT_EQ(e.what(), "the layout's field \"" + held.names[1] + "\" " + c.why);
            }
            EXPECT_EQ(layout, held);
        }
        layout = held;
    }
}
