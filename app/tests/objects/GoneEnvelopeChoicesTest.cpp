// SPDX-License-Identifier: GPL-3.0-or-later
// The project file's mark of the choices whose envelopes, seams or user
// tags all went: a little-endian int32 of one bit a choice, the older
// choices' bits as the project files written before hold them.
#include "objects/GoneEnvelopeChoices.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace GoneEnvelopeChoices;

TEST(GoneEnvelopeChoicesTest, TheStreamHoldsOneBitAChoiceAndRefusesWhatIsNoMark)
{
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t gone;
    } marks[] = {
        {"the estimation, as written before", std::string("\x01\x00\x00\x00", 4), kEstimation},
        {"every block choice, as written before", std::string("\x0F\x00\x00\x00", 4),
         kEstimation | kClassification | kReport | kWhittle},
        {"the composites by their envelopes", std::string("\x30\x00\x00\x00", 4),
         kEstimationComposites | kClassificationComposites},
        {"the composites by their seams", std::string("\xC0\x00\x00\x00", 4),
         kEstimationSeamComposites | kClassificationSeamComposites},
        {"the block export", std::string("\x00\x01\x00\x00", 4), kBlockExport},
        {"the blocks by their seams", std::string("\x00\x06\x00\x00", 4), kClassificationSeams | kReportSeams},
        {"the composites by their user tags", std::string("\x00\x18\x00\x00", 4),
         kEstimationUserTags | kClassificationUserTags},
        {"the block export's seam", std::string("\x00\x20\x00\x00", 4), kBlockExportSeam},
        {"the composite export by envelopes, seams, user tags", std::string("\x00\xC0\x01\x00", 4),
         kExportComposites | kExportSeamComposites | kExportUserTags},
        {"every choice", std::string("\xFF\xFF\x01\x00", 4), kEveryChoice},
        // A later program's choices are kept for it, beside the known ones
        // and alone.
        {"bits of no choice beside one", std::string("\x10\x00\x00\x80", 4),
         static_cast<std::int32_t>(0x80000010u)},
        {"bits of no choice alone", std::string("\x00\x00\x02\x00", 4), 0x20000},
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(FromStored(m.bytes), m.gone);
        EXPECT_EQ(Stored(m.gone), m.bytes);
    }

    // Bytes that are no mark: cut, grown, emptied, or a mark of nothing,
    // which is never written.
    const struct {
        const char* what;
        std::string bytes;
        std::string why;
    } damaged[] = {
        {"cut to 3 bytes", std::string("\x10\x00\x00", 4 - 1), "it holds 3 bytes, not 4."},
        {"cut to 1 byte", std::string("\x10", 1), "it holds 1 bytes, not 4."},
        {"empty", std::string(), "it holds 0 bytes, not 4."},
        {"one byte too many", std::string("\x10\x00\x00\x00\x00", 5), "it holds 5 bytes, not 4."},
        {"junk after it", std::string("\x10\x00\x00\x00junk", 8), "it holds 8 bytes, not 4."},
        {"zeroed", std::string(4, '\0'), "it holds 0, which marks no choice."},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        try {
            FromStored(d.bytes);
            ADD_FAILURE() << "read as a mark";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), d.why);
        }
    }
}

} // namespace
