// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/MapProfileDef.h"
#include "sections/profilesheet/CMapComposites.h"
#include "sections/profilesheet/CMapExtent.h"
#include "sections/profilesheet/CMapFrame.h"
#include "sections/profilesheet/CMapGraduations.h"
#include "sections/profilesheet/CMapLayerPages.h"
#include "sections/profilesheet/CMapPresentation.h"

#include "propsheet/CPropertySheet.h"

// "Section Map Profile": one map profile on eight pages. The pages hold
// copies; the caller seeds them, runs the sheet and stores them into a
// profile only after OK.
class CMapProfileSheet : public propsheet::CPropertySheet {
    Q_OBJECT
public:
    explicit CMapProfileSheet(QWidget* parent = nullptr);

    // "Edit": every page shows the profile's values.
    void Seed(const MapProfileDef& profile);
    // "Add": the pages keep their own defaults but for the variable lists,
    // the per-envelope arrays and the two do-not-limit switches, taken from
    // the template; the block plot scale starts at 90 %.
    void SeedNew(const MapProfileDef& templ);
    // After OK: every field the pages show goes into the profile.
    void Store(MapProfileDef& profile);

    // The pages, in tab order; the sheet frees them.
    CMapFrame* m_frame;
    CMapPresentation* m_presentation;
    CMapBlocks* m_blocks;
    CMapComposites* m_composites;
    CMapFiguresPage* m_figures;
    CMapConesPage* m_cones;
    CMapGraduations* m_graduations;
    CMapExtent* m_extent;

private:
    // Every value between the pages and the profile: into the pages when
    // seeding, else out of them.
    void Transfer(MapProfileDef& profile, bool seed);
    // The lists, per-envelope arrays and do-not-limit switches.
    void TransferLists(MapProfileDef& profile, bool seed);
};

// Shows the sheet over a profile (seeded as new, or from the profile) and
// stores the pages into it on OK; false, with the profile untouched, on
// Cancel.
bool EditMapProfile(QWidget* parent, MapProfileDef& profile, bool isNew);
