// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CEstimateEnvPage.h"
#include "model/CEstimateSeamPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/CResourceReportAssaysPage.h"
#include "model/CResourceReportOptionsPage.h"
#include "propsheet/CPropertySheet.h"

class QWidget;

// "Resource Reporting": the report settings with the report's surfaces,
// envelopes and seams. Fill sizes the report's arrays and loads every page;
// WriteBack stores them after OK. A page never shown keeps what Fill gave.
class ResourceReportSheet {
public:
    static constexpr const char* kOutsideAllEnvelopes = "Outside All Envelopes";

    explicit ResourceReportSheet(QWidget* parent = nullptr);
    void Fill();
    void WriteBack();

    // Declared first, so that the pages leave it before it goes.
    propsheet::CPropertySheet sheet;
    CResourceReportOptionsPage options;
    CResourceReportAssaysPage assays;
    CEstimateSurfacePage surfaces;
    CEstimateEnvPage envelopes;
    CEstimateSeamPage seams;
};
