// SPDX-License-Identifier: GPL-3.0-or-later
// The project file's mark of the choices whose envelopes, seams or user
// tags all went: a little-endian int32 of one bit a choice, the older
// choices' bits as the project files written before hold them.
#include "objects/GoneEnvelopeChoices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace GoneEnvelopeChoices;

TEST(GoneEnvelopeChoicesTest, TheStreamHoldsOneBitAChoiceAndMarksNothingItCannotRead)
{
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t gone;
        // The bytes are those the choices are written as.
        bool written;
    } cases[] = {
        {"the estimation, as written before", std::string("\x01\x00\x00\x00", 4), kEstimation, true},
        {"every block choice, as written before", std::string("\x0F\x00\x00\x00", 4),
         kEstimation | kClassification | kReport | kWhittle, true},
        {"the composites by their envelopes", std::string("\x30\x00\x00\x00", 4),
         kEstimationComposites | kClassificationComposites, true},
        {"the composites by their seams", std::string("\xC0\x00\x00\x00", 4),
         kEstimationSeamComposites | kClassificationSeamComposites, true},
        {"the block export", std::string("\x00\x01\x00\x00", 4), kBlockExport, true},
        {"the blocks by their seams", std::string("\x00\x06\x00\x00", 4), kClassificationSeams | kReportSeams,
         true},
        {"the composites by their user tags", std::string("\x00\x18\x00\x00", 4),
         kEstimationUserTags | kClassificationUserTags, true},
        {"the block export's seam", std::string("\x00\x20\x00\x00", 4), kBlockExportSeam, true},
        {"every choice", std::string("\xFF\x3F\x00\x00", 4), kEveryChoice, true},
        // A damaged or cut stream: the bits of no choice, or no whole int32.
        {"bits of no choice beside one", std::string("\x10\xC0\x00\x80", 4), kEstimationComposites, false},
        {"cut short", std::string("\x10\x00\x00", 3), 0, false},
        {"one byte too many", std::string("\x10\x00\x00\x00\x00", 5), 0, false},
        {"empty", std::string(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromStored(c.bytes), c.gone);
        if (c.written) {
            EXPECT_EQ(Stored(c.gone), c.bytes);
        }
    }
}

} // namespace
