// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StoredSurfaceChoices.h"

#include "exchange/WhittleExportSettings.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/ResourceReport.h"
#include "objects/FigureSet.h"
#include "project/CProjectSettings.h"

void ForEachStoredSurfaceChoice(const std::function<void(std::int32_t& surface)>& visit)
{
    const auto three = [&visit](std::int32_t& top, std::int32_t& overburden, std::int32_t& bottom) {
        visit(top);
        visit(overburden);
        visit(bottom);
    };
    CProjectSettings& ps = theProjectSettings();
    three(ps.m_nTopSurface, ps.m_nOverburdenSurface, ps.m_nBottomSurface);
    FigureSet& figures = theFigureSet();
    three(figures.topSurface, figures.overburdenSurface, figures.bottomSurface);
    BlockModel& blocks = theBlockModel();
    three(blocks.exportTopSurface, blocks.exportOverburdenSurface, blocks.exportBottomSurface);
    BlockClassificationSettings& classification = theClassificationSettings();
    three(classification.topSurface, classification.overburdenSurface, classification.bottomSurface);
    CEstimationSettings& estimation = theEstimationSettings();
    three(estimation.m_topSurface, estimation.m_overburdenSurface, estimation.m_bottomSurface);
    ResourceReport& report = theResourceReport();
    three(report.topSurface, report.overburdenSurface, report.bottomSurface);
    WhittleExportSettings& whittle = theWhittleExportSettings();
    three(whittle.topSurface, whittle.overburdenSurface, whittle.bottomSurface);
}
