// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small project for the generator's tests: extents 400 x 300 x 200
// around (200, 150, 1000), 10 m blocks centred from (5, 5, 1000) over
// 40 columns, 30 rows and 10 benches, two map profiles without
// graduations, no sections. Everything process-wide it touches is put
// back afterwards.

#include "model/BlockModel.h"
#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"
#include "project/CProjectSettings.h"
#include "project/UserBreak.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

// Puts a small known project into the process-wide settings, section set, profile list and block
// model before each test, and restores the earlier state afterwards. SetUp takes its copies before
// it changes anything, and TearDown writes them back in the same order. The block model is the
// exception: it is set aside as an owned object and handed back, not copied.
class SectionMapFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_project = theProjectSettings();
        m_sections = theSectionSet();
        m_profiles = MapProfiles();
        m_current = CurrentMapProfile();
        m_lastFolder = lastMapFolder();
        m_lastProfile = lastMapProfile();
        m_model = theBlockModel().SetAside();
        CProjectSettings& p = theProjectSettings();
        p.m_ptMin = {0, 0, 900};
        p.m_ptMax = {400, 300, 1100};
        p.m_ptOrigin = {200, 150, 1000};
        p.m_nModelType = 0;
        BlockModel& m = theBlockModel();
        m.originX = 5;
        m.originY = 5;
        m.originZ = 1000;
        m.blockSizeX = m.blockSizeY = m.blockSizeZ = 10;
        // The largest indices count from zero, so 39 means 40 columns, with centres from x = 5 to
        // 395.
        m.maxIndexX = 39;
        m.maxIndexY = 29;
        m.maxIndexZ = 9;
        MapProfiles().clear();
        for (const char* name : {"First", "Second"}) {
            MapProfileDef profile;
            profile.name = name;
            profile.graduations.graduationMode = {0, 0, 0};
            MapProfiles().push_back(profile);
        }
        theSectionSet().Reset();
        // Cleared here and again in TearDown, because a break left set by one test could stop the
        // maps of the next.
        g_bUserBreak = 0;
    }
    void TearDown() override
    {
        theProjectSettings() = m_project;
        theSectionSet() = m_sections;
        MapProfiles() = m_profiles;
        CurrentMapProfile() = m_current;
        lastMapFolder() = m_lastFolder;
        lastMapProfile() = m_lastProfile;
        theBlockModel().PutBack(std::move(m_model));
        g_bUserBreak = 0;
    }

    // The anchor is the project's origin as set in SetUp; fields not set here, such as the
    // corridors, keep the defaults of CSection.
    static CSection userSection(const std::string& name, float azimuth, float dip)
    {
        CSection s;
        s.name = name;
        s.anchorX = 200;
        s.anchorY = 150;
        s.anchorZ = 1000;
        s.azimuth = azimuth;
        s.dip = dip;
        return s;
    }

private:
    CProjectSettings m_project;
    CSectionSet m_sections;
    std::list<MapProfileDef> m_profiles;
    MapProfileDef m_current;
    std::string m_lastFolder;
    std::int32_t m_lastProfile = 0;
    std::unique_ptr<BlockModel> m_model;
};
