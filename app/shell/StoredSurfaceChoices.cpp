// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StoredSurfaceChoices.h"

#include "exchange/WhittleExportSettings.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/ResourceReport.h"
#include "objects/FigureSet.h"
#include "objects/RemovedSurfaces.h"
#include "objects/SeamSet.h"
#include "project/CProjectSettings.h"

#include <algorithm>

// Gathers the surface positions stored across the project's settings and keeps them in step when
// surfaces leave. The walk hands each position to a callback by reference, so one callback can
// both read and rewrite it. The removal pass changes the seam list first, then what holds seams,
// and last remaps the surface choices through that walk, collecting the losses in one result. The
// text function only words that result for the user.
void ForEachStoredSurfaceChoice(const std::function<void(const char* settings, std::int32_t& surface)>& visit)
{
    // Passes the same settings name for all three positions, so a callback that collects names has
    // to drop repeats itself.
    const auto three = [&visit](const char* settings, std::int32_t& top, std::int32_t& overburden,
                                std::int32_t& bottom) {
        visit(settings, top);
        visit(settings, overburden);
        visit(settings, bottom);
    };
    CProjectSettings& ps = theProjectSettings();
    three("Calculation Settings", ps.m_nTopSurface, ps.m_nOverburdenSurface, ps.m_nBottomSurface);
    FigureSet& figures = theFigureSet();
    three("Figure & Cone Settings", figures.topSurface, figures.overburdenSurface, figures.bottomSurface);
    BlockModel& blocks = theBlockModel();
    three("Export Blocks", blocks.exportTopSurface, blocks.exportOverburdenSurface, blocks.exportBottomSurface);
    BlockClassificationSettings& classification = theClassificationSettings();
    three("Classification Setup", classification.topSurface, classification.overburdenSurface,
          classification.bottomSurface);
    CEstimationSettings& estimation = theEstimationSettings();
    three("Estimation Settings", estimation.m_topSurface, estimation.m_overburdenSurface, estimation.m_bottomSurface);
    ResourceReport& report = theResourceReport();
    three("Resource Report Settings", report.topSurface, report.overburdenSurface, report.bottomSurface);
    WhittleExportSettings& whittle = theWhittleExportSettings();
    three("Whittle Export Settings", whittle.topSurface, whittle.overburdenSurface, whittle.bottomSurface);
    // The top the last pit shell was read under, offered to the next.
    visit("Whittle Surface Import", whittle.importTopSurface);
}

SurfaceFollowers FollowRemovedSurfaces(const RemovedSurfaces& removed)
{
    SurfaceFollowers followers;
    SeamSet& seams = theSeamSet();
    // A copy, since the next call changes the list in place and FollowSeams needs the seams as
    // they were.
    const std::vector<Seam> before = seams.seams;
    const ListChange seamChange = seams.FollowRemovedSurfaces(removed);
    followers.seamsRemoved = seamChange.RemovedNames();
    followers.seamFollowers = FollowSeams(seamChange, before);
    followers.seams = seamChange;
    std::vector<std::string>& cleared = followers.choicesCleared;
    ForEachStoredSurfaceChoice([&removed, &cleared](const char* settings, std::int32_t& surface) {
        // Tested before surface is overwritten below, while it still holds the old position. If
        // the top and the bottom of "Export Blocks" both go, the second visit finds the name
        // already listed and adds nothing.
        if (removed.Removes(surface) && std::find(cleared.begin(), cleared.end(), settings) == cleared.end())
            cleared.emplace_back(settings);
        // Runs for choices that keep their surface too, as their position may shift when another
        // surface goes.
        surface = removed.Follow(surface);
    });
    return followers;
}

std::string SurfaceFollowersText(const SurfaceFollowers& followers, const std::string& how)
{
    std::vector<std::string> lines;
    if (!followers.seamsRemoved.empty()) {
        std::string seams;
        // Seams A and B become "A", "B": the comma is added only once seams holds text.
        for (const std::string& seam : followers.seamsRemoved)
            seams += (seams.empty() ? "\"" : ", \"") + seam + "\"";
        lines.push_back("Seams removed, as a surface they lie on was " + how + ": " + seams + ".");
    }
    ClearedChoices cleared;
    for (const std::string& settings : followers.choicesCleared)
        cleared.Add(settings);
    if (!cleared.Empty())
        lines.push_back(cleared.Told("Surfaces", how));
    const std::string seams = SeamFollowersText(followers.seamFollowers);
    if (!seams.empty())
        lines.push_back(seams);
    std::string text;
    // The line break goes before a line, never after the last.
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}
