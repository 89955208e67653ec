// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/WhittleExportSettings.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/ResourceReport.h"
#include "objects/FigureSet.h"
#include "project/CProjectSettings.h"

#include <cstdint>
#include <vector>

// A stored choice of a surface and who keeps it.
struct StoredSurfaceChoiceField {
    const char* owner;
    // Points into the live settings object that holds the choice, so a write through it changes
    // the program's own setting and not a copy.
    std::int32_t* surface;
};

// Every stored choice of a surface, listed here apart from the program's
// own list so that a test sees one that list misses.
inline std::vector<StoredSurfaceChoiceField> StoredSurfaceChoiceFields()
{
    CProjectSettings& ps = theProjectSettings();
    FigureSet& figures = theFigureSet();
    BlockModel& blocks = theBlockModel();
    BlockClassificationSettings& classes = theClassificationSettings();
    CEstimationSettings& estimation = theEstimationSettings();
    ResourceReport& report = theResourceReport();
    WhittleExportSettings& whittle = theWhittleExportSettings();
    // Seven owners give a top, overburden and bottom surface each, and the import adds a top
    // alone: 7 × 3 + 1 = 22 entries. StoredSurfaceChoicesGuard pairs saved values with entries by
    // position, so the order must be the same on every call.
    return {
        {"project", &ps.m_nTopSurface},
        {"project", &ps.m_nOverburdenSurface},
        {"project", &ps.m_nBottomSurface},
        {"figures", &figures.topSurface},
        {"figures", &figures.overburdenSurface},
        {"figures", &figures.bottomSurface},
        {"block export", &blocks.exportTopSurface},
        {"block export", &blocks.exportOverburdenSurface},
        {"block export", &blocks.exportBottomSurface},
        {"classification", &classes.topSurface},
        {"classification", &classes.overburdenSurface},
        {"classification", &classes.bottomSurface},
        {"estimation", &estimation.m_topSurface},
        {"estimation", &estimation.m_overburdenSurface},
        {"estimation", &estimation.m_bottomSurface},
        {"report", &report.topSurface},
        {"report", &report.overburdenSurface},
        {"report", &report.bottomSurface},
        {"whittle export", &whittle.topSurface},
        {"whittle export", &whittle.overburdenSurface},
        {"whittle export", &whittle.bottomSurface},
        {"whittle import", &whittle.importTopSurface},
    };
}

// Puts every stored surface choice back as it was when made.
class StoredSurfaceChoicesGuard {
public:
    // Reads each choice through its pointer in list order, so m_values[i] belongs to entry i;
    // values 3, 7, 5 in the first three entries are the project's top, overburden and bottom.
    StoredSurfaceChoicesGuard()
    {
        for (const StoredSurfaceChoiceField& f : StoredSurfaceChoiceFields())
            m_values.push_back(*f.surface);
    }
    ~StoredSurfaceChoicesGuard()
    {
        // The list is built afresh here, as only the values were kept. It must match the
        // constructor's list in length and order, because m_values[i] is read without a bounds
        // check.
        const std::vector<StoredSurfaceChoiceField> fields = StoredSurfaceChoiceFields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            *fields[i].surface = m_values[i];
    }
    // A copy would write the same old values back a second time when it died, over whatever had
    // been set since.
    StoredSurfaceChoicesGuard(const StoredSurfaceChoicesGuard&) = delete;
    StoredSurfaceChoicesGuard& operator=(const StoredSurfaceChoicesGuard&) = delete;

private:
    std::vector<std::int32_t> m_values;
};
