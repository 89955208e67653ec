// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map of a small model for the layers' tests: 4 x 3 x 5 blocks of 10 m,
// block (0, 0, 0) spanning 0..10 on every axis, loaded Cu with hand-set
// values (Cu = 1 + ix + 10 iy + 100 iz), project extents 0..40, 0..30,
// 0..50, maps at 1:100 metric (0.3937 inch a metre) without frame, drawn
// into a plot file and decoded record by record. Colour table 0 bins Cu:
// 0..100 red, 100..300 green, 300..600 blue.

#include "../model/BlockFixture.h"
#include "BareMapProfile.h"
#include "PlotDecoder.h"

#include "model/ModelSources.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "sections/MapProfileDef.h"
#include "sections/SectionMapWriter.h"

#include <gtest/gtest.h>

class MapLayerTest : public ::testing::Test {
protected:
    static constexpr double k = 100.0 / 2.54 / 100.0; // paper inches a metre at 1:100

    void SetUp() override
    {
        resetCollections();
        InstallModelSources();
        BlockModel& m = theBlockModel();
        defineVariables(m, {{"Cu"}, {0.0}, {-1.0}, {}, {}});
        ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 3, 2, 4));
        CProjectSettings& ps = theProjectSettings();
        ps.m_ptMin = {0, 0, 0};
        ps.m_ptMax = {40, 30, 50};
        ps.m_ptOrigin = {0, 0, 0};
        ps.m_nRecoveryMode = 0;
        ps.m_nColourTable = 0;
        ps.m_nTopSurface = ps.m_nBottomSurface = ps.m_nOverburdenSurface = -1;
        for (std::int32_t ix = 0; ix < 4; ++ix)
            for (std::int32_t iy = 0; iy < 3; ++iy)
                for (std::int32_t iz = 0; iz < 5; ++iz)
                    put(ix, iy, iz, cuAt(ix, iy, iz));
        CColorTable& tables = theColorTable();
        tables.Reset();
        bin(0, 0, "Cu", 0, 100, 255, 0, 0, "LOW");
        bin(0, 1, "Cu", 100, 300, 0, 255, 0, "MID");
        bin(0, 2, "Cu", 300, 600, 0, 0, 255, "HIGH");
        theFigureSet() = FigureSet();
        theConeSet() = ConeSet();
        BareMapProfile(false);
    }
    void TearDown() override
    {
        CurrentMapProfile() = m_profile;
        theFigureSet() = m_figures;
        theConeSet() = m_cones;
    }

    static float cuAt(std::int32_t ix, std::int32_t iy, std::int32_t iz) { return 1.0f + ix + 10.0f * iy + 100.0f * iz; }
    static void put(std::int32_t ix, std::int32_t iy, std::int32_t iz, float cu)
    {
        BlockModel& m = theBlockModel();
        Block b(1, 0, m.seamEntryCount);
        b.status = Block::kEstimated;
        b.values[0][0] = cu;
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(ix, iy, iz), b));
    }
    static void bin(int table, int n, const char* name, double low, double high, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b, const char* label)
    {
        ColorBin& c = theColorTable().Bin(table, n);
        c.SetVariableName(name);
        c.m_dLow = low;
        c.m_dHigh = high;
        c.m_red = r;
        c.m_green = g;
        c.m_blue = b;
        c.m_strDescription = label;
    }
    static MapVariablesDef* variable(std::vector<MapVariablesDef>& list, const std::string& name)
    {
        for (MapVariablesDef& v : list)
            if (v.name == name)
                return &v;
        return nullptr;
    }
    static CSection section(float azimuth, float dip, float x, float y, float z, float minus, float plus, int kind)
    {
        CSection s;
        s.name = "S";
        s.anchorX = s.viewCentreX = x;
        s.anchorY = s.viewCentreY = y;
        s.anchorZ = s.viewCentreZ = z;
        s.azimuth = azimuth;
        s.dip = dip;
        s.corridorMinus = minus;
        s.corridorPlus = plus;
        s.planeKind = kind;
        return s;
    }
    // Draws the map of the section and decodes its records (header, frame
    // origin and the closing record left out).
    std::vector<map_test::PlotRecord> map(const CSection& s)
    {
        const std::string path = m_folder.file("map.plt");
        EXPECT_TRUE(quarrix::PlotSectionMap("", s, path, 0, 0));
        auto records = map_test::decodePlot(tabulix_test::readAll(path));
        // The header, the frame's colour and origin move, and the end.
        records.erase(records.begin(), records.begin() + 3);
        records.pop_back();
        return records;
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard model;
    tabulix_test::TempFolder m_folder;

private:
    MapProfileDef m_profile = CurrentMapProfile();
    FigureSet m_figures = theFigureSet();
    ConeSet m_cones = theConeSet();
};
