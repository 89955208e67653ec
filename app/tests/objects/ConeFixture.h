// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FigureFixture.h"

#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <string>
#include <vector>

// Answers Yes and notes the messages; the report goes to reportPath.
class RecordedConePrompts : public ConePrompts {
public:
    RecordedConePrompts() { Install(this); }
    ~RecordedConePrompts() override { Install(nullptr); }
    RecordedConePrompts(const RecordedConePrompts&) = delete;
    RecordedConePrompts& operator=(const RecordedConePrompts&) = delete;
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return true;
    }
    void Message(const std::string& text) override { messages.push_back(text); }
    std::string ReportFileName() override { return reportPath; }
    std::string reportPath;
    std::vector<std::string> questions, messages;
};

// The figure model with an empty cone collection and the scene built as
// the view builds it; any error the scene reports fails.
class ConeSceneTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        theConeSet() = ConeSet();
        theScene().reset();
        theScene().setErrorHandler([this](const std::string& m) { errors.push_back(m); });
        theViewSettings().sceneInitialised = 0;
        theViewSettings().InitializeScene(1);
    }
    void TearDown() override
    {
        EXPECT_TRUE(errors.empty()) << errors.front();
        theConeSet() = m_cones;
        theScene().reset();
        theScene().setErrorHandler({});
        FigureTest::TearDown();
    }
    ConeSet m_cones = theConeSet();
    RecordedConePrompts conePrompts;
    std::vector<std::string> errors;
};
