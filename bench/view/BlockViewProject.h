// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The project that the view benchmarks draw: 100^3 blocks of 10 m with one
// loaded variable binned by a colour table of 25 bins.
#include "view/ProcessScene.h"
#include "view/SceneWindow.h"
#include "view/ViewSettings.h"

#include "model/Block.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "sections/CSectionSet.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/ProjectLoadSteps.h"

#include "scene/Scene.h"

#include <QMainWindow>

#include <cstring>

constexpr int kBlockSide = 100; // 10^6 blocks

// The project with its scene built anew (the application exists).
inline void SetUpBlockProject()
{
    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    composites.UpdateLoadedVariables({"Cu"});
    composites.defaultValues.assign(1, 0.0);
    composites.missingValues.assign(1, -999.0);
    BlockModel& model = theBlockModel();
    model.RemoveVariableFields({"Cu"}, 0);
    model.AddVariableFields({});
    model.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, kBlockSide - 1, kBlockSide - 1, kBlockSide - 1);
    CColorTable& table = theColorTable();
    for (int b = 0; b < CColorTable::kBinsPerTable; ++b) {
        ColorBin& bin = table.Bin(0, b);
        std::strcpy(bin.m_szVariable, "Cu");
        bin.m_dLow = b;
        bin.m_dHigh = b + 1;
        bin.m_red = static_cast<std::uint8_t>(b * 10);
        bin.m_green = static_cast<std::uint8_t>(255 - b * 10);
        bin.m_blue = 128;
    }
    CProjectSettings& ps = theProjectSettings();
    ps.m_nColourTable = 0;
    ps.m_bProjectInitialised = 1;
    ps.m_ptOrigin = {500.0, 500.0, 500.0};
    ps.m_ptMin = {0.0, 0.0, 0.0};
    ps.m_ptMax = {1000.0, 1000.0, 1000.0};
    theScene().reset();
    theViewSettings().sceneInitialised = 0;
    theViewSettings().InitializeScene(1);
}

// Every block into its bin as a box, as the block model draws it.
inline void InsertBlockBoxes()
{
    const CompositeModel& composites = theCompositeModel();
    Block b(composites.loadedCount, composites.calculatedCount, 1);
    b.status = Block::kEstimated;
    ViewSettings& view = theViewSettings();
    for (std::int32_t n = 0; n < kBlockSide * kBlockSide * kBlockSide; ++n) {
        b.x = 5.0 + 10.0 * (n % kBlockSide);
        b.y = 5.0 + 10.0 * (n / kBlockSide % kBlockSide);
        b.z = 5.0 + 10.0 * (n / (kBlockSide * kBlockSide));
        b.blockValues[0] = static_cast<float>(n % 25) + 0.5f;
        view.InsertBlockBox(n, b);
    }
}

// The scene window in the frame's centre with every block as a shaded box,
// seen obliquely from the south-west over the whole model.
inline void ShowBlocksInFrame(QMainWindow& frame)
{
    InstallSceneWindow(frame);
    GetProjectLoadSteps().InitializeScene();
    theViewSettings().blockDisplayMode = 2;
    InsertBlockBoxes();
    CSection& section = theSectionSet().currentSection;
    section = CSection{};
    section.dip = -60.0f;
    section.azimuth = 30.0f;
    section.anchorX = section.viewCentreX = 500.0f;
    section.anchorY = section.viewCentreY = 500.0f;
    section.anchorZ = section.viewCentreZ = 500.0f;
    section.viewWidth = section.viewHeight = 1600.0f;
    GetProjectLoadSteps().ApplyViewSettings();
}
