// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../model/BlockFixture.h"

#include "objects/Figure.h"
#include "objects/FigurePrompts.h"
#include "objects/FigureSet.h"

#include <string>
#include <vector>

// Answers every question with answer and notes the questions and messages.
class RecordedFigurePrompts : public FigurePrompts {
public:
    RecordedFigurePrompts() { Install(this); }
    ~RecordedFigurePrompts() override { Install(nullptr); }
    RecordedFigurePrompts(const RecordedFigurePrompts&) = delete;
    RecordedFigurePrompts& operator=(const RecordedFigurePrompts&) = delete;

    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return answer;
    }
    // The next of runAnswers, else Yes or No as answer says.
    Answer AskYesAllNoCancel(const std::string& text) override
    {
        questions.push_back(text);
        if (runAnswers.empty())
            return answer ? Answer::Yes : Answer::No;
        const Answer next = runAnswers.front();
        runAnswers.erase(runAnswers.begin());
        return next;
    }
    void Message(const std::string& text) override { messages.push_back(text); }
    std::string ReportFileName() override { return reportPath; }
    std::string BlendFileName() override { return blendPath; }
    bool BlendGroupName(const std::vector<std::string>& groups, std::string& name) override
    {
        groupsOffered = groups;
        name = groupName;
        return groupOk;
    }

    bool answer = true;
    std::vector<Answer> runAnswers;
    std::string reportPath;
    std::string blendPath;
    std::string groupName;
    bool groupOk = true;
    std::vector<std::string> groupsOffered;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
};

// A 3 x 3 x 2 model of 10 m blocks, block (0, 0, 0) spanning 0..10 on
// every axis; loaded Cu (missing -1, default grade 0.5) and calculated
// Eq = 2 Cu; default gravity 2.5, no surfaces, recovery 1.
class FigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        BlockModel& m = theBlockModel();
        defineVariables(m, {{"Cu"}, {0.0}, {-1.0}, {{"Eq", "cu * 2"}}, {0.0}});
        ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 2, 2, 1));
        CProjectSettings& ps = theProjectSettings();
        ps.m_dDefaultSG = 2.5;
        ps.m_dOverburdenSG = 1.8;
        ps.m_bVariableSG = 0;
        ps.m_nRecoveryMode = 0;
        ps.m_ptOrigin = {0.0, 0.0, 0.0};
        theFigureSet() = FigureSet();
        theFigureSet().defaultGrades = {0.5f};
    }
    void TearDown() override { theFigureSet() = m_figures; }

    // Stores a block of the given Cu at the indices.
    static void put(std::int32_t ix, std::int32_t iy, std::int32_t iz, float cu)
    {
        BlockModel& m = theBlockModel();
        Block b(1, 1, m.seamEntryCount);
        b.status = Block::kEstimated;
        b.values[0][0] = cu;
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(ix, iy, iz), b));
    }
    // A figure of the points with its extents, in the collection's lists.
    static Figure figure(const std::string& name, const std::vector<DPoint3D>& points, double thickness = 10.0,
                         std::int32_t zone = 0)
    {
        Figure f(1);
        f.name = name;
        f.zoneFlag = zone;
        f.thickness = thickness;
        f.outline = points;
        f.pointCount = static_cast<std::int32_t>(points.size());
        for (const DPoint3D& p : points) {
            f.minX = std::min(f.minX, p.x), f.maxX = std::max(f.maxX, p.x);
            f.minY = std::min(f.minY, p.y), f.maxY = std::max(f.maxY, p.y);
            f.minZ = std::min(f.minZ, p.z), f.maxZ = std::max(f.maxZ, p.z);
        }
        return f;
    }
    static std::vector<DPoint3D> square(double x0, double x1, double y0, double y1, double z = 5.0)
    {
        return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    }
    // Area and volume as the recalculation sets them, then the calculation.
    static void measure(Figure& f)
    {
        f.CalculateArea();
        f.volume = f.thickness * f.area;
        f.Calculate();
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard model;
    FigureSet m_figures = theFigureSet();
    RecordedFigurePrompts prompts;
};
