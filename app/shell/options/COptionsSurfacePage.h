// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/StoredSurfaceChoices.h"

#include "shell/options/CObjectDisplayPage.h"

#include <cstdint>

class ObjectSheetLists;

// "Surfaces": the display of the topographic surfaces. Deleting a surface
// acts at once on the surfaces, their scene segments, the seams built on
// them and every stored choice of a surface; everything else reaches the
// surfaces at OnOK.
class COptionsSurfacePage : public CObjectDisplayPage {
    Q_OBJECT
public:
    enum { IDD = 189 };

    // The working entries are filled from the surfaces. The sheet's lists,
    // when the sheet shows the seams on other pages, follow the seams a
    // deletion takes.
    explicit COptionsSurfacePage(ObjectSheetLists* lists = nullptr);

    void LoadFromSurfaces();

    void OnInitDialog() override;
    void OnOK() override;

    void OnSelectionChange() override;
    void OnRename() override;
    void OnDelete() override;

    // Surface d taken out of the project: its segment (later ones move
    // down), the surface, the seams on it and every stored surface choice.
    // Returns the seams removed and the settings whose choice became none.
    static SurfaceFollowers DeleteSurface(std::int32_t d);

private:
    ObjectSheetLists* m_lists;
};
