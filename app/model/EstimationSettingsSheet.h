// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CEstimateAssayPage.h"
#include "model/CEstimateEnvPage.h"
#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateExtentsPage.h"
#include "model/CEstimatePage.h"
#include "model/CEstimateSeamPage.h"
#include "model/CEstimateSeamPriorityPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/CEstimateTaggingPage.h"

#include "propsheet/CPropertySheet.h"

class QWidget;

// "Estimation Settings": the estimation settings record with the parts of
// the other project objects that the estimator reads (discretisation,
// per-variable powers and cutoffs, the envelopes and seams to estimate with
// their priority orders, the composite selection and the report extents).
// Fill loads every page, added or not, from the project; WriteBack stores
// them after OK. A page never shown keeps what Fill gave it.
class EstimationSettingsSheet {
public:
    explicit EstimationSettingsSheet(QWidget* parent = nullptr);

    // Adds the pages the project calls for and fills all of them.
    void Fill();
    void WriteBack();

    // Declared first, so that the pages leave it before it goes.
    propsheet::CPropertySheet sheet;
    CEstimatePage estimate;
    CEstimateExtentsPage extents;
    CEstimateAssayPage assays;
    CEstimateSurfacePage surfaces;
    CEstimateEnvPage envelopes;
    CEstimateEnvPriorityPage envelopePriority;
    CEstimateTaggingPage composites;
    CEstimateSeamPage seams;
    CEstimateSeamPriorityPage seamPriority;

private:
    void AddPages();
    void FillEnvelopes();
    void FillSeams();
    void FillComposites();
    void WriteEnvelopes();
    void WriteSeams();
    void WriteComposites();
};
