// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/whittle/CWhittleCommodityPage.h"
#include "exchange/whittle/CWhittleCostsPage.h"
#include "exchange/whittle/CWhittleGeneralPage.h"
#include "exchange/whittle/CWhittlePropertySheet.h"

#include "model/CEstimateEnvPage.h"
#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateExtentsPage.h"

#include <string>
#include <vector>

// "Whittle Export Settings": the Whittle pages on a working copy of the
// settings, then the extents to export and, with envelopes, the envelopes
// to export and their priority. Fill loads the copy and the pages; WriteBack
// stores them after OK.
class WhittleSettingsSheet {
public:
    static constexpr const char* kOutsideAllEnvelopes = "Outside All Envelopes";

    WhittleSettingsSheet();

    void Fill(const WhittleExportSettings& settings);
    void WriteBack();

    // Declared first, so that the pages leave it before it goes.
    CWhittlePropertySheet sheet;
    CWhittleGeneralPage general;
    CWhittleCommodityPage commodities;
    CWhittleCostsPage costs;
    CEstimateExtentsPage extents;
    CEstimateEnvPage envelopes;
    CEstimateEnvPriorityPage priority;
};

// Brings the settings to the model's variables (names, loaded first) and
// envelope count, keeping what still applies: a variable keeps its entries
// by name, per-envelope entries stay while the envelope count is the same,
// costs, type, surfaces and ore name stay, the export extents are clamped
// to the model. Returns the message that names what was reset, or empty
// when nothing had to be.
std::string AdaptWhittleSettings(WhittleExportSettings& settings, const std::vector<std::string>& names,
                                 std::size_t envelopeCount);
