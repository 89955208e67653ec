// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A scene with the view's aliases, its errors collected.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.setErrorHandler([this](const std::string& m) { errors.push_back(m); });
        scene.defineAlias("?Univers", "/univers");
        scene.defineAlias("?Model", "/univers/model/objects");
    }
    scene::Scene scene;
    std::vector<std::string> errors;
};
