// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CClassesDefinePage.h"
#include "model/CClassesPropertySheet.h"
#include "model/CClassesSelectPage.h"
#include "model/CEstimateEnvPage.h"
#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateExtentsPage.h"
#include "model/CEstimateSeamPage.h"
#include "model/CEstimateSeamPriorityPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/CEstimateTaggingPage.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// "Classification Settings": the class rules with the rules a run uses in
// priority order, and the estimation sheet's pages for the blocks to
// classify (extents, envelopes, seams and their priorities), the surfaces
// and the composites that count. Fill loads the working copies and every
// page from the project; WriteBack stores them after OK. A page never
// shown keeps what Fill gave it.
class ClassificationSettingsSheet {
public:
    explicit ClassificationSettingsSheet(QWidget* parent = nullptr);

    void Fill();
    // Also moves the classes of the stored blocks to the rules' new
    // positions when the selected rules changed.
    void WriteBack();

    // Where each position of the old selected rules stands in the new ones,
    // found by name (-1: no longer selected); empty when nothing moved.
    static std::vector<std::int32_t> ClassPositions(const std::vector<BlockClassification>& before,
                                                    const std::vector<BlockClassification>& after);

    // Declared first, so that the pages leave it before it goes.
    CClassesPropertySheet sheet;
    CClassesDefinePage define{&sheet};
    CClassesSelectPage select{&sheet};
    CEstimateExtentsPage extents;
    CEstimateSurfacePage surfaces;
    CEstimateTaggingPage composites;
    CEstimateEnvPage envelopes;
    CEstimateEnvPriorityPage envelopePriority;
    CEstimateSeamPage seams;
    CEstimateSeamPriorityPage seamPriority;

private:
    void AddPages();
};
